/*
 * Saves the hinge's own spring and damper on enable and writes them back on disable.
 */
#include "truck/arm_spring_override.h"

#include "engine/log.h"

void ArmSpringOverride::OnEnable() {
  HingeJoint* h = hinge.get();
  if (!h) {
    LogError(Str("ArmSpringOverride on '", gameObject().name(), "' has no hinge; nothing changes"));
    return;
  }
  JointSpring s = h->spring();
  ownSpring_ = s.spring;
  ownDamper_ = s.damper;
  s.spring = spring;
  s.damper = damper;
  h->set_spring(s);
  applied_ = true;
}

void ArmSpringOverride::OnDisable() {
  // Without this, an enable that found no hinge could lead to unsaved values being written.
  if (!applied_) return;
  applied_ = false;
  HingeJoint* h = hinge.get();
  if (!h) return;
  // Read afresh so that a target angle changed meanwhile is kept.
  JointSpring s = h->spring();
  s.spring = ownSpring_;
  s.damper = ownDamper_;
  h->set_spring(s);
}
