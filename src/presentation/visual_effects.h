// Small scene components that animate the look of the street without game logic: scrolling
// textures, a background that changes on each restart, particle groups played by name, lines
// through marker points, a soft parent constraint, a re-parenting at creation, shaped UI
// meshes, the camera's depth texture and the screen's shape. They run at creation and once per
// frame on the main thread.
//
// "Wrapped" offsets drop their whole part, so they stay in (-1, 1) however long a scroll runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "engine/animation.h"
#include "engine/math.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui_graphics.h"

namespace prefkeys {
inline constexpr const char* kBackgroundIndex = "BackgroundIndex";  // int, 0: the background shown
}  // namespace prefkeys

// [SECTION] Scrolling textures

// Scrolls its own renderer's material: `uvName` when given, else the main texture.
class ScrollingUVs : public Component {
 public:
  std::string uvName;
  Vector2 speed{0, 0};  // texture units per second, per axis
  Material* thisMaterial = nullptr;
  Vector2 offset{0, 0};
  bool uvSpecified = false;

  void Awake() override;
  void Update() override;
};

// One material shared by every target renderer (the first one's), scrolled under `uvName`.
class ScrollingUVGroup : public Component {
 public:
  std::vector<Ref<MeshRenderer>> targetRenderers;
  std::string uvName = "_MainTex";
  Vector2 speed{0, 0};
  std::shared_ptr<Material> thisMaterial;
  Vector2 offset{0, 0};

  void Awake() override;
  void Update() override;
};

// Water: the offset runs on unwrapped and each axis may swing instead, sin(offset) x the clamp.
class ScrollingUVsWater : public Component {
 public:
  Vector2 speed{0, 0};
  Material* thisMaterial = nullptr;
  Vector2 offset{0, 0};
  float sinClampPercentage = 1;
  bool sinX = false, sinY = false;

  void Awake() override;
  void Update() override;
};

// The shared material of `targetRenderers` (as ScrollingUVGroup) shows `uvOffset`, which an
// authored animation drives.
class ScrollingUVAnimated : public Component {
 public:
  std::vector<Ref<MeshRenderer>> targetRenderers;
  Vector2 uvOffset{0, 0};
  std::shared_ptr<Material> thisMaterial;

  void Awake() override;
  void Update() override;
};

// A world sprite's texture scrolled once per physics step; `scrollValue` is the offset itself.
class SpriteScrollingUV : public Component {
 public:
  Ref<MeshRenderer> target;
  bool autoScroll = false;
  Vector2 scrollValue{0, 0};
  Vector2 scrollRate{0, 0};  // per second

  void FixedUpdate() override;
};

// A raw image's uv rectangle moved by `scrollValue` on each physics step, wrapped; with
// `autoScroll` that step is `scrollRate` x the step length.
class UIScrollingUV : public Component {
 public:
  Ref<RawImage> targetImage;
  bool autoScroll = false;
  Vector2 scrollRate{0, 0};
  Vector2 scrollValue{0, 0};

  void Awake() override;
  void FixedUpdate() override;
};

// A slow drift of a backdrop: (scrollX, scrollY) per ten seconds, never wrapped.
class BackgroundScrollScript : public Component {
 public:
  float scrollX = 0.5f, scrollY = 0.5f;
  Vector2 offset{0, 0};

  void Update() override;
};

// [SECTION] Animation starts and saved curves

// Starts its animator at a random point and speed, so copies of a prop never move in step.
class AnimationStart : public Component {
 public:
  struct FloatRange {
    std::string name;
    float minValue = 0, maxValue = 0;
  };
  Ref<Animator> targetAnimator;
  std::string defaultAnimName;
  float minNormStart = 0, maxNormStart = 0.5f;
  float minSpeed = 1, maxSpeed = 1;
  std::vector<std::string> startBools;
  std::vector<FloatRange> startFloats;

  void OnEnable() override;
};

// An authored curve kept as data.
struct SavedAnimCurve {
  AnimationCurve curve;
  float averageValue = 0;

  float Evaluate(float t) const { return curve.Evaluate(t); }
  bool IsTimePastEnd(float t) const { return !curve.keys().empty() && t > curve.duration(); }
};

// [SECTION] The background of a run

// Shows one of its materials on `meshToChange`: the stored one at the first frame, another on
// every game reset (the next in turn, or a random different one), stored for the next launch.
class BackgroundChanger : public Component {
 public:
  Ref<MeshRenderer> meshToChange;
  bool randomizeNext = false;
  std::vector<std::shared_ptr<Material>> materials;
  int currentMaterialIndex = 0;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  // The reset's change, also for tests.
  void ChangeBackground();

 private:
  void Show(int index);
  EventCallback onReset_{*this, [this] { ChangeBackground(); }};
};

// [SECTION] Particles by name, lines, parenting

class PlayParticleEffect : public Component {
 public:
  std::vector<Ref<ParticleSystem>> targets;

  void PlayEffect(const std::string& name);
  void StopEffect(const std::string& name);
  void PlayAll();
  void StopAll();
};

// A line through the transforms under `pointContainer` (its own transform when unset), in
// hierarchy order, each moved by `offset`; with `loop` the first point again at the end.
class StraightLine : public Component {
 public:
  Ref<Transform> pointContainer;
  bool autoUpdate = false;
  bool loop = false;
  Vector3 offset{0, 0, 0};

  void OnEnable() override;
  void Update() override;
  void Refresh();
};

// Follows a blend of two parents' world poses: position and Euler angles from `parent`'s toward
// `targetParent`'s by clamp(weight, 0, 1).
class Tamsor_ParentConstraint : public Component {
 public:
  bool isEnabled = true;
  float weight = 0;
  Ref<Transform> targetParent;
  Ref<Transform> parent;  // its real parent when unset

  void Awake() override;
  void Update() override;
};

// At creation moves its object under `targetParent`, keeping its world pose with
// `maintainOffset`, else its local values with the local position reset to zero.
class ChildToTransform : public Component {
 public:
  bool maintainOffset = false;
  Ref<Transform> targetParent;

  void Start() override;
};

// [SECTION] Canvas meshes and the depth texture

// Keeps a shaped UI element drawn: every frame with a mesh set, the canvas renderer gets the
// material and the mesh; disabled, the canvas renderer is cleared and draws nothing.
class CanvasMesh : public Component {
 public:
  Ref<CanvasRenderer> canvasRenderer;
  std::shared_ptr<Material> material;
  std::shared_ptr<Mesh> CustomMesh;

  void Update() override;
  void OnDisable() override;
};

// Asks the main camera for its depth texture on its first frame (soft particles read it).
class RenderDepth : public Component {
 public:
  void Start() override;
};

// [SECTION] The screen's shape

enum class Ratios {
  Undefined = 0,
  Landscape_4_3 = 1,
  Landscape_16_10 = 2,
  Landscape_16_9 = 3,
  Landscape_185_9 = 4,
  Landscape_195_9 = 5,
  Portrait_4_3 = 6,
  Portrait_16_10 = 7,
  Portrait_16_9 = 8,
  Portrait_185_9 = 9,
  Portrait_195_9 = 10,
};

namespace AspectRatio {
// The class of a width x height screen; wider or taller than 19.5:9 is Undefined.
Ratios Classify(int width, int height);
// The current screen's class (computed on first use, and again while Undefined) and fraction.
Ratios Ratio();
float Fraction();
}  // namespace AspectRatio
