// An obstacle on the street. Type 0 stands fixed (kinematic) until anything but the street
// surface enters its trigger, then falls or flies away; type 1 is a physics object that counts
// as hit once it has tipped more than 30 degrees from its pose at setup. Either way a hit
// charges cash once.
#pragma once

#include "engine/scene.h"

class ParticleSystem;

class ObstacleScript : public Component {
 public:
  static constexpr float kTipAngle = 30;  // degrees from the setup pose that count as a hit
  // The layer obstacles are put on at setup, and the layer whose touches a fixed obstacle
  // ignores: the road and pavements it stands on.
  static constexpr const char* kObstacleLayer = "Obstacle";
  static constexpr const char* kIgnoredLayer = "Street";

  // Called by whoever places the obstacle in a street block.
  void Setup();
  void Activate();
  void ActivatePhysics();
  void DeactivatePhysics();

  void OnTriggerEnter(Collider& other) override;
  void Update() override;

  // The angle in degrees between two rotations; 0 when they are equal within float tolerance.
  static float AngleBetween(const Quaternion& a, const Quaternion& b);

  int obstacleType = 0;           // 0 fixed until touched, 1 physics until tipped
  Ref<ParticleSystem> particles;  // optional, played when hit
  bool activated = false;
  Quaternion defaultRot{1, 0, 0, 0};

 private:
  int ignoredLayer_ = -1;
  bool setUp_ = false;
};
