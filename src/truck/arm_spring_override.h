// ArmSpringOverride: while its object is active, the arm's hinge has this spring strength and
// damper instead of its own; when the object is switched off or destroyed the hinge gets its own
// back. The target angle stays the truck's to drive.
//
// The basketball level's scoop carries one: the arm that pours a bin into the hopper is heavily
// damped so no lever pace flings the rubbish, and that arm cannot flick a ball into a hoop.
#pragma once

#include "engine/physics.h"
#include "engine/scene.h"

class ArmSpringOverride : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

  Ref<HingeJoint> hinge;
  float spring = 0;
  float damper = 0;

 private:
  bool applied_ = false;
  float ownSpring_ = 0;
  float ownDamper_ = 0;
};
