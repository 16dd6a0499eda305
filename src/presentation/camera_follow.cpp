/*
 * Keeps the camera at an offset from the truck and stretches that offset during long drives. Awake
 * only registers Setup with the manager hooks; until Setup has found the truck, Update and
 * FixedUpdate return early. Update then turns the truck's speed into `zoomedOut`, and FixedUpdate
 * turns that into `zoomTimer`, a goal and a partial move toward it.
 */
#include "presentation/camera_follow.h"

#include "core/manager_hooks.h"
#include "engine/log.h"
#include "engine/step_motion.h"
#include "engine/time.h"

namespace {
// Linear interpolation of rotations along the shorter way, renormalised.
Quaternion LerpRotation(const Quaternion& from, Quaternion to, float t) {
  // A quaternion and its negative are the same rotation; flipping one when the dot product is
  // negative avoids the long way round.
  if (glm::dot(from, to) < 0) to = -to;
  return glm::normalize(glm::lerp(from, to, Math::Clamp01(t)));
}
}  // namespace

void CameraFollow::Awake() {
  ManagerHooks::Register(ManagerHook::Camera, *this, [this] { Setup(); });
}

void CameraFollow::Setup() {
  _transform = &transform();
  if (!target) {
    LogError(Str("CameraFollow on '", gameObject().name(), "': no target; the camera stays put"));
    return;
  }
  SetDefaultOffset();
  truckRB = target->gameObject().GetComponent<Rigidbody>();
  defaultSmoothSpeed = smoothSpeed;
}

void CameraFollow::SetDefaultOffset() {
  if (!target) return;
  GameObject* marker = scene().Find("BonusCam");
  const Transform& reference = marker ? marker->transform() : transform();
  offset = reference.position() - target->position();
  defaultRotation = reference.rotation();
  if (marker) {
    // The marker goes only after its position and rotation have been copied.
    Destroy(marker);
    disableCameraZoom = true;
  }
}

void CameraFollow::SlowZoom() {
  smoothSpeed = defaultSmoothSpeed / 6;
  Invoke(
      "DefaultZoom", [this] { DefaultZoom(); }, 3);
}

void CameraFollow::DefaultZoom() {
  smoothSpeed = defaultSmoothSpeed;
}

void CameraFollow::Update() {
  // A target without a Rigidbody is still followed, but never causes a pull-back.
  if (!truckRB) return;
  const float vx = truckRB->velocity().x;
  const bool moving = vx > kMovingSpeed || vx < -kMovingSpeed;
  // Time builds up at 1 per second and drains at 5, so from the full 3 s a stop falls to the 1.5 s
  // threshold in 0.3 s.
  moveTimer =
      Math::Clamp(moveTimer + (moving ? 1.0f : -5.0f) * Time::deltaTime(), 0, kMaxMoveTimer);
  zoomedOut = moveTimer > kZoomAfter;
  // This makes the goal jump, not the camera, which still covers just a fraction of the way per
  // step.
  if (!zoomedOut) zoomTimer = 0;
}

Vector3 CameraFollow::DesiredPosition() const {
  if (!target) return transform().position();
  return target->position() + offset * (1 + zoomTimer) - Vector3(3 * zoomTimer, 0, 0);
}

void CameraFollow::FixedUpdate() {
  if (!target || !_transform) return;
  const float dt = Time::fixedDeltaTime();
  smoothSpeed = 4;
  zoomTimer = Math::Clamp01(zoomTimer + (zoomedOut ? 0.5f : -0.5f) * dt);
  if (disableCameraZoom) zoomTimer = 0;
  const Vector3 desired = DesiredPosition();
  const float k = Math::Clamp01(smoothSpeed * dt);
  Transform& self = *_transform;
  // The pose must be remembered before it changes, as drawing between steps starts from it.
  StepMotion::Of(Engine::Require()).RememberStepStart(self);
  self.SetPositionAndRotation(self.position() + (desired - self.position()) * k,
                              LerpRotation(self.rotation(), defaultRotation, smoothSpeed * dt));
}
