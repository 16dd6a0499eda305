// SDL events into engine input: coordinates flipped to bottom-left pixels, synthesised events
// dropped, and the per-frame phases the game reads.
#include <gtest/gtest.h>

#include "engine/sdl/sdl_input.h"
#include "support/harness.h"

namespace {
// A 540 x 960 point window drawn at 1080 x 1920 pixels.
constexpr SdlScreenMapping kRetina{1080, 1920, 2, 2};

// Takes x and y as fractions of the window from its top left, as SDL reports touches. Passing
// SDL_MOUSE_TOUCHID as the device makes the event look like one SDL derived from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// Takes x and y in window points, not fractions, so the mapping has to scale them to pixels. A
// which of SDL_TOUCH_MOUSEID marks a click that SDL derived from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}
// A held key's repeats arrive as further SDL_KEYDOWN events, told apart only by the repeat flag.
SDL_Event Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Each test feeds events and then steps the game, because the phases it reads advance by frames:
// several events fed before one Step all belong to that frame.
class SdlInputTest : public ::testing::Test {
 protected:
  void Feed(const SDL_Event& e) { FeedSdlEvent(e, game_.engine().input(), kRetina); }
  TestGame game_;
};

TEST_F(SdlInputTest, TouchPhasesFromFingerEventsInBottomLeftPixels) {
  game_.Build([](Scene&) {});
  // x is 0.25 * 1080 = 270, and y is (1 - 0.25) * 1920 = 1440.
  Feed(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
  game_.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(270, 1440));  // a quarter down is high up
  // No event arrives before this frame, so a finger still down turns from Began to Stationary.
  game_.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Feed(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  game_.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(540, 960));
  Feed(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  game_.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch stays readable for one frame and is gone in the next.
  game_.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, MouseIsTouchZeroAndSynthesisedDuplicatesAreIgnored) {
  game_.Build([](Scene&) {});
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 0));
  // The touch SDL makes up from that click must not add a second finger.
  Feed(Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  game_.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(200, 1920));  // points doubled, y flipped
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 1920));

  // A real touch elsewhere, with the mouse click SDL makes up from it.
  Feed(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 0));
  Feed(Finger(SDL_FINGERDOWN, 3, 0.1f, 0.9f));
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 27, 432, SDL_TOUCH_MOUSEID));
  game_.Step();
  EXPECT_FALSE(Input::GetMouseButton(0)) << "a made-up click must not press the mouse";
  // Still the place of the real release. Had the made-up click at (27, 432) been taken, this would
  // read (54, 1056).
  EXPECT_EQ(Input::mousePosition(), Vector2(200, 1920));
}

TEST_F(SdlInputTest, KeysAndButtonsMapAndRepeatsAreNotNewPresses) {
  game_.Build([](Scene&) {});
  Feed(Key(SDL_KEYDOWN, SDLK_d));
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
  game_.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
  // SDL numbers the right button 3; the engine calls it 1.
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  Feed(Key(SDL_KEYDOWN, SDLK_d, true));
  game_.Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::D));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::D));
  Feed(Key(SDL_KEYUP, SDLK_d));
  game_.Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));

  // One sample from each group of keys; a key without a counterpart, such as Caps Lock, must give
  // None and not a neighbouring code.
  const std::pair<SDL_Keycode, KeyCode> table[] = {
      {SDLK_ESCAPE, KeyCode::Escape},  {SDLK_SPACE, KeyCode::Space},
      {SDLK_7, KeyCode::Alpha7},       {SDLK_F5, KeyCode::F5},
      {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_RSHIFT, KeyCode::RightShift},
      {SDLK_CAPSLOCK, KeyCode::None}};
  for (const auto& [sdl, key] : table) EXPECT_EQ(KeyFromSdl(sdl), key) << SDL_GetKeyName(sdl);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Quitting is reported to the caller through the return value, not through the input state.
  EXPECT_EQ(FeedSdlEvent(quit, game_.engine().input(), kRetina), SdlEventAction::Quit);
}
}  // namespace
