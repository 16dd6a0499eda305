// A separate integer coin counter kept in the preferences store under "TotalCoins". No flow of
// the street game gives or takes coins; the total is only displayed.
#pragma once

#include "engine/scene.h"

class CoinManager : public Component {
 public:
  // The latest CoinManager; a second one warns and takes over.
  static inline Ref<CoinManager> instance;

  void Awake() override;
  void Start() override { LoadCoins(); }

  void LoadCoins();
  void SaveCoins() const;
  // Coins of this level, added to the total by AddCurrentLevelCoinsToTotalCoins.
  void GiveCoins(int n);
  // These two change the total and save it at once.
  void GiveCoinsFromStore(int n);
  void RemoveCoins(int n);
  void AddCurrentLevelCoinsToTotalCoins();
  void ResetCurrentLevelCoins() { coinsEarnedThisLevel = 0; }

  int totalCoins = 0;
  int coinsEarnedThisLevel = 0;
};
