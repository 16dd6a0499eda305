#include "truck/claw_joints.h"

#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "engine/time.h"
#include "street/bin.h"
#include "truck/bin_grab.h"

namespace {
// Contacts older than this are forgotten.
constexpr int kForgetAfterSteps = 60;
constexpr int kNeverTouched = std::numeric_limits<int>::max();

// The bin whose body is `body`: the body carries the Bin. A collider of the bin's compound (a
// wall, its grab handle) reports the bin's body; rubbish and the lid have bodies of their own.
Bin* BinOf(Rigidbody* body) {
  return body ? body->GetComponent<Bin>() : nullptr;
}

bool LiveDynamic(const Rigidbody* body) {
  return body && body->isActiveAndEnabled() && !body->gameObject().destroyed() &&
         !body->isKinematic();
}
}  // namespace

// [SECTION] ClawFinger

void ClawFinger::FixedUpdate() {
  for (Contact& c : contacts_) ++c.age;
  std::erase_if(contacts_, [](const Contact& c) { return !c.body || c.age > kForgetAfterSteps; });
}

void ClawFinger::Touch(const Collision& collision) {
  Rigidbody* body = collision.rigidbody.get();
  if (!BinOf(body)) return;
  for (Contact& c : contacts_)
    if (c.body == body) {
      c.age = 0;
      return;
    }
  contacts_.push_back({body, 0});
}

int ClawFinger::StepsSinceTouch(const Rigidbody* binBody) const {
  for (const Contact& c : contacts_)
    if (c.body.get() == binBody) return c.age;
  return kNeverTouched;
}

std::vector<Rigidbody*> ClawFinger::TouchedBins() const {
  std::vector<Rigidbody*> out;
  for (const Contact& c : contacts_)
    if (c.age == 0 && c.body) out.push_back(c.body.get());
  return out;
}

// [SECTION] ClawJoints

void ClawJoints::Start() {
  AddJoint(nullptr, true);
  AddJoint(nullptr, false);
  if (ClawLeft) fingerLeft_ = ClawLeft->gameObject().AddComponent<ClawFinger>();
  if (ClawRight) fingerRight_ = ClawRight->gameObject().AddComponent<ClawFinger>();
  if (!GetComponent<Rigidbody>())
    LogError(Str("ClawJoints on '", gameObject().name(),
                 "' has no Rigidbody (the arm's body); the claw cannot hold a bin"));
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
  j->MakeSlider(kLinearLimit);
  j->set_targetPosition({kInitialTarget, 0, 0});
  j->set_xDrive({kDriveSpring, kDriveDamper, kDriveMaximumForce});
  (left ? ClawJointLeft : ClawJointRight) = j;
}

void ClawJoints::FixedUpdate() {
  if (letGo_.assigned()) {
    letGoLeft_ -= Time::fixedDeltaTime();
    if (letGoLeft_ <= 0 || !letGo_ || !LiveDynamic(letGo_->connectedBody())) EndLetGo();
  }
  if (lock_) {
    if (ShouldRelease())
      ReleaseLock(true);
    else
      PullIn();
    return;
  }
  if (lockedBody_.assigned()) ReleaseLock();  // the joint went away underneath: forget the bin
  if (Rigidbody* body = BinToLock()) Lock(*body);
}

Bin* ClawJoints::heldBin() const {
  return lock_ ? lockedBin_.get() : nullptr;
}

void ClawJoints::OnDisable() {
  ReleaseLock();
  EndLetGo();
}

Rigidbody* ClawJoints::BinToLock() const {
  if (!fingerLeft_ || !fingerRight_ || !ClawJointLeft || !ClawJointRight) return nullptr;
  if (!GetComponent<Rigidbody>()) return nullptr;
  // Closing: the drives push both fingers inward, toward a target inside where they stand.
  const float target = ClawJointLeft->targetPosition().x;
  if (target > ClawJointLeft->currentPosition().x - kClosingMargin ||
      target > ClawJointRight->currentPosition().x - kClosingMargin)
    return nullptr;
  for (Rigidbody* body : fingerLeft_->TouchedBins()) {
    if (fingerRight_->StepsSinceTouch(body) > 1) continue;
    const Bin* bin = BinOf(body);
    // A bin that cannot be lifted is not held: its probe has shown the cannot-lift message and
    // its kinematic body would pin the arm.
    if (bin && bin->IsLiftable && LiveDynamic(body)) return body;
  }
  return nullptr;
}

bool ClawJoints::ShouldRelease() const {
  Rigidbody* body = lockedBody_.get();
  const Bin* bin = lockedBin_.get();
  if (!LiveDynamic(body) || !bin || !bin->IsLiftable) return true;
  // Eaten: the hopper takes the handle at once and the arm lets go.
  if (lockedHandle_.assigned() && (!lockedHandle_ || lockedHandle_->destroyed())) return true;
  if (!ClawJointLeft || !ClawJointRight || !fingerLeft_ || !fingerRight_) return true;
  const float target = ClawJointLeft->targetPosition().x;
  if (target > std::min(gripLeft_, gripRight_) + kOpenPastGripMargin) return true;
  return fingerLeft_->StepsSinceTouch(body) > kContactLostSteps ||
         fingerRight_->StepsSinceTouch(body) > kContactLostSteps;
}

void ClawJoints::Lock(Rigidbody& binBody) {
  auto* j = gameObject().AddComponent<ConfigurableJoint>();
  // Anchored at the bin's centre of mass, so the solver's small errors turn it about itself.
  const Vector3 centre = transform().InverseTransformPoint(binBody.worldCenterOfMass());
  j->set_anchor(centre);
  j->LockAllAxes();
  lockedAt_ = centre;
  carried_ = 0;
  carryLift_ = 0;
  const Bin* bin = BinOf(&binBody);
  if (bin && bin->binType == Bin::kSpecialBinType && ClawTransform) {
    carryLift_ = std::max(0.0f, ClawTransform->localPosition().y - kCarryBelowRoot - centre.y);
    // The bin's own point that the anchor holds: its centre of mass, wherever the anchor goes.
    j->set_autoConfigureConnectedAnchor(false);
    j->set_connectedAnchor(binBody.transform().InverseTransformPoint(binBody.worldCenterOfMass()));
  }
  // Connected last: the rest pose is taken now, where the bin stands between the fingers.
  j->set_connectedBody(&binBody);
  lock_ = j;
  lockedBody_ = &binBody;
  lockedBin_ = BinOf(&binBody);
  BinGrab* handle = binBody.gameObject().GetComponentInChildren<BinGrab>();
  lockedHandle_ = handle ? &handle->gameObject() : nullptr;
  gripLeft_ = ClawJointLeft->currentPosition().x;
  gripRight_ = ClawJointRight->currentPosition().x;
}

void ClawJoints::PullIn() {
  if (carried_ >= carryLift_) return;
  carried_ = std::min(carryLift_, carried_ + kCarryPullSpeed * Time::fixedDeltaTime());
  lock_->set_anchor(lockedAt_ + Vector3(0, carried_, 0));
}

void ClawJoints::ReleaseLock(bool letFall) {
  ConfigurableJoint* j = lock_.get();
  const bool special = lockedBin_ && lockedBin_->binType == Bin::kSpecialBinType;
  if (letFall && special && j && !j->destroyed() && LiveDynamic(lockedBody_.get())) {
    EndLetGo();
    constexpr auto kFree = ConfigurableJointMotion::Free;
    j->set_xMotion(kFree);
    j->set_yMotion(kFree);
    j->set_zMotion(kFree);
    j->set_angularXMotion(kFree);
    j->set_angularYMotion(kFree);
    j->set_angularZMotion(kFree);
    letGo_ = j;
    letGoLeft_ = kLetGoSeconds;
    j = nullptr;
  }
  if (j && !j->destroyed()) {
    // Off at once, before the next step; a joint whose bin is gone would otherwise be rebuilt
    // against the world and pin the arm.
    j->set_enabled(false);
    scene().Destroy(j);
  }
  lock_ = nullptr;
  lockedBody_ = nullptr;
  lockedBin_ = nullptr;
  lockedHandle_ = nullptr;
}

void ClawJoints::EndLetGo() {
  if (ConfigurableJoint* j = letGo_.get(); j && !j->destroyed()) {
    j->set_enabled(false);
    scene().Destroy(j);
  }
  letGo_ = nullptr;
}
