// The controller's decisions and run control: the bonus level over the stored cycle and the
// debug switch, the tutorial flag, pause and the input gate, and restarts that rebuild the
// scene while statics and preferences remain.
#include <gtest/gtest.h>

#include <optional>

#include "engine/random.h"
#include "street.h"
#include "support/opening.h"

namespace {
// Runs the street scene headless and checks what the controller decides at the start of a run and
// what a pause or a restart leaves behind. Most fixture tests call Start first and then act
// through Controller(). Restart replaces the whole scene, so pointers into the old one must be
// fetched again afterwards. The two table tests build a new game for each row instead, because
// their inputs have to be in place before the controller sets up its run.
class StreetRun : public ::testing::Test {
 protected:
  // The overrides are static and do not end with the game, so one left set would steer the next
  // test.
  void TearDown() override { DebugControl::ClearOverrides(); }

  // Loads the real street and runs its first frame.
  void Start() {
    ASSERT_TRUE(game.Load("Garbage"));
    PlayOpening(game);
    game.Step();
    ASSERT_TRUE(M::conG);
  }
  // Restarts and runs until the new run has set itself up.
  void Restart() {
    const int loads = game.engine().sceneLoadCount();
    Controller().RestartLevel();
    // One frame is enough for the reload itself, as the save test below relies on; the second lets
    // the new run set itself up.
    game.Step(2);
    // Equality, not "more than": a restart that loaded the scene twice has to fail here.
    ASSERT_EQ(game.engine().sceneLoadCount(), loads + 1);
    ASSERT_TRUE(M::conG);
    ASSERT_TRUE(PlayOpening(game));
  }

  TestGame game{{.registerContent = RegisterContent}};
};
}  // namespace

TEST(BonusLevel, FollowsTheStoredCycleAndTheDebugSwitch) {
  struct Case {
    const char* label;
    int bonusLevelOn;
    // Empty leaves the key unwritten, which is a different case from a stored 0 although both give
    // Balls.
    std::optional<int> storedCycle;
    const char* debugSwitch;  // value of --debug bonusLevel, or null
    BonusLevel expected;
    int cycleAfter;  // -1: "BonusCycle" still absent
  };
  // Two kinds alternate: cycle 0 gives Balls and stores 1, cycle 1 gives BasketBall and stores 0.
  // The odd values 7 and 2147483647 wrap onto 1, and a negative value starts again at 0. The cycle
  // moves on even when the debug switch picks the level, as in the SkeeBall row, but stays as it
  // was on a run without the bonus flag.
  const Case cases[] = {
      {"ordinary run", 0, std::nullopt, nullptr, BonusLevel::None, -1},
      {"first bonus run", 1, std::nullopt, nullptr, BonusLevel::Balls, 1},
      {"cycle 0 gives balls", 1, 0, nullptr, BonusLevel::Balls, 1},
      {"cycle 1 gives basketball", 1, 1, nullptr, BonusLevel::BasketBall, 0},
      {"a cycle past the end wraps", 1, 7, nullptr, BonusLevel::BasketBall, 0},
      {"the largest stored cycle does not overflow", 1, 2147483647, nullptr, BonusLevel::BasketBall,
       0},
      {"a negative stored cycle restarts it", 1, -5, nullptr, BonusLevel::Balls, 1},
      {"flag other than 1 is no bonus run", 2, 1, nullptr, BonusLevel::None, 1},
      {"debug switch makes an ordinary run eggs", 0, std::nullopt, "Eggs", BonusLevel::Eggs, -1},
      {"debug switch wins over the cycle", 1, 0, "SkeeBall", BonusLevel::SkeeBall, 1},
      {"debug None leaves the cycle's choice", 1, 1, "None", BonusLevel::BasketBall, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestGame run({.registerContent = RegisterContent});
    // Written before the load, because the controller reads the flag and the cycle while the run
    // is set up.
    Prefs::SetInt("BonusLevelOn", c.bonusLevelOn);
    if (c.storedCycle) Prefs::SetInt("BonusCycle", *c.storedCycle);
    DebugControl::ClearOverrides();
    std::string error;
    if (c.debugSwitch) {
      ASSERT_TRUE(DebugControl::AddOverride("bonusLevel", c.debugSwitch, error));
    }
    ASSERT_TRUE(run.Load("Garbage"));
    PlayOpening(run);
    run.Step();
    EXPECT_EQ(Controller().bonusLevel, c.expected);
    EXPECT_EQ(Controller().IsBonusLevel(), c.expected != BonusLevel::None);
    // The flag is spent by the run that uses it: 1 becomes 0, while another value such as 2 stays
    // as stored.
    EXPECT_EQ(Prefs::GetInt("BonusLevelOn", -1), c.bonusLevelOn == 1 ? 0 : c.bonusLevelOn);
    EXPECT_EQ(Prefs::GetInt("BonusCycle", -1), c.cycleAfter);
  }
  // This test has no fixture and so no TearDown; the last row's override would otherwise stay set.
  DebugControl::ClearOverrides();
}

TEST_F(StreetRun, BonusRunsAlternateAcrossRealRestarts) {
  Start();
  std::vector<BonusLevel> seen;
  for (int i = 0; i < 3; ++i) {
    const int loads = game.engine().sceneLoadCount();
    Controller().StartBonus();  // the warp plays, then the street reloads as a bonus run
    // StartBonus does not reload at once, so frames run until the load count moves.
    ASSERT_TRUE(game.StepUntil([&] { return game.engine().sceneLoadCount() > loads; }, 600));
    game.Step(2);
    // Read before Restart, which brings in a new controller whose bonusLevel is None.
    seen.push_back(Controller().bonusLevel);
    Restart();  // the run after a bonus run is an ordinary one
    EXPECT_EQ(Controller().bonusLevel, BonusLevel::None);
  }
  // No cycle is stored at first, so the bonus runs see 0, 1 and 0; the ordinary runs between them
  // must not move it.
  EXPECT_EQ(seen, (std::vector<BonusLevel>{BonusLevel::Balls, BonusLevel::BasketBall,
                                           BonusLevel::Balls}));
}

TEST(Tutorial, DecidedFromTheSaveTheRouteAndTheDebugSwitches) {
  struct Case {
    const char* label;
    bool tutorialComplete;
    int routeLevel;
    const char* debugSwitch;  // "showTutorial" or "neverShowTutorial", or null
    bool tutorial;
    bool completeAfter;
  };
  // A route above 0 settles the matter: no tutorial, and the flag is set. On route 0 the saved
  // flag decides unless a switch overrules it. showTutorial brings the tutorial back and leaves
  // the flag true; neverShowTutorial suppresses it and leaves the flag false, since skipping is
  // not completing.
  const Case cases[] = {
      {"first start", false, 0, nullptr, true, false},
      {"saved beyond route 0 completes it", false, 2, nullptr, false, true},
      {"completed", true, 0, nullptr, false, true},
      {"show again on route 0", true, 0, "showTutorial", true, true},
      {"show only applies on route 0", true, 1, "showTutorial", false, true},
      {"never wins over a first start", false, 0, "neverShowTutorial", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestGame game({.registerContent = RegisterContent});
    DebugControl::ClearOverrides();
    std::string error;
    if (c.debugSwitch) {
      ASSERT_TRUE(DebugControl::AddOverride(c.debugSwitch, "true", error));
    }
    // The save load restores the route level and the flag.
    BuildStreetWithProbes(game, {{ManagerHook::SaveLoad, [&] {
                                    Levels().GetStage(0).maxRouteLevel = c.routeLevel;
                                    Levels().SetRouteLevel(c.routeLevel);
                                    Controller().tutorialComplete = c.tutorialComplete;
                                  }}});
    game.Step();
    EXPECT_EQ(Controller().tutorial, c.tutorial);
    EXPECT_EQ(Controller().tutorialComplete, c.completeAfter);
    // Called for each row, including those without a running tutorial: finishing must end in the
    // same state from any start.
    Controller().FinishTutorial();
    EXPECT_FALSE(Controller().tutorial);
    EXPECT_TRUE(Controller().tutorialComplete);
  }
  DebugControl::ClearOverrides();
}

TEST_F(StreetRun, PauseStopsTimeOnlyWhileTheGateIsOpen) {
  Start();
  ControlGarbage& c = Controller();
  // Pause does nothing while the gate is shut, so without this the checks below could fail for the
  // wrong reason.
  ASSERT_TRUE(M::canInteract);

  c.Pause();
  EXPECT_FALSE(M::canInteract);
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_TRUE(c.pauseScreen->activeSelf());
  const double frozen = Time::time();
  // Frames still run while paused; only the scaled clock stands still, which is why the comparison
  // below is exact.
  game.Step(30);
  EXPECT_EQ(Time::time(), frozen) << "paused game time stands still";

  c.Unpause();
  EXPECT_TRUE(M::canInteract);
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_FALSE(c.pauseScreen->activeSelf());

  // A cutscene, dialog or menu owns the screen: pausing does nothing.
  M::canInteract = false;
  c.Pause();
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_FALSE(c.pauseScreen->activeSelf());
}

TEST_F(StreetRun, AReloadResumesTimeAndClosesThePauseScreen) {
  Start();
  // The time scale and the gate are not held by a scene object, so rebuilding the scene does not
  // put them back by itself. The new run has to reset both.
  Controller().Pause();
  Restart();
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_FALSE(Controller().pauseScreen->activeSelf());
  EXPECT_TRUE(M::canInteract);
}

namespace {
struct SurvivesReload {
  static inline int value = 0;
};
}  // namespace

TEST_F(StreetRun, RestartRebuildsTheSceneKeepsStaticsAndDoesNotLeak) {
  Start();
  // A Ref turns false once its object is gone, so it can still be asked after the reload, where a
  // raw pointer would dangle.
  Ref<ControlGarbage> first = M::conG;
  Ref<LevelManager> firstLevels = LevelManager::instance;
  SurvivesReload::value = 42;
  Prefs::SetInt("SeenHatDialog", 1);
  GameObject* keeper = game.scene().CreateObject("Keeper");
  game.scene().DontDestroyOnLoad(keeper);
  Ref<GameObject> keeperRef = keeper;

  Restart();
  EXPECT_FALSE(first) << "the old controller is gone";
  EXPECT_FALSE(firstLevels);
  EXPECT_TRUE(M::conG);
  EXPECT_TRUE(LevelManager::instance);
  EXPECT_EQ(SurvivesReload::value, 42);
  EXPECT_EQ(Prefs::GetInt("SeenHatDialog"), 1);
  EXPECT_TRUE(keeperRef) << "objects marked to survive outlive the reload";

  // The street is random: every run below draws it from the same seed, so any difference in
  // the counts is a leak.
  Random::InitState(11);
  // One restart on the seed comes before the counts are read, because the street standing until
  // now was drawn without it.
  Restart();
  const size_t objects = game.scene().objectCount();
  const size_t handles = game.engine().handles().liveCount();
  // Over fifty restarts, a leak of a single object per run shows up as a difference of 50.
  for (int i = 0; i < 50; ++i) {
    Random::InitState(11);
    Restart();
  }
  EXPECT_EQ(game.scene().objectCount(), objects);
  EXPECT_EQ(game.engine().handles().liveCount(), handles);
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
}

TEST_F(StreetRun, RestartSavesThroughTheSaveHandlersPlaceFirst) {
  int saves = 0;
  // -1 cannot equal a load count, so a hook that never ran fails the comparison too.
  int loadsAtSave = -1;
  BuildStreetWithProbes(game, {{ManagerHook::SaveBeforeReload, [&] {
                                  ++saves;
                                  loadsAtSave = game.engine().sceneLoadCount();
                                }}});
  game.Step();
  const int loads = game.engine().sceneLoadCount();
  Controller().RestartLevel();
  // Checked before the next frame: the save happens inside the RestartLevel call, not at the
  // reload.
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(loadsAtSave, loads) << "saved before the reload";
  game.Step();
  EXPECT_EQ(game.engine().sceneLoadCount(), loads + 1);
}

TEST_F(StreetRun, RouteAndTruckChangesTravelThroughTheFinishToAReload) {
  Start();
  LevelManager& levels = Levels();
  levels.GetStage(0).maxRouteLevel = 2;
  levels.GetStage(1).maxRouteLevel = 3;
  const int loads = game.engine().sceneLoadCount();

  Controller().PressedNextRouteButton(0);  // the current route
  Controller().PressedNextRouteButton(3);  // locked, and beyond the next route
  game.Step();
  EXPECT_EQ(game.engine().sceneLoadCount(), loads);
  EXPECT_EQ(levels.currentLevel, 0);

  // Route 2 is within the maximum set above, so the press moves the current level at once and
  // leaves the maximum alone; the reload comes later.
  Controller().PressedNextRouteButton(2);
  EXPECT_EQ(levels.currentLevel, 2);
  EXPECT_EQ(levels.GetStage(0).maxRouteLevel, 2);

  // Changing truck lands on that truck's highest unlocked route.
  Controller().ChangeStage(1);
  EXPECT_EQ(levels.currentStage, 1);
  EXPECT_TRUE(levels.GetStage(1).isUnlocked);
  EXPECT_EQ(levels.currentLevel, 3);
  EXPECT_TRUE(Controller().IsRouteUnlocked(3));
  EXPECT_FALSE(Controller().IsRouteUnlocked(4));
  EXPECT_TRUE(Controller().CheckCanProgressRoute());
  // The two waits place the reload between 3.5 and 4.5 seconds after the changes. The route press
  // and the truck change both ask for a journey, yet only one reload may follow.
  game.StepSeconds(3.5);
  EXPECT_EQ(game.engine().sceneLoadCount(), loads) << "the finish glides and fades first";
  game.StepSeconds(1);
  EXPECT_EQ(game.engine().sceneLoadCount(), loads + 1);
}
