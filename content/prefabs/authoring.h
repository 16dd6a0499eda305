// Small helpers every prefab builder uses: painted materials, placement matrices for composed
// meshes, and the daytime ambience the street is lit with.
#pragma once

#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/render.h"

namespace authoring {

// A lit material of one colour; gloss is the highlight's strength (0 matte .. 1 shiny).
inline std::shared_ptr<Material> Paint(const std::string& name, const Color& color, float gloss) {
  auto m = std::make_shared<Material>(name, color);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

// Where a part sits inside a composed mesh.
inline Matrix4x4 At(const Vector3& position) {
  return glm::translate(Matrix4x4(1.0f), position);
}

// Daylight ambience: a blue sky over warm ground, with a light haze in the distance.
inline void SetDaylightAmbience(RenderSettings& s) {
  s.ambientSkyColor = {0.42f, 0.55f, 0.78f, 1};
  s.ambientEquatorColor = {0.40f, 0.42f, 0.44f, 1};
  s.ambientGroundColor = {0.22f, 0.20f, 0.17f, 1};
  s.ambientIntensity = 0.8f;
  s.fog = true;
  s.fogMode = FogMode::Linear;
  s.fogColor = {0.80f, 0.86f, 0.93f, 1};
  s.fogStartDistance = 30;
  s.fogEndDistance = 140;
}

}  // namespace authoring
