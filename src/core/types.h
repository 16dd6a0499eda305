// Enumerations shared by several subsystems of the game. Their numeric values are stored in the
// save file and the preferences store, so a member never changes its value.
#pragma once

#include <optional>
#include <string_view>

enum class BonusLevel { None = 0, Balls = 1, Eggs = 2, SkeeBall = 3, BasketBall = 4 };

enum class UpgradeTypes {
  Speed = 0,
  Board = 1,
  Sucker = 2,
  ClawArm = 3,
  MagnetArm = 4,
  Vacuum = 5,
  AutoDrive = 6,
  AutoMagnet = 7,
  Birds = 8,
};
inline constexpr int kUpgradeTypeCount = 9;

enum class SpecialBinTypes { Frenzy = 0, Cash = 1 };

// The attachment at the end of the truck's arm.
enum class ArmType { Claw = 0, Magnet = 1 };

// Skins are stored in the save file by member name ("Green", "Tron").
enum class TruckSkinIDs {
  Green = 0,
  Red = 1,
  Blue = 2,
  Pink = 3,
  Silver = 4,
  Gold = 5,
  Leopard = 6,
  Flames = 7,
  Tron = 8,
};

// Hats are stored in the save file by member name ("None", "TopHat"). None is the bare cab.
enum class TruckHatIDs {
  None = 0,
  Cap = 1,
  Party = 2,
  TopHat = 3,
  Propeller = 4,
  Beret = 5,
  Cowboy = 6,
  Crown = 7,
  Fez = 8,
  Wizard = 9,
  Fireman = 10,
  Banana = 11,
};

// The lighting of a run; `None` leaves the choice to the route.
enum class LightSetting { Day = 0, Sunset = 1, Night = 2, None = 3 };

enum class PanelID { Currency = 0, UpgradeMenu = 1, Popups = 2, HUD = 3, FTUE = 4, Map = 5 };
inline constexpr int kPanelIDCount = 6;

// The tutorial's steps and the chains they form; None ends a chain.
enum class FTUESections {
  None = 0,
  Drive = 1,
  Lower = 2,
  Claw = 3,
  Collect = 4,
  UpgradeMenu = 5,
  Advance = 6,
  Upgrade = 7,
};
enum class FTUEChapters { None = 0, HowToPlay = 1, Upgrading = 2 };

// Member names, as written in saves and accepted on the command line. Unknown names give
// nullopt; the caller decides the fallback and logs it.
std::string_view ToName(BonusLevel value);
std::string_view ToName(TruckSkinIDs value);
std::string_view ToName(TruckHatIDs value);
std::string_view ToName(LightSetting value);
std::string_view ToName(PanelID value);
std::string_view ToName(FTUESections value);
std::string_view ToName(FTUEChapters value);
// Also the preference key the upgrades reset writes ("Speed", ..., "Birds").
std::string_view ToName(UpgradeTypes value);
std::optional<BonusLevel> BonusLevelFromName(std::string_view name);
std::optional<TruckSkinIDs> TruckSkinFromName(std::string_view name);
std::optional<TruckHatIDs> TruckHatFromName(std::string_view name);
std::optional<LightSetting> LightSettingFromName(std::string_view name);
std::optional<UpgradeTypes> UpgradeTypeFromName(std::string_view name);
