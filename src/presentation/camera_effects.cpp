/*
 * Moves a camera after a target, turns one toward a target, switches one off, and eases a field of
 * view toward a goal. The follow camera and the zoom share a pattern: events or calls just change
 * the goal values, and FixedUpdate closes the gap step by step. Both also publish themselves
 * through a static `instance`, where the latest to awake wins.
 */
#include "presentation/camera_effects.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/sequence.h"
#include "engine/time.h"

// [SECTION] CameraFollowTarget

void CameraFollowTarget::Awake() {
  if (instance && instance.get() != this)
    LogWarning("More than one instance of CameraFollowTarget found!");
  instance = this;
}

void CameraFollowTarget::OnEnable() {
  EventManager::StartListening(Events::ResetGame, onReset_);
  EventManager::StartListening(Events::LevelComplete, onComplete_);
}

void CameraFollowTarget::OnDisable() {
  EventManager::StopListening(Events::ResetGame, onReset_);
  EventManager::StopListening(Events::LevelComplete, onComplete_);
}

void CameraFollowTarget::ChangeTrackingTarget(Transform* newTarget, const Vector3& newOffset) {
  target = newTarget;
  offset = newOffset;
}

// Start runs this too, so a target, offset or speed set before then is replaced by its default.
void CameraFollowTarget::ResetCameraToDefaults() {
  target = defaultTarget;
  offset = defaultOffset;
  smoothSpeed = defaultSmoothSpeed;
}

void CameraFollowTarget::SetLevelCompleteValues() {
  // Without a level-complete target the camera stays on its current one, but still takes the new
  // offset and speed.
  if (levelCompleteTarget) target = levelCompleteTarget;
  offset = levelCompleteOffset;
  smoothSpeed = levelCompleteSmoothSpeed;
}

void CameraFollowTarget::FixedUpdate() {
  if (!target) return;
  // The share of the remaining distance covered in one step. At a speed of 0.125 and a step of
  // 0.02 s it is 0.0025; the clamp to 1 keeps a high speed from overshooting.
  const float k = std::clamp(smoothSpeed * Time::fixedDeltaTime(), 0.f, 1.f);
  const Vector3 goal = target->position();
  // Turning first, from where the camera stands, keeps the target centred while it glides.
  if (goal != transform().position()) transform().LookAt(goal);
  const Vector3 p = transform().position();
  transform().SetPosition(p + (goal + offset - p) * k);
}

// [SECTION] CameraLookAt, CameraDisable

void CameraLookAt::Update() {
  if (!target) return;
  if (target->position().x <= 0 && target->position() != transform().position())
    transform().LookAt(target->position(), {0, 1, 0});
}

void CameraDisable::Awake() {
  if (Camera* camera = GetComponent<Camera>())
    camera->set_enabled(false);
  else
    LogWarning(Str("CameraDisable on '", gameObject().name(), "': no camera to switch off"));
}

// [SECTION] FOVEffects

void FOVEffects::Awake() {
  if (instance && instance.get() != this) LogWarning("More than one instance of FOVEffects found!");
  instance = this;
}

void FOVEffects::Start() {
  cam = GetComponent<Camera>();
  if (!cam) LogWarning(Str("FOVEffects on '", gameObject().name(), "': no camera on its object"));
  SetDefaultValues();
}

void FOVEffects::SetDefaultValues() {
  // Takes the camera's present view as the resting one, so call it while no pulse is running.
  if (cam) defaultFOV = desiredFOV = cam->fieldOfView;
}

void FOVEffects::PulseFOV(PulseMode mode) {
  if (mode == PulseMode::In) desiredFOV = inFOV;
  if (mode == PulseMode::Out) desiredFOV = outFOV;
  // The object is passed as a parameter because a coroutine keeps its parameters in its own frame;
  // a captured `this` would be lost with the temporary lambda at the first wait.
  StartSequence([](FOVEffects* self) -> Sequence {
    co_await WaitForSeconds{self->resetFOVTime};
    self->desiredFOV = self->defaultFOV;
  }(this));
}

void FOVEffects::FixedUpdate() {
  // The step grows with the goal: 60 degrees at a speed of 0.35 and a step of 0.02 s moves 0.42
  // degrees.
  if (!cam) return;
  // One move per step: it may overshoot by less than a step and then settles around the goal.
  const float change = desiredFOV * Time::fixedDeltaTime() * changeFOVSpeed;
  if (cam->fieldOfView < desiredFOV)
    cam->fieldOfView += change;
  else if (cam->fieldOfView > desiredFOV)
    cam->fieldOfView -= change;
}
