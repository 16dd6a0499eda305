// CameraFollow: the main camera's behaviour on the street. It keeps the offset it had from the
// truck at set-up, pulls back while the truck keeps driving (up to twice the offset and 3 m
// further ahead, toward -x) and glides in again once the truck stops. Decisions are made once a
// frame; the camera moves once a physics step, so it moves in step with the truck's body, and it
// is drawn between its steps as the truck is.
//
// A scene object "BonusCam" (placed by a bonus level) replaces the camera's own pose as the
// reference for the offset and the rotation; it is removed, and the pull-back is off for the run.
#pragma once

#include "engine/math.h"
#include "engine/physics.h"
#include "engine/scene.h"

class CameraFollow : public Component {
 public:
  // The truck counts as moving above this speed along the street, either way (m/s).
  static constexpr float kMovingSpeed = 2;
  static constexpr float kMaxMoveTimer = 3;
  // Driving for longer than this (s) asks for the pull-back.
  static constexpr float kZoomAfter = 1.5f;

  // Takes the controller's Camera place.
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  // Called by the controller's set-up once the truck exists.
  void Setup();
  void SetDefaultOffset();
  // The opening sequence's slow glide: a sixth of the rate for 3 s. Every physics step resets
  // the rate to 4 before using it, so the glide looks the same either way.
  void SlowZoom();
  void DefaultZoom();
  // Where the camera heads this step: the truck plus the offset, stretched by the pull-back.
  Vector3 DesiredPosition() const;

  bool disableCameraZoom = false;
  Ref<Transform> target;  // the truck (authored)
  Ref<Rigidbody> truckRB;
  float smoothSpeed = 5;
  Ref<Transform> _transform;
  Vector3 offset{0, 0, 0};
  float moveTimer = 0;  // 0..3 s
  bool zoomedOut = false;
  float zoomTimer = 0;  // 0..1
  Quaternion defaultRotation = Math::Identity();
  float defaultSmoothSpeed = 5;
};
