/*
 * Carries a bin's handle from claw contact to being set down. Contact turns an Idle handle to
 * Grabbed, and from then on Update advances it by world height alone. Nothing here leaves Dropped,
 * because beenPickedUp blocks both another pickup and the reset on exit.
 */
#include "truck/bin_grab.h"

#include <algorithm>

#include "street/bin.h"
#include "truck/truck.h"

void BinGrab::Awake() {
  Transform* parent = transform().parent();
  bin = parent ? parent->gameObject().GetComponent<Bin>() : nullptr;
}

void BinGrab::Update() {
  const float y = transform().position().y;
  // The gap between the thresholds stops flicker: a lifted handle sinking to 1.8 stays Lifted
  // until it reaches 1.5.
  if (pickupPhase == PickupPhase::Grabbed && y > kLiftedAboveY)
    pickupPhase = PickupPhase::Lifted;
  else if (pickupPhase == PickupPhase::Lifted && y <= kDroppedAtOrBelowY)
    pickupPhase = PickupPhase::Dropped;
}

void BinGrabberScript::OnTriggerEnter(Collider& other) {
  BinGrab* bg = other.gameObject().GetComponent<BinGrab>();
  if (bg && bg->pickupPhase == PickupPhase::Idle) PickupBin(*bg);
}

void BinGrabberScript::OnTriggerExit(Collider& other) {
  BinGrab* bg = other.gameObject().GetComponent<BinGrab>();
  if (!bg || bg->beenPickedUp) return;
  bg->pickupPhase = PickupPhase::Idle;
  std::erase_if(bins, [bg](const Ref<BinGrab>& r) { return r.get() == bg; });
}

void BinGrabberScript::PickupBin(BinGrab& bg) {
  const bool magnet = Truck::instance && Truck::instance->armType == ArmType::Magnet;
  if (!bg.beenPickedUp && !magnet) SetBinToPickedUp(bg);
}

void BinGrabberScript::SetBinToPickedUp(BinGrab& bg) {
  if (std::any_of(bins.begin(), bins.end(),
                  [&bg](const Ref<BinGrab>& r) { return r.get() == &bg; }))
    return;
  bg.beenPickedUp = true;
  bg.pickupPhase = PickupPhase::Grabbed;
  bins.push_back(&bg);
}
