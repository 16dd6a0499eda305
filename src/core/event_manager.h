// The event bus: components announce and hear a few game-wide events by name without knowing
// each other. The bus is one self-creating scene object, "EventManager", that survives scene
// loads, so its subscriptions outlive a reload; subscribers unsubscribe when they become
// inactive.
//
//   EventCallback onSaved{*this, [this] { Refresh(); }};  // a member of the subscriber
//   void OnEnable() override { EventManager::StartListening(Events::PlayerDataSaved, onSaved); }
//   void OnDisable() override { EventManager::StopListening(Events::PlayerDataSaved, onSaved); }
//
// Contract: callbacks run synchronously inside TriggerEvent, in subscription order. A callback
// subscribed twice is called twice. A subscription removed during a raise is not called
// afterwards in that raise; one added during a raise is first called by the next raise.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"

// The events; the bus keys each one by its member name ("LevelComplete").
enum class Events {
  NONE = -1,
  ResetGame = 0,
  StartGame = 1,
  LevelComplete = 2,
  LevelFailed = 3,
  PlayerDataSaved = 4,
  TOTAL = 5,  // the count of real events; never raised
};

std::string_view ToName(Events e);

// A parameterless callback with an identity: copies of one EventCallback are the same callback
// for StopListening. With an owner, the callback is skipped (and dropped) once the owner is
// destroyed, so a subscriber that forgot to unsubscribe before a reload is never called on
// freed memory.
class EventCallback {
 public:
  explicit EventCallback(std::function<void()> fn);
  EventCallback(Component& owner, std::function<void()> fn);

  bool operator==(const EventCallback& other) const { return fn_ == other.fn_; }

 private:
  friend class EventManager;
  std::shared_ptr<const std::function<void()>> fn_;
  Ref<Component> owner_;
  bool hasOwner_ = false;
};

class EventManager : public Component {
 public:
  // The bus; creates the object "EventManager" in the current scene when there is none.
  static EventManager& Instance();
  // The registered bus, or null: for code that must not create one.
  static EventManager* Existing() { return instance.get(); }

  static void StartListening(Events e, const EventCallback& callback);
  static void StartListening(const std::string& name, const EventCallback& callback);
  static void StopListening(Events e, const EventCallback& callback);
  static void StopListening(const std::string& name, const EventCallback& callback);

  static void TriggerEvent(Events e);
  static void TriggerEvent(const std::string& name);
  template <typename T>
  static void TriggerEvent(Events e, T data) {
    TriggerEvent(std::string(ToName(e)), std::move(data));
  }
  template <typename T>
  static void TriggerEvent(const std::string& name, T data) {
    Instance().Raise(name, std::any(std::move(data)));
  }

  // The payload of the event being raised; none outside a raise with a payload. Asking for the
  // wrong type is a caller's mistake: an error line, and none.
  template <typename T>
  static std::optional<T> GetTriggerData() {
    const std::any& data = Instance().triggerData;
    if (!data.has_value()) return std::nullopt;
    if (const T* value = std::any_cast<T>(&data)) return *value;
    LogError(Str("EventManager.GetTriggerData: the payload is not of the type asked for (it is a ",
                 data.type().name(), "); ask for the type the event was raised with"));
    return std::nullopt;
  }

  // True when an event is stored under the name (possibly with no callbacks left).
  bool HasEvent(std::string_view name) const { return eventDictionary.count(name) != 0; }
  // Subscriptions stored under the name.
  size_t ListenerCount(std::string_view name) const;

  void Awake() override;

 private:
  struct Subscription {
    EventCallback callback;
    bool removed = false;
  };
  using Event = std::vector<std::shared_ptr<Subscription>>;

  void Raise(const std::string& name, std::any data);

  static inline Ref<EventManager> instance;
  std::map<std::string, Event, std::less<>> eventDictionary;
  std::any triggerData;
};
