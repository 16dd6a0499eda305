/*
 * Catches bin handles that stay in the trigger, pulls their bodies toward the hold point and turns
 * them over when high. OnTriggerStay does the catching and pulling, Update forgets bins that are
 * gone or too far, and FixedUpdate gives gravity back. pickedUpBins lists the held handles, while
 * weightless_ lists the bodies whose gravity is off, so a bin can leave the first list and still
 * be restored through the second.
 */
#include "truck/magnet_arm.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "truck/bin_grab.h"
#include "truck/truck.h"

namespace {
// The handle is a child of the bin, so the body to move sits on its parent.
Rigidbody* BinBodyOf(const BinGrab& bg) {
  Transform* parent = bg.transform().parent();
  return parent ? parent->gameObject().GetComponent<Rigidbody>() : nullptr;
}

bool IsSpecialBinName(const std::string& name) {
  return name.find("TV") != std::string::npos || name.find("Brief") != std::string::npos;
}
}  // namespace

bool MagnetArm::Holds(const BinGrab& bg) const {
  return std::any_of(pickedUpBins.begin(), pickedUpBins.end(),
                     [&bg](const Ref<BinGrab>& r) { return r.get() == &bg; });
}

void MagnetArm::Update() {
  const Vector3 magnet = transform().position();
  for (auto it = pickedUpBins.begin(); it != pickedUpBins.end(); ++it) {
    BinGrab* bg = it->get();
    if (!bg) {
      // Erasing invalidates the iterator, so the loop must end here; the remaining bins wait for
      // the next frame.
      pickedUpBins.erase(it);
      return;
    }
    if (glm::distance(bg->transform().position(), magnet) > kLoseDistance) {
      Destroy(&bg->gameObject());
      pickedUpBins.erase(it);
      return;
    }
  }
}

void MagnetArm::FixedUpdate() {
  ReleaseWeightless(true);
}

void MagnetArm::OnDisable() {
  ReleaseWeightless(false);
}

// Keeps one entry per body; a repeated pull only renews its mark.
void MagnetArm::HoldWeightless(Rigidbody& body) {
  body.set_useGravity(false);
  for (Weightless& w : weightless_)
    if (w.body.get() == &body) {
      w.pulled = true;
      return;
    }
  weightless_.push_back({&body, true});
}

// With `keepPulled`, the bodies the last step pulled stay weightless and are marked for the next
// step's pull; every other body falls again.
void MagnetArm::ReleaseWeightless(bool keepPulled) {
  std::erase_if(weightless_, [keepPulled](Weightless& w) {
    if (!w.body) return true;
    // A pull sets the mark, the next FixedUpdate clears it, and if no new pull sets it again the
    // FixedUpdate after that restores gravity.
    if (keepPulled && w.pulled) {
      w.pulled = false;
      return false;
    }
    w.body->set_useGravity(true);
    return true;
  });
}

void MagnetArm::OnTriggerStay(Collider& other) {
  if (!magnetEnabled) return;
  BinGrab* bg = other.gameObject().GetComponent<BinGrab>();
  if (!bg) return;
  if (!Holds(*bg)) {
    // The first contact only lists the handle; pulling starts with the next call. At the limit,
    // further bins are ignored.
    if (static_cast<int>(pickedUpBins.size()) < binLimit && bg->pickupPhase == PickupPhase::Idle)
      pickedUpBins.push_back(bg);
    return;
  }
  if (bg->pickupPhase == PickupPhase::Dropped) {
    DropBin(*bg);
    return;
  }
  Rigidbody* body = BinBodyOf(*bg);
  if (!body) return;  // stays in the list, unmoved
  if (binGrabber) binGrabber->SetBinToPickedUp(*bg);

  const float dt = Time::fixedDeltaTime();
  const Vector3 binPos = body->transform().position();
  HoldWeightless(*body);
  const Vector3 hang = transform().TransformPoint(kHandleHold);
  body->set_velocity(PullVelocity(hang, bg->transform().position(), dt));

  Quaternion target = Math::Identity();
  if (binPos.y > kTipAboveY && Truck::instance && Truck::instance->armType == ArmType::Magnet) {
    if (IsSpecialBinName(body->gameObject().name())) {
      // Also undoes the HoldWeightless made earlier in this same call.
      DropBin(*bg);
      return;
    }
    target = Math::Euler(140, 0, 0);
  }
  const Vector3 w = TurnVelocity(body->transform().rotation(), target, dt);
  if (w != Vector3(0)) body->set_angularVelocity(w);
}

void MagnetArm::DropBin(BinGrab& bg) {
  if (Rigidbody* body = BinBodyOf(bg)) {
    body->set_useGravity(true);
    std::erase_if(weightless_, [body](const Weightless& w) { return w.body.get() == body; });
  }
  std::erase_if(pickedUpBins, [&bg](const Ref<BinGrab>& r) { return r.get() == &bg; });
}

bool MagnetArm::CheckCanMagnet(const Vector3& rubbishPos) const {
  const Vector3 p = transform().position();
  return rubbishPos.y > p.y && glm::distance(rubbishPos, p) > 0.5f;
}

Vector3 MagnetArm::PullVelocity(const Vector3& to, const Vector3& from, float dt) {
  // With dt 0.02, 0.02^0.04 is about 0.855, so about 14.5% of the gap closes in the step: a 1 m
  // gap gives roughly 7.2 m/s. dt must not be 0.
  return (to - from) / dt * (1 - std::pow(kGapLeftPerSecond, kPullRate * dt));
}

Vector3 MagnetArm::TurnVelocity(const Quaternion& from, const Quaternion& to, float dt) {
  Quaternion delta = glm::normalize(to * glm::inverse(from));
  // The shorter way round: an angle within -180..180.
  if (delta.w < 0) delta = -delta;
  // Rounding can push w just past 1, where acos gives NaN, hence the clamp.
  const float angle = 2 * std::acos(Math::Clamp(delta.w, -1, 1)) * Math::Rad2Deg;
  // With almost no turn the axis has almost no length and could not be normalized.
  if (angle < 1e-4f) return Vector3(0);
  const Vector3 axis = glm::normalize(Vector3(delta.x, delta.y, delta.z));
  return axis * angle * 0.01745329f / dt;
}
