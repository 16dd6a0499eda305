// The frenzy and the bonus levels end to end, as a player plays them: a frenzy bin dropped into
// the hopper starts the frenzy, rubbish tipped in by the claw fills the meter, the full meter
// turns the next run into a bonus level, and each bonus level is played with lever touches to
// its finish and back onto the route. Then the bad inputs: an arena that is not authored, a
// finish crossed twice, a basket after the finish, stored values out of range.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/prefabs/bins.h"
#include "content/prefabs/bonus_arenas.h"
#include "content/prefabs/truck.h"
#include "content/scenes/scenes.h"
#include "control/control_garbage.h"
#include "control/level_generator.h"
#include "core/level_manager.h"
#include "core/manager_hooks.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "economy/currency_manager.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/window.h"
#include "street/ball_spawner.h"
#include "street/bin.h"
#include "street/bonus_money_display.h"
#include "street/bonus_point.h"
#include "street/frenzy_manager.h"
#include "street/hoop_scoring.h"
#include "street/trash.h"
#include "street_e2e.h"
#include "support/harness.h"
#include "support/opening.h"
#include "support/levers.h"
#include "truck/claw_joints.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/truck.h"
#include "truck/truck_run.h"

namespace {

// The world x of the finish line of the first arena block (it stands at x = 23).
constexpr float kFinishWorldX = 23 + kArenaFinishX;
constexpr int kDriveFrameLimit = 60 * 60;

bool RunReady() {
  return M::conG && Truck::instance && truck_run::Levers() && CurrencyManager::instance &&
         CurrencyManager::instance->frenzyManager && M::canInteract;
}

FrenzyManager& Frenzy() {
  return *CurrencyManager::instance->frenzyManager;
}

float Cash() {
  return CurrencyManager::instance->currency;
}

BonusMoneyDisplay* BonusTotal(TestGame& game) {
  GameObject* g = game.scene().Find("BonusMoney");
  return g ? g->GetComponent<BonusMoneyDisplay>() : nullptr;
}

// A finger on the lever handles (the harness's LeverPlayer), with the two gestures these
// levels need: a gesture held for `hold` frames, and the drive lever held until a condition.
class Fingers {
 public:
  explicit Fingers(TestGame& g) : player(g), game(g) {}

  void Drag(int lever, Vector2 by, int frames, int hold) {
    player.Press(lever, by, frames);
    player.finger.Hold(hold);
    player.Release();
  }
  // Holds the drive lever forward until `done` (or the frame limit); true when done.
  bool DriveUntil(const std::function<bool()>& done) {
    player.Press(LeverControl::kDrive, {0, 400});
    const bool reached = game.StepUntil(done, kDriveFrameLimit);
    player.Release();
    return reached;
  }

  LeverPlayer player;
  TestGame& game;
};

// A liftable bin at the kerb in front of the claw: lowered, closed, raised gently over the
// hopper, lowered again and let go of, as the claw-and-hopper test plays it; then the arm goes
// up for the drive. The emptied bin is taken away, so the next one stands where it stood.
void TipBinInFrontOfTheClaw(TestGame& game, Fingers& fingers, int binType) {
  fingers.Drag(LeverControl::kArm, {0, -500}, 8, 20);
  game.StepSeconds(1.5);
  Bin* bin =
      street_e2e::PlaceLiftableBin(game, Truck::instance->arm->ClawTransform->position(), binType);
  const Ref<GameObject> placed = &bin->gameObject();
  game.StepSeconds(1.5);
  fingers.Drag(LeverControl::kClaw, {-500, 0}, 8, 20);
  game.StepSeconds(1.0);
  fingers.Drag(LeverControl::kArm, {0, 500}, 180, 20);
  game.StepSeconds(3.0);
  fingers.Drag(LeverControl::kArm, {0, -500}, 8, 20);
  game.StepSeconds(1.5);
  fingers.Drag(LeverControl::kClaw, {500, 0}, 8, 20);
  fingers.Drag(LeverControl::kArm, {0, 500}, 8, 20);
  game.StepSeconds(1.0);
  if (placed) game.scene().Destroy(placed.get());
}

// A frenzy bin falls into the hopper, as one knocked off the arm would.
void DropFrenzyBinIntoTheHopper(TestGame& game) {
  GameObject* tv = game.scene().Instantiate(Prefabs::Get(kBinPrefabs[10]),
                                            Truck::instance->transform().TransformPoint(
                                                {kTruckArmX, 2.6f, 0}),
                                            Math::Identity());
  tv->GetComponent<Bin>()->Setup(Bin::kSpecialBinType, false);
  game.StepSeconds(1.0);
  street_e2e::AcceptOffer(game);  // "Double Cash Booster?"
}

// Whether every block of the run is an ordinary street block.
bool OnTheRoute() {
  if (!M::levelGen || M::levelGen->levelBlocks.empty()) return false;
  for (const Ref<GameObject>& b : M::levelGen->levelBlocks)
    if (!b || b->name().rfind("Block_", 0) != 0) return false;
  return true;
}

// Catches each ball of the basketball court in the raised scoop and flicks it at the hoop,
// until `finished`. Returns the throws.
int PlayBasketBall(TestGame& game, Fingers& fingers, const std::function<bool()>& finished) {
  BallSpawner* spawner = game.scene().FindObjectOfType<BallSpawner>();
  if (!spawner) return -1;
  const Ref<BallSpawner> alive = spawner;
  auto ballInScoop = [&] {
    for (const Ref<BasketBall>& b : spawner->balls)
      if (b && b->GetComponent<Rigidbody>()->velocity().y > -0.2f &&
          b->transform().position().y > 3.5f && b->transform().position().y < 5)
        return true;
    return false;
  };
  int throws = 0;
  while (!finished() && alive && throws < 12) {
    fingers.Drag(LeverControl::kArm, {0, 500}, 8, 30);  // the scoop up under the chute
    if (!game.StepUntil([&] { return finished() || ballInScoop(); }, 8 * 60)) continue;
    if (finished()) break;
    game.StepSeconds(0.3);
    fingers.Drag(LeverControl::kArm, {0, -300}, 3, 0);  // a firm flick
    ++throws;
    game.StepSeconds(1.5);
  }
  game.StepUntil(finished, 30 * 60);
  return throws;
}

// A ManagerHooks place taken by a test: holds a finish sequence open so the scene stays.
class HoldFinish : public Component {
 public:
  void Awake() override {
    ManagerHooks::Register(ManagerHook::FinishSequence, *this, [this] { ++finishes; });
  }
  int finishes = 0;
};

class BonusE2E : public ::testing::Test {
 protected:
  void TearDown() override { DebugControl::ClearOverrides(); }
  // The street (optionally played as `bonus`), past the frenzy manager's setup.
  void Start(const char* bonus = nullptr, bool holdFinish = false) {
    DebugControl::ClearOverrides();
    std::string error;
    if (bonus) {
      ASSERT_TRUE(DebugControl::AddOverride("bonusLevel", bonus, error)) << error;
    }
    if (holdFinish) {
      game.Build(
          [](Scene& s) {
            BuildGarbageScene(s);
            s.CreateObject("FinishHold")->AddComponent<HoldFinish>();
          },
          "Garbage");
    } else {
      ASSERT_TRUE(game.Load("Garbage"));
    }
    ASSERT_TRUE(PlayOpening(game));
    game.StepSeconds(1.2);
    ASSERT_TRUE(RunReady());
  }

  TestGame game{{.seed = 5, .registerContent = RegisterContent}};
  Fingers fingers{game};
};

}  // namespace

TEST_F(BonusE2E, FullMeterTurnsNextRunIntoBonusLevel) {
  Start();
  ASSERT_EQ(M::conG->bonusLevel, BonusLevel::None);
  const float meterMax = Frenzy().frenzyBonus.max;
  const int loads = game.engine().sceneLoadCount();

  // Rubbish tipped in by the claw during frenzies fills the meter; each frenzy comes from a
  // frenzy bin dropped into the hopper.
  int bins = 0;
  while (game.engine().sceneLoadCount() == loads && bins < 10) {
    if (!Frenzy().frenzyMode) DropFrenzyBinIntoTheHopper(game);
    ASSERT_TRUE(Frenzy().frenzyMode) << "the frenzy bin starts the frenzy";
    if (Frenzy().frenzyBonus.Current() >= meterMax) break;
    TipBinInFrontOfTheClaw(game, fingers, 2);
    ++bins;
  }
  std::printf("[ figures  ] %d bins tipped in frenzies filled the meter of %.0f\n", bins,
              static_cast<double>(meterMax));
  ASSERT_TRUE(game.StepUntil([&] { return game.engine().sceneLoadCount() != loads; }, 8 * 60))
      << "the full meter restarts the run";
  ASSERT_TRUE(PlayOpening(game));
  game.StepSeconds(1.2);
  ASSERT_TRUE(RunReady());
  ASSERT_EQ(M::conG->bonusLevel, BonusLevel::Balls) << "the first bonus level of a fresh store";
  EXPECT_FALSE(Frenzy().frenzyMode);
  EXPECT_TRUE(Frenzy().fauxFrenzyMode);

  // The Balls level: drive a little, tip a bin of balls, drive on to the finish, watching the
  // bonus total and the cash every frame until the reload.
  const float cashAtStart = Cash();
  const int bonusLoads = game.engine().sceneLoadCount();
  ASSERT_TRUE(fingers.DriveUntil([] { return Truck::instance->transform().position().x < -6; }));
  game.StepSeconds(2);
  TipBinInFrontOfTheClaw(game, fingers, 0);
  float total = 0, cashAtFinish = 0;
  ASSERT_TRUE(fingers.DriveUntil([&] {
    if (game.engine().sceneLoadCount() != bonusLoads) return true;
    if (BonusMoneyDisplay* d = BonusTotal(game)) total = d->runningValue;
    cashAtFinish = Cash();
    return false;
  })) << "the truck reaches the finish line";
  EXPECT_GT(total, 0) << "the tipped balls count toward the bonus total";
  EXPECT_EQ(cashAtFinish - cashAtStart, total) << "the total is what the level paid";
  ASSERT_TRUE(PlayOpening(game));
  game.StepSeconds(1.2);
  ASSERT_TRUE(RunReady());
  EXPECT_EQ(Cash(), cashAtFinish) << "paid once: nothing more at the finish or the reload";
  EXPECT_EQ(M::conG->bonusLevel, BonusLevel::None);
  EXPECT_TRUE(OnTheRoute()) << "the next run is back on the route";
  EXPECT_EQ(Prefs::GetInt(prefkeys::kBonusLevelOn, -1), 0);
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
}

TEST(BonusLevelsE2E, EachBonusLevelReachesItsFinish) {
  struct Case {
    const char* level;
    bool totalShown;
    bool wallsKept, lineKept;
    int bins;  // bonus bins in the first block
  };
  const Case cases[] = {
      {"Balls", true, true, true, 4},
      {"Eggs", false, false, true, 4},
      {"SkeeBall", false, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    TestGame run({.seed = 9, .registerContent = RegisterContent});
    DebugControl::ClearOverrides();
    std::string error;
    ASSERT_TRUE(DebugControl::AddOverride("bonusLevel", c.level, error));
    // A player who has played before: a bonus level comes after the tutorial.
    ASSERT_TRUE(DebugControl::AddOverride("neverShowTutorial", "true", error));
    ASSERT_TRUE(run.Load("Garbage"));
    ASSERT_TRUE(PlayOpening(run));
    run.StepSeconds(1.2);
    ASSERT_TRUE(RunReady());
    EXPECT_EQ(BonusTotal(run) != nullptr, c.totalShown);
    int bonusBins = 0;
    for (const Ref<Bin>& b : M::conG->bins) bonusBins += b && b->isBonus;
    EXPECT_EQ(bonusBins, c.bins);
    GameObject* finish = run.scene().Find("BonusFinish");
    ASSERT_TRUE(finish);
    EXPECT_EQ(finish->transform().Find("Walls") != nullptr, c.wallsKept);
    EXPECT_EQ(finish->transform().Find("LineMesh") != nullptr, c.lineKept);
    EXPECT_FALSE(run.scene().Find("BonusCam")) << "the camera took its marker";

    Fingers f(run);
    const int loads = run.engine().sceneLoadCount();
    ASSERT_TRUE(f.DriveUntil([&] { return run.engine().sceneLoadCount() != loads; }))
        << "stopped at x " << Truck::instance->transform().position().x;
    EXPECT_EQ(run.log().Count(LogLevel::Info, "finished"), 1);
    EXPECT_EQ(run.log().Count(LogLevel::Error, ""), 0);
  }
  DebugControl::ClearOverrides();
}

// The finish sequence is held open here, so the finished court can be looked at.
TEST_F(BonusE2E, BasketBallIsThrownBallByBallToItsFinish) {
  Start("BasketBall", true);
  HoldFinish* hold = game.scene().FindObjectOfType<HoldFinish>();
  ASSERT_TRUE(hold);
  Truck& truck = *Truck::instance;
  ASSERT_EQ(truck.body()->mass(), 1000) << "a heavy truck for the throws";
  EXPECT_FALSE(truck_run::Levers()->levers[LeverControl::kDrive]->gameObject().activeSelf());
  EXPECT_FALSE(game.scene().Find("BonusFinish/LineMesh"));
  ASSERT_TRUE(BonusTotal(game));
  const float basket = CurrencyManager::instance->GetTruckMultiplier(50);
  const float cashAtStart = Cash();
  const int throws = PlayBasketBall(game, fingers, [&] { return hold->finishes > 0; });
  ASSERT_EQ(hold->finishes, 1) << "the level finishes 5 s after its last ball";
  const float total = BonusTotal(game)->runningValue;
  const int baskets = static_cast<int>(total / basket);
  std::printf("[ figures  ] %d throws, %d baskets\n", throws, baskets);
  EXPECT_GE(throws, 8);
  EXPECT_GE(baskets, 4) << "a firm flick of the arm lever sends most balls in";
  EXPECT_EQ(total, basket * static_cast<float>(baskets));
  EXPECT_EQ(Cash() - cashAtStart, total);
  EXPECT_EQ(truck.body()->mass(), truck.bodyMass) << "the truck's own weight at the finish";
  EXPECT_EQ(game.scene().FindObjectOfType<BallSpawner>()->countToSpawn, 0);
  game.StepSeconds(3);
  EXPECT_EQ(Cash() - cashAtStart, total) << "paid once";
  EXPECT_EQ(hold->finishes, 1);
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
}

TEST_F(BonusE2E, AChosenLevelWithoutAnArenaPlaysTheStreet) {
  DebugControl::ClearOverrides();
  std::string error;
  ASSERT_TRUE(DebugControl::AddOverride("bonusLevel", "SkeeBall", error));
  game.Build(
      [](Scene& s) {
        BuildGarbageScene(s);
        s.Find("ControlGarbage")->GetComponent<LevelGenerator>()->bonusBlockPrefabs.resize(2);
      },
      "Garbage");
  ASSERT_TRUE(PlayOpening(game));
  game.StepSeconds(1.2);
  ASSERT_TRUE(RunReady());
  EXPECT_EQ(game.log().Count(LogLevel::Error, "no arena is authored for the bonus level SkeeBall"),
            1);
  EXPECT_EQ(M::conG->bonusLevel, BonusLevel::None);
  EXPECT_TRUE(OnTheRoute());
  EXPECT_FALSE(BonusTotal(game));
  EXPECT_NE(Truck::instance->body()->mass(), 1000);
}

TEST_F(BonusE2E, TheFinishCountsOnceAndALateBasketIsNotPaid) {
  Start("BasketBall", true);
  HoldFinish* hold = game.scene().FindObjectOfType<HoldFinish>();
  GameObject* finish = game.scene().Find("BonusFinish");
  ASSERT_TRUE(hold && finish);
  BonusPoint* point = finish->GetComponent<BonusPoint>();

  // A ball dropped through the ring twice pays once.
  GameObject* hoop = game.scene().Find("Hoop");
  ASSERT_TRUE(hoop);
  const Vector3 above = hoop->transform().position() + Vector3(0, 1.2f, 0);
  GameObject* ball = game.scene().Instantiate(BasketBallPrefab(), above, Math::Identity());
  const float cash0 = Cash();
  game.StepSeconds(1.5);
  const float basket = CurrencyManager::instance->GetTruckMultiplier(50);
  EXPECT_EQ(Cash() - cash0, basket) << "through the ring";
  ball->transform().SetPosition(above);
  ball->GetComponent<Rigidbody>()->set_velocity({0, 0, 0});
  game.StepSeconds(1.5);
  EXPECT_EQ(Cash() - cash0, basket) << "the same ball again pays nothing";

  // The truck enters the finish twice: one finish.
  Truck& truck = *Truck::instance;
  const Vector3 home = truck.transform().position();
  for (int i = 0; i < 2; ++i) {
    truck.transform().SetPosition({finish->transform().position().x, home.y, home.z});
    game.Step(3);
    truck.transform().SetPosition(home);
    game.Step(3);
  }
  EXPECT_TRUE(point->activated);
  EXPECT_EQ(hold->finishes, 1);
  EXPECT_EQ(game.log().Count(LogLevel::Info, "crossed the finish again"), 1);
  M::conG->CrossedBonusFinish();  // the spawner's finish on top of it
  EXPECT_EQ(hold->finishes, 1);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "already finished"), 1);

  // A new ball through the hoop after the finish: logged, not paid, the total unchanged.
  const float cash1 = Cash();
  const float total1 = BonusTotal(game)->runningValue;
  game.scene().Instantiate(BasketBallPrefab(), above, Math::Identity());
  game.StepSeconds(1.5);
  EXPECT_EQ(Cash(), cash1);
  EXPECT_EQ(BonusTotal(game)->runningValue, total1);
  EXPECT_EQ(game.log().Count(LogLevel::Info, "scored after the bonus level's finish"), 1);
}

TEST(BonusLevelPrefs, OutOfRangeValuesAreLoggedAndGiveASaneRun) {
  struct Case {
    const char* label;
    int bonusLevelOn;
    int storedCycle;
    BonusLevel expected;
    int cycleAfter;
    const char* warning;
  };
  const Case cases[] = {
      {"a cycle far below", 1, -7, BonusLevel::Balls, 1, "\"BonusCycle\" -7 is outside 0..1"},
      {"a flag of 5 is no bonus run", 5, 0, BonusLevel::None, 0, "\"BonusLevelOn\" holds 5"},
  };
  DebugControl::ClearOverrides();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestGame run({.registerContent = RegisterContent});
    Prefs::SetInt(prefkeys::kBonusLevelOn, c.bonusLevelOn);
    Prefs::SetInt(prefkeys::kBonusCycle, c.storedCycle);
    ASSERT_TRUE(run.Load("Garbage"));
    PlayOpening(run);
    run.Step();
    EXPECT_EQ(M::conG->bonusLevel, c.expected);
    EXPECT_EQ(Prefs::GetInt(prefkeys::kBonusCycle, -100), c.cycleAfter);
    EXPECT_EQ(run.log().Count(LogLevel::Warning, c.warning), 1);
    EXPECT_EQ(run.log().Count(LogLevel::Error, ""), 0);
  }
}

// Only when KERBSIDE_FRENZY_SCREENSHOT names a PNG file: a frenzy on the street (sparkles, the
// meter bar with its reward) drawn by the real renderer on SDL's offscreen driver, for a person
// to look at.
TEST(BonusScreens, FrenzyScreenshot) {
  const char* path = std::getenv("KERBSIDE_FRENZY_SCREENSHOT");
  if (!path || !*path) GTEST_SKIP() << "set KERBSIDE_FRENZY_SCREENSHOT to a PNG path";
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  TestGame game({.registerContent = RegisterContent});
  RenderService* renderer = game.engine().AddService(CreateWindowRenderer({.msaaSamples = 0}));
  ASSERT_NE(renderer, nullptr) << "no GL window on the offscreen driver";
  ASSERT_TRUE(game.Load("Garbage"));
  ASSERT_TRUE(PlayOpening(game));
  game.StepSeconds(1.2);
  ASSERT_TRUE(RunReady());
  DropFrenzyBinIntoTheHopper(game);
  ASSERT_TRUE(Frenzy().frenzyMode);
  Fingers fingers(game);
  fingers.DriveUntil([] { return Truck::instance->transform().position().x < -8; });
  std::filesystem::remove(path);
  renderer->RequestScreenshot(path);
  game.Step();
  EXPECT_TRUE(std::filesystem::exists(path));
  std::printf("[ figures  ] screenshot of a frenzy: %s\n", path);
}

// A ball that drops into the hopper instead of the scoop would lie inside the square for ever;
// lying still there, it is out of play and the level can finish. One waiting in the raised
// scoop stays in play however long the player aims.
TEST_F(BonusE2E, ABallLeftInTheHopperLetsTheCourtFinishOneInTheScoopDoesNot) {
  Start("BasketBall", true);
  HoldFinish* hold = game.scene().FindObjectOfType<HoldFinish>();
  BallSpawner* spawner = game.scene().FindObjectOfType<BallSpawner>();
  ASSERT_TRUE(hold && spawner);
  spawner->autoSpawn = false;
  spawner->countToSpawn = 2;

  fingers.Drag(LeverControl::kArm, {0, 500}, 8, 30);
  spawner->SpawnBall();
  game.StepSeconds(10);
  ASSERT_EQ(spawner->balls.size(), 1u);
  EXPECT_GT(spawner->balls[0]->transform().position().y, 3.5f) << "caught in the scoop";
  EXPECT_TRUE(spawner->balls[0]->checkForMovement) << "a ball being aimed is in play";

  fingers.Drag(LeverControl::kArm, {0, -500}, 8, 30);  // lowered: it rolls out of the scoop
  game.StepSeconds(2);
  fingers.Drag(LeverControl::kArm, {0, 200}, 8, 30);  // the scoop clear of the chute's path
  spawner->SpawnBall();                                 // falls past it into the hopper
  game.StepSeconds(1);
  EXPECT_EQ(hold->finishes, 0);
  ASSERT_TRUE(game.StepUntil([&] { return hold->finishes > 0; }, 15 * 60))
      << "the ball in the hopper kept the court from finishing";
  EXPECT_EQ(game.log().Count(LogLevel::Info, "lies still inside the court"), 1);
}
