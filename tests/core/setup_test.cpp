// The controller's first-frame setup: which managers it calls, in which order, what each step
// may rely on, and how it goes on when required content is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "street.h"
#include "support/opening.h"

namespace {
// Observes the controller's first frame from outside: probes take places in the manager hooks, and
// each one records what it sees at the moment it is called. The street is built first, one game
// step then runs the setup, and only after that are the recorded values compared. Names turns
// hooks into the same strings the probes log, so a wrong order shows up as readable text. Where no
// probes are needed, the tests read the registry and the scene directly, before and after that
// step.
const std::vector<ManagerHook> kSetupOrder = {
    ManagerHook::Cosmetics, ManagerHook::SaveLoad, ManagerHook::Truck,  ManagerHook::Hud,
    ManagerHook::Upgrades,  ManagerHook::Offers,   ManagerHook::Route,  ManagerHook::Camera,
    ManagerHook::Levers,    ManagerHook::Lighting, ManagerHook::Opening};

std::vector<std::string> Names(const std::vector<ManagerHook>& hooks) {
  std::vector<std::string> out;
  for (ManagerHook h : hooks) out.emplace_back(ManagerHooks::Name(h));
  return out;
}
}  // namespace

TEST(Setup, CallsThePresentManagersInTheFixedOrderAndSkipsTheAbsent) {
  struct Case {
    const char* label;
    std::vector<ManagerHook> present;  // registered in scrambled order on purpose
  };
  const Case cases[] = {
      {"none", {}},
      {"all",
       {ManagerHook::Opening, ManagerHook::Lighting, ManagerHook::Levers, ManagerHook::Camera,
        ManagerHook::Route, ManagerHook::Offers, ManagerHook::Upgrades, ManagerHook::Hud,
        ManagerHook::Truck, ManagerHook::SaveLoad, ManagerHook::Cosmetics}},
      {"truck and route", {ManagerHook::Route, ManagerHook::Truck}},
      {"save and lighting", {ManagerHook::Lighting, ManagerHook::SaveLoad}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestGame game({.registerContent = RegisterContent});
    std::vector<std::string> calls;
    ProbeList probes;
    // The hook is captured by value because the action runs in a later step, when the loop
    // variable is gone. The list is captured by reference, so all probes append to the same one
    // and their relative order is kept.
    for (ManagerHook h : c.present)
      probes.emplace_back(h, [&calls, h] { calls.emplace_back(ManagerHooks::Name(h)); });
    BuildStreetWithProbes(game, probes);
    EXPECT_TRUE(calls.empty()) << "managers are set up on the first frame, not at creation";
    game.Step();

    std::vector<ManagerHook> expected;
    // Filtering the fixed list keeps its order whatever order the case registers in: Route and
    // Truck registered in that order are still expected as Truck, then Route.
    for (ManagerHook h : kSetupOrder)
      if (std::find(c.present.begin(), c.present.end(), h) != c.present.end())
        expected.push_back(h);
    EXPECT_EQ(calls, Names(expected));
    // The contents were compared after the first step, so the length is enough here: a second
    // setup would append the present managers again.
    game.Step(5);
    EXPECT_EQ(calls.size(), expected.size()) << "setup runs once per run";
    EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
  }
}

// Each step relies on the ones before it: the stages exist for the save load, the bonus level
// is chosen before the truck, the loaded route decides the tutorial before the route is built.
TEST(Setup, LaterStepsSeeTheWorkOfEarlierOnes) {
  TestGame game({.registerContent = RegisterContent});
  Prefs::SetInt("BonusLevelOn", 1);
  // These four locals start at the opposite of what is expected below, for example 0 stages
  // against 3. A probe that is never called therefore fails the test instead of passing unnoticed.
  size_t stagesAtLoad = 0;
  BonusLevel bonusAtTruck = BonusLevel::None;
  bool tutorialAtRoute = true;
  bool gateAtOpening = true;
  BuildStreetWithProbes(game,
                        {{ManagerHook::SaveLoad,
                          [&] {
                            stagesAtLoad = Levels().gameStages.size();
                            Levels().SetRouteLevel(2);  // the save says the player is on route 2
                          }},
                         {ManagerHook::Truck, [&] { bonusAtTruck = Controller().bonusLevel; }},
                         {ManagerHook::Route, [&] { tutorialAtRoute = Controller().tutorial; }},
                         {ManagerHook::Opening, [&] { gateAtOpening = M::canInteract; }}});
  game.Step();
  EXPECT_EQ(stagesAtLoad, 3u);
  EXPECT_EQ(bonusAtTruck, BonusLevel::Balls);
  EXPECT_FALSE(tutorialAtRoute) << "route 2 is beyond the tutorial";
  EXPECT_TRUE(Controller().tutorialComplete);
  EXPECT_FALSE(gateAtOpening);
  EXPECT_FALSE(M::canInteract) << "the opening owns the gate until it ends";
}

TEST(Setup, FillsTheRegistryAndPreparesTheScene) {
  TestGame game({.registerContent = RegisterContent});
  ASSERT_TRUE(game.Load("Garbage"));
  // Any scale other than 1 would do. It makes the later check of the time scale prove that the
  // setup resets it.
  Time::SetTimeScale(0.25f);
  GameObject* input = game.scene().Find("Input Camera");
  ASSERT_NE(input, nullptr);
  ASSERT_NE(input->transform().parent(), nullptr) << "authored under the main camera";
  // The world position is taken before the step, while the camera still hangs under its parent.
  // Setup detaches it, and a detach that kept the local position instead would move it in the
  // world.
  const Vector3 inputWorld = input->transform().position();

  game.Step();
  EXPECT_EQ(M::conG.get(), game.scene().FindObjectOfType<ControlGarbage>());
  EXPECT_EQ(M::cam.get(), game.scene().Find("Main Camera"));
  EXPECT_EQ(M::inputCam.get(), input);
  EXPECT_EQ(M::deb.get(), game.scene().Find("DebugManager")->GetComponent<DebugControl>());
  EXPECT_EQ(input->transform().parent(), nullptr);
  EXPECT_NEAR(glm::distance(input->transform().position(), inputWorld), 0.f, 1e-4f);
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_FALSE(Controller().pauseScreen->activeSelf());
  EXPECT_TRUE(Controller().bonusCanvas->activeSelf());
  EXPECT_FALSE(M::canInteract) << "the opening holds the gate";
  // This must come after the gate check above, because playing the opening to its end changes who
  // holds the gate.
  EXPECT_TRUE(PlayOpening(game)) << "the opening hands the levers over at its end";
  EXPECT_EQ(Time::targetFrameRate(), 60);
  EXPECT_EQ(game.log().Count(LogLevel::Info, "Cosmetics"), 0) << "the street dresses its truck";
}

TEST(Setup, MissingRequiredContentIsAnErrorLineAndTheRunGoesOn) {
  struct Case {
    const char* label;
    const char* removed;
    const char* error;
  };
  const Case cases[] = {
      {"no level manager", "LevelManager", "no LevelManager"},
      {"no debug manager", "DebugManager", "debug switches stay off"},
      {"no main camera", "Main Camera", "no \"Main Camera\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestGame game({.registerContent = RegisterContent});
    Prefs::SetInt("BonusLevelOn", 1);
    // The scene is built by hand instead of loaded, so that the object can be switched off before
    // the first frame looks for it.
    game.Build(
        [&](Scene& s) {
          BuildGarbageScene(s);
          // An inactive object is not found by name, as if it had never been authored.
          s.Find(c.removed)->SetActive(false);
        },
        "Garbage");
    game.Step(3);
    // Three frames have run and exactly one line is expected, so the missing object is reported
    // once and not on each frame.
    EXPECT_EQ(game.log().Count(LogLevel::Error, c.error), 1);
    // Controller() dereferences this entry, so the test has to stop here if it is empty.
    ASSERT_TRUE(M::conG);
    EXPECT_EQ(Controller().bonusLevel, BonusLevel::Balls) << "the later steps still ran";
    EXPECT_TRUE(PlayOpening(game)) << "and the opening hands the levers over";
  }
}
