/*
 * Drives the story director through a StoryRig and checks which dialog block it picks, when the
 * box appears and closes, and when the gate reopens. Each test builds its own rig, sets the state
 * it depends on, makes one director call and then steps game time. Delays are checked from both
 * sides: shortly before the expected moment nothing has changed, shortly after it has.
 */
#include "story/cutscene_control.h"

#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "engine/render.h"
#include "story_rig.h"

namespace {

struct DialogIndexCase {
  const char* name;
  // Acts as the lowest route level whose dialog is still unseen: a block opens only when
  // routeLevel is at least this value.
  int seen;        // "SeenDialog" before
  int routeLevel;  // the current route level
  // Route level plus 3, or 0 for no dialog; level 2 gives block 5 and stores 3.
  int block;       // the block that opens the street
  int seenAfter;
};

class CutsceneDialogIndex : public testing::TestWithParam<DialogIndexCase> {};

TEST_P(CutsceneDialogIndex, ARouteOpensWithItsDialogTheFirstTimeItIsReached) {
  const DialogIndexCase& c = GetParam();
  StoryRig rig;
  Prefs::SetInt(prefkeys::kSeenDialog, c.seen);
  LevelManager::instance->currentLevel = c.routeLevel;
  EXPECT_EQ(rig.director->CheckForDialogIndex(), c.block);
  // The lookup itself writes the preference, so a second call for the same route would return 0.
  EXPECT_EQ(Prefs::GetInt(prefkeys::kSeenDialog, 0), c.seenAfter);
}

INSTANTIATE_TEST_SUITE_P(Routes, CutsceneDialogIndex,
                         testing::Values(DialogIndexCase{"FirstRoute", 0, 0, 3, 1},
                                         DialogIndexCase{"FirstRouteAgain", 1, 0, 0, 1},
                                         DialogIndexCase{"SkippedAhead", 0, 2, 5, 3},
                                         DialogIndexCase{"AlreadyPast", 3, 1, 0, 3},
                                         DialogIndexCase{"LastRoute", 3, 4, 7, 5}),
                         [](const testing::TestParamInfo<DialogIndexCase>& p) {
                           // GoogleTest builds the test name from this, so names must be unique
                           // within the suite and hold no spaces or punctuation.
                           return std::string(p.param.name);
                         });

// Where each block's end leads: block 2 reopens the gate and pays 50 once, block 8 reopens it
// without pay, any other block begins the run (the gate opens 2.6 s after the box closes).
struct ClosedCase {
  const char* name;
  int block;
  // Seconds after DialogClosed, tested 0.1 s either side: for 2.6 the gate is shut at 2.5 and open
  // at 2.7.
  double gateOpenAfter;
  // The whole balance, not the payment.
  float cashAfter;
};

class CutsceneDialogClosed : public testing::TestWithParam<ClosedCase> {};

TEST_P(CutsceneDialogClosed, EachBlocksEndPicksItsFollowUp) {
  const ClosedCase& c = GetParam();
  StoryRig rig(StoryRig::Blocks());
  M::canInteract = false;
  // Shown first, so that finding it inactive proves DialogClosed hid it.
  rig.dialog->gameObject().SetActive(true);
  rig.director->DialogClosed(c.block);
  EXPECT_FALSE(rig.dialog->gameObject().activeSelf()) << "the box closes";
  rig.game.StepSeconds(c.gateOpenAfter - 0.1);
  EXPECT_FALSE(M::canInteract);
  rig.game.StepSeconds(0.2);
  EXPECT_TRUE(M::canInteract);
  // Leaves time for a late or repeated payment to show up in the balance.
  rig.game.StepSeconds(2);
  EXPECT_EQ(CurrencyManager::instance->currency, c.cashAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, CutsceneDialogClosed,
    testing::Values(ClosedCase{"FirstIntersection", 2, 0.2, 50}, ClosedCase{"Hat", 8, 0.2, 0},
                    ClosedCase{"Opening", 1, 2.6, 0}, ClosedCase{"Route", 5, 2.6, 0}),
    [](const testing::TestParamInfo<ClosedCase>& p) { return std::string(p.param.name); });

TEST(Cutscene, TheOpeningShowsItsBlockAfterTwoAndAHalfSeconds) {
  StoryRig rig(StoryRig::Blocks());
  Prefs::SetInt(prefkeys::kSeenDialog, 0);
  M::canInteract = true;
  rig.director->Open();
  EXPECT_FALSE(M::canInteract) << "the opening owns the gate";
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, "StartCamPos"), 1) << "the rig has no marker";
  rig.game.StepSeconds(2.4);
  EXPECT_FALSE(rig.dialog->gameObject().activeSelf());
  rig.game.StepSeconds(0.2);
  ASSERT_TRUE(rig.dialog->gameObject().activeSelf());
  EXPECT_EQ(rig.dialog->currentBlockIndex, 3) << "route 0's opening";
  // A press during typing is ignored, so the line must finish first.
  ASSERT_TRUE(rig.TypeOut());
  rig.dialog->Pressed();
  rig.game.StepSeconds(2.7);
  EXPECT_TRUE(M::canInteract);

  // The next start of the same route has no dialog and begins at once.
  M::canInteract = false;
  // The first Open stored 1 as seen, so route 0 now yields block 0.
  rig.director->Open();
  rig.game.StepSeconds(2.7);
  EXPECT_TRUE(M::canInteract);
  EXPECT_FALSE(rig.dialog->gameObject().activeSelf());
}

TEST(Cutscene, TheWarpRunsItsTransitionToOneInTwoAndAHalfSeconds) {
  StoryRig rig;
  auto material = std::make_shared<Material>("Warp");
  rig.director->warpMat = material;
  rig.director->GoToBonus();
  // 1.5 s of lead plus half of the 2.5 s transition; 0.525 is midway between 0.05 and 1.
  rig.game.StepSeconds(1.5 + 1.25);
  EXPECT_NEAR(material->GetFloat("_Transition"), 0.525f, 0.03f);
  rig.game.StepSeconds(1.5);
  EXPECT_FLOAT_EQ(material->GetFloat("_Transition"), 1.f);
  EXPECT_FALSE(rig.director->warpEffect);
  EXPECT_FALSE(M::canInteract);
}

}  // namespace
