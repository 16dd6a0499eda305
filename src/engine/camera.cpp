/*
 * Turns the camera's transform and lens fields into matrices and into conversions between pixels,
 * rays and world points. HalfExtent is the shared base of the point conversions:
 * ScreenToWorldPoint multiplies by it and WorldToViewportPoint divides by it, so each undoes the
 * other. Enabling and disabling the camera adds it to or removes it from the engine's RenderWorld,
 * the list main() searches.
 */
#include "engine/camera.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render.h"

float Camera::aspect() const {
  if (aspectOverride_ > 0) return aspectOverride_;
  return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

void Camera::SetAspect(float value) {
  // Written as a negated test so that NaN is refused too; value <= 0 would let it through.
  if (!(value > 0)) {
    LogError(
        Str("Camera.SetAspect: '", gameObject().name(), "' needs an aspect above 0, not ", value));
    return;
  }
  aspectOverride_ = value;
}

int Camera::pixelWidth() const {
  return Screen::width();
}
int Camera::pixelHeight() const {
  return Screen::height();
}

Vector2 Camera::HalfExtent() const {
  // At a field of view of 60 degrees the half height is tan(30°), about 0.577 per unit of
  // distance.
  const float halfHeight =
      orthographic ? orthographicSize : std::tan(0.5f * fieldOfView * Math::Deg2Rad);
  return {halfHeight * aspect(), halfHeight};
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Matrix4x4 pose = glm::translate(Matrix4x4(1.0f), transform().position()) *
                         glm::mat4_cast(transform().rotation());
  // Camera space looks down -z in OpenGL; ours looks along +z.
  return glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1)) * glm::inverse(pose);
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    const Vector2 h = HalfExtent();
    return glm::ortho(-h.x, h.x, -h.y, h.y, nearClipPlane, farClipPlane);
  }
  return glm::perspective(fieldOfView * Math::Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  // Maps pixels to -1..1 across the view: on a 1920 pixel wide screen, x = 960 gives 0 and x =
  // 1920 gives 1.
  const Vector2 ndc(2 * screen.x / static_cast<float>(pixelWidth()) - 1,
                    2 * screen.y / static_cast<float>(pixelHeight()) - 1);
  const Vector2 h = HalfExtent();
  // Perspective extents grow with the distance; orthographic ones do not.
  const float scale = orthographic ? 1.0f : screen.z;
  const Vector3 local(ndc.x * h.x * scale, ndc.y * h.y * scale, screen.z);
  return transform().position() + transform().rotation() * local;
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  // The near plane supplies a distance above zero; at z = 0 every perspective pixel would land on
  // the camera's position and leave no direction to normalize.
  const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  if (orthographic) return {nearPoint, transform().forward()};
  return {nearPoint, glm::normalize(nearPoint - transform().position())};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector3 local = glm::inverse(transform().rotation()) * (world - transform().position());
  const Vector2 h = HalfExtent();
  const float scale = orthographic ? 1.0f : local.z;
  const Vector2 ndc(local.x / (h.x * scale), local.y / (h.y * scale));
  // z passes through unchanged, so WorldToScreenPoint's result can go straight back into
  // ScreenToWorldPoint.
  return {0.5f * (ndc.x + 1), 0.5f * (ndc.y + 1), local.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

void Camera::LookAt(const Vector3& target, const Vector3& up) {
  transform().LookAt(target, up);
}

Camera* Camera::main() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  for (Camera* c : RenderWorld::Of(*engine).cameras())
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

void Camera::OnEnable() {
  RenderWorld::Of(scene().engine()).Add(this);
}
void Camera::OnDisable() {
  RenderWorld::Of(scene().engine()).Remove(this);
}
