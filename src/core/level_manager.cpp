/*
 * Loads the route levels and trucks, then tracks which of each is current. Setup fills three
 * lists, of which gameStages and stagesData run in parallel, one entry per truck at the same
 * position. The setters clamp an index before storing it, and the getters bound it again on each
 * lookup. Route progress is recorded on the current truck, so when both change, the truck must be
 * set before the route.
 */
#include "core/level_manager.h"

#include <algorithm>

#include "core/upgrade_data.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace {
// The game uses a record's position as its number, so a record out of place (a file missing or
// skipped before it) shifts every later one; say so instead of silently mixing them up.
template <typename T>
void WarnOnMisplaced(const std::vector<T>& records, const char* folder) {
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].index != static_cast<int>(i))
      LogWarning(Str("LevelManager: Resources/", folder, " entry ", i, " has index ",
                     records[i].index, "; the game numbers it ", i));
}
}  // namespace

void LevelManager::Awake() {
  instance = this;
}

void LevelManager::Setup() {
  levels = Resources::LoadAll<LevelInfo>("Levels");
  if (levels.empty()) {
    LogError("LevelManager: no route levels in Resources/Levels; playing one default route");
    levels.push_back(LevelInfo{.index = 0, .levelName = "Route 1"});
  }
  WarnOnMisplaced(levels, "Levels");

  // Both lists are appended to below, so they are emptied first; a repeated Setup would otherwise
  // double the trucks. This also invalidates references handed out earlier by GetStage.
  gameStages.clear();
  stagesData.clear();
  // Read once: every truck gets its own upgrades from the same assets.
  const std::vector<UpgradeData> upgradeAssets = LoadUpgradeData();
  for (GameStageData& data : Resources::LoadAll<GameStageData>("Stages")) {
    // The copy must come before the move in the next line, which may leave the strings of `data`
    // empty.
    stagesData.push_back(data);
    gameStages.emplace_back(std::move(data), upgradeAssets);
  }
  if (gameStages.empty()) {
    LogError("LevelManager: no trucks in Resources/Stages; driving one default truck");
    stagesData.push_back(GameStageData{});
    gameStages.emplace_back(GameStageData{}, upgradeAssets);
  }
  WarnOnMisplaced(stagesData, "Stages");
}

int LevelManager::ClampIndex(int index, int count, const char* what) {
  // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs ordered
  // bounds. With a count of 3, index 7 becomes 2 and -1 becomes 0.
  const int clamped = std::clamp(index, 0, std::max(count - 1, 0));
  if (clamped != index)
    LogWarning(Str("LevelManager: ", what, " ", index, " is out of range (0 to ", count - 1,
                   "); using ", clamped));
  return clamped;
}

GameStage& LevelManager::GetStage(int index) {
  if (gameStages.empty()) {
    LogError("LevelManager.GetStage: no stages yet (call Setup first); using a default truck");
    return fallbackStage_;
  }
  // Negatives are handled before the cast to size_t, where -1 would turn into a huge number and
  // select the last truck instead of the first. Too large an index takes the last one without a
  // warning: with 3 trucks, 5 gives 2.
  if (index < 0) index = ClampIndex(index, static_cast<int>(gameStages.size()), "stage");
  return gameStages[std::min(static_cast<size_t>(index), gameStages.size() - 1)];
}

const LevelInfo& LevelManager::GetLevelInfo(int index) const {
  if (levels.empty()) {
    LogError("LevelManager.GetLevelInfo: no route levels yet (call Setup first); using a default");
    return fallbackLevel_;
  }
  if (index < 0) index = ClampIndex(index, static_cast<int>(levels.size()), "route level");
  return levels[std::min(static_cast<size_t>(index), levels.size() - 1)];
}

void LevelManager::SetRouteLevel(int index) {
  // The clamped value is the one passed on, so the truck's maximum is never raised by an
  // out-of-range request.
  currentLevel = ClampIndex(index, static_cast<int>(levels.size()), "route level");
  AttemptUpdateMaxLevel(currentLevel);
}

void LevelManager::AttemptUpdateMaxLevel(int index) {
  GameStage& stage = CurrentGameStage();
  if (index < stage.maxRouteLevel) return;
  stage.maxRouteLevel = index;
  onMaxRouteLevelUpdated.Emit();
}

void LevelManager::SetStageLevel(int index) {
  currentStage = ClampIndex(index, static_cast<int>(gameStages.size()), "stage");
  GetStage(currentStage).isUnlocked = true;
}
