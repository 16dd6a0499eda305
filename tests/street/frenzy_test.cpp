// The frenzy through the real street scene: what it pays and charges on each truck and in the
// bonus levels, its timer, the meter that fills only during a frenzy and starts the bonus level
// when full, the truck's speed boost, and the timing bar's perfect window.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/content.h"
#include "content/prefabs/bins.h"
#include "control/control_garbage.h"
#include "core/level_manager.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "economy/currency_manager.h"
#include "engine/camera.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "street/bin.h"
#include "street/bonus_money_display.h"
#include "street/frenzy_manager.h"
#include "street/perfect_timing_bar.h"
#include "street/trash.h"
#include "support/harness.h"
#include "support/opening.h"
#include "support/levers.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/truck.h"
#include "truck/truck_run.h"

namespace {

// The largest charge in the table below is 400, so the balance stays positive in every row.
constexpr float kStartCash = 1000;

// The street scene, set up, with the frenzy manager past its one-second setup. `bonus` plays
// the run as that bonus level, as --debug bonusLevel=... does.
class FrenzyStreet {
 public:
  // Overrides outlive a single game, so they are cleared first to drop an earlier test's choice
  // and again once the scene has been set up. The result of all this is `ok`, which a test must
  // check before it uses the accessors.
  explicit FrenzyStreet(const char* bonus = nullptr) {
    DebugControl::ClearOverrides();
    std::string error;
    if (bonus) ok = DebugControl::AddOverride("bonusLevel", bonus, error);
    // Load stands on the left so that the scene loads even after a rejected override; the opening
    // is played on it either way.
    ok = game.Load("Garbage") && ok;
    PlayOpening(game);
    game.StepSeconds(1.2);
    DebugControl::ClearOverrides();
    ok = ok && M::conG && CurrencyManager::instance && frenzy() && LevelManager::instance;
    // Set last, so that nothing earned or spent during the opening shifts the starting balance.
    if (ok) CurrencyManager::instance->currency = kStartCash;
  }

  // Null when there is no currency manager, which lets the constructor test for both with one
  // call.
  FrenzyManager* frenzy() const {
    return CurrencyManager::instance ? CurrencyManager::instance->frenzyManager.get() : nullptr;
  }
  float cash() const { return CurrencyManager::instance->currency; }
  // The bonus total, or nothing when this run shows none.
  std::optional<float> bonusTotal() const {
    // A missing display gives nothing rather than 0, so a run without a total differs from a run
    // whose total stands at zero.
    GameObject* g = game.scene().Find("BonusMoney");
    BonusMoneyDisplay* d = g ? g->GetComponent<BonusMoneyDisplay>() : nullptr;
    return d ? std::optional<float>(d->runningValue) : std::nullopt;
  }
  // The piece goes straight to the controller, with no hopper or contact involved. The scene owns
  // it, so the reference lasts only as long as the object does.
  Trash& Piece(int value) {
    Trash* t = game.scene().CreateObject("Piece")->AddComponent<Trash>();
    t->Setup(value);
    return *t;
  }
  Bin& PlacedBin(int type) {
    GameObject* g = BuildBin(game.scene(), BinDefForType(type));
    g->transform().SetPosition({200, 0, 20});
    Bin* b = g->GetComponent<Bin>();
    b->Setup(type, false);
    return *b;
  }

  // Mutable because bonusTotal is const but has to reach the scene through the game.
  mutable TestGame game{{.registerContent = RegisterContent}};
  bool ok = true;
};

}  // namespace

// Each row gets a fresh street, so no row inherits another's money. The sums fit a factor of 1, 5
// and 10 for stages 0, 1 and 2, doubled for pieces in a real frenzy outside bonus levels: value 3
// at stage 2 gives 3 x 10 = 30, or 60 in a frenzy. An eaten bin of type 2 costs 80 x 5 = 400 at
// stage 1, while a bonus run charges 20 x 5 = 100.
TEST(Frenzy, PaysAndChargesByTruckFrenzyAndBonusLevel) {
  struct Case {
    const char* label;
    const char* bonus;  // --debug bonusLevel, or null
    int stage;
    bool frenzy;
    int pieceValue;  // 0: eat a bin instead
    int binType;
    float cashChange;
    std::optional<float> bonusChange;  // nothing: no bonus total in this run
  };
  const Case cases[] = {
      {"piece on truck 2", nullptr, 2, false, 3, 0, 30, std::nullopt},
      {"piece on truck 2 in a frenzy pays double", nullptr, 2, true, 3, 0, 60, std::nullopt},
      {"piece on truck 1 in a frenzy", nullptr, 1, true, 1, 0, 10, std::nullopt},
      {"Balls in a frenzy pays single and adds to the total", "Balls", 2, true, 3, 0, 30, 30},
      {"Balls without a frenzy", "Balls", 0, false, 2, 0, 2, 2},
      {"BasketBall rubbish leaves the total alone", "BasketBall", 2, true, 3, 0, 30, 0},
      {"Eggs in a frenzy pays single, no total", "Eggs", 0, true, 2, 0, 2, std::nullopt},
      {"eaten bin type 2 on truck 1", nullptr, 1, false, 0, 2, -400, std::nullopt},
      {"eaten bin in a frenzy is free", nullptr, 1, true, 0, 2, 0, std::nullopt},
      {"eaten bin in a bonus run costs base 20", "Balls", 1, false, 0, 2, -100, -100},
      {"eaten bin in a bonus frenzy only leaves the total", "Balls", 1, true, 0, 2, 0, -100},
      {"eaten bin in Eggs costs base 20, no total", "Eggs", 0, false, 0, 3, -20, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FrenzyStreet street(c.bonus);
    ASSERT_TRUE(street.ok);
    LevelManager::instance->currentStage = c.stage;
    // The flag is set directly instead of through ActivateFrenzy, so the row tests the payment
    // rule alone, without starting a frenzy the usual way.
    street.frenzy()->frenzyMode = c.frenzy;
    const float before = street.cash();
    const std::optional<float> totalBefore = street.bonusTotal();
    if (c.pieceValue > 0)
      M::conG->CollectTrash(street.Piece(c.pieceValue));
    else
      M::conG->AteBin(street.PlacedBin(c.binType));
    // Exact comparison works because these are small whole numbers, which a float holds without
    // rounding.
    EXPECT_EQ(street.cash() - before, c.cashChange);
    const std::optional<float> total = street.bonusTotal();
    // Presence is compared first: a total that is missing where one is expected must fail, not
    // pass as no change, and the expected value may only be read when it exists.
    ASSERT_EQ(total.has_value(), c.bonusChange.has_value());
    if (total) {
      EXPECT_EQ(*total - *totalBefore, *c.bonusChange);
    }
  }
}

// The restart comes at 20 s and counts a full thirty seconds from there, so the frenzy ends at 20
// + 30 = 50 s. Adding thirty to the time left would give 60 instead.
TEST(Frenzy, RunsThirtySecondsAndARestartExtendsIt) {
  FrenzyStreet street;
  ASSERT_TRUE(street.ok);
  FrenzyManager& f = *street.frenzy();
  const double start = Time::time();
  f.ActivateFrenzy(true);
  EXPECT_TRUE(f.frenzyMode);
  // The limit of 2000 frames is about 33 s, well past the 1200 frames needed, and only stops a
  // clock that never gets there.
  street.game.StepUntil([&] { return Time::time() - start >= 20; }, 2000);
  EXPECT_TRUE(f.frenzyMode);
  const float reward = f.currentReward;
  ASSERT_GT(reward, 0) << "drawn at the first start";
  f.ActivateFrenzy(true);
  EXPECT_EQ(street.game.log().Count(LogLevel::Info, "a frenzy started while one runs"), 1);
  EXPECT_EQ(f.currentReward, reward) << "the reward stays for later frenzies of the scene";
  // 4000 frames are about 67 s, so a frenzy that runs too long fails the upper bound below instead
  // of hanging the test.
  street.game.StepUntil([&] { return !f.frenzyMode; }, 4000);
  const double ended = Time::time() - start;
  // The small slack below absorbs rounding from adding up sixtieths; the two frames above allow
  // for the end being noticed only on a frame boundary.
  EXPECT_GE(ended, 50 - 1e-3);
  EXPECT_LT(ended, 50 + 2.0 / 60);
  EXPECT_EQ(f.frenzyTimer, 0) << "stopping resets the timer";
}

TEST(Frenzy, BuyingATruckEndsIt) {
  FrenzyStreet street;
  ASSERT_TRUE(street.ok);
  FrenzyManager& f = *street.frenzy();
  f.ActivateFrenzy(true);
  // Without this check the test would also pass if the frenzy had never started.
  ASSERT_TRUE(f.frenzyMode);
  CurrencyManager::instance->BuyTruck(1);
  EXPECT_FALSE(f.frenzyMode);
}

TEST(Frenzy, MeterFillsOnlyDuringAFrenzyAndWhenFullStartsTheBonusLevel) {
  FrenzyStreet street;
  ASSERT_TRUE(street.ok);
  FrenzyManager& f = *street.frenzy();
  // Read from the meter, so the test follows whatever maximum is configured. It must exceed 1, or
  // the loop below would collect nothing before the last piece.
  const float max = f.frenzyBonus.max;
  ASSERT_GT(max, 1);
  M::conG->CollectTrash(street.Piece(1));
  EXPECT_EQ(f.frenzyBonus.Current(), 0) << "no frenzy, no point";

  f.ActivateFrenzy(true);
  // Stops one piece short of full: a maximum of 10 would mean 9 pieces here.
  for (int i = 0; i + 1 < static_cast<int>(max); ++i) M::conG->CollectTrash(street.Piece(1));
  EXPECT_EQ(f.frenzyBonus.Current(), max - 1);
  EXPECT_FALSE(f.finishSequence);
  // Taken before the meter fills, so that any load the full meter causes shows up as a difference.
  const int loads = street.game.engine().sceneLoadCount();
  M::conG->CollectTrash(street.Piece(1));
  M::conG->CollectTrash(street.Piece(1));  // one past full
  EXPECT_EQ(f.frenzyBonus.Current(), max) << "never past its maximum";
  // The extra piece past full must not earn a second reward.
  EXPECT_EQ(f.rewardsEarnt, 1);
  EXPECT_TRUE(f.finishSequence);

  street.game.StepSeconds(1.0);
  EXPECT_TRUE(M::canInteract) << "the player keeps the levers until 1.1 s have passed";
  EXPECT_EQ(Prefs::GetInt("BonusLevelOn", 0), 0);
  street.game.StepSeconds(0.2);
  EXPECT_FALSE(M::canInteract) << "the warp owns the screen";
  // The warp takes 4 s, then the bonus level loads.
  street.game.StepSeconds(3.8);
  // 1.0 + 0.2 + 3.8 makes 5.0 s, just short of the 1.1 + 4 = 5.1 s at which the load is due. The
  // next 0.4 s cross that point.
  EXPECT_EQ(street.game.engine().sceneLoadCount(), loads);
  street.game.StepSeconds(0.4);
  EXPECT_EQ(street.game.engine().sceneLoadCount(), loads + 1);
  ASSERT_TRUE(M::conG);
  EXPECT_EQ(M::conG->bonusLevel, BonusLevel::Balls);
}

// Two separate flags are at work. The faux one goes with the sparkles, the pulsing material and
// the speed boost, while the meter needs the real one, which stays off here.
TEST(Frenzy, BallsLooksLikeAFrenzyWithoutItsRules) {
  FrenzyStreet street("Balls");
  ASSERT_TRUE(street.ok);
  FrenzyManager& f = *street.frenzy();
  EXPECT_TRUE(f.fauxFrenzyMode);
  EXPECT_FALSE(f.frenzyMode);
  EXPECT_TRUE(truck_run::SpeedBoost());
  ASSERT_TRUE(Truck::instance->frenzySparkles);
  EXPECT_TRUE(Truck::instance->frenzySparkles->isPlaying());
  ASSERT_FALSE(Truck::instance->truckMats.empty());
  EXPECT_EQ(Truck::instance->truckMats[0]->material().GetFloat("_Pulse"), FrenzyManager::kPulseOn);
  M::conG->CollectTrash(street.Piece(2));
  EXPECT_EQ(f.frenzyBonus.Current(), 0) << "the meter does not fill";
}

// A weak truck in a frenzy is pushed with the boosted force: the same drive lever, held by a
// finger for three seconds, takes it further.
TEST(Frenzy, SpeedBoostTakesAWeakTruckFurther) {
  // Returns the distance driven toward lower x, so a larger result means further. Each call builds
  // its own street to give both runs the same start. The check inside is an EXPECT because a gtest
  // ASSERT cannot be used in a function that returns a value.
  auto driveThreeSeconds = [](bool frenzy) {
    FrenzyStreet street;
    EXPECT_TRUE(street.ok);
    Truck& truck = *Truck::instance;
    truck.DriveForce = 2000;
    if (frenzy) street.frenzy()->ActivateFrenzy(true);
    EXPECT_EQ(truck_run::SpeedBoost(), frenzy);
    LeverPlayer player(street.game);
    const float x0 = truck.transform().position().x;
    player.Press(LeverControl::kDrive, {0, 400}, 12);
    street.game.StepSeconds(3);
    player.Release();
    return x0 - truck.transform().position().x;
  };
  const float plain = driveThreeSeconds(false);
  const float boosted = driveThreeSeconds(true);
  // Rules out a truck that barely moves, for which the ratio below would say nothing.
  EXPECT_GT(plain, 1) << "the drive lever drives";
  // The force is 1.6 times as large, but distance need not grow in the same proportion, so 1.3
  // leaves a margin.
  EXPECT_GT(boosted, plain * 1.3f) << "3200 N against 2000 N";
}

TEST(PerfectTimingBar, StepsPingPongAndJudgesTheOpenWindow) {
  TestGame game;
  PerfectTimingBar* bar = nullptr;
  game.Build([&](Scene& s) { bar = s.CreateObject("Bar")->AddComponent<PerfectTimingBar>(); });
  bar->bonusRange = {40, 60};
  bar->StartBarMoving();
  game.Step(2);
  EXPECT_EQ(bar->sliderValue, 5) << "one step of 0.05 x 100";
  game.StepSeconds(1.0);
  // Ten steps of 5 reach 50; the tolerance accepts one step more or less.
  EXPECT_NEAR(bar->sliderValue, 50, 5.01) << "a step every 0.1 s once it has passed";
  bar->StopBarMoving();
  const float held = bar->sliderValue;
  game.StepSeconds(0.5);
  EXPECT_EQ(bar->sliderValue, held);

  struct Case {
    float value;
    bool perfect;
  };
  // Both ends of the window are excluded: exactly 40 and exactly 60 miss, while a hundredth inside
  // hits.
  for (const Case c : {Case{40, false}, Case{40.01f, true}, Case{59.99f, true}, Case{60, false},
                       Case{10, false}}) {
    // Writing the value by hand works only because the bar is stopped; a moving bar would
    // overwrite it at its next step.
    bar->sliderValue = c.value;
    EXPECT_EQ(bar->isPerfect(), c.perfect) << c.value;
  }
  // isPerfect logs each success, so one call for each case gives two lines for the two values
  // inside the window.
  EXPECT_EQ(game.log().Count(LogLevel::Info, "Perfect!"), 2);

  bar->timeValue = 1.5f;  // 150 units: on the way back down from 100
  bar->StartBarMoving();
  game.Step();
  // One step takes 1.5 to 1.55, which is 155 units; folded back at 100 that is 200 - 155 = 45.
  EXPECT_NEAR(bar->sliderValue, 45, 5.01);
  EventManager::TriggerEvent(Events::ResetGame);
  // No frame runs between the event and this check, so the reset has to happen inside the trigger
  // call, even while the bar is moving.
  EXPECT_EQ(bar->sliderValue, 0);
  EXPECT_EQ(bar->desiredValue, 0);
}
