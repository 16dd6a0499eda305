/*
 * Turns touches, the mouse, a gamepad and the keyboard into pulls on three lever handles. Each
 * frame Update checks the input gate, then reads fingers, then the gamepad, then the keys; the
 * later two skip a handle a finger holds, so the finger wins. One-finger and mouse drags keep
 * their state in currentLever and startPos, two-handed drags in grips_, and HeldByFinger looks at
 * both. Setup has to fill the layer mask before a press can find a handle.
 */
#include "truck/lever_control.h"

#include <algorithm>
#include <cmath>

#include "core/manager_hooks.h"
#include "core/registry.h"
#include "device/access_settings.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/ui_core.h"
#include "truck/lever.h"
#include "truck/truck.h"
#include "truck/truck_run.h"

namespace {
Camera* CameraOf(const Ref<GameObject>& object) {
  return object ? object->GetComponent<Camera>() : nullptr;
}

bool AnyHeld(const std::array<KeyCode, 2>& keys) {
  for (KeyCode k : keys)
    if (k != KeyCode::None && Input::GetKey(k)) return true;
  return false;
}

// True only in the frame a key comes up. KeyboardInput needs this edge so that idle keys do not
// let go of a lever the stick is holding.
bool AnyReleased(const std::array<KeyCode, 2>& keys) {
  for (KeyCode k : keys)
    if (k != KeyCode::None && Input::GetKeyUp(k)) return true;
  return false;
}
}  // namespace

void LeverControl::Awake() {
  ManagerHooks::Register(ManagerHook::Levers, *this, [this] { Setup(); });
}

void LeverControl::Setup() {
  leverLayer = LayerMask::GetMask({"Lever"});
  // A missing lever is only logged here; the code that uses `levers` tests each entry for null.
  for (size_t i = 0; i < levers.size(); ++i)
    if (!levers[i])
      LogError(Str("LeverControl.Setup: lever ", i, " (arm, drive, claw) is missing"));
  if (leverlLight) leverlLight->SetActive(truck_run::IsBonusLevel(BonusLevel::BasketBall));
}

const std::array<LeverKeys, 3>& LeverControl::KeyBindings() {
  // Each row names its lever by index, so the order of the rows need not match the order of
  // `levers`.
  static const std::array<LeverKeys, 3> bindings = {{
      {kDrive, {KeyCode::W, KeyCode::UpArrow}, {KeyCode::S, KeyCode::DownArrow}},
      {kArm, {KeyCode::R, KeyCode::None}, {KeyCode::F, KeyCode::None}},
      {kClaw, {KeyCode::D, KeyCode::RightArrow}, {KeyCode::A, KeyCode::LeftArrow}},
  }};
  return bindings;
}

void LeverControl::Update() {
  // Tested before the street menu, so a closed gate releases the handles even while that menu is
  // open.
  if (!M::canInteract) {
    ResetLevers();
    return;
  }
  if (M::street() && M::street()->MenuOpen()) return;
  FingerInput();
  if (EventSystem::MenuHasFocus()) {
    // menuFocus_ holds the previous frame's answer, which limits the release to the first frame of
    // focus. Fingers were read above and keep working.
    if (!menuFocus_) ReleaseForMenu();
    menuFocus_ = true;
    return;
  }
  menuFocus_ = false;
  GamepadInput();
  KeyboardInput();
}

float LeverControl::GamepadPush(int lever) {
  const float rightX = Input::GetGamepadAxis(GamepadAxis::RightX);
  const float rightY = Input::GetGamepadAxis(GamepadAxis::RightY);
  // A tie goes to the y axis. With x 0.6 and y 0.5 the arm gets 0 and the claw 0.6.
  const bool rightAlongY = std::abs(rightY) >= std::abs(rightX);
  switch (lever) {
    case kDrive: {
      const float stick = Input::GetGamepadAxis(GamepadAxis::LeftY);
      const float triggers = Input::GetGamepadAxis(GamepadAxis::RightTrigger) -
                             Input::GetGamepadAxis(GamepadAxis::LeftTrigger);
      // The stronger input wins, with its sign: triggers at 0.3 against a stick at -0.8 give -0.8.
      // Two triggers pulled equally cancel to 0 and leave the stick in charge.
      return std::abs(triggers) > std::abs(stick) ? triggers : stick;
    }
    case kArm:
      return rightAlongY ? rightY : 0;
    case kClaw: {
      const int shoulders = (Input::GetGamepadButton(GamepadButton::RightShoulder) ? 1 : 0) -
                            (Input::GetGamepadButton(GamepadButton::LeftShoulder) ? 1 : 0);
      // A single shoulder button overrides the stick with a full push; both together cancel and
      // the stick decides.
      if (shoulders != 0) return static_cast<float>(shoulders);
      return rightAlongY ? 0 : rightX;
    }
    default:
      return 0;
  }
}

// stickHeld_ turns the stick's level into edges: one GrabByStick when a push begins, PushByStick
// on each pushed frame, one LetGo on the return to rest.
void LeverControl::GamepadInput() {
  for (int i = 0; i < static_cast<int>(levers.size()); ++i) {
    Lever* lever = levers[i].get();
    bool& held = stickHeld_[static_cast<size_t>(i)];
    if (!lever || !lever->gameObject().activeInHierarchy() || HeldByFinger(lever)) {
      // Forgets the stick's hold without LetGo, because a finger may own the handle now. If the
      // stick is still pushed when the finger leaves, it grabs afresh.
      held = false;
      continue;
    }
    const float push = GamepadPush(i);
    if (push != 0) {
      if (!held) lever->GrabByStick();
      held = true;
      lever->PushByStick(push);
    } else if (held) {
      held = false;
      lever->LetGo();
    }
  }
}

// Uses LetGo rather than ResetLevers, which would also end the fingers' drags. Clearing stickHeld_
// makes a stick that is still pushed after the menu grab again.
void LeverControl::ReleaseForMenu() {
  for (const Ref<Lever>& lever : levers)
    if (lever && !HeldByFinger(lever.get())) lever->LetGo();
  stickHeld_ = {};
}

void LeverControl::KeyboardInput() {
  for (const LeverKeys& keys : KeyBindings()) {
    Lever* lever = levers[keys.lever].get();
    if (!lever || !lever->gameObject().activeInHierarchy() || HeldByFinger(lever)) continue;
    const bool up = AnyHeld(keys.toward);
    const bool down = AnyHeld(keys.away);
    // Checked before the release edges: letting go of W while S stays down leaves only `down`
    // true, so the lever goes straight to -1 with no LetGo between.
    if (up != down)
      lever->HoldToward(up ? 1 : -1);
    else if (up || AnyReleased(keys.toward) || AnyReleased(keys.away))
      lever->LetGo();  // both held cancel out, like two fingers pulling against each other
  }
}

void LeverControl::FingerInput() {
  if (Input::touchCount() > 0) {
    if (AccessSettings::TwoHanded()) {
      EveryFingerInput();
      return;
    }
    // Only the first touch counts; other fingers are ignored.
    const Touch touch = Input::GetTouch(0);
    switch (touch.phase) {
      case TouchPhase::Began:
        Pressed(touch.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        Hold(touch.position);
        break;
      case TouchPhase::Ended:
        Released(touch.position);
        break;
      case TouchPhase::Canceled:
        // The system took the finger away: no release will come, so nothing stays grabbed.
        ResetLevers();
        break;
    }
    return;
  }
  // Reached only when there is no touch. With no button active either, ResetLevers runs every
  // frame and also clears grips left over from two-handed play.
  const Vector2 mouse = Input::mousePosition();
  if (Input::GetMouseButtonDown(0))
    Pressed(mouse);
  else if (Input::GetMouseButton(0))
    Hold(mouse);
  else if (Input::GetMouseButtonUp(0))
    Released(mouse);
  else
    ResetLevers();
}

void LeverControl::EveryFingerInput() {
  // Grips are checked from the back because LetGoOfGrip erases: the entries that shift down have
  // already been looked at.
  const std::vector<Touch>& touches = Input::touches();
  // A finger gone from the screen without an end (the system took it) lets go too.
  for (size_t i = grips_.size(); i-- > 0;)
    if (std::none_of(touches.begin(), touches.end(),
                     [&](const Touch& t) { return t.fingerId == grips_[i].fingerId; }))
      LetGoOfGrip(i);
  for (const Touch& touch : touches) {
    // Looked up anew for each touch, since an earlier touch in this loop may have added or erased
    // grips and invalidated iterators and indices.
    auto grip = std::find_if(grips_.begin(), grips_.end(),
                             [&](const Grip& g) { return g.fingerId == touch.fingerId; });
    const size_t index = static_cast<size_t>(grip - grips_.begin());
    switch (touch.phase) {
      case TouchPhase::Began: {
        // A finger id can be used again; dropping its old grip first keeps one grip per id.
        if (grip != grips_.end()) LetGoOfGrip(index);
        Transform* handle = HandleUnder(touch.position);
        Lever* lever = handle ? LeverOf(*handle) : nullptr;
        Vector3 origin;
        // The first finger keeps a handle that a second one presses. The world point is tested
        // last, so a grip is stored only with a valid origin.
        if (lever && !HeldByFinger(lever) && InputWorldPoint(touch.position, origin)) {
          lever->SetStartPos();
          lever->pressed = true;
          grips_.push_back({touch.fingerId, lever, origin});
        }
        break;
      }
      case TouchPhase::Moved:
      case TouchPhase::Stationary: {
        Vector3 point;
        if (grip != grips_.end() && grip->lever && InputWorldPoint(touch.position, point))
          grip->lever->MoveLever(grip->startPos - point);
        break;
      }
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (grip != grips_.end()) LetGoOfGrip(index);
        break;
    }
  }
}

// `index` must be within grips_. The grip is erased even if its lever no longer exists.
void LeverControl::LetGoOfGrip(size_t index) {
  if (Lever* lever = grips_[index].lever.get()) lever->pressed = false;
  grips_.erase(grips_.begin() + static_cast<std::ptrdiff_t>(index));
}

// `lever` must not be null: with no current lever, null would compare equal and count as held.
bool LeverControl::HeldByFinger(const Lever* lever) const {
  return lever == currentLever.get() ||
         std::any_of(grips_.begin(), grips_.end(),
                     [&](const Grip& g) { return g.lever.get() == lever; });
}

Transform* LeverControl::HandleUnder(const Vector2& inputPos) const {
  Camera* cam = CameraOf(M::cam);
  if (!cam) {
    LogError("LeverControl: no camera on the registry's \"Main Camera\"; the press is ignored");
    return nullptr;
  }
  RaycastHit hit;
  if (!Physics::Raycast(cam->ScreenPointToRay(inputPos), &hit, kRayLength, leverLayer))
    return nullptr;
  return hit.transform();
}

void LeverControl::Pressed(const Vector2& inputPos) {
  // A new press lets go of whatever an earlier one held, so a press that misses every handle
  // moves none: a release lost behind the input gate must not leave a lever to be dragged from
  // the sky.
  ResetLevers();
  if (Transform* t = HandleUnder(inputPos)) PressedLever(*t);
  // Taken even when the press hit nothing; Hold then finds no current lever and moves none.
  InputWorldPoint(inputPos, startPos);
}

void LeverControl::Hold(const Vector2& inputPos) {
  Vector3 point;
  if (!InputWorldPoint(inputPos, point)) return;
  // The origin stays fixed during the drag, so this is the whole offset since the press, not the
  // frame's step. From x 2.0 to x 1.5 it is +0.5.
  if (Lever* lever = currentLever.get()) lever->MoveLever(startPos - point);
}

void LeverControl::Released(const Vector2& /*inputPos*/) {
  if (Lever* lever = currentLever.get()) {
    lever->pressed = false;
    currentLever = nullptr;
  }
}

// Leaves stickHeld_ alone on purpose: FingerInput calls this in every frame without touch or
// button, and clearing it would make a pushed stick grab again each frame.
void LeverControl::ResetLevers() {
  for (const Ref<Lever>& lever : levers)
    if (lever) lever->pressed = false;
  currentLever = nullptr;
  grips_.clear();
}

Lever* LeverControl::LeverOf(Transform& leverTransform) {
  Lever* lever = leverTransform.gameObject().GetComponent<Lever>();
  if (!lever)
    LogError(Str("LeverControl: '", leverTransform.gameObject().name(),
                 "' is on the layer \"Lever\" but has no Lever; the press is ignored"));
  return lever;
}

void LeverControl::PressedLever(Transform& leverTransform) {
  Lever* lever = LeverOf(leverTransform);
  if (!lever) return;
  currentLever = lever;
  lever->SetStartPos();
  lever->pressed = true;
}

// Reads the arm type from Truck::instance, so the truck must store the new type before calling.
// Without a truck the claw set is shown.
void LeverControl::ChangeLever() {
  Truck* truck = Truck::instance.get();
  const bool magnet = truck && truck->armType == ArmType::Magnet;
  if (Lever* claw = levers[kClaw].get()) claw->gameObject().SetActive(!magnet);
  if (truck_run::IsBonusLevel(BonusLevel::BasketBall)) {
    // An inactive handle is also skipped by the gamepad and the keys, so this takes the drive away
    // from them too.
    if (Lever* drive = levers[kDrive].get()) drive->gameObject().SetActive(false);
    if (Lever* claw = levers[kClaw].get())
      for (Transform* child : claw->transform().children()) child->gameObject().SetActive(false);
  }
  for (size_t i = 0; i < leverMeshes.size(); ++i)
    if (leverMeshes[i]) leverMeshes[i]->SetActive(i == (magnet ? 1u : 0u));
}

bool LeverControl::InputWorldPoint(const Vector2& inputPos, Vector3& out) const {
  Camera* cam = CameraOf(M::inputCam);
  if (!cam) {
    LogError("LeverControl: no camera on the registry's \"Input Camera\"; the drag is ignored");
    return false;
  }
  out = cam->ScreenToWorldPoint({inputPos.x, inputPos.y, 0});
  return true;
}
