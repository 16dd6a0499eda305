// The progress of one truck: its highest unlocked route, whether it is owned, its upgrades and
// its skins. Built fresh from the truck's description and the upgrade assets at the start of
// every run, then filled from the save file through LoadGameStage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/level_data.h"
#include "core/types.h"
#include "core/upgrade.h"

// One upgrade of a truck as stored in the save file.
struct SerializedUpgrade {
  UpgradeTypes ID = UpgradeTypes::Speed;
  float currentLevel = 0;
  float subLevel = 0;
};

// The save record of one GameStage. Skins are stored by member name.
struct SerializedGameStage {
  int index = 0;  // gameStageData.index of the stage it belongs to
  int maxRoute = 0;
  std::vector<SerializedUpgrade> upgrades;
  bool isUnlocked = false;
  std::vector<std::string> skinsUnlocked;
  std::string currentSkin;
};

class GameStage {
 public:
  // One fresh Upgrade per asset of `upgradeAssets`, in its order, all at level 0.
  explicit GameStage(GameStageData data, const std::vector<UpgradeData>& upgradeAssets = {});
  // The upgrades are this truck's own: a copy would share them.
  GameStage(const GameStage&) = delete;
  GameStage& operator=(const GameStage&) = delete;
  GameStage(GameStage&&) = default;
  GameStage& operator=(GameStage&&) = default;

  // Overwrites the progress from a save record. Empty skin names are skipped; a name that is no
  // skin is skipped with a warning (an unknown current skin falls back to Green). A saved level
  // or sub-level outside its upgrade's range is clamped into it with a warning; a saved upgrade
  // of a type this build has no asset for is kept aside unchanged (see carriedUpgrades).
  void LoadGameStage(const SerializedGameStage& saveData);
  // The upgrade part of LoadGameStage (also the old-save path for the first truck).
  void LoadUpgrades(const std::vector<SerializedUpgrade>& saved);
  // The save records of `upgrades` in list order, then the carried ones.
  std::vector<SerializedUpgrade> SerializeUpgrades() const;
  // This truck's upgrade of `type`, or null.
  Upgrade* FindUpgrade(UpgradeTypes type) const;

  GameStageData gameStageData;
  int maxRouteLevel = 0;  // only ever raised (see LevelManager::AttemptUpdateMaxLevel)
  // Shared with the upgrade manager while this is the current truck; the stage owns them.
  std::vector<std::shared_ptr<Upgrade>> upgrades;
  // Saved upgrades of types without an asset in this build, written back as they were loaded so
  // a missing asset never costs the player that progress.
  std::vector<SerializedUpgrade> carriedUpgrades;
  std::vector<TruckSkinIDs> skinsUnlocked;
  bool isUnlocked = false;
  TruckSkinIDs currentSkin = TruckSkinIDs::Green;
};
