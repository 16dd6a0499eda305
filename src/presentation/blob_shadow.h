// A soft dark patch on the ground under a target, for graphics levels that draw no sun shadows
// (Low, the software rasteriser's level): it grounds the truck and shows where the claw would
// come down. With a shadow map the sun's real shadow does both, so the patch hides.
#pragma once

#include <memory>

#include "engine/math.h"
#include "engine/render.h"
#include "engine/scene.h"

class BlobShadow : public Component {
 public:
  Ref<Transform> target;
  Vector3 offset{0, 0, 0};  // the footprint's centre in the target's space
  Vector2 size{1, 1};       // metres along world x and z on the ground
  float opacity = 0.4f;     // darkness straight under a target at the ground
  float reach = 6;          // the ground is looked for this far below the target
  uint32_t groundMask = 0;  // layers that take the patch; 0: "Street"

  void Awake() override;
  void LateUpdate() override;

  // Whether the patch is drawn this frame (a target over ground, at a level without shadows).
  bool shown() const { return renderer_ && renderer_->enabled(); }

 private:
  MeshRenderer* renderer_ = nullptr;
  std::shared_ptr<Material> material_;
};

// Whether the running renderer's level draws the sun's shadows (true without a renderer).
bool SunShadowsDrawn();
