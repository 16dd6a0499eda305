/*
 * Runs the engine headless for tests, in fixed frames of 1/60 s. A test loads or builds a scene
 * through TestGame, and game time then advances only when the test steps it. Keyboard and Finger
 * pass an event to the input and step a frame straight after, so the game has run on it before the
 * test continues.
 */
#include "support/harness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

std::string MakeScratchFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp fills in the X characters in place, hence the writable string; failure gives an empty
  // path.
  char* made = mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

TestGame::TestGame() : TestGame(Options{}) {}

TestGame::TestGame(Options options) {
  dataDir_ = options.dataDir;
  if (dataDir_.empty()) {
    dataDir_ = MakeScratchFolder();
    ownsDataDir_ = true;
  }
  EngineConfig config;
  config.headless = true;
  config.seed = options.seed;
  config.dataDir = dataDir_;
  engine_ = std::make_unique<Engine>(config);
  device_ = engine_->AddService(std::make_unique<TestDevice>());
  if (options.registerContent) options.registerContent(*engine_);
}

TestGame::~TestGame() {
  // The engine goes first, so it is no longer running on the folder being deleted. A folder
  // supplied by the caller is kept.
  engine_.reset();
  if (ownsDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

void TestGame::Build(const SceneBuilder& builder, const std::string& name) {
  engine_->RegisterScene(name, builder);
  engine_->LoadSceneNow(name);
}

bool TestGame::Load(const std::string& name) { return engine_->LoadSceneNow(name); }

void TestGame::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Frame(1.0 / 60);
}

bool TestGame::StepUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    engine_->Frame(1.0 / 60);
  }
  // One last look, so a condition met by the final frame still counts.
  return pred();
}

// Part frames round up, but the tiny subtraction keeps a product just above 72 from becoming 73.
void TestGame::StepSeconds(double seconds) { Step(static_cast<int>(std::ceil(seconds * 60 - 1e-9))); }

void Keyboard::Press(KeyCode key) {
  game_.engine().input().Key(key, true);
  game_.Step();
}

void Keyboard::Release(KeyCode key) {
  game_.engine().input().Key(key, false);
  game_.Step();
}

void Keyboard::Hold(KeyCode key, int frames) {
  Press(key);
  // Press has already used one frame.
  if (frames > 1) game_.Step(frames - 1);
  Release(key);
}

void Finger::Press(Vector2 at) {
  position_ = at;
  down_ = true;
  game_.engine().input().FingerDown(id_, at);
  game_.Step();
}

void Finger::Drag(Vector2 by, int frames) {
  frames = std::max(frames, 1);
  const Vector2 from = position_;
  for (int i = 1; i <= frames; ++i) {
    // Computed from the start point, so rounding does not build up along the drag.
    position_ = from + by * (static_cast<float>(i) / static_cast<float>(frames));
    game_.engine().input().FingerMove(id_, position_);
    game_.Step();
  }
}

void Finger::DragTo(Vector2 to, int frames) {
  Drag(to - position_, frames);
}

void Finger::Hold(int frames) {
  game_.Step(frames);
}

void Finger::Release() {
  Release(position_);
}

void Finger::Release(Vector2 at) {
  position_ = at;
  down_ = false;
  game_.engine().input().FingerUp(id_, at);
  game_.Step();
}

void Finger::Tap(Vector2 at) {
  Press(at);
  Release();
}
