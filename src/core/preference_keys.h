// The preferences store's keys. Each key belongs to one subsystem, which declares it beside its
// code in namespace prefkeys (the street controller's in control/control_garbage.h); only that
// subsystem writes it. The save data's own keys are declared here.
//
// Every key of the game by its owner, with its type and the default read when it is absent.
// The table is kept out of the formatter's reach, which would reflow it into prose.
//
// clang-format off
//     key                           type, default         meaning
//   notifications
//     "AcceptedLocalNotifcations"   int, 1                notifications accepted (> 0)
//   street controller
//     "AskedToRate"                 int, 0                the rating prompt was shown once
//     "BonusCycle"                  int, bonusCycle       which bonus level comes next
//     "BonusLevelOn"                int, 0                1: the next load is a bonus run
//     "SeenHatDialog"               int, 0                1 once the hat dialog was shown
//     "TVEatenCount"                int, 0                frenzy special bins eaten
//     "TVSpawnGapCount"             int, 0                frenzy bins placed since a free one
//   visual effects
//     "BackgroundIndex"             int, 0                index of the background material
//   save data
//     "CurrentDisplayLevel"         int, 0                level number of the level label
//     "CurrentLevel"                int, 0                level index of the level label
//     "Equipped Skin"               text, "Green"         equipped skin of a version-0 save
//   localisation
//     "CurrentLanguage"             int, device language  the chosen language
//   upgrades
//     "EquippedArm"                 int, written only     the last arm chosen with its toggles
//     "Speed" ... "Birds"           int, written only     set to 0 by the upgrades reset
//   route generation and offers
//     "FirstFreeBriefcase"          int, 0                1 once the free briefcase was taken
//   reward offers
//     "FirstFreeFrenzy"             int, written only     1 once the free frenzy was taken
//     "PrizeTimer"                  float, 0              cooldown left on the cash reward
//   chests and prizes
//     "FirstTimeHat"                int, 0                count of prize-track hat checks
//     "LastChestOpen"               text, "0"             chest last opened, 64-bit ticks
//   route generation
//     "LightCycle"                  int, 0                lighting variant cycle (0 to 2)
//   first-time experience
//     "MiniFTUE_Shown_<hierarchy>"  int, 0                1 once that hint screen was shown
//   rating prompt
//     "Rate_AppID"                  text, empty           store id fetched for the rating prompt
//   cutscene director
//     "SeenDialog"                  int, 0                one past the last route dialog shown
//   coins and save data
//     "TotalCoins"                  int, 0                the coin total
// clang-format on
//
// Beyond these, "CurrentLevel", "RouteLevel", "SceneCycle" and the empty key "" belong to an
// older route manager the street game does not use, and "CraneEXP", "CraneLVL", "GarbageEXP",
// "GarbageLVL", "TrainEXP", "TrainLVL" to the prototype results screen.
#pragma once

namespace prefkeys {
inline constexpr const char* kCurrentDisplayLevel = "CurrentDisplayLevel";
inline constexpr const char* kCurrentLevel = "CurrentLevel";
inline constexpr const char* kEquippedSkin = "Equipped Skin";
inline constexpr const char* kTotalCoins = "TotalCoins";
}  // namespace prefkeys
