// Input: per-frame touch phases from injected events, the mouse as touch 0, keys.
#include "engine/input.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace {
// Collects the phases in the order the touches are listed, so a test compares the number of
// touches and their order as well as each phase.
std::vector<TouchPhase> Phases() {
  std::vector<TouchPhase> out;
  for (const Touch& t : Input::touches()) out.push_back(t.phase);
  return out;
}
using P = TouchPhase;
}  // namespace

// The steps share one game and run in order, each feeding its events before a single frame. Later
// expectations depend on earlier rows: finger 7 is still down when finger 8 lands.
TEST(Input, TouchPhasesAdvanceOncePerFrame) {
  TestGame game;
  InputService& in = game.engine().input();
  struct Step {
    std::function<void()> feed;
    std::vector<TouchPhase> expect;
  };
  const Step steps[] = {
      {[&] {
         in.FingerDown(7, {10, 10});
       },
       {P::Began}},
      {[] {}, {P::Stationary}},
      {[&] {
         in.FingerMove(7, {30, 10});
       },
       {P::Moved}},
      {[&] {
         // Finger 7 gets no event in this frame, so it falls back from Moved to Stationary while
         // the new finger is listed after it.
         in.FingerDown(8, {50, 50});
       },
       {P::Stationary, P::Began}},
      {[&] {
         // Finger 7 lifts at x 35 after resting at 30, yet the frame reports Ended and not Moved.
         // Both touches stay listed for this one frame and are gone in the next.
         in.FingerUp(7, {35, 10});
         in.FingerCancel(8);
       },
       {P::Ended, P::Canceled}},
      {[] {}, {}},
      // Down and up between two frames: Began is seen, then Ended the frame after.
      {[&] {
         in.FingerDown(9, {1, 1});
         in.FingerUp(9, {2, 2});
       },
       {P::Began}},
      {[] {}, {P::Ended}},
      {[] {}, {}},
  };
  int i = 0;
  for (const Step& s : steps) {
    s.feed();
    game.Step();
    EXPECT_EQ(Phases(), s.expect) << "step " << i++;
  }
}

TEST(Input, TouchDeltaAndPositions) {
  TestGame game;
  InputService& in = game.engine().input();
  in.FingerDown(1, {100, 200});
  game.Step();
  // Two moves in one frame merge into one delta, measured from the last frame's position: (130,
  // 190) less (100, 200) is (30, -10). Taking only the last event would give (20, -10).
  in.FingerMove(1, {110, 200});
  in.FingerMove(1, {130, 190});
  game.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  const Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 1);
  EXPECT_EQ(t.position, Vector2(130, 190));
  EXPECT_EQ(t.deltaPosition, Vector2(30, -10));
  // Only index 0 exists here. An index out of range is logged as an error and the program carries
  // on.
  Input::GetTouch(3);
  EXPECT_EQ(game.log().Count(LogLevel::Error, "Input.GetTouch: index 3"), 1);
}

TEST(Input, MouseIsTouchZeroUntilARealTouchArrives) {
  TestGame game;
  InputService& in = game.engine().input();
  in.MouseMove({40, 60});
  in.MouseButton(0, true);
  game.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(40, 60));
  // Moving with the button held makes the touch Moved. The button's down edge lasted only the
  // frame before, while its held state goes on until the release.
  in.MouseMove({80, 60});
  game.Step();
  EXPECT_EQ(Phases(), std::vector<TouchPhase>{P::Moved});
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  in.MouseButton(0, false);
  game.Step();
  EXPECT_EQ(Phases(), std::vector<TouchPhase>{P::Ended});
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // Once a finger has been seen, a mouse press adds no touch of its own, so a single contact
  // reported both ways is not counted twice.
  in.FingerDown(3, {5, 5});
  game.Step();
  in.MouseButton(0, true);
  game.Step();
  ASSERT_EQ(Input::touchCount(), 1) << "with a touch screen the mouse is only the mouse";
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
}

// Both edges are kept until the next frame reads them, so a tap shorter than a frame is not lost.
// They last for that one frame, and the key then reads as up.
TEST(Input, KeysPressedAndReleasedWithinAFrameAreSeen) {
  TestGame game;
  InputService& in = game.engine().input();
  in.Key(KeyCode::D, true);
  in.Key(KeyCode::D, false);
  game.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
  EXPECT_TRUE(Input::anyKeyDown());
  game.Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::D));
  EXPECT_FALSE(Input::GetKey(KeyCode::D));
  in.Key(KeyCode::Escape, true);
  // After three frames the key is still held, but its down edge belonged to the first of them.
  game.Step(3);
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

TEST(Input, GamepadDeadZoneEdgesAndUnplug) {
  TestGame game;
  InputService& in = game.engine().input();
  in.SetGamepadCount(1);
  // Inside the dead zone a stick reads rest; past it the push is rescaled from 0; triggers read
  // 0..1 whatever they are fed.
  in.GamepadAxisMoved(GamepadAxis::LeftY, 0.15f);
  // A dead zone of 0.2 gives the expected value: (0.6 - 0.2) / (1 - 0.2) = 0.5, with the sign
  // kept. The 0.15 push above lies inside that zone and reads 0.
  in.GamepadAxisMoved(GamepadAxis::RightX, -0.6f);
  in.GamepadAxisMoved(GamepadAxis::RightTrigger, -0.5f);
  in.GamepadAxisMoved(GamepadAxis::LeftTrigger, 3);
  game.Step();
  EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftY), 0);
  EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::RightX), -0.5f);
  EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0);
  EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftTrigger), 1);
  EXPECT_TRUE(Input::gamepadConnected());

  // A button tapped between two frames is still seen going down and up.
  in.GamepadButtonChanged(GamepadButton::A, true);
  in.GamepadButtonChanged(GamepadButton::A, false);
  game.Step();
  EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
  EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));
  game.Step();
  EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::A));

  // Unplugged with a button held and a stick pushed: the button goes up, the stick to rest.
  in.GamepadButtonChanged(GamepadButton::LeftShoulder, true);
  game.Step();
  ASSERT_TRUE(Input::GetGamepadButton(GamepadButton::LeftShoulder));
  // No release event is fed for the shoulder button, and RightX still holds the -0.6 push from the
  // start of the test. Unplugging alone must clear both and still give the button its up edge, or
  // code waiting for the release would see the button held for good.
  in.SetGamepadCount(0);
  game.Step();
  EXPECT_FALSE(Input::gamepadConnected());
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::LeftShoulder));
  EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::LeftShoulder));
  EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::RightX), 0);
}

TEST(Input, TouchedLastFollowsTheLatestPress) {
  TestGame game;
  InputService& in = game.engine().input();
  EXPECT_FALSE(Input::touchedLast()) << "no touch seen yet";
  in.FingerDown(1, {10, 10});
  game.Step();
  EXPECT_TRUE(Input::touchedLast());
  in.Key(KeyCode::W, true);
  game.Step();
  EXPECT_FALSE(Input::touchedLast()) << "a key after the touch";
  in.FingerUp(1, {10, 10});
  // Finger 1 was down all through the key press, and that did not bring the touch back. It takes a
  // new finger going down to make touch the latest press again.
  in.FingerDown(2, {10, 10});
  game.Step();
  EXPECT_TRUE(Input::touchedLast());
  in.GamepadAxisMoved(GamepadAxis::LeftX, 0.1f);  // a resting stick's jitter is no press
  game.Step();
  EXPECT_TRUE(Input::touchedLast());
  // A gamepad button counts as a press, unlike the small stick movement before it.
  in.GamepadButtonChanged(GamepadButton::B, true);
  game.Step();
  EXPECT_FALSE(Input::touchedLast());
}
