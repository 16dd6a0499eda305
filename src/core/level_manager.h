// The two axes of progress: the stage (the truck being driven) and the route level (the street
// being driven), with one GameStage progress record per truck. It saves nothing itself: the
// save handler fills the records after Setup and reads them back when it writes the save.
//
// Contract: after Setup there is at least one route level and one stage (a missing or broken
// folder is an error line and one default record), so every lookup answers a real record.
#pragma once

#include <vector>

#include "core/game_stage.h"
#include "core/level_data.h"
#include "engine/scene.h"
#include "engine/signal.h"

class LevelManager : public Component {
 public:
  // The latest LevelManager created; a later one replaces an earlier one.
  static inline Ref<LevelManager> instance;

  void Awake() override;

  // Loads the route levels and builds one fresh GameStage per truck, each with its own set of
  // upgrades from the "Upgrades" assets. Once per run, before the save is loaded.
  void Setup();

  GameStage& CurrentGameStage() { return GetStage(currentStage); }
  // The record at list position `index`; at or beyond the end, the last one.
  GameStage& GetStage(int index);
  // The route level at list position `index`; at or beyond the end, the last one.
  const LevelInfo& GetLevelInfo(int index) const;

  // Drives route `index` and raises the current truck's maximum to it if needed. An index
  // outside the known routes is clamped to one, with a warning.
  void SetRouteLevel(int index);
  // Raises the current truck's maxRouteLevel to `index` if it is not below it, then tells
  // onMaxRouteLevelUpdated (also when `index` equals the maximum, so the HUD's map badge
  // follows every route change).
  void AttemptUpdateMaxLevel(int index);
  // Drives truck `index` and marks it owned. An index outside the known trucks is clamped to
  // one, with a warning, so every formula keyed on the current stage sees a real truck.
  void SetStageLevel(int index);

  int currentStage = 0;
  int currentLevel = 0;
  std::vector<GameStage> gameStages;
  std::vector<LevelInfo> levels;
  std::vector<GameStageData> stagesData;
  Signal<> onMaxRouteLevelUpdated;

 private:
  static int ClampIndex(int index, int count, const char* what);
  // Answers lookups made before Setup or with empty folders.
  GameStage fallbackStage_{GameStageData{}};
  LevelInfo fallbackLevel_{};
};
