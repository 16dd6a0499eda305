// MagnetArm: the magnet attachment. Bins whose grab handle enters its sphere trigger are pulled
// to it, lifted and, high enough, turned over so their rubbish falls out; at most `binLimit` at
// once. A bin pulled more than kLoseDistance away is lost for good (its handle is destroyed).
// A bin is weightless exactly while the magnet pulls it: gravity is switched off in the physics
// step that pulls it and on again in the first step that does not (dropped, lost, its handle out
// of the field or gone, the magnet switched off or hidden), so no bin is ever left floating.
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

  // The velocity that closes the gap by the step's fraction: gap / dt x 0.02^(90 dt).
  static Vector3 PullVelocity(const Vector3& magnetPos, const Vector3& binPos, float dt);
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
