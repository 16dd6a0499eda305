// Lever: one on-screen lever handle, a small object in the 3D scene that the player drags. It
// slides toward a target set by the drag (LeverControl), at a fixed speed, and publishes its
// position as `value` in -1..1.
//
// A vertical handle moves along its local x and follows the finger's up-and-down movement; a
// horizontal one moves along its local y and follows the sideways movement. Targets are in the
// handle's local units and always within -limit..limit on the moving axis.
#pragma once

#include "engine/math.h"
#include "engine/scene.h"

class Lever : public Component {
 public:
  void Awake() override;
  // Slides toward the target, publishes the value.
  void FixedUpdate() override;

  // Remembers where the handle was when grabbed: drags are relative to it.
  void SetStartPos();
  // `inputOffset` is the drag's world offset in the input camera's plane: drag origin minus the
  // finger's point now.
  void MoveLever(const Vector3& inputOffset);
  // A key held on the lever: the handle is pressed and pushed to the end of its travel, up (or
  // right) for +1, down (or left) for -1, as a finger holding it there would.
  void HoldToward(int direction);
  // The key let go: a springy handle returns to rest, any other stops where it is, as a finger
  // lifted off it there would leave it.
  void LetGo();
  // A controller's stick takes the handle: a springy handle is pushed from its rest (the stick's
  // centre is the lever's rest), any other from where it stands, as a finger grabbing it there.
  void GrabByStick();
  // The stick's push, -1..1 (up or right positive): the handle is pressed and its target moved
  // from the grab point as a finger's drag would, by the lever's half travel at full push for a
  // springy handle and its whole travel for any other, so full push reaches either end.
  void PushByStick(float push);
  void SetValue();

  float value = 0;      // -1..1
  float limit = 0.15f;  // half travel, local units
  bool horizontal = false;
  bool oneWay = false;    // only toward smaller local coordinates
  bool snapBack = false;  // returns to its rest position while not held
  // The handle's base is turned half round (the left-handed layout's claw lever, whose open end
  // points to the screen's left edge): its local axis runs against the screen, so drags and keys
  // are turned round too and the handle still moves the way the finger or the key points.
  bool mirrored = false;
  float moveSpeed = 1;    // local units per second
  Vector3 defaultPos{0, 0, 0};
  Vector3 startPos{0, 0, 0};
  Vector3 targetPos{0, 0, 0};
  bool pressed = false;

 private:
  // Distances below these snap the handle onto its target.
  static constexpr float kHorizontalSnap = 0.06f;
  static constexpr float kVerticalSnap = 0.01f;
};
