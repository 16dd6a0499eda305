// A street game whose data folder outlives the game, so a test can quit and start again on the
// same save files and preferences, and write or read those files directly.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/level_manager.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/files.h"
#include "engine/json.h"
#include "persistence/save_handler.h"
#include "persistence/save_system.h"
#include "support/harness.h"

class SaveGame : public ::testing::Test {
 protected:
  ~SaveGame() override {
    game.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Starts the app on the data folder: the street loads and runs its first frame (the save
  // load included) unless `firstFrame` is false.
  void Start(bool firstFrame = true) {
    game = std::make_unique<TestGame>(
        TestGame::Options{.registerContent = RegisterContent, .dataDir = dir});
    ASSERT_TRUE(game->Load("Garbage"));
    if (firstFrame) game->Step();
  }
  // Quits the app (which saves at quit).
  void Quit() { game.reset(); }

  std::string SaveFile(const std::string& name) const { return dir + "/Saves/" + name; }
  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(dir + "/Saves");
    ASSERT_TRUE(Files::WriteText(SaveFile(name), text));
  }
  std::optional<std::string> Read(const std::string& name) const {
    return Files::ReadText(SaveFile(name));
  }
  bool Has(const std::string& name) const { return Files::Exists(SaveFile(name)); }
  Json ReadJson(const std::string& name) const {
    std::optional<std::string> text = Read(name);
    if (!text) return Json();
    return ParseJson(*text).value_or(Json());
  }

  static LevelManager& Levels() { return *LevelManager::instance; }
  static CurrencyManager& Cash() { return *CurrencyManager::instance; }
  static SaveHandler& Saver() { return *SaveHandler::instance; }
  static ControlGarbage& Controller() { return *M::conG; }
  LogCapture& log() { return game->log(); }

  std::string dir = MakeScratchFolder("kerbside-save");
  std::unique_ptr<TestGame> game;
};
