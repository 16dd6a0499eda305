#include "economy/coin_manager.h"

#include "core/preference_keys.h"
#include "engine/log.h"
#include "engine/prefs.h"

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
  // MISSING(haptics): each change of the coins plays the heavy-impact haptic pulse.
  LogMissing("haptics", "coins change without the heavy-impact haptic pulse");
  coinsEarnedThisLevel += n;
}

void CoinManager::GiveCoinsFromStore(int n) {
  // MISSING(haptics): each change of the coins plays the heavy-impact haptic pulse.
  LogMissing("haptics", "coins change without the heavy-impact haptic pulse");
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
