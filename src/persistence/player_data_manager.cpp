/*
 * Reads the level and coin numbers straight from the preferences store on each call, keeping no
 * copy, and raises PlayerDataSaved for whoever shows them.
 */
#include "persistence/player_data_manager.h"

#include "core/event_manager.h"
#include "core/preference_keys.h"
#include "engine/log.h"
#include "engine/prefs.h"

void PlayerDataManager::Awake() {
  if (instance) Log("More than one instance of PlayerDataManager found!");
  instance = this;
  if (resetDataOnAwake) ResetAllData();
}

int PlayerDataManager::LoadPlayersCurrentLevel() {
  return Prefs::GetInt(prefkeys::kCurrentLevel, 0);
}

int PlayerDataManager::LoadPlayersCurrentDisplayLevel() {
  return Prefs::GetInt(prefkeys::kCurrentDisplayLevel, 0);
}

int PlayerDataManager::LoadPlayersTotalCoins() {
  return Prefs::GetInt(prefkeys::kTotalCoins, 0);
}

void PlayerDataManager::ResetAllData() {
  Prefs::SetInt(prefkeys::kCurrentLevel, 0);
  Prefs::SetInt(prefkeys::kTotalCoins, 0);
  // Raised after both writes, so a listener that reads the store now gets the zeros.
  EventManager::TriggerEvent(Events::PlayerDataSaved);
}

void PlayerDataManager::SaveAllData() {
  EventManager::TriggerEvent(Events::PlayerDataSaved);
}
