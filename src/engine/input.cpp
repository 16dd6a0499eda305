/*
 * Collects input events as they arrive and turns them into a steady per-frame view. Fingers are
 * queued in order, while keys and buttons keep their latest state plus a pressed and a released
 * flag, so a tap between two frames is not lost. BeginFrame plays the finger queue into the touch
 * list, copies the rest into the frame state and clears the flags. Controller axes, the screen
 * size and the last-touched flag skip this staging and change as soon as they are fed.
 */
#include "engine/input.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"

InputService& InputService::Get() {
  return Engine::Require().input();
}

namespace {
// A resting stick rarely reads exactly 0: a fifth of the travel reads as rest. Triggers rest
// closer to 0.
constexpr float kStickDeadZone = 0.2f;
constexpr float kTriggerDeadZone = 0.08f;

bool IsTrigger(GamepadAxis a) {
  return a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger;
}
}  // namespace

void InputService::FingerDown(int id, Vector2 p) {
  // A real touch screen exists: the mouse stops standing in for a finger.
  mouseAsTouch_ = false;
  touchedLast_ = true;
  pendingFingers_.push_back({Event::Down, id, p});
}
void InputService::FingerMove(int id, Vector2 p) {
  pendingFingers_.push_back({Event::Move, id, p});
}
void InputService::FingerUp(int id, Vector2 p) {
  pendingFingers_.push_back({Event::Up, id, p});
}
void InputService::FingerCancel(int id) {
  pendingFingers_.push_back({Event::Cancel, id, {}});
}

void InputService::MouseMove(Vector2 p) {
  pendingMouse_ = p;
  // A drag exists only while the left button is held; plain hovering makes no touch.
  if (mouseAsTouch_ && pendingButtons_[0]) pendingFingers_.push_back({Event::Move, 0, p});
}

void InputService::MouseButton(int b, bool down) {
  if (b < 0 || b >= 3) return;
  // Edges come from comparing with the pending state, so that state is updated last, and a
  // repeated down or up sets no flag.
  if (down && !pendingButtons_[b]) pressedSince_[b] = true;
  if (!down && pendingButtons_[b]) releasedSince_[b] = true;
  // The touch starts or ends at the last fed mouse position, so a move must be fed before the
  // click that belongs to it.
  if (b == 0 && mouseAsTouch_ && down != pendingButtons_[0])
    pendingFingers_.push_back({down ? Event::Down : Event::Up, 0, pendingMouse_});
  pendingButtons_[b] = down;
}

void InputService::MouseScroll(float delta) {
  pendingScroll_ += delta;
}

void InputService::Key(KeyCode k, bool down) {
  const int i = Index(k);
  // None and codes outside the table have no slot and are ignored.
  if (i < 0) return;
  if (down && !pendingKeys_[i]) keyPressedSince_[i] = true;
  if (down) touchedLast_ = false;
  if (!down && pendingKeys_[i]) keyReleasedSince_[i] = true;
  pendingKeys_[i] = down;
}

void InputService::GamepadAxisMoved(GamepadAxis a, float value) {
  const int i = static_cast<int>(a);
  if (i < 0 || i >= kPadAxes) return;
  padAxes_[i] = Math::Clamp(value, IsTrigger(a) ? 0.0f : -1.0f, 1.0f);
  // Tested after the dead zone, so the drift of a resting stick does not count as a switch away
  // from touch.
  if (gamepadAxis(a) != 0) touchedLast_ = false;
}

void InputService::GamepadButtonChanged(GamepadButton b, bool down) {
  const int i = PadIndex(b);
  if (i < 0) return;
  if (down && !pendingPad_[i]) padPressedSince_[i] = true;
  if (!down && pendingPad_[i]) padReleasedSince_[i] = true;
  if (down) touchedLast_ = false;
  pendingPad_[i] = down;
}

void InputService::SetGamepadCount(int count) {
  gamepadCount_ = std::max(0, count);
  if (gamepadCount_ > 0) return;
  // Going through the normal release path gives each held button its up edge in the next frame,
  // which clearing the array would not.
  for (int i = 0; i < kPadButtons; ++i) GamepadButtonChanged(static_cast<GamepadButton>(i), false);
  std::fill(std::begin(padAxes_), std::end(padAxes_), 0.0f);
}

float InputService::gamepadAxis(GamepadAxis a) const {
  const int i = static_cast<int>(a);
  if (i < 0 || i >= kPadAxes) return 0;
  const float dead = IsTrigger(a) ? kTriggerDeadZone : kStickDeadZone;
  const float v = padAxes_[i];
  if (std::abs(v) <= dead) return 0;
  // Rescales the travel beyond the dead zone to 0..1 and puts the sign back, so there is no jump
  // at the edge. A stick at -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, read as -0.5; full travel still
  // gives 1.
  return std::copysign((std::abs(v) - dead) / (1 - dead), v);
}

void InputService::SetScreenSize(int width, int height, float dpi) {
  // At least one pixel, so a size reported as 0 cannot make a ratio divide by zero.
  screenW_ = std::max(1, width);
  screenH_ = std::max(1, height);
  dpi_ = dpi;
}

// Ages the touches of the last frame first, then replays the queued events in order. Finished
// touches must go before the replay, or a new down with the same id would be taken for a repeat.
void InputService::ApplyFingerEvents() {
  // Touches that ended or were cancelled last frame are gone now.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    // Zeroed once per frame, then summed over the events: moves from x = 100 to 103 and on to 110
    // give a delta of 3 + 7 = 10.
    t.deltaPosition = {0, 0};
  }
  // A finger that began and lifted within one frame showed Began last frame; it ends now.
  for (int id : lifted_)
    for (Touch& t : touches_)
      if (t.fingerId == id) t.phase = TouchPhase::Ended;
  lifted_.clear();

  auto find = [this](int id) -> Touch* {
    for (Touch& t : touches_)
      if (t.fingerId == id) return &t;
    return nullptr;
  };
  std::vector<int> begunNow;
  for (const Event& e : pendingFingers_) {
    // Looked up anew for each event, because adding a touch can move the list's storage and leave
    // an older pointer dangling.
    Touch* t = find(e.id);
    const bool isNew = std::find(begunNow.begin(), begunNow.end(), e.id) != begunNow.end();
    switch (e.kind) {
      case Event::Down:
        if (t) break;  // a repeated down for a finger already down
        touches_.push_back({e.id, e.position, {0, 0}, TouchPhase::Began});
        begunNow.push_back(e.id);
        break;
      case Event::Move:
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) break;
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        // A finger that began in this frame keeps Began even though its position and delta follow
        // the move.
        if (!isNew) t->phase = TouchPhase::Moved;
        break;
      case Event::Up:
      case Event::Cancel:
        if (!t) break;
        // A cancel carries no real position, so the touch stays where it was last seen.
        if (e.kind == Event::Up) {
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
        }
        // Began has to be shown for a frame before the end, so the id waits in the lifted list
        // until the next call.
        if (isNew)
          lifted_.push_back(e.id);
        else
          t->phase = e.kind == Event::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        break;
    }
  }
  pendingFingers_.clear();
}

void InputService::BeginFrame() {
  ApplyFingerEvents();
  mouse_ = pendingMouse_;
  // After a press and release within one frame, held, down and up are true together; in the next
  // frame all three are false unless new events came.
  for (int b = 0; b < 3; ++b) {
    buttonsDown_[b] = pressedSince_[b];
    buttonsUp_[b] = releasedSince_[b];
    // A click shorter than a frame is still held for the frame that saw it go down.
    buttons_[b] = pendingButtons_[b] || pressedSince_[b];
    pressedSince_[b] = releasedSince_[b] = false;
  }
  scroll_ = pendingScroll_;
  // Wheel movement adds up between frames and is handed out once.
  pendingScroll_ = 0;
  for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i) {
    keysDown_[i] = keyPressedSince_[i];
    keysUp_[i] = keyReleasedSince_[i];
    keys_[i] = pendingKeys_[i] || keyPressedSince_[i];
    keyPressedSince_[i] = keyReleasedSince_[i] = false;
  }
  for (int i = 0; i < kPadButtons; ++i) {
    padDown_[i] = padPressedSince_[i];
    padUp_[i] = padReleasedSince_[i];
    pad_[i] = pendingPad_[i] || padPressedSince_[i];
    padPressedSince_[i] = padReleasedSince_[i] = false;
  }
}

// Covers keys and the three mouse buttons; controller buttons and real touches do not count.
bool InputService::anyKeyDown() const {
  return std::any_of(std::begin(keysDown_), std::end(keysDown_), [](bool b) { return b; }) ||
         buttonsDown_[0] || buttonsDown_[1] || buttonsDown_[2];
}

int Screen::width() {
  return InputService::Get().screenWidth();
}
int Screen::height() {
  return InputService::Get().screenHeight();
}
float Screen::dpi() {
  return InputService::Get().dpi();
}

int Input::touchCount() {
  // Includes touches in their Ended or Canceled frame, so the count drops one frame after the
  // lift.
  return static_cast<int>(InputService::Get().touches().size());
}
// The index is a place in the current list, not a finger id, and can shift when an earlier touch
// is removed.
Touch Input::GetTouch(int index) {
  const auto& t = InputService::Get().touches();
  if (index < 0 || index >= static_cast<int>(t.size())) {
    LogError(
        Str("Input.GetTouch: index ", index, " is outside the ", t.size(), " current touches"));
    // The default touch has phase Began at (0, 0), so a caller must check the count rather than
    // rely on the phase.
    return {};
  }
  return t[static_cast<size_t>(index)];
}
// Refers to the live list, which the next BeginFrame changes; copy what has to last longer.
const std::vector<Touch>& Input::touches() {
  return InputService::Get().touches();
}
Vector2 Input::mousePosition() {
  return InputService::Get().mousePosition();
}
bool Input::GetMouseButton(int b) {
  return InputService::Get().mouseButton(b);
}
bool Input::GetMouseButtonDown(int b) {
  return InputService::Get().mouseButtonDown(b);
}
bool Input::GetMouseButtonUp(int b) {
  return InputService::Get().mouseButtonUp(b);
}
float Input::mouseScrollDelta() {
  return InputService::Get().scrollDelta();
}
bool Input::GetKey(KeyCode k) {
  return InputService::Get().key(k);
}
bool Input::GetKeyDown(KeyCode k) {
  return InputService::Get().keyDown(k);
}
bool Input::GetKeyUp(KeyCode k) {
  return InputService::Get().keyUp(k);
}
bool Input::anyKeyDown() {
  return InputService::Get().anyKeyDown();
}
float Input::GetGamepadAxis(GamepadAxis a) {
  return InputService::Get().gamepadAxis(a);
}
bool Input::GetGamepadButton(GamepadButton b) {
  return InputService::Get().gamepadButton(b);
}
bool Input::GetGamepadButtonDown(GamepadButton b) {
  return InputService::Get().gamepadButtonDown(b);
}
bool Input::GetGamepadButtonUp(GamepadButton b) {
  return InputService::Get().gamepadButtonUp(b);
}
bool Input::gamepadConnected() {
  return InputService::Get().gamepadCount() > 0;
}
bool Input::touchedLast() {
  return InputService::Get().touchedLast();
}
