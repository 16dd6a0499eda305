/*
 * Multiplies a too fast velocity by limit over speed: (12, 0, 16) under limit 10 becomes (6, 0,
 * 8).
 */
#include "truck/velocity_cap.h"

#include <glm/geometric.hpp>

void VelocityCap::Start() {
  rb = GetComponent<Rigidbody>();
}

void VelocityCap::Update() {
  Rigidbody* body = rb.get();
  if (!body) return;
  const Vector3 v = body->velocity();
  const float speed = glm::length(v);
  if (speed > velocityLimit) body->set_velocity(v * (velocityLimit / speed));
}
