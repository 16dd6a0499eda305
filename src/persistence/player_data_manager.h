// A small reader of the stored level and coin total for the HUD's level and coin labels, which
// refresh on the event bus's PlayerDataSaved.
#pragma once

#include "engine/scene.h"

class PlayerDataManager : public Component {
 public:
  // The latest PlayerDataManager; a second one logs and takes over.
  static inline Ref<PlayerDataManager> instance;

  void Awake() override;

  static int LoadPlayersCurrentLevel();
  static int LoadPlayersCurrentDisplayLevel();
  static int LoadPlayersTotalCoins();
  // Stores level 0 and 0 coins, then raises PlayerDataSaved.
  void ResetAllData();
  // Only raises PlayerDataSaved: the values live in the preferences store already.
  void SaveAllData();

  bool resetDataOnAwake = false;  // authored: reset the stored level and coins at creation
};
