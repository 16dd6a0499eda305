#include "core/game_stage.h"

#include <utility>

#include "engine/log.h"

GameStage::GameStage(GameStageData data) : gameStageData(std::move(data)) {}

void GameStage::LoadGameStage(const SerializedGameStage& saveData) {
  maxRouteLevel = saveData.maxRoute;
  isUnlocked = saveData.isUnlocked;

  skinsUnlocked.clear();
  for (const std::string& name : saveData.skinsUnlocked) {
    if (name.empty()) continue;
    if (auto skin = TruckSkinFromName(name)) {
      skinsUnlocked.push_back(*skin);
    } else {
      LogWarning(Str("GameStage ", gameStageData.index, ": saved skin '", name,
                     "' is not a skin; skipped"));
    }
  }

  currentSkin = TruckSkinIDs::Green;
  if (!saveData.currentSkin.empty()) {
    if (auto skin = TruckSkinFromName(saveData.currentSkin)) {
      currentSkin = *skin;
    } else {
      LogWarning(Str("GameStage ", gameStageData.index, ": saved current skin '",
                     saveData.currentSkin, "' is not a skin; wearing Green"));
    }
  }
}
