// Rendering: materials, mesh renderers, the sun, ambient light and fog, line renderers, and the
// renderer service that draws every enabled camera's view and then the 2D overlays.
//
// [SECTION] Material
// [SECTION] Scene components (MeshRenderer, Light, LineRenderer)
// [SECTION] Render settings (ambient, fog)
// [SECTION] RenderWorld: what the renderer draws
// [SECTION] The frame a backend draws
// [SECTION] Graphics quality
// [SECTION] RenderService and its backends
//
// Conventions:
// - Colours are linear RGBA 0..1. The world is seen the way the camera header describes.
// - Components register with the engine's RenderWorld while enabled; the renderer never walks
//   the scene.
// - The renderer culls each camera's renderers by the camera's culling mask and view frustum,
//   sorts opaque draws by material then mesh (fewest state changes), and transparent ones from
//   far to near. The null backend does exactly that work and stops short of GL, so headless runs
//   and tests see the same frames a window would draw.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/draw2d.h"
#include "engine/engine.h"
#include "engine/mesh.h"

class ParticleSystem;

// [SECTION] Material

enum class ShaderKind {
  Lit,          // sun, ambient, shadows, fog
  Unlit,        // colour x texture, fog
  Transparent,  // lit, alpha blended, drawn after the opaque draws from far to near
};

// A surface look: a shader kind, named colour and float properties and a main texture.
// Properties the renderer reads:
//   "_Color"          main colour (multiplies the texture and the vertex colours)
//   "_EmissionColor"  added light, unaffected by the sun and shadows
//   "_Glossiness"     0..1 strength of the sun's highlight
//   "_MainTex"        the texture offset and scale of the main texture (for scrolling)
// Other names are stored for game code and ignored by the renderer. Reading a name that was
// never set gives a warning line and a zero value, the way a missing shader property would.
class Material {
 public:
  explicit Material(std::string name = "Material", Color color = {1, 1, 1, 1},
                    ShaderKind shader = ShaderKind::Lit);
  // A copy with its own id (and properties that no longer follow the original).
  std::shared_ptr<Material> Clone() const;

  const std::string& name() const { return name_; }
  uint32_t id() const { return id_; }
  ShaderKind shader = ShaderKind::Lit;
  std::shared_ptr<Bitmap> mainTexture;

  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  void SetColor(std::string_view name, const Color& c);
  Color GetColor(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(Vector2 offset) { SetTextureOffset("_MainTex", offset); }
  void SetTextureOffset(std::string_view name, Vector2 offset);
  Vector2 GetTextureOffset(std::string_view name) const;  // (0, 0) when never set
  void SetTextureScale(std::string_view name, Vector2 scale);
  Vector2 GetTextureScale(std::string_view name) const;  // (1, 1) when never set

 private:
  template <typename T>
  using Table = std::vector<std::pair<std::string, T>>;
  std::string name_;
  uint32_t id_;
  Table<Color> colors_;
  Table<float> floats_;
  Table<Vector2> offsets_;
  Table<Vector2> scales_;
};

// [SECTION] Scene components (MeshRenderer, Light, LineRenderer)

// Draws a mesh with a material at its object's transform. Without a mesh it draws nothing;
// without a material it draws plain white.
class MeshRenderer : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
  bool castShadows = true;
  bool receiveShadows = true;

  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own material: the shared one is copied on first use, so changing it
  // recolours this renderer only.
  Material& material();

  // The mesh's bounds in world space.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<Material> material_;
  bool ownsMaterial_ = false;
};

// The sun: a directional light shining along its transform's forward. The renderer uses the
// first enabled one; a scene without one has ambient light only.
class Light : public Component {
 public:
  Color color{1, 0.96f, 0.88f, 1};
  float intensity = 1;
  bool shadows = true;
  float shadowStrength = 0.75f;  // 0: no darkening, 1: black shadows (ambient still applies)

  Vector3 direction() const { return transform().forward(); }
  void OnEnable() override;
  void OnDisable() override;
};

// A polyline drawn as a camera-facing strip, unlit, in world space (or in its object's space
// when useWorldSpace is false).
class LineRenderer : public Component {
 public:
  std::vector<Vector3> positions;
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 1};
  bool loop = false;  // join the last point back to the first
  bool useWorldSpace = true;

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Resizes the point list (new points at the origin).
  void SetPositionCount(int count);
  void SetPosition(int index, const Vector3& p);  // an error line for a bad index
  void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
  // The points in world space, with the first repeated at the end when looping.
  std::vector<Vector3> WorldPoints() const;

  void OnEnable() override;
  void OnDisable() override;
};

// [SECTION] Render settings (ambient, fog)

enum class FogMode { Linear, Exponential, ExponentialSquared };

// The scene's light environment. Ambient light blends three colours by the surface's facing:
// sky above, equator at the horizon, ground below.
struct RenderSettings {
  Color ambientSkyColor{0.55f, 0.65f, 0.80f, 1};
  Color ambientEquatorColor{0.45f, 0.47f, 0.50f, 1};
  Color ambientGroundColor{0.25f, 0.23f, 0.20f, 1};
  float ambientIntensity = 1;
  bool fog = true;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.74f, 0.82f, 0.90f, 1};
  float fogStartDistance = 40;  // Linear: world units from the camera
  float fogEndDistance = 160;
  float fogDensity = 0.01f;   // Exponential modes
  float shadowDistance = 60;  // shadows are drawn this far from the camera

  // The running engine's settings.
  static RenderSettings& Current();
};

// [SECTION] RenderWorld: what the renderer draws

// Every enabled camera, renderer and light of the engine, and its render settings. An engine
// service so that it outlives the scene's objects; added on first use.
class RenderWorld : public EngineService {
 public:
  static RenderWorld& Of(Engine& engine);

  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(MeshRenderer* r) { meshRenderers_.push_back(r); }
  void Remove(MeshRenderer* r) { SwapRemove(meshRenderers_, r); }
  void Add(Light* l) { lights_.push_back(l); }
  void Remove(Light* l);
  void Add(LineRenderer* l) { lines_.push_back(l); }
  void Remove(LineRenderer* l) { SwapRemove(lines_, l); }
  void Add(ParticleSystem* p) { particles_.push_back(p); }
  void Remove(ParticleSystem* p) { SwapRemove(particles_, p); }

  // Enabled cameras in increasing depth (ties in enabling order).
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
  const std::vector<LineRenderer*>& lines() const { return lines_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  // The first enabled light, or null.
  Light* sun() const { return lights_.empty() ? nullptr : lights_.front(); }
  RenderSettings& settings() { return settings_; }
  // The graphics quality's share of particles (1 at High).
  float particleScale = 1;
  // The quality's shadow map size, which the sun's view snaps to; 0: the sun casts no shadows.
  int shadowMapSize = 2048;

 private:
  template <typename T>
  static void SwapRemove(std::vector<T*>& list, T* item) {
    for (size_t i = list.size(); i-- > 0;)
      if (list[i] == item) {
        list[i] = list.back();
        list.pop_back();
        return;
      }
  }
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> meshRenderers_;
  std::vector<Light*> lights_;
  std::vector<LineRenderer*> lines_;
  std::vector<ParticleSystem*> particles_;
  RenderSettings settings_;
};

// [SECTION] The frame a backend draws

struct DrawItem {
  uint64_t sortKey;  // opaque: material id, then mesh id; transparent: far to near
  const Mesh* mesh;
  const Material* material;  // never null (a default white material stands in)
  Matrix4x4 model;
  bool castShadows;
  bool receiveShadows;
};

// Camera-facing quads of lines and particles, two triangles each. uv (-1, -1) marks a solid
// vertex; particles carry 0..1 uvs for a soft round dot.
struct EffectVertex {
  Vector3 position;
  Vector2 uv;
  Color color;
};

struct CameraPass {
  const Camera* camera = nullptr;
  Matrix4x4 view{1.0f}, projection{1.0f};
  Vector3 position{0, 0, 0};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color background{0, 0, 0, 1};
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;
  std::vector<EffectVertex> effects;
  // The camera asked for its depth texture and the quality makes one: particles fade where they
  // meet a surface instead of ending in a hard edge.
  bool depthTexture = false;
  // The sun's view around the part of this camera's view within the shadow distance, and the
  // opaque renderers inside it that cast shadows (seen by the camera or not).
  Matrix4x4 shadowViewProjection{1.0f};
  bool shadows = false;
  std::vector<DrawItem> shadowCasters;
};

struct FrameStats {
  int cameras = 0;
  int renderersConsidered = 0;  // summed over cameras
  int drawn = 0;                // draws submitted, summed over cameras
  int culled = 0;               // outside a frustum or the culling mask
  int materialChanges = 0;      // between consecutive opaque draws
  int depthTextures = 0;        // cameras whose depth texture is made this frame
};

struct RenderFrame {
  int width = 0, height = 0;
  std::vector<CameraPass> passes;  // reused across frames; only the first passCount count
  int passCount = 0;
  RenderSettings settings;
  bool hasSun = false;
  Vector3 sunDirection{0, -1, 0};  // the way the light travels
  Color sunColor{0, 0, 0, 1};      // colour x intensity
  bool sunShadows = false;
  float shadowStrength = 0;
  std::vector<DrawList2D> overlays;  // one per Overlay2DSource service, in service order
  int overlayCount = 0;
  FrameStats stats;
};

// Builds the frame of every enabled camera into `frame` (reusing its buffers).
void BuildRenderFrame(RenderWorld& world, int width, int height, RenderFrame& frame);

// [SECTION] Graphics quality

// How much the renderer does per frame, so a machine without a graphics card (Mesa's software
// rasteriser, a virtual machine) still gets a smooth game. The defaults (High) are the full look.
enum class GraphicsQuality { Low = 0, Medium = 1, High = 2 };

struct QualitySettings {
  int msaaSamples;        // multisampling of the 3D view (0: none)
  int shadowMapSize;      // texels along each side of the sun's depth map; 0: no sun shadows
  int shadowTaps;         // comparisons per shaded pixel: 1, 4 or 16 (a softer edge); 0 with no map
  bool pixelLighting;     // lit per pixel, with highlights; else at the vertices, without
  bool overlayShadows;    // cameras drawn over another's view (clearing depth only) get shadows
  float particleScale;    // share of every particle system's emission and cap
  float resolutionScale;  // the 3D view is drawn at this share of the screen's pixels and scaled
                          // up; the 2D overlays always use every pixel
};

const QualitySettings& SettingsFor(GraphicsQuality quality);
const char* ToName(GraphicsQuality quality);  // "Low", "Medium", "High"
// "low", "medium", "high" in any case; none for anything else.
std::optional<GraphicsQuality> ParseQuality(std::string_view text);
// The level that fits the GL renderer's name (GL_RENDERER): software rasterisers (llvmpipe,
// softpipe, SwiftShader, Microsoft's basic renderer) get Low, integrated GPUs Medium, others High.
GraphicsQuality QualityForRenderer(std::string_view rendererName);

// [SECTION] RenderService and its backends

// The renderer: an EngineService that builds a RenderFrame every Render and hands it to its
// backend, then asks every Overlay2DSource service for its 2D draw list.
class RenderService : public EngineService {
 public:
  void Render() final;

  const RenderFrame& lastFrame() const { return frame_; }
  const FrameStats& stats() const { return frame_.stats; }
  // Writes the next frame drawn to a PNG file when it is complete. The null backend draws no
  // pixels and refuses with an error line.
  virtual bool RequestScreenshot(const std::string& path);

  // The quality drawn from the next frame on; particle systems follow it at once.
  void SetQuality(GraphicsQuality quality);
  GraphicsQuality quality() const { return quality_; }
  // The GL renderer's name ("llvmpipe (LLVM 15.0.6, 256 bits)"), or "null".
  virtual std::string rendererName() const { return "null"; }

 protected:
  virtual void ApplyQuality(const QualitySettings& /*settings*/) {}
  // Draws the built frame (nothing for the null backend).
  virtual void Submit(const RenderFrame& frame) = 0;
  virtual bool drawsOverlays() const { return true; }

 private:
  RenderFrame frame_;
  GraphicsQuality quality_ = GraphicsQuality::High;
};

// The running engine's renderer, or null.
RenderService* CurrentRenderer();

struct NullRendererConfig {
  int width = 1080;  // the screen the cameras and UI see, pixels
  int height = 1920;
  float dpi = 96;
};

// The headless renderer: no window, no GL; sets the screen size at creation.
std::unique_ptr<RenderService> CreateNullRenderer(const NullRendererConfig& config = {});
