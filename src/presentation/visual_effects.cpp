/*
 * Moves and swaps what the scene shows through small components that do not depend on one another.
 * The scrollers with an Awake look up or clone their target there, and warn and disable themselves
 * when it is missing; their updates then write an offset to that target. The background changer
 * joins saved preferences with the game's reset event, so its index carries over from one run to
 * the next. The line and the constraint rebuild their result from current transforms and keep no
 * earlier pose. The screen's shape is measured on demand and cached for the whole program.
 */
#include "presentation/visual_effects.h"

#include <cmath>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/time.h"

namespace {

// Truncation goes toward zero, so the sign survives: 1.25 becomes 0.25 and -1.25 becomes -0.25. A
// small float also keeps the precision that tiny per-frame steps need.
float Wrap(float v) {
  return v - std::trunc(v);
}

// An axis scrolls, and wraps, only while it has a speed.
Vector2 Scroll(Vector2 offset, Vector2 speed, float dt) {
  // A still axis keeps its authored offset whole: 1.5 at speed 0 stays 1.5 and is not cut to 0.5.
  if (speed.x != 0) offset.x = Wrap(offset.x + speed.x * dt);
  if (speed.y != 0) offset.y = Wrap(offset.y + speed.y * dt);
  return offset;
}

// A root object has no parent, so the warning shows an empty name instead of following a null
// pointer.
std::string ParentName(const Component& c) {
  const Transform* parent = c.transform().parent();
  return parent ? parent->gameObject().name() : std::string();
}

// One clone of the first renderer's material, shared by all of `targets`, so they scroll as one.
// Without a first renderer: a warning, `owner` disabled and null.
std::shared_ptr<Material> ShareClonedMaterial(Component& owner,
                                              const std::vector<Ref<MeshRenderer>>& targets) {
  // Only the first entry decides. If it is empty, the result is null even when later entries hold
  // renderers.
  MeshRenderer* first = targets.empty() ? nullptr : targets.front().get();
  if (!first) {
    LogWarning(Str("Could not find renderer for GameObject '", owner.gameObject().name(),
                   "' (parent '", ParentName(owner), "')"));
    owner.set_enabled(false);
    return nullptr;
  }
  std::shared_ptr<Material> shared = first->material().Clone();
  // The first renderer is in this loop too, so it also moves to the clone; empty later entries are
  // skipped.
  for (const Ref<MeshRenderer>& r : targets)
    if (r) r->SetSharedMaterial(shared);
  return shared;
}

// The object's path from its root, "Menu/Stripes", as the warnings name it.
std::string FullName(const Component& c) {
  // Built from the leaf upward by putting each ancestor in front: "Stripes", then "Menu/Stripes".
  std::string name = c.gameObject().name();
  for (const Transform* t = c.transform().parent(); t; t = t->parent())
    name = t->gameObject().name() + "/" + name;
  return name;
}

}  // namespace

// [SECTION] Scrolling textures

void ScrollingUVs::Awake() {
  auto* renderer = GetComponent<MeshRenderer>();
  if (!renderer) {
    LogWarning(Str("Could not find renderer for GameObject '", gameObject().name(), "' (parent '",
                   ParentName(*this), "')"));
    set_enabled(false);
    return;
  }
  // A borrowed pointer, taken once: the material belongs to the renderer and must outlive this
  // component's updates.
  thisMaterial = &renderer->material();
  offset = thisMaterial->mainTextureOffset();
  uvSpecified = !uvName.empty();
}

void ScrollingUVs::Update() {
  // Stays null when Awake found no renderer, which also covers an Update reached after the
  // component was enabled again.
  if (!thisMaterial) return;
  offset = Scroll(offset, speed, Time::deltaTime());
  thisMaterial->SetTextureOffset(uvSpecified ? uvName : "_MainTex", offset);
}

void ScrollingUVGroup::Awake() {
  thisMaterial = ShareClonedMaterial(*this, targetRenderers);
  // Scrolling goes on from the offset the cloned material already had, so the first frame does not
  // jump.
  if (thisMaterial) offset = thisMaterial->GetTextureOffset(uvName);
}

void ScrollingUVGroup::Update() {
  if (!thisMaterial) return;
  offset = Scroll(offset, speed, Time::deltaTime());
  thisMaterial->SetTextureOffset(uvName, offset);
}

void ScrollingUVsWater::Awake() {
  auto* renderer = GetComponent<MeshRenderer>();
  if (!renderer) {
    LogWarning(Str("Could not find renderer for '", gameObject().name(),
                   "', disabling ScrollingUVs"));
    set_enabled(false);
    return;
  }
  thisMaterial = &renderer->material();
  offset = thisMaterial->mainTextureOffset();
}

void ScrollingUVsWater::Update() {
  if (!thisMaterial) return;
  // Wrapping here would break the swing: sin(1) is about 0.84 while sin(0) is 0, so the water
  // would jump at each whole unit.
  offset += speed * Time::deltaTime();
  // The clamp is a factor, not a limit: with 0.1 the swing runs between -0.1 and 0.1. An axis that
  // does not swing passes its offset through unscaled.
  const float x = sinX ? std::sin(offset.x) * sinClampPercentage : offset.x;
  const float y = sinY ? std::sin(offset.y) * sinClampPercentage : offset.y;
  thisMaterial->SetTextureOffset("_MainTex", {x, y});
}

void ScrollingUVAnimated::Awake() {
  thisMaterial = ShareClonedMaterial(*this, targetRenderers);
}

void ScrollingUVAnimated::Update() {
  // Written every frame because uvOffset is changed from outside and nothing here is told when.
  if (thisMaterial) thisMaterial->SetMainTextureOffset(uvOffset);
}

void SpriteScrollingUV::FixedUpdate() {
  // With autoScroll off the value is still applied below, so other code can set scrollValue and
  // see it on the next physics step.
  if (autoScroll) scrollValue += scrollRate * Time::fixedDeltaTime();
  if (target) target->material().SetMainTextureOffset(scrollValue);
}

void UIScrollingUV::Awake() {
  if (targetImage) return;
  LogWarning(Str("UIScrollingUV on '", FullName(*this), "' has no Target Image set!"));
  set_enabled(false);
}

void UIScrollingUV::FixedUpdate() {
  // Awake's check is not enough, since the reference can become empty later.
  if (!targetImage) return;
  // Here scrollValue is a step, not a position, so it is assigned and not summed: a rate of 0.5
  // and a step of 0.02 s give 0.01. Without autoScroll the value already held is added again on
  // every physics step.
  if (autoScroll) scrollValue = scrollRate * Time::fixedDeltaTime();
  // The rectangle keeps its size; its corner wraps, and the far corner follows it.
  const Vector2 size = targetImage->uvMax - targetImage->uvMin;
  // A corner at 0.95 moved by 0.1 wraps to 0.05; with a size of 1 the far corner lands on 1.05.
  // The size must be read before this line changes uvMin.
  targetImage->uvMin = {Wrap(targetImage->uvMin.x + scrollValue.x),
                        Wrap(targetImage->uvMin.y + scrollValue.y)};
  targetImage->uvMax = targetImage->uvMin + size;
}

void BackgroundScrollScript::Update() {
  // The default 0.5 moves the texture 0.05 units a second.
  offset += Vector2(scrollX, scrollY) * Time::deltaTime() / 10.0f;
  if (auto* renderer = GetComponent<MeshRenderer>()) renderer->material().SetMainTextureOffset(offset);
}

// [SECTION] Animation starts

void AnimationStart::OnEnable() {
  // Runs on every enabling, so an object switched off and on again draws a new start point, speed
  // and set of floats.
  if (!targetAnimator) return;
  targetAnimator->Play(defaultAnimName, Random::Range(minNormStart, maxNormStart));
  targetAnimator->speed = Random::Range(minSpeed, maxSpeed);
  for (const std::string& name : startBools) targetAnimator->SetBool(name, true);
  for (const FloatRange& f : startFloats)
    targetAnimator->SetFloat(f.name, Random::Range(f.minValue, f.maxValue));
}

// [SECTION] The background of a run

void BackgroundChanger::Show(int index) {
  // The index is kept even when no mesh is set or the index is out of range, so the next change
  // counts on from it.
  currentMaterialIndex = index;
  if (meshToChange && index >= 0 && index < static_cast<int>(materials.size()))
    meshToChange->SetSharedMaterial(materials[static_cast<size_t>(index)]);
}

void BackgroundChanger::Start() {
  // The stored index may come from a longer list than the present one; outside the range it falls
  // back to 0. With an empty list, Show's own range check keeps 0 from being used.
  const int stored = Prefs::GetInt(prefkeys::kBackgroundIndex, 0);
  Show(stored >= 0 && stored < static_cast<int>(materials.size()) ? stored : 0);
}

void BackgroundChanger::ChangeBackground() {
  const int count = static_cast<int>(materials.size());
  // Must come before the remainder below, which would divide by zero.
  if (count == 0) return;
  // With three materials, 2 is followed by 0. A random draw replaces this value and repeats until
  // it differs from the current index, which can end only because there are at least two
  // materials.
  int next = (currentMaterialIndex + 1) % count;
  // With one material there is no other to draw; it stays.
  if (randomizeNext && count > 1)
    do next = Random::Range(0, count);
    while (next == currentMaterialIndex);
  Show(next);
  Prefs::SetInt(prefkeys::kBackgroundIndex, next);
}

void BackgroundChanger::OnEnable() {
  // Enabling and disabling pass the same callback object, so the pair stays balanced; while
  // disabled, resets leave the background alone.
  EventManager::StartListening(Events::ResetGame, onReset_);
}

void BackgroundChanger::OnDisable() {
  if (EventManager::Existing()) EventManager::StopListening(Events::ResetGame, onReset_);
}

// [SECTION] Particles by name, lines, parenting

void PlayParticleEffect::PlayEffect(const std::string& name) {
  // Every target with this name plays, so several systems can share a name and act as one group.
  // An unknown name does nothing.
  for (const Ref<ParticleSystem>& p : targets)
    if (p && p->gameObject().name() == name) p->Play();
}
void PlayParticleEffect::StopEffect(const std::string& name) {
  for (const Ref<ParticleSystem>& p : targets)
    if (p && p->gameObject().name() == name) p->Stop();
}
void PlayParticleEffect::PlayAll() {
  for (const Ref<ParticleSystem>& p : targets)
    if (p) p->Play();
}
void PlayParticleEffect::StopAll() {
  for (const Ref<ParticleSystem>& p : targets)
    if (p) p->Stop();
}

namespace {
// Depth first, each marker before its own children, and the starting transform itself is left out:
// children A (with child A1) and B give A, A1, B.
void CollectMarkers(const Transform& t, std::vector<Vector3>& out, const Vector3& offset) {
  for (int i = 0; i < t.childCount(); ++i) {
    const Transform& child = *t.GetChild(i);
    out.push_back(child.position() + offset);
    CollectMarkers(child, out, offset);
  }
}
}  // namespace

void StraightLine::Refresh() {
  auto* line = GetComponent<LineRenderer>();
  if (!line) return;
  const Transform& container = pointContainer ? *pointContainer.get() : transform();
  std::vector<Vector3> points;
  CollectMarkers(container, points, offset);
  // front() on an empty vector is undefined, hence the check. The closing point already includes
  // the offset.
  if (loop && !points.empty()) points.push_back(points.front());
  // The collected positions are world positions, so the line must not apply its own object's
  // transform to them again.
  line->useWorldSpace = true;
  line->SetPositions(std::move(points));
}

void StraightLine::OnEnable() {
  // Draws the line once even without autoUpdate; markers moved afterwards then show only after
  // another Refresh.
  Refresh();
}
void StraightLine::Update() {
  if (autoUpdate) Refresh();
}

void Tamsor_ParentConstraint::Awake() {
  // An assigned parent wins; a root object without one keeps it empty, and Update then does
  // nothing.
  if (!parent && transform().parent()) parent = transform().parent();
}

void Tamsor_ParentConstraint::Update() {
  if (!isEnabled || !parent || !targetParent) return;
  const float t = Math::Clamp01(weight);
  // Weight 0.25 between x = 0 and x = 10 gives 2.5; the clamp keeps the result from passing either
  // end.
  transform().SetPosition(parent->position() + (targetParent->position() - parent->position()) * t);
  const Vector3 a = parent->eulerAngles(), b = targetParent->eulerAngles();
  transform().SetRotation(Math::Euler(a + (b - a) * t));
}

void ChildToTransform::Start() {
  if (!targetParent) return;
  // Parent first, then reset: a local position is relative to the current parent, so zeroing it
  // earlier would refer to the old one.
  transform().SetParent(targetParent.get(), maintainOffset);
  if (!maintainOffset) transform().SetLocalPosition({0, 0, 0});
}

// [SECTION] Canvas meshes and the depth texture

void CanvasMesh::Update() {
  if (!CustomMesh || !canvasRenderer) return;
  canvasRenderer->SetMaterial(material);
  canvasRenderer->SetMesh(CustomMesh);
}

void CanvasMesh::OnDisable() {
  if (canvasRenderer) canvasRenderer->Clear();
}

void RenderDepth::Start() {
  Camera* cam = Camera::main();
  if (!cam) {
    LogWarning(Str("RenderDepth on '", gameObject().name(),
                   "': the scene has no main camera to make a depth texture"));
    return;
  }
  cam->depthTextureMode = DepthTextureMode::Depth;
}

// [SECTION] The screen's shape

namespace AspectRatio {

Ratios Classify(int width, int height) {
  // Guards the division and gives a screen without a size the same answer as an unknown shape.
  if (width <= 0 || height <= 0) return Ratios::Undefined;
  const float fraction = static_cast<float>(width) / static_cast<float>(height);
  struct Row {
    float bound;
    Ratios ratio;
  };
  // Upper bounds in rising order; the first one above the fraction wins, so the rows must stay
  // sorted. 1920 x 1080 is 1.778: past 1.433 and 1.7, under 1.878, so Landscape_16_9.
  static constexpr Row landscape[] = {{1.4333334f, Ratios::Landscape_4_3},
                                      {1.7f, Ratios::Landscape_16_10},
                                      {1.8777778f, Ratios::Landscape_16_9},
                                      {2.1555555f, Ratios::Landscape_185_9},
                                      {2.2653332f, Ratios::Landscape_195_9}};
  // Lower bounds in falling order. 1080 x 1920 is 0.5625: not above 0.74 or 0.615, but above
  // 0.5525, so Portrait_16_9.
  static constexpr Row portrait[] = {{0.74f, Ratios::Portrait_4_3},
                                     {0.615f, Ratios::Portrait_16_10},
                                     {0.5525f, Ratios::Portrait_16_9},
                                     {0.4764865f, Ratios::Portrait_185_9},
                                     {0.45182267f, Ratios::Portrait_195_9}};
  // A square screen takes the portrait branch, where 1 is above 0.74 and gives Portrait_4_3.
  if (width > height) {
    for (const Row& r : landscape)
      if (fraction < r.bound) return r.ratio;
  } else {
    for (const Row& r : portrait)
      if (fraction > r.bound) return r.ratio;
  }
  return Ratios::Undefined;
}

namespace {
// Undefined doubles as "not measured yet". Once a class is found, later changes of the screen's
// size are not seen.
Ratios cached = Ratios::Undefined;
float cachedFraction = 0;
}  // namespace

Ratios Ratio() {
  if (cached == Ratios::Undefined) {
    cached = Classify(Screen::width(), Screen::height());
    cachedFraction = Screen::height() > 0 ? static_cast<float>(Screen::width()) /
                                                static_cast<float>(Screen::height())
                                          : 0;
  }
  return cached;
}

float Fraction() {
  // Called for its side effect of filling cachedFraction. A shape outside the tables still gets
  // its true fraction, and is measured again on each call.
  Ratio();
  return cachedFraction;
}

}  // namespace AspectRatio
