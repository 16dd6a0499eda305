#include "economy/coin_manager.h"

#include "core/preference_keys.h"
#include "engine/log.h"
#include "engine/prefs.h"

// Each change plays the heavy-impact haptic pulse once the haptics manager exists.

void CoinManager::Awake() {
  if (instance) LogWarning("More than one instance of CoinManager found!");
  instance = this;
}

void CoinManager::LoadCoins() {
  totalCoins = Prefs::GetInt(prefkeys::kTotalCoins, 0);
}

void CoinManager::SaveCoins() const {
  Prefs::SetInt(prefkeys::kTotalCoins, totalCoins);
}

void CoinManager::GiveCoins(int n) {
  coinsEarnedThisLevel += n;
}

void CoinManager::GiveCoinsFromStore(int n) {
  totalCoins += n;
  SaveCoins();
}

void CoinManager::RemoveCoins(int n) {
  totalCoins -= n;
  SaveCoins();
}

void CoinManager::AddCurrentLevelCoinsToTotalCoins() {
  totalCoins += coinsEarnedThisLevel;
  SaveCoins();
  coinsEarnedThisLevel = 0;
}
