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
// Special bins (the TV, the briefcase) are short: the lowered fingers close on their top edge and
// the body hangs below the grip, which at the top of the swing puts it over the kerb-side wall of
// the hopper, so let go there it fell beside the truck. Such a bin is therefore drawn up into the
// claw once locked, its centre of mass slid along the arm toward the claw's root to a carry point
// that stays between the fingers: raised over the truck it then hangs over the hopper's open top
// and drops in when the claw opens. Rubbish bins keep the pose they were gripped at, which tips
// their mouth over the hopper. Let go there, a special bin falls onto the raised boom, which
// slants from the claw down to the hinge beside the hopper's kerb-side wall; the gap between the
// two is narrower than a TV, so it stuck across it. So for kLetGoSeconds after the claw opens
// the arm and the falling special bin do not collide (their lock turns into a joint with every
// axis free, and joined bodies never touch): it falls past the boom into the hopper.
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
  // A special bin's carry point: this far below the claw's root along the arm, which leaves the
  // bin's lower part between the finger pads. The lock's anchor on the arm moves there at
  // kCarryPullSpeed (metres per second) and the locked joint draws the bin after it: a drive
  // would have to outpull the fingers' squeeze on the bin's sides, the joint's rows simply win.
  static constexpr float kCarryBelowRoot = 0.55f;
  static constexpr float kCarryPullSpeed = 1.5f;
  static constexpr float kLetGoSeconds = 1.5f;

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
  // One step of drawing a locked special bin toward its carry point.
  void PullIn();
  // `letFall`: a special bin let go keeps a free joint to the arm for kLetGoSeconds.
  void ReleaseLock(bool letFall = false);
  void EndLetGo();

  Ref<ClawFinger> fingerLeft_;
  Ref<ClawFinger> fingerRight_;
  Ref<ConfigurableJoint> lock_;
  Ref<Rigidbody> lockedBody_;
  Ref<Bin> lockedBin_;
  Ref<GameObject> lockedHandle_;  // the bin's grab handle, if it had one when locked
  float gripLeft_ = 0;            // finger positions when the lock was made
  float gripRight_ = 0;
  Ref<ConfigurableJoint> letGo_;  // the free joint to a special bin just let go, if any
  float letGoLeft_ = 0;           // seconds until it goes
  Vector3 lockedAt_{0, 0, 0};     // the lock's first anchor: the bin's centre of mass, arm frame
  float carried_ = 0;             // how far a locked special bin's anchor has moved up, metres
  float carryLift_ = 0;           // how far it is to move in all
};
