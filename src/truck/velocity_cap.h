// VelocityCap: caps the speed of its object's rigid body every frame, keeping the direction.
#pragma once

#include "engine/physics.h"
#include "engine/scene.h"

class VelocityCap : public Component {
 public:
  void Start() override;
  void Update() override;

  float velocityLimit = 10;  // m/s
  Ref<Rigidbody> rb;
};
