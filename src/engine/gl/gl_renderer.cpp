// [SECTION] Shaders
// [SECTION] GPU caches (meshes, textures)
// [SECTION] Drawing a frame
// [SECTION] Screenshots
#include "engine/gl/gl_renderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/log.h"

namespace {

// [SECTION] Shaders

// Shared by the lit and effect shaders: fog by distance from the eye. FogFactor is 1 where
// the surface shows clear and 0 where only the fog colour does.
constexpr const char* kFogFunction = R"(
uniform vec4 uFog;  // mode (0 off, 1 linear, 2 exp, 3 exp2), start, end, density
uniform vec3 uFogColor;
uniform vec3 uEye;
float FogFactor(vec3 world) {
  float d = length(uEye - world);
  float f = 1.0;
  if (uFog.x > 0.5 && uFog.x < 1.5) f = clamp((uFog.z - d) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0);
  else if (uFog.x > 1.5 && uFog.x < 2.5) f = exp(-uFog.w * d);
  else if (uFog.x > 2.5) f = exp(-(uFog.w * d) * (uFog.w * d));
  return f;
}
vec3 ApplyFog(vec3 c, vec3 world) { return mix(uFogColor, c, FogFactor(world)); }
)";

// Shared by the lit shaders: the ambient light by the surface's facing, and the wrapped diffuse
// (the terminator is soft and faces turned away from the sun are not flat black).
constexpr const char* kLightFunctions = R"(
uniform vec3 uSunDir;
uniform vec3 uSky;
uniform vec3 uEquator;
uniform vec3 uGround;
vec3 Ambient(vec3 n) {
  float up = n.y;
  return up >= 0.0 ? mix(uEquator, uSky, up) : mix(uEquator, uGround, -up);
}
float WrappedDiffuse(float ndl) { return clamp((ndl + 0.25) / 1.25, 0.0, 1.0); }
)";

// Shared by the lit shaders: how much of the sun reaches the pixel through the shadow map.
constexpr const char* kShadowFunction = R"(
uniform sampler2DShadow uShadowMap;
uniform int uShadowTaps;
float SunVisibility(vec4 shadowPos, float ndl) {
  vec3 p = shadowPos.xyz / shadowPos.w * 0.5 + 0.5;
  if (p.z > 1.0 || p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return 1.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float bias = 0.0008 + 0.0015 * (1.0 - clamp(ndl, 0.0, 1.0));
  // n x n taps of hardware 2x2 comparisons: 16 give a soft edge about 4 texels wide, 1 a hard one.
  int n = uShadowTaps >= 16 ? 4 : (uShadowTaps >= 4 ? 2 : 1);
  float centre = (float(n) - 1.0) * 0.5;
  float lit = 0.0;
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y)
      lit += texture(uShadowMap, vec3(p.xy + (vec2(x, y) - centre) * texel, p.z - bias));
  return lit / float(n * n);
}
)";

// Shared by the lit vertex stages: a mesh vertex, its placement and its texture's tiling.
constexpr const char* kMeshInputs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uUvST;
)";

// Expects kMeshInputs in front of it. The tiling scales first and then shifts: a u of 0.5 with
// scale 2 and offset 0.25 becomes 1.25. The normal leaves unnormalised, since interpolation would
// change its length anyway and the fragment stage normalises it.
constexpr const char* kLitVertex = R"(
uniform mat4 uShadowVP;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv * uUvST.xy + uUvST.zw;
  vColor = aColor;
  vShadow = uShadowVP * w;
  gl_Position = uViewProj * w;
}
)";

// uSunDir points the way the light travels, hence the minus signs. Wrapped diffuse still lights
// faces slightly turned from the sun (ndl 0 gives 0.2), so step cuts the highlight there
// separately. Full shadow at strength 0.6 leaves 0.4 of the sun, while ambient light is untouched.
// Emission is added after lighting but before fog, so glowing surfaces fade with distance too.
constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uGloss;
uniform int uLit;
uniform int uReceiveShadows;
uniform sampler2D uTex;
uniform int uShadows;
uniform float uShadowStrength;
uniform vec3 uSunColor;
out vec4 oColor;

void main() {
  vec4 base = texture(uTex, vUv) * uColor * vColor;
  vec3 c = base.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    vec3 ambient = Ambient(n);
    float ndl = dot(n, -uSunDir);
    float diffuse = WrappedDiffuse(ndl);
    float visible = 1.0;
    if (uShadows == 1 && uReceiveShadows == 1)
      visible = mix(1.0, SunVisibility(vShadow, ndl), uShadowStrength);
    vec3 v = normalize(uEye - vWorld);
    vec3 h = normalize(v - uSunDir);
    float highlight = pow(max(dot(n, h), 0.0), 48.0) * uGloss * step(0.0, ndl);
    c = base.rgb * (ambient + uSunColor * diffuse * visible) + uSunColor * highlight * visible;
  }
  c += uEmission;
  oColor = vec4(ApplyFog(c, vWorld), base.a);
}
)";

// The same look lit at the vertices, for a software rasteriser: each pixel only mixes its
// texture with the interpolated light and fog, and takes the sun's shadow. No highlights.
// Built twice: with SUN_SHADOWS 0 (no shadow map at all) the light reaches the pixel as one
// colour, so a pixel interpolates 10 values instead of 18.
constexpr const char* kVertexLitVertex = R"(
uniform vec3 uSunColor;
out vec2 vUv;
out vec4 vColor;
out float vFog;
#if SUN_SHADOWS
uniform mat4 uShadowVP;
out vec4 vShadow;
out vec3 vAmbient;
out vec3 vSun;
out float vNdl;
#else
out vec3 vLight;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMat * aNormal);
  float ndl = dot(n, -uSunDir);
#if SUN_SHADOWS
  vNdl = ndl;
  vAmbient = Ambient(n);
  vSun = uSunColor * WrappedDiffuse(ndl);
  vShadow = uShadowVP * w;
#else
  vLight = Ambient(n) + uSunColor * WrappedDiffuse(ndl);
#endif
  vFog = FogFactor(w.xyz);
  vUv = aUv * uUvST.xy + uUvST.zw;
  vColor = aColor;
  gl_Position = uViewProj * w;
}
)";
// Declares uFogColor itself because kFogFunction is joined to the vertex stage only; the factor
// arrives interpolated in vFog. The SUN_SHADOWS value must match the vertex stage's, or the inputs
// here would have no matching outputs.
constexpr const char* kVertexLitFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vFog;
#if SUN_SHADOWS
in vec4 vShadow;
in vec3 vAmbient;
in vec3 vSun;
in float vNdl;
uniform int uShadows;
uniform int uReceiveShadows;
uniform float uShadowStrength;
#else
in vec3 vLight;
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform sampler2D uTex;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
  vec4 base = texture(uTex, vUv) * uColor * vColor;
  vec3 c = base.rgb;
  if (uLit == 1) {
#if SUN_SHADOWS
    float visible = 1.0;
    if (uShadows == 1 && uReceiveShadows == 1)
      visible = mix(1.0, SunVisibility(vShadow, vNdl), uShadowStrength);
    c = base.rgb * (vAmbient + vSun * visible);
#else
    c = base.rgb * vLight;
#endif
  }
  c += uEmission;
  oColor = vec4(mix(uFogColor, c, vFog), base.a);
}
)";

// The caller puts the sun's matrix in uViewProj. Position is the one attribute read, at the same
// location 0 as in kMeshInputs, so the mesh vertex arrays serve this program as well.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";
// The colour goes nowhere, as the shadow framebuffer has no colour buffer; the depth is what the
// pass keeps.
constexpr const char* kShadowFragment = R"(
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// A full-screen triangle on the far plane; the sky colour follows the view ray's height.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEyePos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
out vec4 oColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uEyePos);
  float t = dir.y;
  vec3 c = t >= 0.0 ? mix(uHorizon, uZenith, pow(t, 0.6)) : mix(uHorizon, uBelow, clamp(-t * 4.0, 0.0, 1.0));
  oColor = vec4(c, 1.0);
}
)";

// Positions arrive in world space, so there is no model matrix. The attribute locations differ
// from the mesh layout and match the effects vertex array set up in Init.
constexpr const char* kEffectVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  vWorld = aPos;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
// Particles (uv >= 0) are soft round dots; with the view's depth texture they also fade out
// over the last uSoftRange metres before the surface behind them, so a puff on the road never
// ends in a hard line across it.
constexpr const char* kEffectFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform int uSoft;
uniform sampler2D uDepth;
uniform vec2 uDepthSize;  // the view's pixels
uniform vec2 uClip;       // near, far
uniform float uSoftRange;
out vec4 oColor;
float EyeDistance(float depth) {
  float z = depth * 2.0 - 1.0;
  return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}
void main() {
  float alpha = vColor.a;
  if (vUv.x >= 0.0) {
    alpha *= 1.0 - smoothstep(0.5, 1.0, length(vUv * 2.0 - 1.0));
    if (uSoft == 1) {
      float behind = EyeDistance(texture(uDepth, gl_FragCoord.xy / uDepthSize).r);
      alpha *= clamp((behind - EyeDistance(gl_FragCoord.z)) / uSoftRange, 0.0, 1.0);
    }
  }
  oColor = vec4(ApplyFog(vColor.rgb, vWorld), alpha);
}
)";

// Maps pixels to clip space with the origin at the bottom left: on a 1280 x 720 screen (0, 0)
// becomes (-1, -1) and (640, 360) becomes (0, 0). glScissor uses the same origin, so DrawOverlay
// passes clip rectangles without flipping them.
constexpr const char* k2DVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Commands without a usable bitmap get the white texture from TextureFor, which leaves the plain
// vertex colour.
constexpr const char* k2DFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// Returns 0 on failure, which GL never hands out as a shader name, so the caller can test for it.
// The driver's log goes to the error line under the given label.
GLuint CompileStage(GLenum stage, const std::string& source, const char* label) {
  const GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> log{};
    glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    LogError(Str("Renderer: the ", label, " shader does not compile: ", log.data()));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// A linked vertex and fragment pair with its uniform locations looked up once by name. Use must
// come before setting uniforms, because glUniform calls act on the program in use. Building and
// destroying both need the GL context to be current.
class Program {
 public:
  // Each stage's source is the version header, the shared functions it uses, then its main.
  bool Build(const std::string& vertex, const std::string& fragment, const char* label) {
    // Both stages are compiled before either result is tested, so one run reports the errors of
    // both.
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, label);
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment, label);
    if (!vs || !fs) return false;
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // The linked program no longer needs the shader objects; GL keeps them alive while they are
    // attached and frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
      std::array<char, 2048> log{};
      glGetProgramInfoLog(id_, static_cast<GLsizei>(log.size()), nullptr, log.data());
      LogError(Str("Renderer: the ", label, " shader does not link: ", log.data()));
      return false;
    }
    return true;
  }
  ~Program() {
    if (id_) glDeleteProgram(id_);
  }
  void Use() const { glUseProgram(id_); }
  // A name the program lacks, or that its compiler dropped, is cached as -1, and glUniform ignores
  // that location. DrawItems relies on this: it sets uGloss or uShadowMap without asking which of
  // the three lit programs has them.
  GLint operator[](const char* name) {
    auto it = locations_.find(name);
    if (it == locations_.end())
      it = locations_.emplace(name, glGetUniformLocation(id_, name)).first;
    return it->second;
  }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

// glm stores matrices column by column, as GL expects, so nothing is transposed.
void SetMat4(GLint at, const Matrix4x4& m) {
  glUniformMatrix4fv(at, 1, GL_FALSE, &m[0][0]);
}
void SetVec3(GLint at, const Vector3& v) {
  glUniform3f(at, v.x, v.y, v.z);
}
void SetVec4(GLint at, const Vector4& v) {
  glUniform4f(at, v.x, v.y, v.z, v.w);
}

// [SECTION] GPU caches (meshes, textures)

// Entries not used for this many frames are freed (the CPU object is most likely gone).
constexpr uint64_t kEvictAfterFrames = 600;

// A mesh's copy on the GPU. The version is the one last uploaded, and 0 stands for nothing
// uploaded yet, so this works for meshes whose own version is not 0.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t version = 0;
  GLsizei indexCount = 0;
  uint64_t lastUsed = 0;
};

// A bitmap's copy on the GPU. The owner is weak, so the cache does not keep a bitmap alive and can
// tell when it has gone.
struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  std::weak_ptr<Bitmap> owner;  // an address reused by a new bitmap is not the same texture
  uint64_t lastUsed = 0;
};

// A stream of vertices re-uploaded every draw (effects and 2D overlays).
struct StreamBuffer {
  GLuint vao = 0, vbo = 0, ibo = 0;
};

// Draws a RenderFrame with one OpenGL context, which must be current for every call including the
// destructor. Init has to succeed before anything else is used. Draw works out drawTarget_,
// shadowsNow_ and depthNow_, and the helpers it calls read them, so those helpers mean something
// only inside Draw. GL state is shared between them too: a helper that changes culling, depth
// writes or the active texture unit puts it back.
class GlRendererImpl final : public GlRenderer {
 public:
  bool Init(bool gles);
  ~GlRendererImpl() override;
  void Draw(const RenderFrame& frame) override;
  void SetQuality(const QualitySettings& settings, int msaaCap) override;
  std::vector<uint8_t> ReadPixels(int width, int height) override;

 private:
  // The 3D view's own framebuffer at its size and multisampling; false (and one error line)
  // when the driver refuses it, and the view is then drawn straight to the screen.
  bool EnsureSceneTarget(int width, int height, int samples);
  void FreeSceneTarget();
  void AllocateShadowMap(int size);
  const GpuMesh& MeshFor(const Mesh& mesh);
  GLuint TextureFor(const std::shared_ptr<Bitmap>& bitmap);
  void DrawShadowMap(const CameraPass& pass);
  void DrawSky(const CameraPass& pass, const RenderSettings& settings);
  void DrawItems(const RenderFrame& frame, const CameraPass& pass,
                 const std::vector<DrawItem>& items);
  void DrawEffects(const RenderFrame& frame, const CameraPass& pass);
  void DrawOverlay(const DrawList2D& list, int width, int height);
  // Copies the depth of the view drawn so far into depthTex_; false (and one warning a run)
  // when the view is drawn straight to the screen, whose depth cannot be copied portably.
  bool CaptureDepth(int width, int height);
  void SetFogUniforms(Program& p, const RenderSettings& s, const Vector3& eye);
  void EvictUnused();

  // DrawItems picks one of the first three: lit_ for lighting at each pixel, the other two for
  // lighting at the vertices, with and without the sun's shadows.
  Program lit_, vertexLit_, vertexLitUnshadowed_, shadow_, sky_, effect_, overlay_;
  // Bound for the sky, whose vertices come from gl_VertexID; a core profile refuses to draw with
  // no vertex array bound.
  GLuint emptyVao_ = 0;
  // One white pixel, used where no usable bitmap is given, so the texture multiplies colours by 1.
  GLuint white_ = 0;
  GLuint shadowTex_ = 0, shadowFbo_ = 0;
  // The size asked for, which may be 0 while the texture is 1 x 1; SetQuality compares against it
  // to avoid needless reallocation.
  int shadowSize_ = 0;
  QualitySettings quality_ = SettingsFor(GraphicsQuality::High);
  // The upper limit on samples. It starts at 0, so the view is not multisampled until SetQuality
  // raises it.
  int msaaCap_ = 0;
  // The 3D view's target when it is scaled or multisampled: scene (drawn into), resolve (the
  // multisampled scene averaged, at the same size), then scaled onto the screen.
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
  // Size and sample count of the target that exists. The sample count is -1 when there is none,
  // because 0 is a real setting: scaled but not multisampled.
  int targetWidth_ = 0, targetHeight_ = 0, targetSamples_ = -1;
  // Set after a refusal so that later frames neither retry nor log again; SetQuality clears it.
  bool targetFailed_ = false;
  GLuint drawTarget_ = 0;  // the framebuffer the passes draw into this frame
  bool shadowsNow_ = false;  // the pass being drawn has the sun's shadows
  GLuint depthTex_ = 0, depthFbo_ = 0;  // the camera's depth texture, at the view's size
  int depthWidth_ = 0, depthHeight_ = 0;
  bool depthNow_ = false;  // the pass being drawn has its depth texture
  bool depthWarned_ = false;
  StreamBuffer effects_, overlays_;
  // Keyed by mesh id. References into the map survive insertions and end when EvictUnused erases
  // the entry.
  std::unordered_map<uint32_t, GpuMesh> meshes_;
  // Keyed by address, which a later bitmap may reuse; TextureFor checks the owner to notice that.
  std::unordered_map<const Bitmap*, GpuTexture> textures_;
  // Counts calls to Draw. It stamps cache entries as used and sets the pace of eviction.
  uint64_t frame_ = 0;
};

StreamBuffer MakeStream() {
  StreamBuffer s;
  glGenVertexArrays(1, &s.vao);
  glGenBuffers(1, &s.vbo);
  glGenBuffers(1, &s.ibo);
  return s;
}

// Builds the programs, then the fixed textures, the shadow framebuffer and the two vertex streams.
// It returns false at the first failure; what was made by then is left for the destructor.
bool GlRendererImpl::Init(bool gles) {
  // The #version line must come first in a shader, so the header leads every source and the
  // SUN_SHADOWS switch follows it. GLSL ES gives fragment shaders no default precision for float
  // or sampler2DShadow, so its header states them.
  const std::string header =
      gles ? "#version 300 es\nprecision highp float;\nprecision highp sampler2D;\n"
             "precision highp sampler2DShadow;\n"
           : "#version 330 core\n";
  const std::string fog = header + kFogFunction;
  // The vertex-lit stages open with their variant's switch, then the common header.
  const std::string shadowed = header + "#define SUN_SHADOWS 1\n";
  const std::string unshadowed = header + "#define SUN_SHADOWS 0\n";
  // The order of the pieces matters, since GLSL needs a declaration before its use. The vertex-lit
  // programs take the fog and light functions in the vertex stage, and kLitFragment takes them in
  // the fragment stage.
  if (!lit_.Build(header + kMeshInputs + kLitVertex,
                  fog + kLightFunctions + kShadowFunction + kLitFragment, "lit") ||
      !vertexLit_.Build(shadowed + kMeshInputs + kFogFunction + kLightFunctions + kVertexLitVertex,
                        shadowed + kShadowFunction + kVertexLitFragment, "vertex-lit") ||
      !vertexLitUnshadowed_.Build(
          unshadowed + kMeshInputs + kFogFunction + kLightFunctions + kVertexLitVertex,
          unshadowed + kVertexLitFragment, "vertex-lit, no shadows") ||
      !shadow_.Build(header + kShadowVertex, header + kShadowFragment, "shadow") ||
      !sky_.Build(header + kSkyVertex, header + kSkyFragment, "sky") ||
      !effect_.Build(header + kEffectVertex, fog + kEffectFragment, "effect") ||
      !overlay_.Build(header + k2DVertex, header + k2DFragment, "2D"))
    return false;

  glGenVertexArrays(1, &emptyVao_);
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  // GL's default minifying filter expects mipmaps; without this the texture would count as
  // incomplete and not show white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &shadowTex_);
  // Leaves shadowTex_ bound, and the parameter calls below act on that binding.
  AllocateShadowMap(quality_.shadowMapSize);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes a lookup return the result of a comparison instead of the depth: 1 where the pixel is no
  // farther from the sun than the stored surface. Together with linear filtering, one lookup can
  // blend four such results, the 2x2 comparison SunVisibility counts on.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // The framebuffer has depth alone. Saying that no colour is drawn or read keeps desktop GL from
  // calling it incomplete, and the plural glDrawBuffers exists in GLES as well.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    LogError("Renderer: the shadow map framebuffer is incomplete");
    return false;
  }

  effects_ = MakeStream();
  // The vertex array records the attribute layout and the buffer bound at each pointer call, so
  // drawing later needs only the array bound and new data in the buffer.
  glBindVertexArray(effects_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, effects_.vbo);
  const auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(EffectVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(EffectVertex, color)));

  overlays_ = MakeStream();
  glBindVertexArray(overlays_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, overlays_.vbo);
  // The index buffer binding belongs to the vertex array, so it has to be made while overlays_.vao
  // is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlays_.ibo);
  const auto stride2 = static_cast<GLsizei>(sizeof(Vertex2D));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride2,
                        reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride2,
                        reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride2,
                        reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  // Unbinding keeps later index buffer bindings from changing the overlay's vertex array.
  glBindVertexArray(0);
  return true;
}

// Also runs after a failed Init, when some names are still 0; GL ignores 0 in these delete calls.
GlRendererImpl::~GlRendererImpl() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
  for (StreamBuffer* s : {&effects_, &overlays_}) {
    glDeleteVertexArrays(1, &s->vao);
    glDeleteBuffers(1, &s->vbo);
    glDeleteBuffers(1, &s->ibo);
  }
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &shadowTex_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &depthTex_);
  glDeleteFramebuffers(1, &depthFbo_);
  FreeSceneTarget();
}

// Size 0 (no sun shadows) keeps a 1 x 1 map, so the shadow sampler always has a texture.
void GlRendererImpl::AllocateShadowMap(int size) {
  const int texels = std::max(1, size);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  // Allocates storage without content. The texture name stays the same, so the shadow
  // framebuffer's attachment and the sampling parameters set in Init remain in force after a
  // change of size.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, texels, texels, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  shadowSize_ = size;
}

void GlRendererImpl::SetQuality(const QualitySettings& settings, int msaaCap) {
  quality_ = settings;
  msaaCap_ = std::max(0, msaaCap);
  // New settings may ask for a target the driver accepts, so the next frame that needs one tries
  // again.
  targetFailed_ = false;
  if (settings.shadowMapSize != shadowSize_) AllocateShadowMap(settings.shadowMapSize);
}

// Resetting the names and the recorded size makes repeated calls harmless and forces
// EnsureSceneTarget to build afresh.
void GlRendererImpl::FreeSceneTarget() {
  glDeleteFramebuffers(1, &sceneFbo_);
  glDeleteFramebuffers(1, &resolveFbo_);
  glDeleteRenderbuffers(1, &sceneColor_);
  glDeleteRenderbuffers(1, &sceneDepth_);
  glDeleteRenderbuffers(1, &resolveColor_);
  sceneFbo_ = sceneColor_ = sceneDepth_ = resolveFbo_ = resolveColor_ = 0;
  targetWidth_ = targetHeight_ = 0;
  targetSamples_ = -1;
}

// Reuses the target while size and samples stay the same, and otherwise rebuilds it whole. After a
// refusal it returns false for any size until SetQuality is called.
bool GlRendererImpl::EnsureSceneTarget(int width, int height, int samples) {
  if (targetFailed_) return false;
  if (width == targetWidth_ && height == targetHeight_ && samples == targetSamples_) return true;
  FreeSceneTarget();
  // Gives a renderbuffer its storage at the view's size, multisampled when s is above 0; the
  // attachments of one framebuffer need matching sample counts.
  const auto storage = [&](GLuint& rb, GLenum format, int s) {
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (s > 0)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, width, height);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  };
  glGenFramebuffers(1, &sceneFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  storage(sceneColor_, GL_RGBA8, samples);
  storage(sceneDepth_, GL_DEPTH_COMPONENT24, samples);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Only a multisampled view needs the second framebuffer, and it holds colour alone because depth
  // is not shown on the screen.
  if (complete && samples > 0) {
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    storage(resolveColor_, GL_RGBA8, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              resolveColor_);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    LogError(Str("Renderer: no ", width, " x ", height, " view with ", samples,
                 "x multisampling; the view is drawn at the screen's size without it"));
    // Frees whatever part was built, so a refused target does not hold memory while the view is
    // drawn directly.
    FreeSceneTarget();
    targetFailed_ = true;
    return false;
  }
  targetWidth_ = width;
  targetHeight_ = height;
  targetSamples_ = samples;
  return true;
}

// Uploads the mesh if its version changed since the last upload and marks it as used this frame. A
// change to the vertices or indices reaches the GPU only with a new version. The vertex array is
// bound here only when an upload happens, so callers bind it themselves.
const GpuMesh& GlRendererImpl::MeshFor(const Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.id()];
  g.lastUsed = frame_;
  if (g.version == mesh.version()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // Recorded in the vertex array just bound; the index upload below then finds the right buffer
    // through that array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  } else {
    glBindVertexArray(g.vao);
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  // Writes to whichever index buffer the bound vertex array holds, which is why both branches
  // above bind g.vao first.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  g.indexCount = static_cast<GLsizei>(mesh.indices.size());
  g.version = mesh.version();
  return g;
}

// Returns a texture name for the bitmap and may bind it to the active texture unit on the way, so
// callers select the unit first. The white fallback comes back unbound, so callers bind the result
// in either case.
GLuint GlRendererImpl::TextureFor(const std::shared_ptr<Bitmap>& bitmap) {
  // A bitmap with fewer bytes than its size needs would make glTexImage2D read past the end. A 4 x
  // 2 bitmap needs 32 bytes.
  if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
      bitmap->rgba.size() <
          static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height) * 4)
    return white_;
  GpuTexture& t = textures_[bitmap.get()];
  t.lastUsed = frame_;
  // A different bitmap at a known address keeps the GL texture name but resets the version, so its
  // pixels are uploaded over the old ones.
  if (t.owner.lock() != bitmap) {
    t.owner = bitmap;
    t.version = 0;
  }
  if (!t.id) glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  if (t.version != bitmap->version) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up in their stored order, top row first, so uv (0, 0) is the top-left pixel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap->width, bitmap->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, bitmap->rgba.data());
    // The filter is read at upload time, so changing linearFilter takes effect only when the
    // bitmap's version changes too.
    const GLint filter = bitmap->linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    t.version = bitmap->version;
  }
  return t.id;
}

// erase returns the next entry, so the iterators advance only when nothing is removed. Textures go
// as soon as their bitmap is gone; meshes have no such link and wait for the age limit.
void GlRendererImpl::EvictUnused() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired() || frame_ - it->second.lastUsed > kEvictAfterFrames) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// [SECTION] Drawing a frame

void GlRendererImpl::SetFogUniforms(Program& p, const RenderSettings& s, const Vector3& eye) {
  // The numbers match the thresholds in kFogFunction; a mode that is neither Linear nor
  // Exponential takes the squared exponential.
  const float mode = !s.fog                              ? 0.0f
                     : s.fogMode == FogMode::Linear      ? 1.0f
                     : s.fogMode == FogMode::Exponential ? 2.0f
                                                         : 3.0f;
  // For linear fog from 20 to 100, a surface 60 away gets (100 - 60) / 80 = 0.5, half its own
  // colour and half the fog's.
  SetVec4(p["uFog"], {mode, s.fogStartDistance, s.fogEndDistance, s.fogDensity});
  SetVec3(p["uFogColor"], Vector3(s.fogColor));
  SetVec3(p["uEye"], eye);
}

// Fills the one shadow map with this pass's casters, replacing what an earlier pass left, so it
// must run just before the pass that samples it. It returns to drawTarget_ but leaves the viewport
// at the map's size, and Draw sets that again.
void GlRendererImpl::DrawShadowMap(const CameraPass& pass) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both faces: thin or open meshes still cast; the offset keeps lit faces off their own depth.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  shadow_.Use();
  SetMat4(shadow_["uViewProj"], pass.shadowViewProjection);
  // Fetched once, so the loop does not look the name up for each item.
  const GLint model = shadow_["uModel"];
  for (const DrawItem& item : pass.shadowCasters) {
    const GpuMesh& g = MeshFor(*item.mesh);
    glBindVertexArray(g.vao);
    SetMat4(model, item.model);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
}

// After the opaque items, on the far plane: only the pixels they left uncovered are shaded.
void GlRendererImpl::DrawSky(const CameraPass& pass, const RenderSettings& s) {
  glDisable(GL_CULL_FACE);
  // The sky must not write depth, but the mask has to be restored afterwards because glClear obeys
  // it too.
  glDepthMask(GL_FALSE);
  sky_.Use();
  SetMat4(sky_["uInvViewProj"], glm::inverse(pass.projection * pass.view));
  SetVec3(sky_["uEyePos"], pass.position);
  SetVec3(sky_["uZenith"], Vector3(s.ambientSkyColor));
  // With fog on, the horizon takes the fog's colour, so distant fogged surfaces merge into the sky
  // without an edge.
  SetVec3(sky_["uHorizon"], Vector3(s.fog ? s.fogColor : s.ambientEquatorColor));
  SetVec3(sky_["uBelow"], Vector3(s.ambientGroundColor));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

// Draws a list in the order given, sending material and mesh state only when it changes from the
// item before. Draw calls it twice a pass, for opaque and transparent items, with blending already
// set.
void GlRendererImpl::DrawItems(const RenderFrame& frame, const CameraPass& pass,
                               const std::vector<DrawItem>& items) {
  if (items.empty()) return;
  const RenderSettings& s = frame.settings;
  // The choice can differ between passes of one frame, as shadowsNow_ does; the uniforms are
  // therefore sent again on each call.
  Program& lit = quality_.pixelLighting ? lit_ : shadowsNow_ ? vertexLit_ : vertexLitUnshadowed_;
  lit.Use();
  SetMat4(lit["uViewProj"], pass.projection * pass.view);
  // Bias into 0..1 texture space happens in the shader.
  SetMat4(lit["uShadowVP"], pass.shadowViewProjection);
  SetVec3(lit["uSunDir"], frame.sunDirection);
  // Without a sun the colour is black, which removes both diffuse light and highlight and leaves
  // the ambient part.
  SetVec3(lit["uSunColor"], frame.hasSun ? Vector3(frame.sunColor) : Vector3(0));
  SetVec3(lit["uSky"], Vector3(s.ambientSkyColor) * s.ambientIntensity);
  SetVec3(lit["uEquator"], Vector3(s.ambientEquatorColor) * s.ambientIntensity);
  SetVec3(lit["uGround"], Vector3(s.ambientGroundColor) * s.ambientIntensity);
  SetFogUniforms(lit, s, pass.position);
  glUniform1i(lit["uShadows"], shadowsNow_ ? 1 : 0);
  glUniform1i(lit["uShadowTaps"], quality_.shadowTaps);
  glUniform1f(lit["uShadowStrength"], frame.shadowStrength);
  glUniform1i(lit["uTex"], 0);
  // The shadow map has its own unit even when shadows are off, because GL rejects a draw in which
  // samplers of different types share one.
  glUniform1i(lit["uShadowMap"], 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  // TextureFor and the binding in the loop act on the active unit, so unit 0 must be selected
  // again.
  glActiveTexture(GL_TEXTURE0);

  const GLint model = lit["uModel"], normalMat = lit["uNormalMat"],
              receive = lit["uReceiveShadows"];
  // What the previous item left set. These start empty on each call, since another program or draw
  // may have run in between.
  const Material* bound = nullptr;
  const Mesh* boundMesh = nullptr;
  GLsizei indexCount = 0;
  for (const DrawItem& item : items) {
    if (item.material != bound) {
      const Material& m = *item.material;
      bound = &m;
      // Missing properties fall back to values that change nothing: white, no emission, no gloss.
      SetVec4(lit["uColor"], m.HasProperty("_Color") ? m.GetColor("_Color") : Color(1));
      SetVec3(lit["uEmission"],
              m.HasProperty("_EmissionColor") ? Vector3(m.GetColor("_EmissionColor")) : Vector3(0));
      glUniform1f(lit["uGloss"], m.HasProperty("_Glossiness") ? m.GetFloat("_Glossiness") : 0.0f);
      glUniform1i(lit["uLit"], m.shader == ShaderKind::Unlit ? 0 : 1);
      const Vector2 offset = m.mainTextureOffset(), scale = m.GetTextureScale("_MainTex");
      // Packed as the vertex stages read it, with the scale in xy and the offset in zw.
      SetVec4(lit["uUvST"], {scale.x, scale.y, offset.x, offset.y});
      glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture));
    }
    if (item.mesh != boundMesh) {
      const GpuMesh& g = MeshFor(*item.mesh);
      glBindVertexArray(g.vao);
      boundMesh = item.mesh;
      indexCount = g.indexCount;
    }
    SetMat4(model, item.model);
    // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2, 1, 1)
    // multiplies a normal's x by 0.5. The lit shaders normalise the result, so its length does not
    // matter.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix3fv(normalMat, 1, GL_FALSE, &n[0][0]);
    glUniform1i(receive, item.receiveShadows ? 1 : 0);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
  }
}

// Must run after the opaque items and before the transparent ones, so effects fade against solid
// surfaces. A copy is needed because a shader cannot take the depth from the renderbuffer being
// drawn into.
bool GlRendererImpl::CaptureDepth(int width, int height) {
  if (drawTarget_ == 0) {
    if (!depthWarned_)
      LogWarning(
          "Renderer: a camera's depth texture needs the view drawn off screen; particles "
          "are drawn without their soft edge");
    depthWarned_ = true;
    return false;
  }
  // The recorded size starts at 0 x 0, so the first call always allocates; later calls do so only
  // when the view changes size.
  if (width != depthWidth_ || height != depthHeight_) {
    if (!depthTex_) glGenTextures(1, &depthTex_);
    glBindTexture(GL_TEXTURE_2D, depthTex_);
    // The scene's depth format: a blit copies depth only between equal formats.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!depthFbo_) glGenFramebuffers(1, &depthFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, depthFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTex_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    depthWidth_ = width;
    depthHeight_ = height;
  }
  // Reads and draws use separate bindings for the copy. Depth blits require nearest filtering, and
  // a multisampled source requires equal rectangles, as here. Both bindings then return to
  // drawTarget_ for the rest of the pass.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, drawTarget_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depthFbo_);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
  return true;
}

// Draws the pass's effect triangles in their stored order over everything before them, with the
// blending Draw has enabled.
void GlRendererImpl::DrawEffects(const RenderFrame& frame, const CameraPass& pass) {
  if (pass.effects.empty()) return;
  effect_.Use();
  SetMat4(effect_["uViewProj"], pass.projection * pass.view);
  SetFogUniforms(effect_, frame.settings, pass.position);
  glUniform1i(effect_["uSoft"], depthNow_ ? 1 : 0);
  if (depthNow_) {
    glUniform1i(effect_["uDepth"], 2);
    glUniform2f(effect_["uDepthSize"], static_cast<float>(depthWidth_),
                static_cast<float>(depthHeight_));
    // The shader uses the clip planes to turn stored depth, which is not linear, back into a
    // distance from the eye.
    glUniform2f(effect_["uClip"], pass.camera->nearClipPlane, pass.camera->farClipPlane);
    // A particle 0.3 in front of the surface behind it keeps half its opacity, and at 0.6 or more
    // it keeps it all.
    glUniform1f(effect_["uSoftRange"], 0.6f);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, depthTex_);
    // The other draws expect unit 0 to be active.
    glActiveTexture(GL_TEXTURE0);
  }
  glBindVertexArray(effects_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, effects_.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pass.effects.size() * sizeof(EffectVertex)),
               pass.effects.data(), GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);
  // Effects are still tested against depth but do not write it, so overlapping ones blend instead
  // of cutting each other off.
  glDepthMask(GL_FALSE);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(pass.effects.size()));
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

// Uploads the list's vertices and indices once, then draws one range per command in list order, so
// later commands cover earlier ones. The size given must be the screen's, in the pixels the
// vertices use.
void GlRendererImpl::DrawOverlay(const DrawList2D& list, int width, int height) {
  if (list.commands.empty()) return;
  overlay_.Use();
  glUniform2f(overlay_["uScreen"], static_cast<float>(width), static_cast<float>(height));
  glUniform1i(overlay_["uTex"], 0);
  glBindVertexArray(overlays_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, overlays_.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex2D)),
               list.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlays_.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)), list.indices.data(),
               GL_STREAM_DRAW);
  for (const DrawCommand2D& cmd : list.commands) {
    if (cmd.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // The size is clamped because glScissor raises an error for a negative one and keeps the old
      // rectangle; a size of 0 hides the command entirely.
      glScissor(static_cast<GLint>(cmd.clip.x), static_cast<GLint>(cmd.clip.y),
                static_cast<GLsizei>(std::max(0.0f, cmd.clip.width)),
                static_cast<GLsizei>(std::max(0.0f, cmd.clip.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(cmd.bitmap));
    // With a buffer bound, the last argument is a byte offset: a firstIndex of 6 becomes 24.
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
  }
  // Scissoring also limits glClear and framebuffer blits, so leaving it on would clip the next
  // frame.
  glDisable(GL_SCISSOR_TEST);
}

// Draws the camera passes into the screen or the offscreen target, brings an offscreen view to the
// screen, then draws the overlays at full resolution so scaling does not blur them.
void GlRendererImpl::Draw(const RenderFrame& frame) {
  ++frame_;
  const int samples = std::min(quality_.msaaSamples, msaaCap_);
  const float scale = std::clamp(quality_.resolutionScale, 0.25f, 1.0f);
  // A 1280 x 720 frame at scale 0.75 is drawn at 960 x 540. The scale is held between 0.25 and 1,
  // and a side never falls below one pixel.
  const int viewWidth = std::max(1, static_cast<int>(std::lround(frame.width * scale)));
  const int viewHeight = std::max(1, static_cast<int>(std::lround(frame.height * scale)));
  // The target is asked for only when samples or scaling need it. If it is refused, the passes use
  // the screen's own size below.
  const bool offscreen =
      (samples > 0 || viewWidth != frame.width || viewHeight != frame.height) &&
      EnsureSceneTarget(viewWidth, viewHeight, samples);
  drawTarget_ = offscreen ? sceneFbo_ : 0;
  const int width = offscreen ? viewWidth : frame.width;
  const int height = offscreen ? viewHeight : frame.height;
  glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
  glViewport(0, 0, width, height);
  // With no camera nothing else clears the view, and the last picture would show through.
  if (frame.passCount == 0) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_DEPTH_TEST);
  // Less-or-equal lets the sky pass: it lies at depth 1, the same value a cleared buffer holds.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view matrix mirrors z (our cameras look along +z, GL's along -z), which turns the
  // meshes' counter-clockwise outward faces clockwise on screen.
  glFrontFace(GL_CW);
  // Set once for the frame; the transparent items, effects and overlays share it.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  for (int i = 0; i < frame.passCount; ++i) {
    const CameraPass& pass = frame.passes[static_cast<size_t>(i)];
    // Shadows on a view drawn over another (the lever panel) are a second shadow map a frame.
    const bool overlay = pass.clearFlags == CameraClearFlags::Depth ||
                         pass.clearFlags == CameraClearFlags::Nothing;
    // Passes with the Depth or Nothing clear flags count as overlays, and get shadows only if the
    // quality settings allow it.
    shadowsNow_ = pass.shadows && (quality_.overlayShadows || !overlay);
    if (shadowsNow_) DrawShadowMap(pass);
    // DrawShadowMap may have left the viewport at the shadow map's size.
    glViewport(0, 0, width, height);
    switch (pass.clearFlags) {
      case CameraClearFlags::Skybox:  // the sky is drawn after the opaque items
        // Colour needs no clearing, since the sky fills the pixels the opaque items leave.
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::SolidColor:
        glClearColor(pass.background.x, pass.background.y, pass.background.z, pass.background.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      // Depth stays as well, so this pass can be hidden by what earlier passes drew.
      case CameraClearFlags::Nothing:
        break;
    }
    glDisable(GL_BLEND);
    DrawItems(frame, pass, pass.opaque);
    if (pass.clearFlags == CameraClearFlags::Skybox) DrawSky(pass, frame.settings);
    depthNow_ = pass.depthTexture && CaptureDepth(width, height);
    glEnable(GL_BLEND);
    DrawItems(frame, pass, pass.transparent);
    DrawEffects(frame, pass);
  }

  if (offscreen) {
    GLuint source = sceneFbo_;
    if (samples > 0) {  // a multisampled view is averaged before it can be scaled
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
      // A multisampled blit must not change the size, so averaging and scaling take two steps.
      glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      source = resolveFbo_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Nearest filtering copies the pixels as they are when the widths match; linear filtering
    // smooths the enlargement otherwise.
    glBlitFramebuffer(0, 0, width, height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                      width == frame.width ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  for (int i = 0; i < frame.overlayCount; ++i)
    DrawOverlay(frame.overlays[static_cast<size_t>(i)], frame.width, frame.height);
  glBindVertexArray(0);
  // The check runs every 120 frames, so an entry left unused goes between 601 and 720 frames after
  // its last use. Running it after the drawing keeps the references handed out by MeshFor valid
  // during the frame.
  if (frame_ % 120 == 0) EvictUnused();
}

// [SECTION] Screenshots

std::vector<uint8_t> GlRendererImpl::ReadPixels(int width, int height) {
  // Reads the bound framebuffer, which after Draw is the screen.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL reads bottom row first; images store the top row first.
  const size_t row = static_cast<size_t>(width) * 4;
  // Copies rows in reverse: in a picture 4 rows high, output row 0 comes from row 3 as read.
  std::vector<uint8_t> flipped(pixels.size());
  for (int y = 0; y < height; ++y)
    std::copy_n(&pixels[static_cast<size_t>(height - 1 - y) * row], row,
                &flipped[static_cast<size_t>(y) * row]);
  // Blending leaves odd alpha values on the screen, which would make the saved picture partly
  // transparent.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  return flipped;
}

}  // namespace

// The context must be current. Returns null when Init fails, after the destructor has freed what
// was made.
std::unique_ptr<GlRenderer> GlRenderer::Create(bool gles) {
  auto r = std::make_unique<GlRendererImpl>();
  if (!r->Init(gles)) return nullptr;
  return r;
}

// Expects four bytes a pixel with the top row first, as ReadPixels returns them. Too short a
// buffer is refused before the encoder can read past its end.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    LogError(Str("Screenshot '", path, "': there are no pixels to write"));
    return false;
  }
  // The last argument is the row length in bytes; rows follow each other without padding.
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    LogError(
        Str("Screenshot '", path, "' could not be written (is the folder there and writable?)"));
    return false;
  }
  Log(Str("Screenshot written to ", path, " (", width, " x ", height, ")"));
  return true;
}
