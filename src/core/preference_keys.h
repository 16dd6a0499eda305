// The preferences store's keys. Each key belongs to one subsystem, which declares it beside its
// code in namespace prefkeys (the street controller's in control/control_garbage.h); only that
// subsystem writes it. The save data's own keys are declared here.
//
// Every key of the game, with its type and the default read when it is absent:
//
//   key                          type, default        meaning                                 owner
//   "AcceptedLocalNotifcations"  int, 1               notifications accepted (> 0) notifications
//   "AskedToRate"                int, 0               the rating prompt was shown once street
//   controller "BackgroundIndex"            int, 0               index of the background material
//   visual effects "BonusCycle"                 int, bonusCycle      which bonus level comes next
//   street controller "BonusLevelOn"               int, 0               1: the next load is a bonus
//   run         street controller "CurrentDisplayLevel"        int, 0               level number of
//   the level label         save data "CurrentLanguage"            int, device language the chosen
//   language                     localisation "CurrentLevel"               int, 0 level index of
//   the level label          save data "Equipped Skin"              text, "Green"        equipped
//   skin of a version-0 save       save data "EquippedArm"                int, written only    the
//   last arm chosen with its toggles    upgrades "FirstFreeBriefcase"         int, 0 1 once the
//   free briefcase was taken     route generation, offers "FirstFreeFrenzy"            int, written
//   only    1 once the free frenzy was taken        reward offers "FirstTimeHat"               int,
//   0               count of prize-track hat checks         chests and prizes "LastChestOpen" text,
//   "0"            chest last opened, 64-bit ticks         chests and prizes "LightCycle" int, 0
//   lighting variant cycle (0 to 2)         route generation "MiniFTUE_Shown_<hierarchy>" int, 0 1
//   once that hint screen was shown       first-time experience "PrizeTimer"                 float,
//   0             cooldown left on the cash reward        reward offers "Rate_AppID" text, empty
//   store id fetched for the rating prompt  rating prompt "SeenDialog"                 int, 0 one
//   past the last route dialog shown    cutscene director "SeenHatDialog"              int, 0 1
//   once the hat dialog was shown         street controller "TVEatenCount"               int, 0
//   frenzy special bins eaten               street controller "TVSpawnGapCount"            int, 0
//   frenzy bins placed since a free one     street controller "TotalCoins"                 int, 0
//   the coin total                          coins, save data "Speed" ... "Birds"          int,
//   written only    set to 0 by the upgrades reset          upgrades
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
