// The lid of a bin (if it has one): a body on the bin root's hinge. Every time the bin becomes
// active the hinge is re-based on the lid's initial rotation (so angle 0 is "closed" however the
// lid hangs now), and the bin is held kinematic for 0.3 s while the lid's opening limit is
// released.
#pragma once

#include "engine/scene.h"

class HingeJoint;

class BinLid : public Component {
 public:
  static constexpr float kOpenLimit = 180;  // degrees the lid may swing open once set up

  void Awake() override;
  void OnEnable() override;

  Ref<Transform> lid;  // the child "Lid"
  Quaternion initRot{1, 0, 0, 0};
  Ref<HingeJoint> hinge;

 private:
  Sequence LidSetupRoutine();
};
