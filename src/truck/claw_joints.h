// ClawJoints: the claw at the end of the arm, on the truck's child "ArmClaw" (the arm's body).
// On its first frame it joins each finger body to the arm with a sliding joint. The two joints
// have mirrored axes, so one target position written to both opens or closes the claw
// symmetrically: a finger's position is its distance from the claw's centre line, positive
// outward.
//
// The grip lock. The fingers' drives squeeze a bin hard enough to carry it by friction alone,
// but friction in an iterative solver still lets a load creep, and a bin tipped over the hopper
// must not slip out. So once both fingers touch the same liftable bin while the claw is closing,
// the bin's body is fixed to the arm's body (a joint with all six axes locked) at the pose it has
// at that moment, and that bin is the one the claw holds (heldBin). The fingers keep their
// drives, so they still close visibly and stop at the bin's sides. The lock is released as soon
// as the claw target opens past where the fingers gripped, a finger loses the bin for more than
// kContactLostSteps steps, the bin stops being liftable, or the bin, its grab handle, the truck
// or the claw is destroyed or deactivated.
//
// Invariant: at most one bin is locked, and only while its body is live and dynamic.
#pragma once

#include <vector>

#include "engine/physics.h"
#include "engine/scene.h"

class Bin;

// On each finger's body (added by ClawJoints): the bin bodies this finger has touched and how
// many physics steps ago.
class ClawFinger : public Component {
 public:
  // Ages the contacts; runs before the step whose messages refresh them.
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override { Touch(collision); }
  void OnCollisionStay(const Collision& collision) override { Touch(collision); }

  // Steps since the finger last touched `binBody`: 0 when it touched it in the last step; a
  // large number when it never did or lost it long ago.
  int StepsSinceTouch(const Rigidbody* binBody) const;
  // The bin bodies touched in the last step.
  std::vector<Rigidbody*> TouchedBins() const;

 private:
  void Touch(const Collision& collision);

  struct Contact {
    Ref<Rigidbody> body;
    int age = 0;
  };
  std::vector<Contact> contacts_;
};

class ClawJoints : public Component {
 public:
  // The drive every finger joint gets.
  static constexpr float kDriveSpring = 8000;
  static constexpr float kDriveDamper = 10;
  static constexpr float kDriveMaximumForce = 8000;
  static constexpr float kLinearLimit = 1;
  static constexpr float kInitialTarget = 0.25f;
  // Contact may flicker for a step or two while a finger presses on a bin; longer is a loss.
  static constexpr int kContactLostSteps = 5;
  // The claw closes while its target is this far inside both fingers, and lets go once the
  // target is this far outside where the first finger gripped.
  static constexpr float kClosingMargin = 0.01f;
  static constexpr float kOpenPastGripMargin = 0.02f;

  void Start() override;
  // The grip lock's rule, once per physics step after the truck has written the claw target.
  void FixedUpdate() override;
  // The truck or the claw switched off or destroyed: nothing stays fixed to the arm.
  void OnDisable() override;
  // Creates one finger joint (the `joint` argument is not used: a new one is always made).
  void AddJoint(ConfigurableJoint* joint, bool left);

  // The bin the claw holds fixed, or null.
  Bin* heldBin() const;
  ConfigurableJoint* gripLock() const { return lock_.get(); }

  Ref<Transform> ClawTransform;  // the claw's root; its local position anchors both joints
  Ref<Rigidbody> ClawLeft;
  Ref<Rigidbody> ClawRight;
  Ref<ConfigurableJoint> ClawJointLeft;
  Ref<ConfigurableJoint> ClawJointRight;

 private:
  // A bin both fingers touch while the claw closes on it and that may be lifted, or null.
  Rigidbody* BinToLock() const;
  bool ShouldRelease() const;
  void Lock(Rigidbody& binBody);
  void ReleaseLock();

  Ref<ClawFinger> fingerLeft_;
  Ref<ClawFinger> fingerRight_;
  Ref<ConfigurableJoint> lock_;
  Ref<Rigidbody> lockedBody_;
  Ref<Bin> lockedBin_;
  Ref<GameObject> lockedHandle_;  // the bin's grab handle, if it had one when locked
  float gripLeft_ = 0;            // finger positions when the lock was made
  float gripRight_ = 0;
};
