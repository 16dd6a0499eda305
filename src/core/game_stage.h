// The progress of one truck: its highest unlocked route, whether it is owned, and its skins.
// Built fresh from the truck's description at the start of every run, then filled from the
// save file through LoadGameStage.
#pragma once

#include <string>
#include <vector>

#include "core/level_data.h"
#include "core/types.h"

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
  explicit GameStage(GameStageData data);

  // Overwrites the progress from a save record. Empty skin names are skipped; a name that is no
  // skin is skipped with a warning (an unknown current skin falls back to Green).
  void LoadGameStage(const SerializedGameStage& saveData);

  GameStageData gameStageData;
  int maxRouteLevel = 0;  // only ever raised (see LevelManager::AttemptUpdateMaxLevel)
  std::vector<TruckSkinIDs> skinsUnlocked;
  bool isUnlocked = false;
  TruckSkinIDs currentSkin = TruckSkinIDs::Green;
};
