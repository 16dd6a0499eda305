// A player's session in the street scene, shared by the end-to-end tests that play the core
// loop: the real frame loop at a chosen frame length and one finger on the lever handles.
#pragma once

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "economy/currency_manager.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/window.h"
#include "story/cutscene_control.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/claw_joints.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/truck.h"
#include "truck/truck_run.h"

// Frame lengths: a fixed one, or (0) uneven ones between 1/240 s and 1/30 s.
struct Frames {
  double length = 1.0 / 60;
  const char* name = "1/60 s";
};
constexpr Frames kUneven{0, "uneven"};

// The street scene played through the real frame loop at a chosen frame length, with one finger
// on the levers. Every frame is also handed to `watch`.
class Session {
 public:
  enum class Player { New, Returning };
  ~Session() { DebugControl::ClearOverrides(); }
  // `drawn`: through the real renderer on SDL's offscreen driver, so a frame can be saved.
  // `player`: a new one plays the whole opening and starts the tutorial; a returning one (past
  // the tutorial, the route's dialog seen) gets the short opening and the street's own bins.
  explicit Session(uint64_t seed, Frames frames = {}, bool drawn = false,
                   Player player = Player::New)
      : game({.seed = seed, .registerContent = RegisterContent}), frames_(frames), random_(seed) {
    if (player == Player::Returning) {
      std::string error;
      DebugControl::AddOverride("neverShowTutorial", "true", error);
      Prefs::SetInt(prefkeys::kSeenDialog, 1);
    }
    if (drawn) {
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
      renderer = game.engine().AddService(CreateWindowRenderer({.msaaSamples = 0}));
    }
    ok = game.Load("Garbage");
    PlayOpening(game);
    Seconds(0.05);  // the controller's setup opens the input gate
    truck = Truck::instance.get();
    ok = ok && truck && truck_run::Levers() && M::canInteract && M::conG &&
         CurrencyManager::instance;
  }

  // One frame of the session's length.
  void Frame() {
    double dt = frames_.length;
    if (dt <= 0) dt = std::uniform_real_distribution<double>(1.0 / 240, 1.0 / 30)(random_);
    game.engine().Frame(dt);
    if (watch) watch();
  }
  void Seconds(double seconds) {
    const double end = Time::unscaledTime() + seconds;
    while (Time::unscaledTime() < end) Frame();
  }

  Lever& lever(int index) { return *truck_run::Levers()->levers[index]; }
  Vector2 ScreenOf(int index) {
    const Vector3 p = Camera::main()->WorldToScreenPoint(lever(index).transform().position());
    return {p.x, p.y};
  }

  // The finger presses on a handle and moves by `by` pixels (y up) over `seconds`; it stays down
  // `hold` seconds more and lifts.
  void Press(int index, Vector2 by, double seconds) {
    InputService& in = game.engine().input();
    from_ = ScreenOf(index);
    to_ = from_ + by;
    in.FingerDown(0, from_);
    Frame();
    const double start = Time::unscaledTime();
    for (double t = 0; t < seconds; t = Time::unscaledTime() - start) {
      in.FingerMove(0, from_ + by * static_cast<float>(std::min(1.0, t / seconds)));
      Frame();
    }
    in.FingerMove(0, to_);
    Frame();
  }
  void Release() {
    game.engine().input().FingerUp(0, to_);
    Frame();
  }
  void Drag(int index, Vector2 by, double seconds, double hold = 0.3) {
    Press(index, by, seconds);
    Seconds(hold);
    Release();
  }
  // Full travel of each lever: the arm up or down, the claw shut or open, the drive forward.
  static constexpr Vector2 kArmUp{0, 500}, kArmDown{0, -500}, kClawShut{-500, 0}, kClawOpen{500, 0},
      kForward{0, 400}, kBack{0, -400};

  float cash() const { return CurrencyManager::instance->currency; }
  float speed() const { return std::abs(truck->body()->velocity().x); }
  Vector3 claw() const { return truck->arm->ClawTransform->position(); }

  TestGame game;
  RenderService* renderer = nullptr;
  bool ok = false;
  Truck* truck = nullptr;
  std::function<void()> watch;

 private:
  Frames frames_;
  std::mt19937_64 random_;
  Vector2 from_{0, 0}, to_{0, 0};
};
