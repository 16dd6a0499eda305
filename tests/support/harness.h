// Test harness: a headless engine in a scratch data folder, with the log captured.
//
//   TestGame game({.registerContent = RegisterContent});  // or TestGame game; for none
//   game.Build([](Scene& s) { ... });    // or game.Load("Garbage")
//   game.Step(10);
//   game.StepUntil([&] { return done; }, 600);
//   EXPECT_EQ(game.log().Count(LogLevel::Error, "cash"), 0);
//
//   Finger finger(game);                 // gestures through the real input path
//   finger.Press(at); finger.Drag({0, 400}, 8); finger.Hold(20); finger.Release();
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/math.h"

// The desktop a test runs on: English unless the test says otherwise, whatever the machine's
// locale; web addresses are recorded, never handed to a browser.
class TestDevice : public DeviceService {
 public:
  std::vector<std::string> locales{"en_US"};
  std::vector<std::string> opened;
  std::vector<std::string> PreferredLocales() override { return locales; }
  bool OpenURL(const std::string& url) override {
    if (!IsWebAddress(url)) return DeviceService::OpenURL(url);  // refused, with its error line
    opened.push_back(url);
    return true;
  }
};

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
  TestDevice& device() { return *device_; }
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
  TestDevice* device_ = nullptr;
};

// One finger on the screen, moved the way a player's is: every gesture injects its touches and
// steps the game a frame per touch, so the scene sees it through the engine's real input path.
// Screen points are pixels with y up.
class Finger {
 public:
  explicit Finger(TestGame& game, int id = 0) : game_(game), id_(id) {}

  // Down at `at`, then one frame.
  void Press(Vector2 at);
  // Moves by `by` in `frames` equal steps, one frame each (at least one).
  void Drag(Vector2 by, int frames);
  // Moves to `to` the same way.
  void DragTo(Vector2 to, int frames);
  // Stays still, down, for `frames` frames.
  void Hold(int frames);
  // Up where the finger is, then one frame.
  void Release();
  // Up at `at` (a finger that slid there within its last frame), then one frame.
  void Release(Vector2 at);
  // Press and release at one point.
  void Tap(Vector2 at);

  Vector2 position() const { return position_; }
  bool down() const { return down_; }

 private:
  TestGame& game_;
  int id_;
  Vector2 position_{0, 0};
  bool down_ = false;
};

// The keyboard, pressed the way a player's is: every key goes through the engine's input path
// and the game steps a frame after each change.
class Keyboard {
 public:
  explicit Keyboard(TestGame& game) : game_(game) {}

  // Down, then one frame; the key stays down until Release.
  void Press(KeyCode key);
  // Up, then one frame.
  void Release(KeyCode key);
  // Down for `frames` frames (at least one), then up.
  void Hold(KeyCode key, int frames);
  void Tap(KeyCode key) { Hold(key, 1); }

 private:
  TestGame& game_;
};

// A fresh empty folder under the system temporary folder.
std::string MakeScratchFolder(const std::string& prefix = "kerbside-test");
