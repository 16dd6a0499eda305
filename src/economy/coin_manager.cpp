/*
 * Keeps a level count in memory beside a total that is loaded from and saved to the preferences.
 * Level coins are lost unless AddCurrentLevelCoinsToTotalCoins banks them.
 */
#include "economy/coin_manager.h"

#include "core/preference_keys.h"
#include "core/registry.h"
#include "device/vibration_manager.h"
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
  if (M::vib) M::vib->Heavy();
  coinsEarnedThisLevel += n;
}

void CoinManager::GiveCoinsFromStore(int n) {
  if (M::vib) M::vib->Heavy();
  totalCoins += n;
  SaveCoins();
}

void CoinManager::RemoveCoins(int n) {
  if (M::vib) M::vib->Heavy();
  totalCoins -= n;
  SaveCoins();
}

void CoinManager::AddCurrentLevelCoinsToTotalCoins() {
  totalCoins += coinsEarnedThisLevel;
  SaveCoins();
  // Cleared after banking so a second call adds nothing: 30 earned on a total of 100 gives 130,
  // then still 130.
  coinsEarnedThisLevel = 0;
}
