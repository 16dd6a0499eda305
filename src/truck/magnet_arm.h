// MagnetArm: the magnet attachment. Bins whose grab handle enters its sphere trigger are pulled
// by that handle to a point just under the magnet's face (so a held bin hangs clear of the boom
// and stays in the field however it turns), lifted and, high enough, turned over so their rubbish
// falls out; at most `binLimit` at once. A bin pulled more than kLoseDistance away is lost for good
// (its handle is destroyed). A bin is weightless exactly while the magnet pulls it: gravity is
// switched off in the physics step that pulls it and on again in the first step that does not
// (dropped, lost, its handle out of the field or gone, the magnet switched off or hidden), so no
// bin is ever left floating.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/physics.h"
#include "engine/scene.h"

class BinGrab;
class BinGrabberScript;

class MagnetArm : public Component {
 public:
  static constexpr float kTipAboveY = 3.8f;          // bins above this height are turned over
  static constexpr float kLoseDistance = 5;          // metres from the magnet
  static constexpr float kGapLeftPerSecond = 0.02f;  // base of the pull's per-step fraction
  // The pull's rate: the gap left after a second is 0.02^kPullRate. Fast enough to follow the
  // arm's swing, slow enough that a bin does not snap up and lever the lowered arm.
  static constexpr float kPullRate = 2;
  // Where the magnet holds a bin's handle, in its own frame: under its face and a little out
  // along the boom, so the bin hangs clear of the boom and, raised and turned over, pours into
  // the hopper.
  static constexpr Vector3 kHandleHold{0, -0.45f, 0.3f};

  // Loses at most one bin per frame: the first one gone or too far.
  void Update() override;
  // Gives gravity back to the bins the last physics step did not pull.
  void FixedUpdate() override;
  void OnTriggerStay(Collider& other) override;
  // Hidden (the claw chosen): every bin it held falls.
  void OnDisable() override;

  void DropBin(BinGrab& bg);
  // The piece is higher than the magnet and more than 0.5 from it.
  bool CheckCanMagnet(const Vector3& rubbishPos) const;

  // The velocity that closes the gap from `from` to `to` by the step's fraction, the same share
  // per second at any step length: gap / dt x (1 - 0.02^(kPullRate dt)).
  static Vector3 PullVelocity(const Vector3& to, const Vector3& from, float dt);
  // The angular velocity (radians per second) that turns `from` to `to` in one step; zero when
  // they are equal.
  static Vector3 TurnVelocity(const Quaternion& from, const Quaternion& to, float dt);

  int binLimit = 1;
  std::vector<Ref<BinGrab>> pickedUpBins;
  Ref<BinGrabberScript> binGrabber;
  bool magnetEnabled = true;

 private:
  bool Holds(const BinGrab& bg) const;
  void HoldWeightless(Rigidbody& body);
  void ReleaseWeightless(bool keepPulled);

  struct Weightless {
    Ref<Rigidbody> body;
    bool pulled;  // by the physics step that ran last
  };
  std::vector<Weightless> weightless_;
};
