// The autoplay bot's player: it looks at the game as a player looks at the screen (where the
// truck, the bins and the buttons are, what the cash reads) and acts only through the engine's
// input, with one finger: lever drags, button taps. It drives to bins and works the arm and
// claw, switches the automatic mode on and off, buys upgrades and skins in the menu, tips TVs
// into the hopper for frenzies, plays the bonus levels, pauses, and now and then taps at random.
//
// Its choices come from its own generator, so a seed replays a game exactly.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>

#include "engine/math.h"

class Engine;
class GameObject;
class PNL_Map;
class UpgradeMenuUI;

struct BotCounts {
  int binsWorked = 0, tvsTipped = 0, upgradesBought = 0, skinsBought = 0, autoToggles = 0,
      pauses = 0, clumsyTouches = 0, menuVisits = 0, frenzies = 0, armSwitches = 0,
      routesBought = 0, routesDriven = 0;
};

class Bot {
 public:
  explicit Bot(uint64_t seed) : rng_(seed) {}

  // Before each frame: the next touch of the gesture under way, or a new plan.
  void BeforeFrame(Engine& engine);
  // A new launch: the finger is off the screen and every plan starts afresh.
  void NewLaunch();

  const BotCounts& counts() const { return counts_; }

 private:
  // One step of a gesture, a frame or more long.
  struct Step {
    enum class Op { Down, Move, Up, Wait } op = Op::Wait;
    Vector2 at{0, 0};
    int frames = 1;
    std::function<bool()> until;  // Wait ends early (or Move holds) once this is true
  };

  void Run(Engine& engine);
  void Plan(Engine& engine);
  void PlanMenu(UpgradeMenuUI& menu);
  void PlanMap(PNL_Map& map);
  // Steps bought of every upgrade of the current truck, levels counted in steps.
  static int StepsOwned();
  bool PlanStreet();
  void PlanBinWork();
  void PlanBasketBall();

  // Gestures.
  void Tap(Vector2 at);
  void TapObject(const GameObject& ui);
  void Drag(Vector2 from, Vector2 by, int frames, int hold);
  void Wait(int frames, std::function<bool()> until = {});
  void Lever(int index, Vector2 by, int frames = 8, int hold = 20);
  // The drive lever held up (or down) until `until` or `frames` pass.
  void DriveWhile(float direction, int frames, std::function<bool()> until);

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int Between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
  double Seconds() const;

  std::mt19937_64 rng_;
  std::deque<Step> steps_;
  Vector2 finger_{0, 0};
  Vector2 moveFrom_{0, 0};
  int stepFrame_ = 0;
  bool down_ = false;
  int frame_ = 0;
  int stuckFrames_ = 0;
  // Game seconds at which each kind of plan may come again.
  std::map<std::string, double> nextTime_;
  bool menuDone_ = false;
  int buysThisVisit_ = 0;
  int stepsOwned_ = -1;
  int mapPages_ = 0;                 // pages turned this visit
  std::set<const void*> tabsTried_;  // this visit's
  bool wantFrenzy_ = false;
  bool frenzyBefore_ = false;
  BotCounts counts_;
};
