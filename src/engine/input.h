// Input: touches, mouse and keyboard, read through the static facade during a frame.
//
// Screen coordinates are pixels with the origin at the bottom-left corner and y up, the same
// for touches, the mouse, cameras and the 2D draw list.
//
// Events are fed into the InputService between frames (by the SDL backend, or injected by
// tests) and become visible at the start of the next frame, with per-frame phases:
// - a finger that went down is Began for exactly one frame (even if it also moved or lifted);
// - then Moved in frames where its position changed, Stationary otherwise;
// - Ended (or Canceled) for exactly one frame after it lifted, then gone.
// When no touch screen has been seen, the left mouse button acts as touch 0.
//
// Game controllers (any connected, read as one) report buttons with the same per-frame down/up
// edges as keys, and axes as values: sticks -1..1 with y up, triggers 0..1, both reading 0 inside
// a dead zone and rescaled outside it so a stick just past the dead zone reads just above 0.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

// Keys the game and its developer shortcuts use. Letters and digits map to their characters.
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = '0',
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 'a',
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  UpArrow = 273,
  DownArrow,
  RightArrow,
  LeftArrow,
  F1 = 282,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  LeftShift = 304,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Count = 320
};

// Game controller buttons and axes in SDL's layout, named after their place: A is the bottom face
// button, B the right one, X the left one and Y the top one.
enum class GamepadButton : int {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};
enum class GamepadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// The screen the game draws on, in pixels.
struct Screen {
  static int width();
  static int height();
  static float dpi();
};

// Owned by the engine, which promotes the fed events into frame state after its services'
// BeginFrame (where the SDL backend pumps its events).
class InputService {
 public:
  // [feeding: between frames]
  void FingerDown(int fingerId, Vector2 position);
  void FingerMove(int fingerId, Vector2 position);
  void FingerUp(int fingerId, Vector2 position);
  void FingerCancel(int fingerId);
  void MouseMove(Vector2 position);
  void MouseButton(int button, bool down);  // 0 left, 1 right, 2 middle
  void MouseScroll(float delta);
  void Key(KeyCode key, bool down);
  // A controller's axis: sticks -1..1 with y up, triggers 0..1, before the dead zone.
  void GamepadAxisMoved(GamepadAxis axis, float value);
  void GamepadButtonChanged(GamepadButton button, bool down);
  // How many controllers are connected; at none, every button is let go and every axis centred,
  // so an unplugged controller leaves nothing held.
  void SetGamepadCount(int count);
  void SetScreenSize(int width, int height, float dpi = 96);
  // When true (the default until a real touch arrives), the left mouse button is touch 0.
  void SetMouseAsTouch(bool value) { mouseAsTouch_ = value; }

  // [frame state]
  void BeginFrame();
  const std::vector<Touch>& touches() const { return touches_; }
  Vector2 mousePosition() const { return mouse_; }
  bool mouseButton(int b) const { return b >= 0 && b < 3 && buttons_[b]; }
  bool mouseButtonDown(int b) const { return b >= 0 && b < 3 && buttonsDown_[b]; }
  bool mouseButtonUp(int b) const { return b >= 0 && b < 3 && buttonsUp_[b]; }
  float scrollDelta() const { return scroll_; }
  bool key(KeyCode k) const { return Index(k) >= 0 && keys_[Index(k)]; }
  bool keyDown(KeyCode k) const { return Index(k) >= 0 && keysDown_[Index(k)]; }
  bool keyUp(KeyCode k) const { return Index(k) >= 0 && keysUp_[Index(k)]; }
  bool anyKeyDown() const;
  // An axis after the dead zone (see the header comment).
  float gamepadAxis(GamepadAxis a) const;
  bool gamepadButton(GamepadButton b) const { return PadIndex(b) >= 0 && pad_[PadIndex(b)]; }
  bool gamepadButtonDown(GamepadButton b) const {
    return PadIndex(b) >= 0 && padDown_[PadIndex(b)];
  }
  bool gamepadButtonUp(GamepadButton b) const { return PadIndex(b) >= 0 && padUp_[PadIndex(b)]; }
  int gamepadCount() const { return gamepadCount_; }
  // True when the latest press came from a touch screen rather than a key or a controller: the
  // game shows its key hints and the menus' focus only while it is false.
  bool touchedLast() const { return touchedLast_; }
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  float dpi() const { return dpi_; }

  // The running engine's input.
  static InputService& Get();

 private:
  static int Index(KeyCode k) {
    const int i = static_cast<int>(k);
    return i > 0 && i < static_cast<int>(KeyCode::Count) ? i : -1;
  }
  static int PadIndex(GamepadButton b) {
    const int i = static_cast<int>(b);
    return i >= 0 && i < static_cast<int>(GamepadButton::Count) ? i : -1;
  }
  struct Event {
    enum Kind { Down, Move, Up, Cancel } kind;
    int id;
    Vector2 position;
  };
  void ApplyFingerEvents();

  std::vector<Event> pendingFingers_;
  std::vector<Touch> touches_;
  std::vector<int> lifted_;  // fingers that ended in the frame they began; end next frame
  Vector2 mouse_{0, 0};
  Vector2 pendingMouse_{0, 0};
  bool buttons_[3] = {}, buttonsDown_[3] = {}, buttonsUp_[3] = {};
  bool pendingButtons_[3] = {}, pressedSince_[3] = {}, releasedSince_[3] = {};
  float scroll_ = 0, pendingScroll_ = 0;
  bool keys_[static_cast<int>(KeyCode::Count)] = {};
  bool keysDown_[static_cast<int>(KeyCode::Count)] = {};
  bool keysUp_[static_cast<int>(KeyCode::Count)] = {};
  bool pendingKeys_[static_cast<int>(KeyCode::Count)] = {};
  bool keyPressedSince_[static_cast<int>(KeyCode::Count)] = {};
  bool keyReleasedSince_[static_cast<int>(KeyCode::Count)] = {};
  static constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
  static constexpr int kPadAxes = static_cast<int>(GamepadAxis::Count);
  float padAxes_[kPadAxes] = {};
  bool pad_[kPadButtons] = {}, padDown_[kPadButtons] = {}, padUp_[kPadButtons] = {};
  bool pendingPad_[kPadButtons] = {}, padPressedSince_[kPadButtons] = {};
  bool padReleasedSince_[kPadButtons] = {};
  int gamepadCount_ = 0;
  bool mouseAsTouch_ = true;
  bool touchedLast_ = false;
  int screenW_ = 1080, screenH_ = 1920;
  float dpi_ = 96;
};

struct Input {
  static int touchCount();
  static Touch GetTouch(int index);  // an error line and a default touch for a bad index
  static const std::vector<Touch>& touches();
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static float mouseScrollDelta();
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKeyDown();
  static float GetGamepadAxis(GamepadAxis axis);
  static bool GetGamepadButton(GamepadButton button);
  static bool GetGamepadButtonDown(GamepadButton button);
  static bool GetGamepadButtonUp(GamepadButton button);
  static bool gamepadConnected();
  static bool touchedLast();
};
