// Camera: a view of the scene, perspective or orthographic, and the conversions between screen
// points, rays and world points that input and UI code use.
//
// Conventions:
// - The camera looks along its transform's forward (+z), with its up (+y) up on screen; the
//   transform's scale is ignored.
// - Screen points are pixels with the origin at the bottom-left corner and y up (Input's
//   convention); their z is a distance in world units in front of the camera, along forward.
// - The aspect ratio follows the screen (Screen::width() / height()) every time it is read, so
//   a resized window never leaves a stretched picture, unless SetAspect fixed it.
// - Enabled cameras render, in increasing `depth`. A disabled camera renders nothing but still
//   answers every conversion: the lever input's orthographic "Input Camera" is one.
#pragma once

#include <cstdint>

#include "engine/math.h"
#include "engine/scene.h"

enum class CameraClearFlags {
  Skybox,      // a sky gradient from the ambient sky colour down to the horizon (fog) colour
  SolidColor,  // backgroundColor
  Depth,       // keep the colour of cameras drawn before, clear depth
  Nothing
};

enum class DepthTextureMode {
  None,
  Depth,  // the view's depth after its opaque draws, as a texture its later draws can read
};

class Camera : public Component {
 public:
  bool orthographic = false;
  float fieldOfView = 60;      // vertical, degrees (perspective)
  float orthographicSize = 5;  // half the view height, world units (orthographic)
  float nearClipPlane = 0.3f;  // world units in front of the camera
  float farClipPlane = 1000;
  uint32_t cullingMask = ~0u;  // layers drawn (bit n = layer n)
  float depth = 0;             // draw order among cameras, lowest first
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  // A request: the renderer makes the depth texture only at qualities whose effects read it
  // (soft particles), so asking costs nothing where it would not pay.
  DepthTextureMode depthTextureMode = DepthTextureMode::None;

  // Width / height of the view.
  float aspect() const;
  // Fixes the aspect ratio (> 0) until ResetAspect.
  void SetAspect(float value);
  void ResetAspect() { aspectOverride_ = 0; }
  int pixelWidth() const;
  int pixelHeight() const;

  // The view matrix: world to camera space, OpenGL style (the camera looks down its -z).
  Matrix4x4 worldToCameraMatrix() const;
  // OpenGL clip space (-1..1 depth).
  Matrix4x4 projectionMatrix() const;

  // The ray from the near plane through a screen point (its z is ignored). Perspective rays
  // fan out from the camera's position; orthographic rays are all parallel to forward.
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0)); }
  // The world point at screen (x, y), z world units in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // The screen pixel of a world point; z is its distance in front of the camera (negative
  // behind it, where x and y are meaningless).
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // Like WorldToScreenPoint with x and y in 0..1 across the view.
  Vector3 WorldToViewportPoint(const Vector3& world) const;

  // Turns the camera to face `target`.
  void LookAt(const Vector3& target, const Vector3& up = {0, 1, 0});

  // The first enabled camera tagged "MainCamera" in the current scene, else null.
  static Camera* main();

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Half the view's width and height at one unit in front (perspective) or in world units
  // (orthographic).
  Vector2 HalfExtent() const;

  float aspectOverride_ = 0;
};
