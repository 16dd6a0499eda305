/*
 * Converts the game's enums to names and back through one constant table per enum. ToName goes
 * through NameIn, which indexes the table by value, and the FromName functions go through FindIn,
 * which searches it and returns the position as the enum. Panels, tutorial sections and tutorial
 * chapters have names but no reverse lookup here. Reordering a table without its enum would change
 * both directions.
 */
#include "core/types.h"

#include <array>
#include <utility>

namespace {
// Each table lists every member in value order, so a member's value is its position.
constexpr std::array<std::string_view, 5> kBonusLevelNames = {"None", "Balls", "Eggs", "SkeeBall",
                                                              "BasketBall"};
constexpr std::array<std::string_view, 9> kSkinNames = {
    "Green", "Red", "Blue", "Pink", "Silver", "Gold", "Leopard", "Flames", "Tron"};
constexpr std::array<std::string_view, 12> kHatNames = {"None",      "Cap",    "Party",   "TopHat",
                                                        "Propeller", "Beret",  "Cowboy",  "Crown",
                                                        "Fez",       "Wizard", "Fireman", "Banana"};
// "None" comes last here, at position 3, unlike the other tables that have it, where it is 0.
constexpr std::array<std::string_view, 4> kLightNames = {"Day", "Sunset", "Night", "None"};
constexpr std::array<std::string_view, kPanelIDCount> kPanelNames = {
    "Currency", "UpgradeMenu", "Popups", "HUD", "FTUE", "Map"};
constexpr std::array<std::string_view, 8> kSectionNames = {
    "None", "Drive", "Lower", "Claw", "Collect", "UpgradeMenu", "Advance", "Upgrade"};
constexpr std::array<std::string_view, 3> kChapterNames = {"None", "HowToPlay", "Upgrading"};
// The size comes from the enum's count, so one name too many fails to compile, but one too few
// leaves an empty entry at the end.
constexpr std::array<std::string_view, kUpgradeTypeCount> kUpgradeNames = {
    "Speed",  "Board",     "Sucker",     "ClawArm", "MagnetArm",
    "Vacuum", "AutoDrive", "AutoMagnet", "Birds"};

template <typename Enum, size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& names, Enum value) {
  // A negative value becomes a huge size_t, so the single comparison below rejects both ends of
  // the range and gives an empty name.
  const auto i = static_cast<size_t>(value);
  return i < N ? names[i] : std::string_view{};
}

template <typename Enum, size_t N>
std::optional<Enum> FindIn(const std::array<std::string_view, N>& names, std::string_view name) {
  // The match is exact, including case: "Gold" in the skin table is found at position 5 and
  // returned as the skin with value 5, while "gold" gives nullopt.
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<Enum>(i);
  return std::nullopt;
}
}  // namespace

std::string_view ToName(BonusLevel value) {
  return NameIn(kBonusLevelNames, value);
}
std::string_view ToName(TruckSkinIDs value) {
  return NameIn(kSkinNames, value);
}
std::string_view ToName(TruckHatIDs value) {
  return NameIn(kHatNames, value);
}
std::string_view ToName(LightSetting value) {
  return NameIn(kLightNames, value);
}
std::string_view ToName(PanelID value) {
  return NameIn(kPanelNames, value);
}
std::string_view ToName(FTUESections value) {
  return NameIn(kSectionNames, value);
}
std::string_view ToName(FTUEChapters value) {
  return NameIn(kChapterNames, value);
}
std::string_view ToName(UpgradeTypes value) {
  return NameIn(kUpgradeNames, value);
}

// "None" is a name in the table and yields BonusLevel's value 0, so callers can tell it from an
// unknown name, which yields nullopt.
std::optional<BonusLevel> BonusLevelFromName(std::string_view name) {
  return FindIn<BonusLevel>(kBonusLevelNames, name);
}
std::optional<TruckSkinIDs> TruckSkinFromName(std::string_view name) {
  return FindIn<TruckSkinIDs>(kSkinNames, name);
}
std::optional<TruckHatIDs> TruckHatFromName(std::string_view name) {
  return FindIn<TruckHatIDs>(kHatNames, name);
}
std::optional<LightSetting> LightSettingFromName(std::string_view name) {
  return FindIn<LightSetting>(kLightNames, name);
}
std::optional<UpgradeTypes> UpgradeTypeFromName(std::string_view name) {
  return FindIn<UpgradeTypes>(kUpgradeNames, name);
}
