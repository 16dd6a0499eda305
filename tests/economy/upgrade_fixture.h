// A street whose Upgrades assets a test writes itself (the routes, trucks, skins and hats are the
// authored ones), started on a data folder that outlives the game, so a test can write a save first
// and relaunch on what the game wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "content/content.h"
#include "core/level_manager.h"
#include "economy/currency_manager.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/upgrade_manager.h"

class UpgradeStreet : public ::testing::Test {
 protected:
  UpgradeStreet() {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(KERBSIDE_SOURCE_ASSETS) / "Resources";
    fs::create_directories(fs::path(assets) / "Resources");
    for (const char* folder : {"Levels", "Stages", "Skins", "Hats", "FontOverrides"})
      fs::copy(source / folder, fs::path(assets) / "Resources" / folder,
               fs::copy_options::recursive);
    fs::copy(source / "Loc_Strings.csv", fs::path(assets) / "Resources" / "Loc_Strings.csv");
    fs::create_directories(fs::path(assets) / "Resources" / "Upgrades");
    setenv("KERBSIDE_ASSETS", assets.c_str(), 1);
  }
  ~UpgradeStreet() override {
    game.reset();
    unsetenv("KERBSIDE_ASSETS");
    std::filesystem::remove_all(assets);
    std::filesystem::remove_all(dir);
  }

  void WriteUpgrade(const std::string& file, const std::string& json) const {
    std::ofstream(std::filesystem::path(assets) / "Resources" / "Upgrades" / file) << json;
  }
  void WriteSave(const std::string& json) const {
    std::filesystem::create_directories(dir + "/Saves");
    std::ofstream(dir + "/Saves/save.txt") << json;
  }
  // Starts the street on the data folder and runs its first frames (the setup included).
  void Start() {
    game = std::make_unique<TestGame>(
        TestGame::Options{.registerContent = RegisterContent, .dataDir = dir});
    ASSERT_TRUE(game->Load("Garbage"));
    PlayOpening(*game);
    game->Step(2);
    ASSERT_TRUE(UpgradeManager::instance && CurrencyManager::instance && LevelManager::instance);
  }

  static UpgradeManager& Upgrades() { return *UpgradeManager::instance; }
  static float& Cash() { return CurrencyManager::instance->currency; }
  LogCapture& log() { return game->log(); }

  std::string assets = MakeScratchFolder("kerbside-upgrade-assets");
  std::string dir = MakeScratchFolder("kerbside-upgrade-data");
  std::unique_ptr<TestGame> game;
};
