// Every key of the preferences store, with its type and the default read when it is absent.
// Each key belongs to one subsystem, named after the key; only that subsystem writes it.
// "BonusLevelOn" and "BonusCycle" are declared beside their owner, the street controller
// (core/control_garbage.h).
//
// Beyond these, "CurrentLevel", "RouteLevel", "SceneCycle" and the empty key "" belong to an
// older route manager the street game does not use, and "CraneEXP", "CraneLVL", "GarbageEXP",
// "GarbageLVL", "TrainEXP", "TrainLVL" to the prototype results screen.
#pragma once

#include <string>
#include <string_view>

namespace prefkeys {
// int, 1: the player accepts local notifications (greater than 0). Notifications.
inline constexpr const char* kAcceptedLocalNotifications = "AcceptedLocalNotifcations";
// int, 0: the rating prompt has been shown once. Street controller.
inline constexpr const char* kAskedToRate = "AskedToRate";
// int, 0: index of the chosen background material. Visual effects.
inline constexpr const char* kBackgroundIndex = "BackgroundIndex";
// int, 0: level number shown by the level label; the street game never writes it. Save data.
inline constexpr const char* kCurrentDisplayLevel = "CurrentDisplayLevel";
// int, the device's installed language: the chosen language. Localisation.
inline constexpr const char* kCurrentLanguage = "CurrentLanguage";
// int, 0: level index for the level label; reset by PlayerDataManager.ResetAllData. Save data.
inline constexpr const char* kCurrentLevel = "CurrentLevel";
// text, "Green": the equipped skin of a version-0 save; read only by its upgrade path. Save data.
inline constexpr const char* kEquippedSkin = "Equipped Skin";
// int: index of the last arm chosen with the arm toggle buttons; written only. Upgrades.
inline constexpr const char* kEquippedArm = "EquippedArm";
// int, 0: 1 once the free first briefcase was taken. Route generation, reward offers.
inline constexpr const char* kFirstFreeBriefcase = "FirstFreeBriefcase";
// int: 1 once the free first frenzy was taken; written only. Reward offers.
inline constexpr const char* kFirstFreeFrenzy = "FirstFreeFrenzy";
// int, 0: count of prize-track hat checks. Chests and prizes.
inline constexpr const char* kFirstTimeHat = "FirstTimeHat";
// text, "0": when the timed chest was last opened, a 64-bit tick count in decimal. Chests.
inline constexpr const char* kLastChestOpen = "LastChestOpen";
// int, 0: the lighting variant cycle (0 to 2). Route generation.
inline constexpr const char* kLightCycle = "LightCycle";
// float, 0: remaining cooldown of the cash reward button. Reward offers.
inline constexpr const char* kPrizeTimer = "PrizeTimer";
// text, empty: the store application identifier fetched for the rating prompt. Rating prompt.
inline constexpr const char* kRateAppID = "Rate_AppID";
// int, 0: one past the highest route level whose route dialog was shown. Cutscene director.
inline constexpr const char* kSeenDialog = "SeenDialog";
// int, 0: 1 once the hat dialog was shown. Street controller.
inline constexpr const char* kSeenHatDialog = "SeenHatDialog";
// int, 0: the number of frenzy special bins eaten. Street controller, route generation.
inline constexpr const char* kTVEatenCount = "TVEatenCount";
// int, 0: frenzy special bins placed since the last free or eaten one. Street controller, route
// generation.
inline constexpr const char* kTVSpawnGapCount = "TVSpawnGapCount";
// int, 0: the coin total. Coins, save data.
inline constexpr const char* kTotalCoins = "TotalCoins";

// int, 0: 1 once the hint screen with that full hierarchy name was shown. First-time experience.
inline std::string MiniFTUEShown(std::string_view hierarchyName) {
  return "MiniFTUE_Shown_" + std::string(hierarchyName);
}

// int: the upgrades reset sets each of these to 0; written only. Upgrades. The names are the
// UpgradeTypes member names, in value order.
inline constexpr const char* kUpgradeResetKeys[] = {"Speed",     "Board",      "Sucker",
                                                    "ClawArm",   "MagnetArm",  "Vacuum",
                                                    "AutoDrive", "AutoMagnet", "Birds"};
}  // namespace prefkeys
