#include "street/bin_lid.h"

#include "engine/log.h"
#include "engine/physics.h"
#include "street/bin.h"

void BinLid::Awake() {
  lid = transform().Find("Lid");
  hinge = GetComponent<HingeJoint>();
  // A bin without a lid (the TV) still runs the setup sequence; half a lid is a content error.
  if (static_cast<bool>(lid) != static_cast<bool>(hinge))
    LogError(Str("BinLid: '", gameObject().name(),
                 "' needs both a \"Lid\" child and a HingeJoint; the lid stays as it is"));
  if (lid) initRot = lid->localRotation();
}

void BinLid::OnEnable() {
  if (lid && hinge) {
    const Quaternion current = lid->localRotation();
    lid->SetLocalRotation(initRot);
    // Re-assigning the axis makes the joint take the present pose as its rest pose.
    hinge->set_axis(hinge->axis());
    lid->SetLocalRotation(current);
  }
  StartSequence(LidSetupRoutine());
}

Sequence BinLid::LidSetupRoutine() {
  if (Rigidbody* body = GetComponent<Rigidbody>()) body->set_isKinematic(true);
  co_await WaitForSeconds{0.1};
  if (HingeJoint* h = hinge.get()) {
    JointLimits limits = h->limits();
    limits.max = kOpenLimit;
    h->set_limits(limits);
  }
  co_await WaitForSeconds{0.2};
  if (Bin* bin = GetComponent<Bin>()) bin->CompleteLidSetup();
}
