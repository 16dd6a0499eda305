#include "core/event_manager.h"

#include <array>
#include <utility>

#include "engine/engine.h"

std::string_view ToName(Events e) {
  static constexpr std::array<std::string_view, 5> kNames = {
      "ResetGame", "StartGame", "LevelComplete", "LevelFailed", "PlayerDataSaved"};
  switch (e) {
    case Events::NONE:
      return "NONE";
    case Events::TOTAL:
      return "TOTAL";
    default:
      return kNames[static_cast<size_t>(e)];
  }
}

EventCallback::EventCallback(std::function<void()> fn)
    : fn_(std::make_shared<const std::function<void()>>(std::move(fn))) {}

EventCallback::EventCallback(Component& owner, std::function<void()> fn)
    : fn_(std::make_shared<const std::function<void()>>(std::move(fn))),
      owner_(&owner),
      hasOwner_(true) {}

EventManager& EventManager::Instance() {
  if (EventManager* bus = instance.get()) return *bus;
  // Its Awake registers it and marks it to survive loads.
  Engine::Require().scene().CreateObject("EventManager")->AddComponent<EventManager>();
  return *instance;
}

void EventManager::Awake() {
  if (instance && instance.get() != this) {
    // A scene that carries its own bus keeps the first one and its subscriptions.
    Destroy(&gameObject());
    return;
  }
  instance = this;
  scene().DontDestroyOnLoad(&gameObject());
}

void EventManager::StartListening(Events e, const EventCallback& callback) {
  StartListening(std::string(ToName(e)), callback);
}

void EventManager::StartListening(const std::string& name, const EventCallback& callback) {
  Instance().eventDictionary[name].push_back(
      std::make_shared<Subscription>(Subscription{callback}));
}

void EventManager::StopListening(Events e, const EventCallback& callback) {
  StopListening(std::string(ToName(e)), callback);
}

void EventManager::StopListening(const std::string& name, const EventCallback& callback) {
  // At shutdown subscribers unsubscribe after the bus may be gone: nothing to do then.
  EventManager* bus = Existing();
  if (!bus) return;
  auto it = bus->eventDictionary.find(name);
  if (it == bus->eventDictionary.end()) return;
  Event& event = it->second;
  // The latest matching subscription goes, so one of two identical subscriptions remains.
  for (auto s = event.rbegin(); s != event.rend(); ++s) {
    if ((*s)->callback == callback) {
      (*s)->removed = true;
      event.erase(std::next(s).base());
      return;
    }
  }
}

void EventManager::TriggerEvent(Events e) {
  TriggerEvent(std::string(ToName(e)));
}

void EventManager::TriggerEvent(const std::string& name) {
  Instance().Raise(name, std::any());
}

size_t EventManager::ListenerCount(std::string_view name) const {
  auto it = eventDictionary.find(name);
  return it == eventDictionary.end() ? 0 : it->second.size();
}

void EventManager::Raise(const std::string& name, std::any data) {
  auto it = eventDictionary.find(name);
  if (it == eventDictionary.end()) return;
  triggerData = std::move(data);
  // A copy: callbacks may subscribe and unsubscribe while the event runs.
  const Event snapshot = it->second;
  for (const std::shared_ptr<Subscription>& s : snapshot) {
    if (s->removed) continue;
    if (s->callback.hasOwner_ && !s->callback.owner_) {
      StopListening(name, s->callback);
      continue;
    }
    (*s->callback.fn_)();
  }
  triggerData.reset();
}
