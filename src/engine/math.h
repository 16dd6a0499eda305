// Vector and rotation types. World units are metres; y is up, the street runs along x and
// forward is toward smaller x. Angles in the public API are degrees unless a name says radians.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;
// Linear RGBA in 0..1; .r .g .b .a name the channels.
using Color = glm::vec4;

// A half-line from `origin` along the unit vector `direction`.
struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

namespace Math {
inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

inline Quaternion Euler(float xDeg, float yDeg, float zDeg) {
  // Applied z, then x, then y (roll, pitch, yaw), as a level camera or vehicle expects.
  return glm::angleAxis(yDeg * Deg2Rad, Vector3(0, 1, 0)) *
         glm::angleAxis(xDeg * Deg2Rad, Vector3(1, 0, 0)) *
         glm::angleAxis(zDeg * Deg2Rad, Vector3(0, 0, 1));
}
inline Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
inline Quaternion AngleAxis(float deg, const Vector3& axis) {
  return glm::angleAxis(deg * Deg2Rad, glm::normalize(axis));
}
inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline bool Approximately(float a, float b, float eps = 1e-5f) { return glm::abs(a - b) <= eps; }
}  // namespace Math
