// LeverControl: the lever input, on the street controller's object. It reads the first touch (or
// the mouse), finds the grabbed handle with a ray from the main camera against the layer
// "Lever", and turns the finger's movement into a target for that handle.
//
// Screen points are turned into world points by the orthographic "Input Camera", which looks
// straight down: sideways finger movement is a world x offset, up-and-down movement a world z
// offset. The drag is relative, so where the input camera stands does not matter.
//
// Input acts only while the input gate M::canInteract is open: with it closed every handle is
// released each frame. While the upgrade menu is open input is ignored and nothing is released.
//
// Invariant: `currentLever` is a handle the present press hit, or none. Releasing, losing the
// gate or the touch, and every new press clear it, so a drag that began on no handle moves none.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math.h"
#include "engine/scene.h"

class Lever;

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
};
