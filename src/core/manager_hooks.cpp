/*
 * Keeps one callback per hook in a process-wide table indexed by the enum value. Register
 * overwrites an entry, while Call and Has both go through LiveEntry, which checks the owner first.
 * kCount only sizes the table and must not be passed as a hook.
 */
#include "core/manager_hooks.h"

#include <array>
#include <utility>

namespace {
struct Entry {
  Ref<Component> owner;
  std::function<void()> fn;
};

constexpr size_t kHookCount = static_cast<size_t>(ManagerHook::kCount);

// A function-local static is built on first use, so registering does not depend on the
// initialisation order of other globals.
std::array<Entry, kHookCount>& Entries() {
  static std::array<Entry, kHookCount> entries;
  return entries;
}

Entry* LiveEntry(ManagerHook hook) {
  Entry& e = Entries()[static_cast<size_t>(hook)];
  if (!e.owner) {
    e.fn = nullptr;  // drop what a destroyed owner's closure holds
    return nullptr;
  }
  return &e;
}
}  // namespace

void ManagerHooks::Register(ManagerHook hook, Component& owner, std::function<void()> fn) {
  Entries()[static_cast<size_t>(hook)] = Entry{&owner, std::move(fn)};
}

bool ManagerHooks::Call(ManagerHook hook) {
  Entry* e = LiveEntry(hook);
  if (!e || !e->fn) return false;
  // Copied so that a hook may re-register its own place while it runs.
  std::function<void()> fn = e->fn;
  fn();
  return true;
}

bool ManagerHooks::Has(ManagerHook hook) {
  Entry* e = LiveEntry(hook);
  return e && e->fn;
}

std::string_view ManagerHooks::Name(ManagerHook hook) {
  // The names must follow the enum's order, because the hook's value is the position read here.
  static constexpr std::array<std::string_view, kHookCount> kNames = {
      "Cosmetics", "SaveLoad",       "Truck",        "Hud",      "Upgrades", "Offers",
      "Route",     "Camera",         "Levers",       "Lighting", "Opening",  "SaveBeforeReload",
      "BonusWarp", "FinishSequence", "RouteComplete"};
  return kNames[static_cast<size_t>(hook)];
}
