// The manager base: a manager component with one static instance per concrete class, an
// initialisation hook and an optional survival across scene loads.
//
//   class LocalisationManager : public ManagerBase<LocalisationManager> {
//     void Initialise() override { ... }
//   };
//   LocalisationManager::Instance()->...;
//
// A manager registers itself at creation (a later one of the same class replaces the earlier
// one) and then initialises. Asking for the instance before any was created finds one in the
// scene and initialises it early, with an error line: the scene's creation order is wrong.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/engine.h"
#include "engine/scene.h"

class Manager : public Component {
 public:
  virtual void Initialise() {}
  virtual void Save() {}
};

namespace manager_detail {
// The readable name of a manager class for log lines.
std::string TypeName(const std::type_info& type);
void LogMissing(const std::string& typeName);
void LogTooEarly(const std::string& typeName);
}  // namespace manager_detail

template <typename T>
class ManagerBase : public Manager {
 public:
  // The registered manager; else one found in the scene (initialised early, with an error
  // line); else null, with an error line.
  static T* Instance() {
    if (T* live = instance.get()) return live;
    Engine* engine = Engine::Current();
    T* found = engine ? engine->scene().template FindObjectOfType<T>() : nullptr;
    const std::string name = manager_detail::TypeName(typeid(T));
    if (!found) {
      manager_detail::LogMissing(name);
      return nullptr;
    }
    instance = found;
    manager_detail::LogTooEarly(name);
    found->Initialise();
    return found;
  }
  static bool HasInstance() { return static_cast<bool>(instance); }

  void Awake() override {
    instance = static_cast<T*>(this);
    Initialise();
  }

  // Keeps this manager across scene loads, if it is a root object and the registered one.
  void DontDestroy() {
    if (transform().parent() == nullptr && instance.get() == this)
      scene().DontDestroyOnLoad(&gameObject());
  }

 protected:
  static inline Ref<T> instance;
};
