/*
 * Maps switch names to functions that parse text and write one field of a DebugSwitches.
 * AddOverride tries a name and value on a scratch object and records the pair only if it is
 * accepted. The recorded pairs are static, so each DebugControl replays them over its authored
 * values in Awake. Both paths go through SetDebugSwitch and the one table, so a new switch needs a
 * field and a table entry.
 */
#include "debug/debug_control.h"

#include <charconv>
#include <functional>
#include <optional>

#include "engine/engine.h"
#include "engine/log.h"

namespace {
std::optional<bool> ParseBool(std::string_view v) {
  if (v == "true" || v == "on" || v == "1") return true;
  if (v == "false" || v == "off" || v == "0") return false;
  return std::nullopt;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view v) {
  T out{};
  const char* end = v.data() + v.size();
  auto [ptr, ec] = std::from_chars(v.data(), end, out);
  // The whole text has to be used up: "35x" stops at the x and is refused, as is "1.5" for an int,
  // which stops at the point.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return out;
}

using Setter = std::function<bool(DebugSwitches&, std::string_view, std::string&)>;

// The pointer to member says which field to write, so one setter body serves all boolean switches
// on whatever object it is given.
Setter Bool(bool DebugSwitches::*field) {
  return [field](DebugSwitches& s, std::string_view v, std::string& error) {
    auto b = ParseBool(v);
    if (!b)
      error = "takes true or false";
    else
      s.*field = *b;
    return b.has_value();
  };
}

template <typename T>
Setter Number(T DebugSwitches::*field) {
  return [field](DebugSwitches& s, std::string_view v, std::string& error) {
    auto n = ParseNumber<T>(v);
    if (!n)
      error = "takes a number";
    else
      s.*field = *n;
    return n.has_value();
  };
}

template <typename Enum>
Setter Member(Enum DebugSwitches::*field, std::optional<Enum> (*fromName)(std::string_view),
              std::string_view members) {
  // The captured `members` is only a view, so it must refer to text that outlives the setter, as
  // the literals in the table do.
  return [=](DebugSwitches& s, std::string_view v, std::string& error) {
    auto e = fromName(v);
    if (!e)
      error = Str("takes one of ", members);
    else
      s.*field = *e;
    return e.has_value();
  };
}

// Prefabs are looked up in the running engine, so the name is refused when there is no current
// engine or it has not registered that prefab.
bool SetDebugBin(DebugSwitches& s, std::string_view v, std::string& error) {
  const Engine* engine = Engine::Current();
  const Prefab* prefab = engine ? engine->FindPrefab(v) : nullptr;
  if (!prefab) {
    error = "takes the name of a registered bin prefab";
    return false;
  }
  s.debugBin = *prefab;
  return true;
}

struct SwitchEntry {
  std::string_view name;
  Setter set;
};

const std::vector<SwitchEntry>& Switches() {
  using S = DebugSwitches;
  // Built on the first call and kept for the rest of the run.
  static const std::vector<SwitchEntry> table = {
      {"bonusLevel",
       Member(&S::bonusLevel, &BonusLevelFromName, "None, Balls, Eggs, SkeeBall, BasketBall")},
      {"showTutorial", Bool(&S::showTutorial)},
      {"neverShowTutorial", Bool(&S::neverShowTutorial)},
      {"debugCurrency", Number(&S::debugCurrency)},
      {"quickCashReward", Bool(&S::quickCashReward)},
      {"quickChestCooldown", Bool(&S::quickChestCooldown)},
      {"hideTVBriefaceBonusPopup", Bool(&S::hideTVBriefaceBonusPopup)},
      {"alwaysHatPrize", Bool(&S::alwaysHatPrize)},
      {"debugBin", SetDebugBin},
      {"moreBins", Bool(&S::moreBins)},
      {"recordingUISet", Bool(&S::recordingUISet)},
      {"showHand", Bool(&S::showHand)},
      {"debugMenu", Bool(&S::debugMenu)},
      {"noPopups", Bool(&S::noPopups)},
      {"quickFrenzy", Bool(&S::quickFrenzy)},
      {"debugLightType",
       Member(&S::debugLightType, &LightSettingFromName, "Day, Sunset, Night, None")},
      {"noCharacters", Bool(&S::noCharacters)},
      {"truckType", Number(&S::truckType)},
  };
  return table;
}
}  // namespace

bool SetDebugSwitch(DebugSwitches& switches, std::string_view name, std::string_view value,
                    std::string& error) {
  for (const SwitchEntry& entry : Switches()) {
    if (entry.name != name) continue;
    // The setter supplies only the middle of the message, giving for example "debug switch
    // moreBins takes true or false, not 'maybe'".
    std::string why;
    if (entry.set(switches, value, why)) return true;
    error = Str("debug switch ", name, " ", why, ", not '", value, "'");
    return false;
  }
  error = Str("no debug switch is named '", name, "'");
  return false;
}

bool DebugControl::AddOverride(std::string_view name, std::string_view value, std::string& error) {
  // Parsing into a throw-away object checks the value with the same code that applies it later,
  // without touching a live control.
  DebugSwitches probe;
  if (!SetDebugSwitch(probe, name, value, error)) return false;
  overrides_.emplace_back(name, value);
  return true;
}

void DebugControl::Awake() {
  // Overrides run in the order they were added, so the later of two for the same switch wins.
  for (const auto& [name, value] : overrides_) {
    std::string error;
    // Checked when added; a prefab unregistered since then is the only way this fails.
    if (!SetDebugSwitch(*this, name, value, error)) LogError(Str("DebugControl: ", error));
  }
}
