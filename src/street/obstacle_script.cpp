/*
 * Turns a touch or a turn of the body into a single hit. Setup has to run first: until it sets
 * setUp_, the trigger and Update do nothing. Type 0 is hit through OnTriggerEnter and type 1
 * through Update, and both go through Activate, whose flag lets the controller hear of the
 * obstacle once.
 */
#include "street/obstacle_script.h"

#include <algorithm>
#include <cmath>

#include "core/registry.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/physics.h"

void ObstacleScript::Setup() {
  defaultRot = transform().rotation();
  const int layer = LayerMask::NameToLayer(kObstacleLayer);
  if (layer >= 0) {
    gameObject().set_layer(layer);
  } else {
    LogError(Str("ObstacleScript.Setup: no layer is named \"", kObstacleLayer, "\""));
  }
  ignoredLayer_ = LayerMask::NameToLayer(kIgnoredLayer);
  if (ignoredLayer_ < 0)
    LogWarning(Str("ObstacleScript.Setup: no layer is named \"", kIgnoredLayer,
                   "\"; a fixed obstacle reacts to every touch"));
  if (ParticleSystem* p = particles.get()) {
    p->Stop(true);
    // They stay where the obstacle stood when it flies away.
    p->transform().SetParent(nullptr, true);
  }
  if (obstacleType == 0) DeactivatePhysics();
  setUp_ = true;
}

void ObstacleScript::Activate() {
  if (activated) return;
  activated = true;
  if (StreetController* controller = M::street()) controller->HitObstacle(*this);
  if (ParticleSystem* p = particles.get()) p->Play();
}

void ObstacleScript::ActivatePhysics() {
  if (Rigidbody* body = GetComponent<Rigidbody>()) {
    body->set_isKinematic(false);
    body->WakeUp();
  }
}

void ObstacleScript::DeactivatePhysics() {
  if (Rigidbody* body = GetComponent<Rigidbody>()) body->set_isKinematic(true);
}

void ObstacleScript::OnTriggerEnter(Collider& other) {
  if (!setUp_ || obstacleType != 0) return;
  if (other.gameObject().layer() == ignoredLayer_) return;
  // On a repeated touch Activate returns early, but the body is still woken.
  Activate();
  ActivatePhysics();
}

void ObstacleScript::Update() {
  if (!setUp_ || obstacleType != 1 || activated) return;
  // The angle covers rotation about any axis, so turning on the spot counts as well as tipping
  // over.
  if (AngleBetween(transform().rotation(), defaultRot) > kTipAngle) Activate();
}

float ObstacleScript::AngleBetween(const Quaternion& a, const Quaternion& b) {
  // A quaternion and its negative are the same rotation; without the abs a dot of -1 would give
  // 360 degrees instead of 0.
  const float dot = std::abs(glm::dot(a, b));
  if (dot > 1.0f - 1e-6f) return 0;
  // The dot is the cosine of half the angle: 0.707 gives 45 degrees, doubled to 90.
  return glm::degrees(2.0f * std::acos(std::min(dot, 1.0f)));
}
