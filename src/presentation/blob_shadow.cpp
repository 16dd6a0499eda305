#include "presentation/blob_shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/draw2d.h"
#include "engine/engine.h"
#include "engine/mesh.h"
#include "engine/physics.h"

namespace {
// Lifted off the ground so it never fights the road's depth.
constexpr float kLift = 0.03f;
// The ray starts this far above the target, so a target standing on the ground still finds it.
constexpr float kRayStart = 1;

// A rounded rectangle (a superellipse) whose alpha falls smoothly to nothing at its rim, stretched
// by the renderer's scale over the target's footprint.
std::shared_ptr<Bitmap> SoftPatch() {
  static const std::shared_ptr<Bitmap> patch = [] {
    constexpr int kSize = 64;
    auto b = Bitmap::Create(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float dx = std::abs((static_cast<float>(x) + 0.5f) / kSize * 2 - 1);
        const float dy = std::abs((static_cast<float>(y) + 0.5f) / kSize * 2 - 1);
        const float r = std::pow(std::pow(dx, 4.0f) + std::pow(dy, 4.0f), 0.25f);
        const float a = std::clamp((1 - r) / 0.6f, 0.0f, 1.0f);
        uint8_t* p = &b->rgba[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(std::lround(255 * a * a * (3 - 2 * a)));
      }
    return b;
  }();
  return patch;
}
}  // namespace

bool SunShadowsDrawn() {
  const RenderService* renderer = CurrentRenderer();
  return !renderer || SettingsFor(renderer->quality()).shadowMapSize > 0;
}

void BlobShadow::Awake() {
  renderer_ = gameObject().AddComponent<MeshRenderer>();
  renderer_->mesh = Meshes::Plane(1, 1);
  material_ =
      std::make_shared<Material>("Blob Shadow", Color{0, 0, 0, opacity}, ShaderKind::Transparent);
  material_->mainTexture = SoftPatch();
  renderer_->SetSharedMaterial(material_);
  renderer_->castShadows = false;
  renderer_->receiveShadows = false;
  renderer_->set_enabled(false);
}

void BlobShadow::LateUpdate() {
  RaycastHit hit;
  const uint32_t mask = groundMask ? groundMask : LayerMask::GetMask({"Street"});
  const Vector3 above = target ? target->TransformPoint(offset) : Vector3(0);
  const bool show = target && !SunShadowsDrawn() &&
                    Physics::Raycast(above + Vector3(0, kRayStart, 0), {0, -1, 0}, &hit,
                                     reach + kRayStart, mask, QueryTriggerInteraction::Ignore);
  renderer_->set_enabled(show);
  if (!show) return;
  // Fainter and wider as the target rises, as a real shadow's edge softens with height.
  const float height = std::max(0.0f, hit.distance - kRayStart);
  const float rise = std::clamp(height / reach, 0.0f, 1.0f);
  material_->SetColor("_Color", {0, 0, 0, opacity * (1 - 0.7f * rise)});
  transform().SetPositionAndRotation(hit.point + Vector3(0, kLift, 0), Quaternion(1, 0, 0, 0));
  const float grow = 1 + 0.5f * rise;
  transform().SetLocalScale({size.x * grow, 1, size.y * grow});
}
