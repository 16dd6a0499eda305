/*
 * Stores materials and scene components and turns the enabled ones into a RenderFrame that a
 * backend can draw. Components register raw pointers with the engine's RenderWorld; each Render
 * call walks those lists once per camera, culls, sorts and expands lines and particles into
 * triangles. It then settles which passes keep a depth texture, collects the 2D overlays and
 * submits the result. The frame object is kept between calls so its buffers are reused, which is
 * why counts, not vector sizes, say what is current. The quality level feeds in through
 * RenderWorld and the backend.
 */
#include "engine/render.h"

#include <cctype>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/step_motion.h"

// [SECTION] Material

namespace {
// Atomic, so materials made on different threads still get different ids. BuildPass groups opaque
// draws by these ids.
std::atomic<uint32_t> g_nextMaterialId{1};

// Linear search. The pointer leads into the vector, so a later SetIn that appends an entry can
// invalidate it.
template <typename T>
T* FindIn(std::vector<std::pair<std::string, T>>& table, std::string_view name) {
  for (auto& [key, value] : table)
    if (key == name) return &value;
  return nullptr;
}
template <typename T>
const T* FindIn(const std::vector<std::pair<std::string, T>>& table, std::string_view name) {
  for (const auto& [key, value] : table)
    if (key == name) return &value;
  return nullptr;
}
template <typename T>
void SetIn(std::vector<std::pair<std::string, T>>& table, std::string_view name, const T& value) {
  if (T* existing = FindIn(table, name))
    *existing = value;
  else
    table.emplace_back(std::string(name), value);
}
}  // namespace

Material::Material(std::string name, Color color, ShaderKind kind)
    : shader(kind), name_(std::move(name)), id_(g_nextMaterialId++) {
  // Every material starts with "_Color", so color() finds an entry and gives no warning.
  colors_.emplace_back("_Color", color);
}

std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>(*this);
  // The copy constructor also copies the id. Without a fresh one, the two materials would share a
  // sort key and their draws would interleave. The texture pointer is copied, so both still share
  // one bitmap.
  copy->id_ = g_nextMaterialId++;
  return copy;
}

void Material::SetColor(std::string_view name, const Color& c) {
  SetIn(colors_, name, c);
}
void Material::SetFloat(std::string_view name, float value) {
  SetIn(floats_, name, value);
}
void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
  SetIn(offsets_, name, offset);
}
void Material::SetTextureScale(std::string_view name, Vector2 scale) {
  SetIn(scales_, name, scale);
}

Color Material::GetColor(std::string_view name) const {
  if (const Color* c = FindIn(colors_, name)) return *c;
  LogWarning(Str("Material '", name_, "' has no colour property '", name, "'"));
  return {0, 0, 0, 0};
}

float Material::GetFloat(std::string_view name) const {
  if (const float* f = FindIn(floats_, name)) return *f;
  LogWarning(Str("Material '", name_, "' has no float property '", name, "'"));
  return 0;
}

// Looks at the four property tables only: "_MainTex" counts once an offset or scale was set,
// whether or not mainTexture holds a bitmap.
bool Material::HasProperty(std::string_view name) const {
  return FindIn(colors_, name) || FindIn(floats_, name) || FindIn(offsets_, name) ||
         FindIn(scales_, name);
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
  const Vector2* v = FindIn(offsets_, name);
  return v ? *v : Vector2(0, 0);
}

Vector2 Material::GetTextureScale(std::string_view name) const {
  const Vector2* v = FindIn(scales_, name);
  return v ? *v : Vector2(1, 1);
}

// [SECTION] Scene components

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  // Makes the next material() call clone again, so edits made through this renderer do not reach
  // the newly shared material.
  ownsMaterial_ = false;
}

// The first call replaces material_ with a private clone, or with a new material when there was
// none; later calls return that same object. From then on sharedMaterial() returns the private one
// too.
Material& MeshRenderer::material() {
  if (!ownsMaterial_) {
    material_ = material_ ? material_->Clone()
                          : std::make_shared<Material>(gameObject().name() + " material");
    ownsMaterial_ = true;
  }
  return *material_;
}

Bounds MeshRenderer::bounds() const {
  if (!mesh) return {transform().position(), transform().position()};
  // Uses the transform's own matrix, whereas BuildPass culls with the matrix StepMotion supplies,
  // so the two boxes can differ while a body is drawn between steps.
  return mesh->bounds().Transformed(transform().localToWorldMatrix());
}

// RenderWorld keeps the raw pointer, so each OnEnable here needs its matching OnDisable before the
// component is destroyed.
void MeshRenderer::OnEnable() {
  RenderWorld::Of(scene().engine()).Add(this);
}
void MeshRenderer::OnDisable() {
  RenderWorld::Of(scene().engine()).Remove(this);
}
void Light::OnEnable() {
  RenderWorld::Of(scene().engine()).Add(this);
}
void Light::OnDisable() {
  RenderWorld::Of(scene().engine()).Remove(this);
}
void LineRenderer::OnEnable() {
  RenderWorld::Of(scene().engine()).Add(this);
}
void LineRenderer::OnDisable() {
  RenderWorld::Of(scene().engine()).Remove(this);
}

void LineRenderer::SetPositionCount(int count) {
  // A negative count empties the list instead of turning into a huge size_t. Shrinking drops
  // points from the end.
  positions.resize(static_cast<size_t>(std::max(0, count)), Vector3(0));
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
  // The list does not grow here: an index equal to the count is refused too, so SetPositionCount
  // or SetPositions must come first.
  if (index < 0 || index >= positionCount()) {
    LogError(Str("LineRenderer.SetPosition: index ", index, " is outside 0..", positionCount() - 1,
                 " on '", gameObject().name(), "'"));
    return;
  }
  positions[static_cast<size_t>(index)] = p;
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
  std::vector<Vector3> out;
  // One extra slot for the closing point of a loop.
  out.reserve(positions.size() + 1);
  for (const Vector3& p : positions)
    out.push_back(useWorldSpace ? p : transform().TransformPoint(p));
  // Two points are not closed, since the closing segment would only retrace the first one.
  if (loop && out.size() > 2) out.push_back(out.front());
  return out;
}

// [SECTION] RenderWorld

RenderSettings& RenderSettings::Current() {
  return RenderWorld::Of(Engine::Require()).settings();
}

RenderWorld& RenderWorld::Of(Engine& engine) {
  if (auto* world = engine.GetService<RenderWorld>()) return *world;
  return *engine.AddService(std::make_unique<RenderWorld>());
}

void RenderWorld::Add(Camera* c) {
  // upper_bound puts a camera after those of equal depth: adding depth 1 to 0, 1, 2 lands it
  // between 1 and 2. Depth is read only here, so changing it later does not reorder the list.
  auto at = std::upper_bound(cameras_.begin(), cameras_.end(), c->depth,
                             [](float depth, const Camera* other) { return depth < other->depth; });
  cameras_.insert(at, c);
}

void RenderWorld::Remove(Camera* c) {
  std::erase(cameras_, c);
}
// Order matters: the first enabled light is the sun.
void RenderWorld::Remove(Light* l) {
  std::erase(lights_, l);
}

// [SECTION] Frame building

namespace {
struct Frustum {
  Vector4 planes[6];  // inside where dot(plane.xyz, p) + plane.w >= 0
};

// A point is in view when its clip coordinates satisfy -w <= x, y, z <= w. Each inequality becomes
// one plane: x >= -w is (row 3 + row 0) · p >= 0. The planes are left unnormalised, which is
// enough for Intersects because it only looks at the sign.
Frustum FrustumOf(const Matrix4x4& viewProjection) {
  const Matrix4x4 m = glm::transpose(viewProjection);  // rows of the matrix as columns
  Frustum f;
  f.planes[0] = m[3] + m[0];
  f.planes[1] = m[3] - m[0];
  f.planes[2] = m[3] + m[1];
  f.planes[3] = m[3] - m[1];
  f.planes[4] = m[3] + m[2];
  f.planes[5] = m[3] - m[2];
  return f;
}

bool Intersects(const Frustum& f, const Bounds& b) {
  const Vector3 c = b.center(), e = b.extents();
  for (const Vector4& p : f.planes) {
    // Half the box's extent along the plane normal. With plane x >= 0 and half-width 1, a centre
    // at x = -0.5 gives 0.5 and stays, while -2 gives -1 and is rejected. A box outside near a
    // frustum corner can still pass, which costs a draw but loses nothing visible.
    const float reach = e.x * std::abs(p.x) + e.y * std::abs(p.y) + e.z * std::abs(p.z);
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w + reach < 0) return false;
  }
  return true;
}

const Material& DefaultMaterial() {
  // One static instance, so its address stays valid in the draw items, and all renderers without a
  // material share an id and sort together.
  static const Material material("Default");
  return material;
}

// Fits the sun's orthographic view around the part of the camera's view within the shadow
// distance, snapped to whole texels of the `mapSize` map so shadows do not shimmer as the camera
// moves.
Matrix4x4 FitShadow(const Camera& cam, const Vector3& lightDir, float distance, int mapSize) {
  // The slice is at least one unit deep unless the camera's far plane is nearer. Near 0.3, far
  // 1000 and distance 60 give 60.
  const float farZ = std::min(cam.farClipPlane, std::max(cam.nearClipPlane + 1, distance));
  const float w = static_cast<float>(cam.pixelWidth()), h = static_cast<float>(cam.pixelHeight());
  Vector3 corners[8];
  int n = 0;
  for (float z : {cam.nearClipPlane, farZ})
    for (Vector2 s : {Vector2(0, 0), Vector2(w, 0), Vector2(0, h), Vector2(w, h)})
      corners[n++] = cam.ScreenToWorldPoint({s, z});
  Vector3 center(0);
  for (const Vector3& c : corners) center += c / 8.0f;
  float radius = 0;
  for (const Vector3& c : corners) radius = std::max(radius, glm::length(c - center));
  // A sphere around the corners keeps its size when the camera turns, and rounding up hides small
  // float differences. The texel size thus stays constant, which the snapping below relies on.
  radius = std::ceil(radius);
  // With the light nearly vertical, the usual Y up would be almost parallel to it and lookAt would
  // have no stable sideways axis.
  const Vector3 up = std::abs(lightDir.y) > 0.99f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
  const Matrix4x4 axes = glm::lookAt(Vector3(0), lightDir, up);
  // Snap the centre in light space.
  const float texel = 2 * radius / static_cast<float>(std::max(1, mapSize));
  // The axes are a pure rotation about the world origin, so the texel grid stays fixed in the
  // world while the light direction does. Only x and y are snapped; depth does not affect which
  // texel a point falls in.
  Vector3 ls = Vector3(axes * Vector4(center, 1));
  ls.x = std::floor(ls.x / texel) * texel;
  ls.y = std::floor(ls.y / texel) * texel;
  center = Vector3(glm::inverse(axes) * Vector4(ls, 1));
  // Casters up to 60 m behind the slice (toward the sun) still throw shadows into it.
  constexpr float kCasterReach = 60;
  const Matrix4x4 view = glm::lookAt(center - lightDir * (radius + kCasterReach), center, up);
  // The far plane ends at the far side of the sphere: for radius 42 the eye sits 102 behind the
  // centre and the range is 144, or 102 + 42.
  return glm::ortho(-radius, radius, -radius, radius, 0.0f, 2 * radius + kCasterReach) * view;
}

void AddEffectQuad(std::vector<EffectVertex>& out, const Vector3 corners[4], const Vector2 uvs[4],
                   const Color colors[4]) {
  // The corners must run around the quad's edge, since the two triangles share the diagonal from 0
  // to 2.
  for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({corners[i], uvs[i], colors[i]});
}

// Builds one separate quad per segment, widened at right angles to both the segment and the view.
// Width and colour are blended by point index, not by length: with 5 points, widths 0.1 to 0.3,
// the second point has t = 0.25 and full width 0.15.
void AddLine(std::vector<EffectVertex>& out, const LineRenderer& line, const Vector3& eye,
             const Vector3& viewDir, bool orthographic) {
  const std::vector<Vector3> pts = line.WorldPoints();
  if (pts.size() < 2) return;
  const float segments = static_cast<float>(pts.size() - 1);
  const Vector2 solid[4] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const Vector3 a = pts[i], b = pts[i + 1];
    const Vector3 along = b - a;
    // Orthographic view rays are parallel, so one direction serves every segment; in perspective
    // the direction is taken from the segment's midpoint.
    const Vector3 toEye = orthographic ? -viewDir : eye - (a + b) * 0.5f;
    Vector3 side = glm::cross(along, toEye);
    const float len = glm::length(side);
    // The cross product vanishes for coincident points and for a segment aimed straight at the
    // eye. Skipping it avoids a division by zero.
    if (len < 1e-6f) continue;
    side /= len;
    const float t0 = static_cast<float>(i) / segments, t1 = static_cast<float>(i + 1) / segments;
    const float w0 = 0.5f * (line.startWidth + (line.endWidth - line.startWidth) * t0);
    const float w1 = 0.5f * (line.startWidth + (line.endWidth - line.startWidth) * t1);
    const Color c0 = line.startColor + (line.endColor - line.startColor) * t0;
    const Color c1 = line.startColor + (line.endColor - line.startColor) * t1;
    const Vector3 corners[4] = {a - side * w0, b - side * w1, b + side * w1, a + side * w0};
    const Color colors[4] = {c0, c1, c1, c0};
    AddEffectQuad(out, corners, solid, colors);
  }
}

// Every quad uses the camera's right and up axes, so all of them lie parallel to the screen.
// SizeOf is the full width, hence the half.
void AddParticles(std::vector<EffectVertex>& out, const ParticleSystem& ps, const Vector3& right,
                  const Vector3& up) {
  const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const ParticleSystem::Particle& p : ps.particles()) {
    const float s = 0.5f * ps.SizeOf(p);
    const Vector3 r = right * s, u = up * s;
    const Vector3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                                p.position - r + u};
    const Color c = ps.ColorOf(p);
    const Color colors[4] = {c, c, c, c};
    AddEffectQuad(out, corners, uvs, colors);
  }
}

void BuildPass(RenderWorld& world, StepMotion& drawn, const Camera& cam, const RenderFrame& frame,
               CameraPass& pass, FrameStats& stats) {
  pass.camera = &cam;
  // A camera that follows a body in fixed steps is drawn between its steps as the body is.
  const Matrix4x4 drawnCamera = drawn.DrawnCorrection(cam.transform());
  // The drawn camera is the correction times the camera's own matrix, so the inverse of the
  // correction goes on the right of the view matrix.
  pass.view = cam.worldToCameraMatrix() * glm::inverse(drawnCamera);
  pass.projection = cam.projectionMatrix();
  pass.position = Vector3(drawnCamera * Vector4(cam.transform().position(), 1));
  pass.clearFlags = cam.clearFlags;
  pass.background = cam.backgroundColor;
  pass.depthTexture = cam.depthTextureMode == DepthTextureMode::Depth;
  // Passes are reused across frames: clear() drops the old items but keeps their memory.
  pass.opaque.clear();
  pass.transparent.clear();
  pass.effects.clear();
  pass.shadows = frame.hasSun && frame.sunShadows && world.shadowMapSize > 0;
  if (pass.shadows)
    pass.shadowViewProjection =
        FitShadow(cam, frame.sunDirection, frame.settings.shadowDistance, world.shadowMapSize);

  pass.shadowCasters.clear();
  const Frustum view = FrustumOf(pass.projection * pass.view);
  // Without shadows this matrix is a leftover or the identity, so sunView may be used only behind
  // the pass.shadows test below.
  const Frustum sunView = FrustumOf(pass.shadowViewProjection);
  const Vector3 forward = cam.transform().forward();
  for (MeshRenderer* r : world.meshRenderers()) {
    ++stats.renderersConsidered;
    const Mesh* mesh = r->mesh.get();
    // Such renderers count as considered, but as neither drawn nor culled.
    if (!mesh || mesh->indices.empty()) continue;
    // Layer n is bit n of the mask: layer 3 tests the value 8.
    if (!(cam.cullingMask & (1u << r->gameObject().layer()))) {
      ++stats.culled;
      continue;
    }
    const Matrix4x4 model = drawn.DrawnMatrix(r->transform());
    const Bounds bounds = mesh->bounds().Transformed(model);
    const Material* material = r->sharedMaterial() ? r->sharedMaterial().get() : &DefaultMaterial();
    const bool transparent = material->shader == ShaderKind::Transparent;
    const DrawItem item{0, mesh, material, model, r->castShadows, r->receiveShadows};
    // Tested before the view culling, because an object off screen can still throw its shadow into
    // the picture. Such an item is in shadowCasters and also counted as culled.
    if (pass.shadows && r->castShadows && !transparent && Intersects(sunView, bounds))
      pass.shadowCasters.push_back(item);
    if (!Intersects(view, bounds)) {
      ++stats.culled;
      continue;
    }
    if (transparent) {
      // Far first: larger distances get smaller keys.
      const float distance = std::max(0.0f, glm::dot(bounds.center() - pass.position, forward));
      pass.transparent.push_back(item);
      // Bit patterns of non-negative floats order like the floats themselves, and the complement
      // reverses that: 2.0 (0x40000000) gets a smaller key than 1.0 (0x3F800000). The clamp to 0
      // above matters, as a set sign bit would break the order.
      pass.transparent.back().sortKey = ~static_cast<uint64_t>(std::bit_cast<uint32_t>(distance));
    } else {
      pass.opaque.push_back(item);
      // The material fills the high half, so it outranks the mesh: material 2 with mesh 7 sorts
      // after every mesh of material 1.
      pass.opaque.back().sortKey = (static_cast<uint64_t>(material->id()) << 32) | mesh->id();
    }
  }
  auto byKey = [](const DrawItem& a, const DrawItem& b) { return a.sortKey < b.sortKey; };
  std::sort(pass.opaque.begin(), pass.opaque.end(), byKey);
  std::sort(pass.transparent.begin(), pass.transparent.end(), byKey);
  // Starts at 1, so the first draw does not count as a change.
  for (size_t i = 1; i < pass.opaque.size(); ++i)
    if (pass.opaque[i].material != pass.opaque[i - 1].material) ++stats.materialChanges;
  stats.drawn += static_cast<int>(pass.opaque.size() + pass.transparent.size());

  const Quaternion q = cam.transform().rotation();
  // Lines and particles are filtered by the culling mask only, without a frustum test, and do not
  // enter the drawn or culled counts. They are appended unsorted, lines first.
  for (LineRenderer* line : world.lines())
    if (cam.cullingMask & (1u << line->gameObject().layer()))
      AddLine(pass.effects, *line, pass.position, forward, cam.orthographic);
  for (ParticleSystem* ps : world.particleSystems())
    if (cam.cullingMask & (1u << ps->gameObject().layer()))
      AddParticles(pass.effects, *ps, q * Vector3(1, 0, 0), q * Vector3(0, 1, 0));
}
}  // namespace

void BuildRenderFrame(RenderWorld& world, int width, int height, RenderFrame& frame) {
  frame.width = width;
  frame.height = height;
  frame.settings = world.settings();
  frame.stats = {};
  const Light* sun = world.sun();
  // Without a sun the other sun fields keep the values of an earlier frame, so readers must check
  // hasSun first.
  frame.hasSun = sun != nullptr;
  if (sun) {
    frame.sunDirection = glm::normalize(sun->direction());
    frame.sunColor = sun->color * sun->intensity;
    frame.sunShadows = sun->shadows;
    frame.shadowStrength = Math::Clamp01(sun->shadowStrength);
  }
  frame.passCount = 0;
  StepMotion& drawn = StepMotion::Of(Engine::Require());
  for (const Camera* cam : world.cameras()) {
    // The vector only grows; passes beyond passCount hold old data. Growth happens before the
    // reference is taken, so BuildPass works on an element that does not move.
    if (frame.passes.size() <= static_cast<size_t>(frame.passCount)) frame.passes.emplace_back();
    BuildPass(world, drawn, *cam, frame, frame.passes[static_cast<size_t>(frame.passCount++)],
              frame.stats);
  }
  frame.stats.cameras = frame.passCount;
}

// [SECTION] RenderService

namespace {
// Depth textures cost a copy of the view's depth each frame and soft particles a depth read per
// particle pixel: Low (a software rasteriser's level) makes none. Only perspective views get
// one, where the fade is measured in metres.
void GrantDepthTextures(RenderFrame& frame, GraphicsQuality quality) {
  for (int i = 0; i < frame.passCount; ++i) {
    CameraPass& pass = frame.passes[static_cast<size_t>(i)];
    // Turns the camera's request, as stored by BuildPass, into the final decision. It has to run
    // after BuildRenderFrame, which overwrites the flag and resets the statistics.
    pass.depthTexture =
        pass.depthTexture && quality != GraphicsQuality::Low && !pass.camera->orthographic;
    if (pass.depthTexture) ++frame.stats.depthTextures;
  }
}
}  // namespace

// Submit comes last because the backend reads the passes, the depth decision and the overlays from
// the same frame.
void RenderService::Render() {
  Engine& engine = Engine::Require();
  BuildRenderFrame(RenderWorld::Of(engine), Screen::width(), Screen::height(), frame_);
  GrantDepthTextures(frame_, quality_);
  const std::vector<Overlay2DSource*> sources = engine.GetServices<Overlay2DSource>();
  // Grows only, so the draw lists keep their buffers; overlayCount tells how many belong to this
  // frame.
  if (frame_.overlays.size() < sources.size()) frame_.overlays.resize(sources.size());
  frame_.overlayCount = static_cast<int>(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    // The list still holds the previous frame's contents, so it is emptied before the source fills
    // it.
    frame_.overlays[i].Clear();
    sources[i]->BuildDrawList(frame_.overlays[i]);
  }
  Submit(frame_);
}

// [SECTION] Graphics quality

const QualitySettings& SettingsFor(GraphicsQuality quality) {
  // Low is sized for a software rasteriser on a few cores: a quarter of the pixels shaded, lit at
  // the vertices, no sun shadows and fewer particles. On llvmpipe the shadow map (drawing it, and
  // a lookup in every lit pixel) cost as much as the rest of the 3D view, for shadows that cover
  // about 2% of the street view's pixels.
  static const QualitySettings low{.msaaSamples = 0,
                                   .shadowMapSize = 0,
                                   .shadowTaps = 0,
                                   .pixelLighting = false,
                                   .overlayShadows = false,
                                   .particleScale = 0.4f,
                                   .resolutionScale = 0.5f};
  // The scale applies per side, so 0.75 shades about 56% of the screen's pixels.
  static const QualitySettings medium{.msaaSamples = 2,
                                      .shadowMapSize = 1024,
                                      .shadowTaps = 4,
                                      .pixelLighting = true,
                                      .overlayShadows = true,
                                      .particleScale = 0.7f,
                                      .resolutionScale = 0.75f};
  static const QualitySettings high{.msaaSamples = 4,
                                    .shadowMapSize = 2048,
                                    .shadowTaps = 16,
                                    .pixelLighting = true,
                                    .overlayShadows = true,
                                    .particleScale = 1,
                                    .resolutionScale = 1};
  switch (quality) {
    case GraphicsQuality::Low:
      return low;
    case GraphicsQuality::Medium:
      return medium;
    case GraphicsQuality::High:
      return high;
  }
  // Reached only by a value outside the enum, such as a cast integer.
  return high;
}

// ParseQuality compares against these names, so renaming one also changes the text it accepts.
const char* ToName(GraphicsQuality quality) {
  switch (quality) {
    case GraphicsQuality::Low:
      return "Low";
    case GraphicsQuality::Medium:
      return "Medium";
    case GraphicsQuality::High:
      return "High";
  }
  return "High";
}

std::optional<GraphicsQuality> ParseQuality(std::string_view text) {
  std::string lower(text);
  // tolower is undefined for negative values other than EOF, so a char that may be signed is made
  // unsigned first.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (GraphicsQuality q : {GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High}) {
    std::string name = ToName(q);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The whole text must match: "MEDIUM" is accepted, while "med", " high" and empty text are
    // not.
    if (lower == name) return q;
  }
  return std::nullopt;
}

GraphicsQuality QualityForRenderer(std::string_view rendererName) {
  std::string name(rendererName);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
  // Software names are tested first, so one that also contains a vendor word below still gets Low.
  // Matching is by substring in lower case: "llvmpipe (LLVM 15.0.6, 256 bits)" gives Low, and an
  // empty name falls through to High.
  if (has("llvmpipe") || has("softpipe") || has("swiftshader") || has("software") ||
      has("basic render"))
    return GraphicsQuality::Low;
  if (has("intel") || has("mali") || has("adreno") || has("powervr") || has("videocore"))
    return GraphicsQuality::Medium;
  return GraphicsQuality::High;
}

// Sends one set of settings both to RenderWorld, where FitShadow reads the map size, and to the
// backend, so the two agree on the texel grid. Without a running engine, only the stored level and
// the backend change.
void RenderService::SetQuality(GraphicsQuality quality) {
  quality_ = quality;
  const QualitySettings& settings = SettingsFor(quality);
  if (Engine* engine = Engine::Current()) {
    RenderWorld& world = RenderWorld::Of(*engine);
    world.particleScale = settings.particleScale;
    world.shadowMapSize = settings.shadowMapSize;
  }
  ApplyQuality(settings);
}

// Null covers both cases, no running engine and an engine without a render service, so callers
// need a single check.
RenderService* CurrentRenderer() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetService<RenderService>() : nullptr;
}

// Serves backends that do not override it; false tells the caller to expect no image.
bool RenderService::RequestScreenshot(const std::string& path) {
  LogError(Str("Screenshot '", path,
               "' needs the real renderer; the headless renderer draws no pixels"));
  return false;
}
