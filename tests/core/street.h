// The street scene with stand-ins for managers of other subsystems: each Probe takes one
// ManagerHooks place, as the real manager will, and runs a test's action there.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "content/content.h"
#include "content/scenes/scenes.h"
#include "control/control_garbage.h"
#include "core/level_manager.h"
#include "core/manager_hooks.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "support/harness.h"

class Probe : public Component {
 public:
  Probe(ManagerHook hook, std::function<void()> action) : hook_(hook), action_(std::move(action)) {}
  void Awake() override { ManagerHooks::Register(hook_, *this, action_); }

 private:
  ManagerHook hook_;
  std::function<void()> action_;
};

using ProbeList = std::vector<std::pair<ManagerHook, std::function<void()>>>;

// Builds the street plus the probes as the scene "Garbage"; a restart rebuilds both.
inline void BuildStreetWithProbes(TestGame& game, const ProbeList& probes) {
  game.Build(
      [probes](Scene& s) {
        BuildGarbageScene(s);
        GameObject* holder = s.CreateObject("Probes");
        for (const auto& [hook, action] : probes) holder->AddComponent<Probe>(hook, action);
      },
      "Garbage");
}

inline ControlGarbage& Controller() {
  return *M::conG;
}
inline LevelManager& Levels() {
  return *LevelManager::instance;
}
