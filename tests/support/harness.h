// Test harness: a headless engine in a scratch data folder, with the log captured.
//
//   TestGame game({.registerContent = RegisterContent});  // or TestGame game; for none
//   game.Build([](Scene& s) { ... });    // or game.Load("Garbage")
//   game.Step(10);
//   game.StepUntil([&] { return done; }, 600);
//   EXPECT_EQ(game.log().Count(LogLevel::Error, "cash"), 0);
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"

class TestGame {
 public:
  struct Options {
    uint64_t seed = 1;
    // Called on the new engine, e.g. RegisterContent to load the game's scenes and prefabs.
    std::function<void(Engine&)> registerContent;
    std::string dataDir;  // empty: a fresh scratch folder, removed afterwards
  };
  TestGame();
  explicit TestGame(Options options);
  ~TestGame();

  Engine& engine() { return *engine_; }
  Scene& scene() { return engine_->scene(); }
  LogCapture& log() { return log_; }
  const std::string& dataDir() const { return dataDir_; }

  // Builds a scene from a builder function, as a registered scene would be (one build batch).
  void Build(const SceneBuilder& builder, const std::string& name = "Test");
  // Loads a registered scene now.
  bool Load(const std::string& name);
  // Runs n frames of 1/60 s.
  void Step(int frames = 1);
  // Steps until pred() is true; returns false if maxFrames passed first.
  bool StepUntil(const std::function<bool()>& pred, int maxFrames);
  // Runs frames covering `seconds` of real time.
  void StepSeconds(double seconds);

 private:
  LogCapture log_;
  std::string dataDir_;
  bool ownsDataDir_ = false;
  std::unique_ptr<Engine> engine_;
};

// A fresh empty folder under the system temporary folder.
std::string MakeScratchFolder(const std::string& prefix = "kerbside-test");
