// BinGrab: the grab handle of a bin, a small object on the layer "BinGrab" whose parent carries
// the Bin. The claw's grabber and the magnet mark the handle as taken; its height then tells how
// far the grab has got (lifted over the truck, put down again).
//
// BinGrabberScript: the trigger volume between the claw fingers that marks the handles it
// touches. A handle is taken once: after that neither the claw nor the magnet's first-contact
// rule takes it again.
#pragma once

#include <vector>

#include "engine/physics.h"
#include "engine/scene.h"

class Bin;

enum class PickupPhase { Idle = 0, Grabbed = 1, Lifted = 2, Dropped = 3 };

class BinGrab : public Component {
 public:
  static constexpr float kLiftedAboveY = 2;  // world height at which a grab counts as lifted
  static constexpr float kDroppedAtOrBelowY = 1.5f;

  void Awake() override;
  // Phase progression by the handle's height.
  void Update() override;

  PickupPhase pickupPhase = PickupPhase::Idle;
  bool beenPickedUp = false;  // never cleared
  Ref<Bin> bin;               // the parent's Bin
};

class BinGrabberScript : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // Marks the handle taken unless it was taken before or the magnet is on the arm.
  void PickupBin(BinGrab& bg);
  void SetBinToPickedUp(BinGrab& bg);

  std::vector<Ref<BinGrab>> bins;  // the handles marked as taken
};
