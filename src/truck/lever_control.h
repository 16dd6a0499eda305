// LeverControl: the lever input, on the street controller's object. It reads the first touch (or
// the mouse), finds the grabbed handle with a ray from the main camera against the layer
// "Lever", and turns the finger's movement into a target for that handle.
//
// Screen points are turned into world points by the orthographic "Input Camera", which looks
// straight down: sideways finger movement is a world x offset, up-and-down movement a world z
// offset. The drag is relative, so where the input camera stands does not matter.
//
// The keyboard works the same handles: each lever has a pair of keys (KeyBindings()) that holds it
// at one end of its travel while pressed and lets go of it on release, through the same spring
// back, so the truck sees the same lever values a finger would give.
//
// A game controller works them too (GamepadPush()): a stick or trigger pushed past its dead zone
// grabs the handle as a finger would and drags it by the push; back at rest it lets go, with the
// same spring back. While a menu holds the keys and the controller (EventSystem focus), neither
// moves a lever, and the handles they held are let go.
//
// Two-handed play (AccessSettings::TwoHanded, off by default): every finger on the screen works
// the handle it pressed, each dragged from its own origin, so the drive and the claw can be held
// at once. A handle is held by one finger at a time; a finger that pressed no handle moves none.
//
// Input acts only while the input gate M::canInteract is open: with it closed every handle is
// released each frame. While the upgrade menu is open input is ignored and nothing is released.
//
// Invariant: `currentLever` is a handle the present press hit, or none. Releasing, losing the
// gate or the touch, and every new press clear it, so a drag that began on no handle moves none.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/scene.h"

class Lever;

// The keys of one lever: either of `toward[0]`, `toward[1]` pushes it up (right for the claw),
// either of `away[0]`, `away[1]` down (left). KeyCode::None where there is no second key.
struct LeverKeys {
  int lever;
  std::array<KeyCode, 2> toward;
  std::array<KeyCode, 2> away;
};

class LeverControl : public Component {
 public:
  static constexpr int kArm = 0;
  static constexpr int kDrive = 1;
  static constexpr int kClaw = 2;
  static constexpr float kRayLength = 100;

  // Takes the controller's Levers setup place.
  void Awake() override;
  // Input reading.
  void Update() override;

  // Drive on W/S or the up and down arrows, the arm on R/F, the claw on A/D or the left and right
  // arrows (left closes it; a mirrored claw lever opens to the left, see Lever). Escape, the back
  // key, pauses (the HUD's pause button holds it).
  static const std::array<LeverKeys, 3>& KeyBindings();
  // The controller's push on a lever, -1..1, 0 at rest: drive on the left stick's y or the
  // triggers (right forward, left back), the arm on the right stick's y, the claw on its x or the
  // shoulder buttons (left closes, right opens). The right stick works only the lever of its
  // larger axis, so raising the arm with a stick that strays sideways never opens the claw.
  static float GamepadPush(int lever);

  void Setup();
  // Screen positions in pixels, origin bottom-left.
  void Pressed(const Vector2& inputPos);
  void Hold(const Vector2& inputPos);
  void Released(const Vector2& inputPos);
  // Lets go of every handle and clears the current one.
  void ResetLevers();
  void PressedLever(Transform& leverTransform);
  // Shows the lever set for the truck's arm type.
  void ChangeLever();

  Ref<Lever> currentLever;
  std::array<Ref<Lever>, 3> levers;            // arm, drive, claw
  uint32_t leverLayer = 0;                     // mask of the layer "Lever"
  std::array<Ref<GameObject>, 2> leverMeshes;  // artwork: [0] claw, [1] magnet
  Ref<GameObject> leverlLight;                 // shown only in the BasketBall bonus level
  Vector3 startPos{0, 0, 0};

 private:
  // The input camera's world point for a screen position (depth 0); false without one.
  bool InputWorldPoint(const Vector2& inputPos, Vector3& out) const;
  // Applies the held lever keys after the finger's input, which lets go of every handle it does
  // not hold.
  void KeyboardInput();
  void GamepadInput();
  void FingerInput();
  // Lets go of the handles keys and sticks hold (not the finger's), once, when a menu takes focus.
  void ReleaseForMenu();
  // The handle a ray from the main camera through the screen point hits, if any.
  Transform* HandleUnder(const Vector2& inputPos) const;
  // The Lever of a handle on the layer "Lever" (an error line if it has none).
  static Lever* LeverOf(Transform& leverTransform);
  // Two-handed play: each touch by its own grip.
  void EveryFingerInput();
  void LetGoOfGrip(size_t index);
  // Whether a finger holds the handle now (the keys then leave it alone).
  bool HeldByFinger(const Lever* lever) const;

  // One finger's hold on a handle in two-handed play.
  struct Grip {
    int fingerId;
    Ref<Lever> lever;
    Vector3 startPos;  // the input camera's world point of the finger at the press
  };
  std::vector<Grip> grips_;
  std::array<bool, 3> stickHeld_{};
  bool menuFocus_ = false;
};
