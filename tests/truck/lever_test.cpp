// The levers in the street scene, driven by touches injected at screen points: which handle a
// press takes, the values a drag gives, what the truck does with them, the rear limit and the
// input gate.
#include <gtest/gtest.h>

#include <string>

#include "content/content.h"
#include "core/registry.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/claw_joints.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/truck.h"
#include "truck/truck_run.h"

namespace {

class LeverTest : public ::testing::Test {
 protected:
  TestGame game{{.registerContent = RegisterContent}};
  LeverControl* control = nullptr;
  Truck* truck = nullptr;

  void SetUp() override {
    ASSERT_TRUE(game.Load("Garbage"));
    PlayOpening(game);
    game.Step(2);  // the controller's setup runs on the first frame and opens the gate
    control = truck_run::Levers();
    truck = Truck::instance.get();
    ASSERT_TRUE(control && truck);
    ASSERT_TRUE(M::canInteract);
  }

  Lever& lever(int index) { return *control->levers[index]; }

  Vector2 ScreenOf(Lever& l) {
    const Vector3 p = Camera::main()->WorldToScreenPoint(l.transform().position());
    return {p.x, p.y};
  }

  // Presses at `from`, drags by `by` pixels over five frames, holds for `holdFrames`.
  void Drag(Vector2 from, Vector2 by, int holdFrames) {
    finger.Press(from);
    finger.Drag(by, 5);
    finger.Hold(holdFrames);
  }
  void Lift(Vector2 at) { finger.Release(at); }

  Finger finger{game};
  Finger second{game, 1};
};

struct DragCase {
  const char* name;
  int lever;
  Vector2 by;  // pixels, y up
  float value;
};

// About 1000 pixels of finger travel per metre of handle travel on a 1920-pixel-tall screen,
// so 100 pixels move a handle two thirds of its half travel.
TEST_F(LeverTest, DragsGiveLeverValuesAndTheTruckFollowsThem) {
  const DragCase cases[] = {
      {"drive, a short push up", LeverControl::kDrive, {0, 100}, 0.65f},
      {"drive, pushed up past its end", LeverControl::kDrive, {0, 400}, 1},
      {"drive, sideways does nothing", LeverControl::kDrive, {300, 0}, 0},
      {"arm, pulled down past its end", LeverControl::kArm, {0, -400}, -1},
      {"arm, pushed up past its end", LeverControl::kArm, {0, 400}, 1},
      {"claw, dragged left to closed", LeverControl::kClaw, {-400, 0}, -1},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    Lever& l = lever(c.lever);
    const Vector2 start = ScreenOf(l);
    const float before = l.value;
    Drag(start, c.by, 90);
    EXPECT_TRUE(l.pressed);
    EXPECT_EQ(control->currentLever.get(), &l);
    EXPECT_NEAR(l.value, c.value == 0 ? before : c.value, c.value == 0 ? 0.02f : 0.08f);
    EXPECT_GE(l.value, -1);
    EXPECT_LE(l.value, 1);
    if (c.lever == LeverControl::kDrive) {
      EXPECT_TRUE(truck->driveTruck()) << "the held drive lever switches drive input on";
    } else if (c.lever == LeverControl::kArm) {
      EXPECT_NEAR(truck->ArmHinge->spring().targetPosition, -55 * (l.value + 1), 5);
    } else {
      EXPECT_NEAR(truck->clawTarget().x, 0.25f * (l.value + 1) - 0.02f, 0.03f);
    }
    Lift(start + c.by);
    EXPECT_FALSE(l.pressed);
    EXPECT_EQ(control->currentLever.get(), nullptr);
  }
  // The drive lever springs back when let go; the arm lever stays where it was put.
  game.Step(30);
  EXPECT_NEAR(lever(LeverControl::kDrive).value, 0, 0.02f);
  EXPECT_NEAR(lever(LeverControl::kArm).value, 1, 0.02f);
  EXPECT_FALSE(truck->driveTruck()) << "released, the truck takes no drive input";
}

TEST_F(LeverTest, FullDriveMovesTheTruckForwardAndReverseStopsAtTheRearLimit) {
  Lever& drive = lever(LeverControl::kDrive);
  const float startX = truck->transform().position().x;
  Drag(ScreenOf(drive), {0, 400}, 120);
  EXPECT_LT(truck->transform().position().x, startX - 2) << "forward is toward smaller x";
  EXPECT_LT(truck->body()->velocity().x, -2);
  Lift(ScreenOf(drive));
  game.Step(60);

  // Full reverse from just ahead of the limit: it stops dead at minimumX.
  truck->SetMinimum(truck->transform().position().x - 21);  // the limit 1 m behind the truck
  Drag(ScreenOf(drive), {0, -400}, 0);
  float furthest = -1e9f;
  for (int i = 0; i < 180; ++i) {
    game.Step();
    furthest = std::max(furthest, truck->transform().position().x);
  }
  EXPECT_NEAR(lever(LeverControl::kDrive).value, -1, 0.01f);
  // Within a step the arm's swing, pulling on its hinge, may carry the truck a little past the
  // limit before the next control step puts it back.
  EXPECT_LE(furthest, truck->minimumX + 0.03f) << "never past the rear limit";
  EXPECT_NEAR(truck->transform().position().x, truck->minimumX, 0.02f);
}

TEST_F(LeverTest, PressesOffTheLeversOrASecondFingerMoveNothing) {
  Lever& arm = lever(LeverControl::kArm);
  const float before = arm.value;
  // The sky at the top of the screen: no handle there.
  Drag({540, 1700}, {0, -300}, 60);
  EXPECT_EQ(control->currentLever.get(), nullptr);
  for (const auto& l : control->levers) EXPECT_FALSE(l->pressed);
  Lift({540, 1400});

  // A second finger dragging while the first holds the arm lever still is ignored.
  finger.Press(ScreenOf(arm));
  second.Press(ScreenOf(lever(LeverControl::kDrive)));
  second.Drag({0, 300}, 1);
  second.Hold(59);
  EXPECT_EQ(control->currentLever.get(), &arm);
  EXPECT_FALSE(lever(LeverControl::kDrive).pressed);
  EXPECT_NEAR(arm.value, before, 0.02f);
  EXPECT_NEAR(lever(LeverControl::kDrive).value, 0, 0.02f);
}

TEST_F(LeverTest, TheClosedInputGateBlocksDragsAndReleasesEveryLever) {
  Lever& drive = lever(LeverControl::kDrive);
  const Vector2 at = ScreenOf(drive);
  finger.Press(at);
  finger.Hold(1);
  ASSERT_TRUE(drive.pressed);
  M::canInteract = false;
  finger.Drag({0, 400}, 1);
  finger.Hold(59);
  EXPECT_FALSE(drive.pressed) << "released every frame while the gate is closed";
  EXPECT_NEAR(drive.value, 0, 0.02f);
  EXPECT_NEAR(truck->body()->velocity().x, 0, 0.05f) << "nothing moves under player control";

  // The arm and claw targets stay as they were too.
  const float armTarget = truck->ArmHinge->spring().targetPosition;
  Lever& arm = lever(LeverControl::kArm);
  arm.targetPos = {arm.limit, 0, 0};  // even a lever moved by other means
  game.Step(60);
  EXPECT_EQ(truck->ArmHinge->spring().targetPosition, armTarget);
}

// The ways a lever could stay current with no finger on it, each followed by a drag on the empty
// sky, which must move no lever.
class Levers : public LeverTest {};

TEST_F(Levers, PressOnNothingMovesNothing) {
  enum class LeftBehind { LostReleaseBehindTheGate, CancelledTouch, SecondPressOffTheLevers };
  struct Case {
    const char* name;
    LeftBehind how;
  };
  // Each case that goes wrong drags the arm lever down to its end, so the cases that follow it
  // can no longer show it moving; the subtlest comes first.
  const Case cases[] = {
      {"a second press landed off the levers while the first was held",
       LeftBehind::SecondPressOffTheLevers},
      {"the release was lost behind the closed input gate", LeftBehind::LostReleaseBehindTheGate},
      {"the touch was cancelled", LeftBehind::CancelledTouch},
  };
  InputService& in = game.engine().input();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lever& arm = lever(LeverControl::kArm);
    const Vector2 at = ScreenOf(arm);
    in.FingerDown(0, at);
    game.Step();
    ASSERT_EQ(control->currentLever.get(), &arm);
    const float before = arm.value;
    switch (c.how) {
      case LeftBehind::LostReleaseBehindTheGate:
        M::canInteract = false;
        in.FingerUp(0, at);
        game.Step();
        M::canInteract = true;
        break;
      case LeftBehind::CancelledTouch:
        in.FingerCancel(0);
        game.Step();
        break;
      case LeftBehind::SecondPressOffTheLevers:
        control->Pressed({540, 1700});
        in.FingerMove(0, at + Vector2(0, -400));  // the held finger drags on
        game.Step(30);
        in.FingerUp(0, at + Vector2(0, -400));
        game.Step();
        break;
    }
    EXPECT_EQ(control->currentLever.get(), nullptr);
    EXPECT_FALSE(arm.pressed);

    Drag({540, 1700}, {0, -400}, 60);
    EXPECT_EQ(control->currentLever.get(), nullptr);
    EXPECT_NEAR(arm.value, before, 0.02f) << "a drag on the sky moved the arm lever";
    for (const auto& l : control->levers) EXPECT_FALSE(l->pressed);
    Lift({540, 1300});
  }
}

}  // namespace

namespace {

// Every lever key through the engine's input: held, it pushes its own lever to one end and no
// other lever; let go, the drive lever springs back and the others stay. The cases alternate
// ends, so each shows its lever travelling the whole way.
TEST_F(LeverTest, EachLeverKeyHoldsItsLeverAtOneEnd) {
  struct Case {
    KeyCode key;
    int lever;
    float value;
  };
  const Case cases[] = {
      {KeyCode::W, LeverControl::kDrive, 1},        {KeyCode::S, LeverControl::kDrive, -1},
      {KeyCode::UpArrow, LeverControl::kDrive, 1},  {KeyCode::DownArrow, LeverControl::kDrive, -1},
      {KeyCode::R, LeverControl::kArm, 1},          {KeyCode::F, LeverControl::kArm, -1},
      {KeyCode::A, LeverControl::kClaw, -1},        {KeyCode::D, LeverControl::kClaw, 1},
      {KeyCode::LeftArrow, LeverControl::kClaw, -1}, {KeyCode::RightArrow, LeverControl::kClaw, 1},
  };
  Keyboard keys(game);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    float others[3];
    for (int i = 0; i < 3; ++i) others[i] = lever(i).value;
    keys.Press(c.key);
    game.Step(60);
    EXPECT_EQ(lever(c.lever).value, c.value);
    EXPECT_TRUE(lever(c.lever).pressed);
    for (int i = 0; i < 3; ++i)
      if (i != c.lever) {
        EXPECT_EQ(lever(i).value, others[i]) << "lever " << i << " moved too";
      }
    keys.Release(c.key);
    game.Step(60);
    EXPECT_FALSE(lever(c.lever).pressed);
    EXPECT_EQ(lever(c.lever).value, c.lever == LeverControl::kDrive ? 0 : c.value);
  }
}

// A finger on a lever outranks its keys; both keys of one lever at once cancel out.
TEST_F(LeverTest, AFingerOutranksTheKeysAndOpposedKeysCancel) {
  Lever& arm = lever(LeverControl::kArm);
  Keyboard keys(game);
  Drag(ScreenOf(arm), {0, 400}, 60);
  ASSERT_EQ(arm.value, 1);
  keys.Press(KeyCode::F);
  game.Step(60);
  EXPECT_EQ(arm.value, 1) << "the key took the lever from the finger";
  Lift(finger.position());
  game.Step(60);
  EXPECT_EQ(arm.value, -1) << "the held key takes over once the finger lifts";
  keys.Release(KeyCode::F);

  Lever& drive = lever(LeverControl::kDrive);
  keys.Press(KeyCode::W);
  keys.Press(KeyCode::S);
  game.Step(60);
  EXPECT_EQ(drive.value, 0);
  EXPECT_FALSE(drive.pressed);
  keys.Release(KeyCode::S);
  game.Step(60);
  EXPECT_EQ(drive.value, 1) << "the key still held drives";
  keys.Release(KeyCode::W);
}

}  // namespace
