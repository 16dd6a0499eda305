// The reader of the stored level and coins, and its PlayerDataSaved notifications.
#include <gtest/gtest.h>

#include "core/event_manager.h"
#include "engine/prefs.h"
#include "persistence/player_data_manager.h"
#include "support/harness.h"

// Seeds the level, display level and coins in Prefs, reads them back through the static loaders,
// and counts PlayerDataSaved notifications. Two components are created in turn, and the second
// replaces the first as the static instance, so the count is 1 after SaveAllData and 2 after the
// reset. The listener is registered before either component exists, so an announcement made during
// creation would be counted too.
TEST(PlayerDataManager, ResetsTheStoredLevelAndCoinsAndAnnouncesIt) {
  TestGame game;
  Prefs::SetInt("CurrentLevel", 4);
  Prefs::SetInt("CurrentDisplayLevel", 6);
  Prefs::SetInt("TotalCoins", 90);
  int saved = 0;
  EventCallback onSaved([&] { ++saved; });
  EventManager::StartListening(Events::PlayerDataSaved, onSaved);

  PlayerDataManager* keeper =
      game.scene().CreateObject("Keeper")->AddComponent<PlayerDataManager>();
  EXPECT_EQ(PlayerDataManager::LoadPlayersCurrentLevel(), 4);
  EXPECT_EQ(PlayerDataManager::LoadPlayersCurrentDisplayLevel(), 6);
  EXPECT_EQ(PlayerDataManager::LoadPlayersTotalCoins(), 90);
  keeper->SaveAllData();
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(Prefs::GetInt("TotalCoins"), 90) << "SaveAllData only announces";

  // A second one set to reset at creation: logs, takes over, resets and announces.
  game.scene().BeginBuild();
  PlayerDataManager* resetter =
      game.scene().CreateObject("Resetter")->AddComponent<PlayerDataManager>();
  // The flag is set after AddComponent but before EndBuild, and the reset checked below depends on
  // creation seeing it as true.
  resetter->resetDataOnAwake = true;
  game.scene().EndBuild();
  EXPECT_EQ(PlayerDataManager::instance.get(), resetter);
  EXPECT_EQ(game.log().Count(LogLevel::Info, "More than one instance of PlayerDataManager found!"),
            1);
  EXPECT_EQ(PlayerDataManager::LoadPlayersCurrentLevel(), 0);
  EXPECT_EQ(PlayerDataManager::LoadPlayersTotalCoins(), 0);
  EXPECT_EQ(PlayerDataManager::LoadPlayersCurrentDisplayLevel(), 6)
      << "the display level is not reset";
  EXPECT_EQ(saved, 2);
}
