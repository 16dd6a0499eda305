// The smaller camera behaviours beside CameraFollow: a follow camera whose target the game's
// events change (CameraFollowTarget), a look-at (CameraLookAt), a switch that turns a camera off
// (CameraDisable) and a field-of-view pulse (FOVEffects). Positions and the field of view move
// once a physics step; decisions are made once a frame.
#pragma once

#include "core/event_manager.h"
#include "engine/math.h"
#include "engine/scene.h"

class Camera;

class CameraFollowTarget : public Component {
 public:
  static inline Ref<CameraFollowTarget> instance;

  Ref<Transform> target;
  Vector3 offset{0, 0, 0};
  float smoothSpeed = 0.125f;
  Ref<Transform> defaultTarget;
  Vector3 defaultOffset{0, 0, 0};
  float defaultSmoothSpeed = 0.125f;
  Ref<Transform> levelCompleteTarget;
  Vector3 levelCompleteOffset{0, 0, 0};
  float levelCompleteSmoothSpeed = 0.125f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override { ResetCameraToDefaults(); }
  void FixedUpdate() override;

  void ChangeTrackingTarget(Transform* newTarget) { target = newTarget; }
  void ChangeTrackingTarget(Transform* newTarget, const Vector3& newOffset);
  void ResetCameraToDefaults();
  void SetLevelCompleteValues();

 private:
  EventCallback onReset_{*this, [this] { ResetCameraToDefaults(); }};
  EventCallback onComplete_{*this, [this] { SetLevelCompleteValues(); }};
};

// Turns to the target while the target is at or before world x = 0, then keeps its rotation.
class CameraLookAt : public Component {
 public:
  Ref<Transform> target;
  void Update() override;
};

// Switches the camera on its object off at creation.
class CameraDisable : public Component {
 public:
  void Awake() override;
};

class FOVEffects : public Component {
 public:
  enum class PulseMode { In = 0, Out = 1 };
  static inline Ref<FOVEffects> instance;

  float inFOV = 55;
  float outFOV = 65;
  float resetFOVTime = 0.35f;
  float changeFOVSpeed = 0.35f;
  float defaultFOV = 60;
  float desiredFOV = 60;
  Ref<Camera> cam;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void PulseFOV(PulseMode mode);
  void SetDefaultValues();
};
