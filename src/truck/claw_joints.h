// ClawJoints: the claw at the end of the arm, on the truck's child "ArmClaw" (the arm's body).
// On its first frame it joins each finger body to the arm with a sliding joint. The two joints
// have mirrored axes, so one target position written to both opens or closes the claw
// symmetrically: a finger's position is its distance from the claw's centre line, positive
// outward.
#pragma once

#include "engine/physics.h"
#include "engine/scene.h"

class ClawJoints : public Component {
 public:
  // The drive every finger joint gets.
  static constexpr float kDriveSpring = 8000;
  static constexpr float kDriveDamper = 10;
  static constexpr float kDriveMaximumForce = 8000;
  static constexpr float kLinearLimit = 1;
  static constexpr float kInitialTarget = 0.25f;

  void Start() override;
  // Creates one finger joint (the `joint` argument is not used: a new one is always made).
  void AddJoint(ConfigurableJoint* joint, bool left);

  Ref<Transform> ClawTransform;  // the claw's root; its local position anchors both joints
  Ref<Rigidbody> ClawLeft;
  Ref<Rigidbody> ClawRight;
  Ref<ConfigurableJoint> ClawJointLeft;
  Ref<ConfigurableJoint> ClawJointRight;
};
