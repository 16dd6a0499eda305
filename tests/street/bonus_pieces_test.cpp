// The bonus levels' pieces on their own: the square a basketball plays in, the release clock of
// the ball spawner and its finish, and how the bonus total writes amounts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.h"
#include "content/scenes/scenes.h"
#include "control/control_garbage.h"
#include "core/manager_hooks.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "street/ball_spawner.h"
#include "street/bonus_money_display.h"
#include "support/harness.h"

namespace {
// Holds the finish sequence open and notes when it was asked for.
class FinishClock : public Component {
 public:
  void Awake() override {
    ManagerHooks::Register(ManagerHook::FinishSequence, *this,
                           [this] { finishedAt.push_back(Time::time()); });
  }
  std::vector<double> finishedAt;
};
}  // namespace

TEST(BasketBallSquare, EdgesOfThePlayingSquare) {
  struct Case {
    Vector3 p;
    bool inPlay;
  };
  const Case cases[] = {
      {{0, 0, 0}, true},       {{1.99f, 5, 1.99f}, true}, {{2, 0, 0}, false},
      {{-2, 0, 0}, false},     {{0, 0, -2}, true},        {{0, 0, -2.01f}, false},
      {{0, 0, 2}, false},      {{0, -30, 0}, true},       {{-1.99f, 0, -2}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BasketBall::InPlay(c.p), c.inPlay) << c.p.x << " " << c.p.y << " " << c.p.z;
}

// Eight balls, one every 3 s: released at 3, 6, ..., 24 s; each leaves the square at once, so
// the level finishes 5 s after the eighth, once.
TEST(BallSpawnerClock, ReleasesOnTheTickAndFinishesFiveSecondsAfterTheLastBall) {
  DebugControl::ClearOverrides();
  std::string error;
  ASSERT_TRUE(DebugControl::AddOverride("bonusLevel", "BasketBall", error));
  TestGame game({.registerContent = RegisterContent});
  BallSpawner* spawner = nullptr;
  FinishClock* clock = nullptr;
  game.Build(
      [&](Scene& s) {
        BuildGarbageScene(s);
        // This spawner stands outside the square, so every ball it releases is out of play at
        // once.
        GameObject* g = s.CreateObject("TestSpawner");
        g->transform().SetPosition({6, 20, 0});
        spawner = g->AddComponent<BallSpawner>();
        spawner->autoSpawn = true;
        spawner->ballPrefab = {"TestBall", [](Scene& sc) {
                                 GameObject* b = sc.CreateObject("TestBall");
                                 b->AddComponent<BasketBall>();
                                 return b;
                               }};
        clock = s.CreateObject("FinishClock")->AddComponent<FinishClock>();
      },
      "Garbage");
  DebugControl::ClearOverrides();
  const double start = Time::time();
  game.Step();  // the court is built at the first frame; its own spawner stays quiet
  GameObject* court = game.scene().Find("BallSpawner");
  ASSERT_TRUE(court);
  court->GetComponent<BallSpawner>()->autoSpawn = false;
  std::vector<double> releases;
  int remaining = spawner->countToSpawn;
  ASSERT_EQ(remaining, 8);
  game.StepUntil(
      [&] {
        if (spawner->countToSpawn != remaining) {
          remaining = spawner->countToSpawn;
          releases.push_back(Time::time() - start);
        }
        return !clock->finishedAt.empty();
      },
      40 * 60);
  ASSERT_EQ(releases.size(), 8u);
  for (size_t i = 0; i < releases.size(); ++i)
    EXPECT_NEAR(releases[i], 3.0 * static_cast<double>(i + 1), 1.5 / 60) << "release " << i + 1;
  EXPECT_FALSE(spawner->autoSpawn) << "off once the last ball is out";
  ASSERT_EQ(clock->finishedAt.size(), 1u);
  EXPECT_NEAR(clock->finishedAt[0] - start, 29, 2.5 / 60);
  game.StepSeconds(6);
  spawner->SpawnBall();  // the development shortcut once every ball is out
  EXPECT_EQ(spawner->countToSpawn, 0) << "never below 0";
  EXPECT_EQ(clock->finishedAt.size(), 1u) << "finishes once";
  EXPECT_EQ(game.log().Count(LogLevel::Info, "every ball has been released"), 1);
}

TEST(BonusMoneyDisplay, WritesDollarsAndTheAmount) {
  struct Case {
    float amount;
    const char* shown;
  };
  const Case cases[] = {{0, "$0"},       {30, "$30"},       {-100, "$-100"},
                        {-0.0f, "$0"},   {2.5f, "$2.5"},    {123456, "$123456"}};
  for (const Case& c : cases) EXPECT_EQ(BonusMoneyDisplay::Format(c.amount), c.shown) << c.amount;
}
