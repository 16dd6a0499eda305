/*
 * Translates SDL events one at a time into calls on the input service, while quit, pause and
 * resume go back to the caller as an action. Mouse positions arrive in window points and fingers
 * as fractions of the window, so each kind has its own conversion to pixels with y up. Nothing is
 * kept between calls, so the mapping passed in must fit the window the event came from.
 */
#include "engine/sdl/sdl_input.h"

namespace {
// With a pixel height of 1200 and 2 pixels per point, the point (100, 50) becomes (200, 1100).
Vector2 FromPoints(const SdlScreenMapping& m, float x, float y) {
  return {x * m.pixelsPerPointX, static_cast<float>(m.pixelHeight) - y * m.pixelsPerPointY};
}
// SDL touch coordinates are 0..1 across the window from its top-left corner.
Vector2 FromNormalised(const SdlScreenMapping& m, float x, float y) {
  // In an 800 by 600 pixel window, (0.25, 0.25) becomes (200, 450).
  return {x * static_cast<float>(m.pixelWidth), (1 - y) * static_cast<float>(m.pixelHeight)};
}
// SDL numbers the middle button before the right one, so subtracting one would swap them. Other
// buttons give -1, which the caller still passes on.
int MouseButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}
}  // namespace

KeyCode KeyFromSdl(SDL_Keycode key) {
  // The plain cast relies on KeyCode using SDL's values for letters and digits.
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9))
    return static_cast<KeyCode>(key);
  // Function keys are mapped by offset, so F5 is KeyCode::F1 + 4; both enums must keep F1 to F12
  // consecutive.
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // the Android back key: the same "back" as Escape on a desktop
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

SdlEventAction FeedSdlEvent(const SDL_Event& e, InputService& input, const SdlScreenMapping& m) {
  switch (e.type) {
    case SDL_QUIT:
      return SdlEventAction::Quit;
    case SDL_APP_WILLENTERBACKGROUND:
      return SdlEventAction::Pause;
    case SDL_APP_DIDENTERFOREGROUND:
      return SdlEventAction::Resume;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        input.MouseMove(
            FromPoints(m, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID) {
        // The move goes first so that the button change happens at the event's own position, even
        // without a motion event before it.
        input.MouseMove(
            FromPoints(m, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        input.MouseButton(MouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
    case SDL_MOUSEWHEEL:
      // A flipped wheel reports the opposite sign, so a y of 1 is passed on as -1.
      if (e.wheel.which != SDL_TOUCH_MOUSEID)
        input.MouseScroll(static_cast<float>(
            e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // Down, motion and up narrow SDL's 64-bit id in the same way, so one finger keeps one id
      // throughout.
      const int id = static_cast<int>(e.tfinger.fingerId);
      const Vector2 p = FromNormalised(m, e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN)
        input.FingerDown(id, p);
      else if (e.type == SDL_FINGERMOTION)
        input.FingerMove(id, p);
      else
        input.FingerUp(id, p);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is not a new press.
      if (!e.key.repeat) input.Key(KeyFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      break;
    default:
      break;
  }
  // Reached by input events and ignored ones alike; neither asks the caller to act.
  return SdlEventAction::None;
}
