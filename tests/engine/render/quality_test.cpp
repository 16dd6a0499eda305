// Graphics quality: the level chosen for a GL renderer, the levels' settings, particles
// following the level, every level drawing the same scene in the same place on real GL, and the
// player's stored choice.
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <tuple>

#include <gtest/gtest.h>

#include "device/graphics_settings.h"
#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/particles.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/window.h"
#include "support/harness.h"

namespace {

// Follows the quality level from its choice to the pixels on screen. The name and settings checks
// call plain functions, while the particle and stored-choice tests use a null renderer and so need
// no window. Two tests draw through an offscreen window: they add the renderer, build a scene, let
// Shoot step one frame and save it, then read colours at places projected from world positions.
// Comparing those colours between levels, or with known ones, shows what a level may and may not
// change.
TEST(GraphicsQuality, TheRendererNamePicksTheLevel) {
  struct Case {
    const char* renderer;
    GraphicsQuality level;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", GraphicsQuality::Low},
      {"softpipe", GraphicsQuality::Low},
      {"Google SwiftShader", GraphicsQuality::Low},
      {"Microsoft Basic Render Driver", GraphicsQuality::Low},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", GraphicsQuality::Medium},
      {"Mali-G78", GraphicsQuality::Medium},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", GraphicsQuality::High},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", GraphicsQuality::High},
      {"", GraphicsQuality::High},
  };
  // Both the llvmpipe and the radeonsi names contain "LLVM", yet one is Low and the other High, so
  // that word alone can't decide the level.
  for (const Case& c : cases) EXPECT_EQ(QualityForRenderer(c.renderer), c.level) << c.renderer;
}

TEST(GraphicsQuality, LevelsDoLessGoingDownAndParseByName) {
  const QualitySettings& low = SettingsFor(GraphicsQuality::Low);
  const QualitySettings& medium = SettingsFor(GraphicsQuality::Medium);
  const QualitySettings& high = SettingsFor(GraphicsQuality::High);
  // Comparing neighbours is enough to order all three levels. Sample counts, map sizes and taps
  // may tie, but the two scales must strictly grow. The pairs hold pointers, so no settings are
  // copied.
  for (auto [lower, higher] : {std::pair{&low, &medium}, std::pair{&medium, &high}}) {
    EXPECT_LE(lower->msaaSamples, higher->msaaSamples);
    EXPECT_LE(lower->shadowMapSize, higher->shadowMapSize);
    EXPECT_LE(lower->shadowTaps, higher->shadowTaps);
    EXPECT_LT(lower->particleScale, higher->particleScale);
    EXPECT_LT(lower->resolutionScale, higher->resolutionScale);
  }
  // High is the reference at full resolution and full particle counts; with the strict checks
  // above, the lower levels' scales must be below 1.
  EXPECT_EQ(high.resolutionScale, 1);
  EXPECT_EQ(high.particleScale, 1);
  EXPECT_EQ(ParseQuality("LOW"), GraphicsQuality::Low);
  EXPECT_EQ(ParseQuality("medium"), GraphicsQuality::Medium);
  EXPECT_EQ(ParseQuality("High"), GraphicsQuality::High);
  // An unknown name gives no level instead of a default, so the caller can tell a typo from a
  // choice.
  EXPECT_EQ(ParseQuality("ultra"), std::nullopt);
  EXPECT_EQ(ParseQuality(""), std::nullopt);
}

TEST(GraphicsQuality, ParticlesFollowTheLevel) {
  TestGame game;
  RenderService* renderer = game.engine().AddService(CreateNullRenderer());
  ParticleSystem* fx = nullptr;
  game.Build([&](Scene& s) {
    fx = s.CreateObject("Sparks")->AddComponent<ParticleSystem>();
    fx->rateOverTime = 100;
    fx->startLifetime = 10;
    fx->maxParticles = 50;
    fx->bursts = {{.time = 0.05f, .count = 10}};
  });
  // The Low row is the High one times 0.4: 60 becomes 24 and the cap of 50 becomes 20.
  struct Case {
    GraphicsQuality level;
    int afterHalfASecond;  // 100 a second for 0.5 s and a burst of 10, scaled
    int cap;
  } cases[] = {{GraphicsQuality::High, 60, 50}, {GraphicsQuality::Low, 24, 20}};
  for (const Case& c : cases) {
    renderer->SetQuality(c.level);
    // Particles live 10 s and each row runs 2.5 s, so any left from High would still count in the
    // Low row. The restart also lets the burst fire again.
    fx->Stop(true);
    fx->Play();
    game.StepSeconds(0.5);
    SCOPED_TRACE(ToName(c.level));
    // Both rows emit more than their cap within half a second, so min gives 50 and then 20; the
    // margin of 2 allows for frame steps.
    EXPECT_NEAR(fx->particleCount(), std::min(c.afterHalfASecond, c.cap), 2);
    // At 2.5 s no particle has reached its 10 s lifetime and emission has long passed the cap, so
    // the count must be exact.
    game.StepSeconds(2);
    EXPECT_EQ(fx->particleCount(), c.cap);
  }
}

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Takes y from the bottom, as screen points do, while the rows are stored from the top: y = 0
  // reads row height - 1. The point must lie inside the picture, as nothing is clamped.
  glm::ivec3 At(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

// The next frame drawn, read back from its screenshot; empty (with a failure) when none came.
std::optional<Pixels> Shoot(TestGame& game, RenderService& renderer, const char* name) {
  const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
  // Successive levels reuse the same name, so an old picture could pass for a new one if no frame
  // were saved.
  std::filesystem::remove(path);
  // The request is served by the next frame, so it must come before Step.
  renderer.RequestScreenshot(path);
  game.Step();
  Pixels img;
  int channels = 0;
  // The final 4 makes stb return four bytes a pixel whatever the file holds, which the stride in
  // At depends on; channels receives the file's own count.
  uint8_t* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
  EXPECT_NE(data, nullptr) << path;
  if (!data) return std::nullopt;
  // Copied so that the pixels outlive stb's buffer, which is freed next.
  img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
  stbi_image_free(data);
  return img;
}

// Adds a green rectangle from 40 to 100 across to the 2D overlay, giving the test an edge at a
// known pixel without any scene object.
class CornerMark final : public EngineService, public Overlay2DSource {
 public:
  void BuildDrawList(DrawList2D& list) override { list.AddRect({40, 40, 60, 60}, {0, 1, 0, 1}); }
};

TEST(GraphicsQuality, EveryLevelDrawsTheSceneInPlaceWithTheOverlaySharp) {
  // The last argument 0 keeps a driver already set in the environment. It must run before the
  // renderer starts SDL video, which reads the variable then.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  struct Case {
    GraphicsQuality level;
    int msaaCap;
  } cases[] = {{GraphicsQuality::Low, 4},
               {GraphicsQuality::Medium, 4},
               {GraphicsQuality::High, 4},
               {GraphicsQuality::High, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(ToName(c.level), " with up to ", c.msaaCap, "x multisampling"));
    TestGame game;
    RenderService* renderer = game.engine().AddService(
        CreateWindowRenderer({.msaaSamples = c.msaaCap, .quality = c.level}));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->quality(), c.level);
    game.engine().AddService(std::make_unique<CornerMark>());
    game.Build([](Scene& s) {
      // Fog would tint the pure red and blue that the pixel checks expect.
      RenderSettings::Current().fog = false;
      GameObject* cam = s.CreateObject("Main Camera");
      cam->set_tag("MainCamera");
      auto* view = cam->AddComponent<Camera>();
      view->clearFlags = CameraClearFlags::SolidColor;
      view->backgroundColor = {0, 0, 1, 1};
      cam->transform().SetPosition({0, 0, -10});
      GameObject* box = s.CreateObject("Box");
      // Off centre in both axes, so a flipped or shifted picture would put the box somewhere else.
      box->transform().SetPosition({2, 3, 0});
      auto* r = box->AddComponent<MeshRenderer>();
      r->mesh = Meshes::Box();
      // Unlit, because the scene has no light and the check needs the plain material colour.
      r->SetSharedMaterial(std::make_shared<Material>("Red", Color{1, 0, 0, 1}, ShaderKind::Unlit));
    });
    const std::optional<Pixels> shot = Shoot(game, *renderer, "kerbside-quality.png");
    ASSERT_TRUE(shot);
    const Pixels& img = *shot;
    EXPECT_EQ(img.width, Screen::width()) << "the picture has the screen's size at every level";
    const Vector3 box = Camera::main()->WorldToScreenPoint({2, 3, 0});
    const glm::ivec3 red = img.At(static_cast<int>(box.x), static_cast<int>(box.y));
    EXPECT_GT(red.x, 240);
    EXPECT_LT(red.z, 15);
    // The camera looks along the z axis, so this is the box's place turned half round the
    // picture's centre; it must show the blue background.
    const Vector3 mirrored = Camera::main()->WorldToScreenPoint({-2, -3, 0});
    EXPECT_GT(img.At(static_cast<int>(mirrored.x), static_cast<int>(mirrored.y)).z, 240);
    // The overlay is drawn at the screen's own resolution: its edge is sharp at every level.
    EXPECT_EQ(img.At(41, 70), glm::ivec3(0, 255, 0));
    // The rectangle's left edge is at x = 40: 41 lies just inside and 38 just outside. Exact
    // colours on both sides rule out an edge smeared by scaling.
    EXPECT_EQ(img.At(38, 70), glm::ivec3(0, 0, 255));
    EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
  }
}

// Low lights at the vertices, without highlights: on flat matte faces under the sun that is the
// same light as High's per-pixel lighting, and the sun's shadow still falls where it does at High.
// Low draws no shadow map (a software rasteriser's level), yet lights every surface as High.
TEST(GraphicsQuality, LowLightsTheSceneAsHighDoesWithoutTheSunsShadows) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  struct Shot {
    glm::ivec3 lit, shadowed, boxTop;
    bool shadowPass = false;
    size_t casters = 0;
  };
  // Draws the same scene at a given level and returns its sampled colours with the frame's shadow
  // record. Because it returns a value it can't use ASSERT macros, so a failed EXPECT is followed
  // by an empty Shot.
  const auto shoot = [](GraphicsQuality level) {
    TestGame game;
    RenderService* renderer =
        game.engine().AddService(CreateWindowRenderer({.msaaSamples = 0, .quality = level}));
    EXPECT_NE(renderer, nullptr);
    if (!renderer) return Shot{};
    game.Build([](Scene& s) {
      RenderSettings::Current().fog = false;
      GameObject* cam = s.CreateObject("Main Camera");
      cam->set_tag("MainCamera");
      cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
      cam->transform().SetPosition({0, 6, -8});
      cam->transform().LookAt({0, 0, 0});
      GameObject* sun = s.CreateObject("Sun");
      sun->transform().SetRotation(Math::Euler(90, 0, 0));  // straight down
      sun->AddComponent<Light>();
      const auto grey = std::make_shared<Material>("Grey", Color{0.6f, 0.6f, 0.6f, 1});
      GameObject* ground = s.CreateObject("Ground");
      // The ground is a box one unit high, so lowering it by 0.5 puts its top at y = 0, where the
      // two ground samples lie.
      ground->transform().SetPosition({0, -0.5f, 0});
      ground->transform().SetLocalScale({20, 1, 20});
      GameObject* box = s.CreateObject("Box");
      // The box spans y 1.5 to 2.5 with its shadow straight below. The view line to the origin
      // passes z = -0.5 at y = 0.375, under the box, so the camera sees the shadowed ground.
      box->transform().SetPosition({0, 2, 0});
      for (GameObject* g : {ground, box}) {
        auto* r = g->AddComponent<MeshRenderer>();
        r->mesh = Meshes::Box();
        r->SetSharedMaterial(grey);
      }
    });
    const std::optional<Pixels> shot = Shoot(game, *renderer, "kerbside-quality-lit.png");
    if (!shot) return Shot{};
    const Pixels& img = *shot;
    const auto at = [&](Vector3 world) {
      const Vector3 p = Camera::main()->WorldToScreenPoint(world);
      return img.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
    // Describes the frame Shoot just stepped; the scene has one camera, so its pass is the first.
    const CameraPass& pass = renderer->lastFrame().passes[0];
    return Shot{at({4, 0, 2}), at({0, 0, 0}), at({0, 2.5f, 0}), pass.shadows,
                pass.shadowCasters.size()};
  };
  const Shot low = shoot(GraphicsQuality::Low), high = shoot(GraphicsQuality::High);
  // The middle row compares Low's ground under the box with High's open ground, since without a
  // shadow map both should be equally bright.
  for (const auto& [name, a, b] : {std::tuple{"lit ground", low.lit, high.lit},
                                   std::tuple{"unshadowed ground at Low", low.shadowed, high.lit},
                                   std::tuple{"box top", low.boxTop, high.boxTop}}) {
    SCOPED_TRACE(name);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 8);
  }
  EXPECT_GT(high.lit.x, 120) << "the sun lights the ground";
  EXPECT_LT(high.shadowed.x, high.lit.x - 40) << "at High the box's shadow darkens the ground";
  EXPECT_TRUE(high.shadowPass);
  // The ground and the box both count as casters.
  EXPECT_EQ(high.casters, 2u);
  EXPECT_FALSE(low.shadowPass) << "Low draws no shadow map";
  EXPECT_EQ(low.casters, 0u) << "nor gathers casters for one";
}

TEST(GraphicsSettingsStore, TheStoredChoiceOrTheAutomaticLevelIsApplied) {
  TestGame game;
  RenderService* renderer = game.engine().AddService(CreateNullRenderer());
  EXPECT_EQ(GraphicsSettings::Choice(), std::nullopt) << "automatic unless chosen";
  EXPECT_EQ(GraphicsSettings::Apply(), GraphicsQuality::High) << "the null renderer is no GPU";
  // Setting a choice both stores it and applies it at once, with no call to Apply.
  GraphicsSettings::SetChoice(GraphicsQuality::Low);
  EXPECT_EQ(renderer->quality(), GraphicsQuality::Low);
  // The default of -9 tells a missing key from Low, which is stored as 0.
  EXPECT_EQ(Prefs::GetInt(prefkeys::kGraphicsQuality, -9), 0);
  EXPECT_EQ(GraphicsSettings::Apply(GraphicsQuality::Medium), GraphicsQuality::Medium)
      << "a developer flag wins for the run";
  EXPECT_EQ(GraphicsSettings::Choice(), GraphicsQuality::Low) << "and is not stored";
  Prefs::SetInt(prefkeys::kGraphicsQuality, 7);
  // Read twice on purpose: a stored number that matches no level counts as no choice each time,
  // but the warning is logged once.
  EXPECT_EQ(GraphicsSettings::Choice(), std::nullopt);
  EXPECT_EQ(GraphicsSettings::Choice(), std::nullopt);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "no quality level"), 1);
}

}  // namespace
