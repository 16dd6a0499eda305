#include "truck/claw_joints.h"

#include "engine/log.h"

void ClawJoints::Start() {
  AddJoint(nullptr, true);
  AddJoint(nullptr, false);
}

void ClawJoints::AddJoint(ConfigurableJoint* /*joint*/, bool left) {
  Rigidbody* finger = left ? ClawLeft.get() : ClawRight.get();
  if (!finger || !ClawTransform) {
    LogError(Str("ClawJoints on '", gameObject().name(), "': the ", left ? "left" : "right",
                 " finger or the claw transform is not set; that finger has no joint"));
    return;
  }
  auto* j = gameObject().AddComponent<ConfigurableJoint>();
  j->set_axis({left ? 1.0f : -1.0f, 0, 0});
  j->set_connectedBody(finger);
  j->set_autoConfigureConnectedAnchor(false);
  j->set_anchor(ClawTransform->localPosition());
  j->set_connectedAnchor({0, 0, 0});
  j->set_xMotion(ConfigurableJointMotion::Limited);
  j->set_yMotion(ConfigurableJointMotion::Locked);
  j->set_zMotion(ConfigurableJointMotion::Locked);
  j->set_angularXMotion(ConfigurableJointMotion::Locked);
  j->set_angularYMotion(ConfigurableJointMotion::Locked);
  j->set_angularZMotion(ConfigurableJointMotion::Locked);
  j->set_linearLimit({kLinearLimit, 0, 0});
  j->set_targetPosition({kInitialTarget, 0, 0});
  j->set_xDrive({kDriveSpring, kDriveDamper, kDriveMaximumForce});
  (left ? ClawJointLeft : ClawJointRight) = j;
}
