// The one test that draws real pixels: a window renderer on SDL's offscreen video driver (a GL
// context on Mesa, no display server), a known scene, and pixels read back from the PNG.
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "content/content.h"
#include "content/prefabs/placeholder_street.h"
#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/window.h"
#include "support/harness.h"
#include "support/opening.h"

namespace {
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // (x, y) in screen pixels: origin bottom-left, as the engine draws.
  glm::ivec3 At(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

Image LoadPng(const std::string& path) {
  Image img;
  int channels = 0;
  uint8_t* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
  if (data) {
    img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
  }
  return img;
}

// A green square in the 2D overlay, 40 px from the bottom-left corner.
class CornerMark final : public EngineService, public Overlay2DSource {
 public:
  void BuildDrawList(DrawList2D& list) override { list.AddRect({40, 40, 60, 60}, {0, 1, 0, 1}); }
};

void ExpectNear(glm::ivec3 got, glm::ivec3 want, int tolerance, const char* what) {
  EXPECT_LE(std::abs(got.x - want.x), tolerance) << what;
  EXPECT_LE(std::abs(got.y - want.y), tolerance) << what;
  EXPECT_LE(std::abs(got.z - want.z), tolerance) << what;
}

class GlPixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    renderer_ = game_.engine().AddService(CreateWindowRenderer({.msaaSamples = 0}));
    ASSERT_NE(renderer_, nullptr) << "no GL window on the offscreen driver";
  }
  std::string Shoot(const std::string& name) {
    const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
    std::filesystem::remove(path);
    renderer_->RequestScreenshot(path);
    game_.Step();
    return path;
  }
  TestGame game_;
  RenderService* renderer_ = nullptr;
};

TEST_F(GlPixelTest, UnlitBoxClearColourAndOverlayLandWhereTheCameraSaysTheyShould) {
  game_.engine().AddService(std::make_unique<CornerMark>());
  game_.Build([](Scene& s) {
    RenderSettings::Current().fog = false;
    GameObject* cam = s.CreateObject("Main Camera");
    cam->set_tag("MainCamera");
    auto* c = cam->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = {0, 0, 1, 1};
    cam->transform().SetPosition({0, 0, -10});
    // A red box off to the right and up: a mirrored or flipped image puts it elsewhere.
    GameObject* box = s.CreateObject("Box");
    box->transform().SetPosition({2, 3, 0});
    auto* r = box->AddComponent<MeshRenderer>();
    r->mesh = Meshes::Box();
    r->SetSharedMaterial(std::make_shared<Material>("Red", Color{1, 0, 0, 1}, ShaderKind::Unlit));
  });
  const Image img = LoadPng(Shoot("kerbside-pixel-test.png"));
  ASSERT_EQ(img.width, Screen::width());
  ASSERT_EQ(img.height, Screen::height());

  const Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  const Vector3 boxOnScreen = cam->WorldToScreenPoint({2, 3, 0});
  ExpectNear(img.At(static_cast<int>(boxOnScreen.x), static_cast<int>(boxOnScreen.y)), {255, 0, 0},
             2, "box");
  // The same distance to the left and down shows the background.
  const Vector3 mirrored = cam->WorldToScreenPoint({-2, -3, 0});
  ExpectNear(img.At(static_cast<int>(mirrored.x), static_cast<int>(mirrored.y)), {0, 0, 255}, 2,
             "mirror image");
  ExpectNear(img.At(70, 70), {0, 255, 0}, 2, "overlay square");
  ExpectNear(img.At(img.width - 70, img.height - 70), {0, 0, 255}, 2, "top-right corner");
}

TEST_F(GlPixelTest, PlaceholderStreetIsLitShadowedAndHasASky) {
  game_.Build([](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<Camera>()->fieldOfView = 50;
    cam->transform().SetPosition({8, 9, -14});
    cam->transform().LookAt({0, 0, 0});
    AddPlaceholderStreet(s);
  });
  const Image img = LoadPng(Shoot("kerbside-placeholder-street.png"));
  ASSERT_GT(img.width, 0);
  const Camera* cam = Camera::main();
  // The sky: bluish, brighter than the road.
  const glm::ivec3 sky = img.At(img.width / 2, img.height - 5);
  EXPECT_GT(sky.z, sky.x);
  const Vector3 roadAt = cam->WorldToScreenPoint({0, 0.1f, -2});
  const glm::ivec3 road = img.At(static_cast<int>(roadAt.x), static_cast<int>(roadAt.y));
  EXPECT_LT(road.x + road.y + road.z, sky.x + sky.y + sky.z);
  // The bottom-left corner looks at the grass before the near pavement: green-dominant.
  const Ray ray = cam->ScreenPointToRay(Vector2(20, 20));
  const Vector3 ground = ray.GetPoint(-ray.origin.y / ray.direction.y);
  ASSERT_LT(ground.z, -7) << "the corner should see the grass";
  const glm::ivec3 grass = img.At(20, 20);
  EXPECT_GT(grass.y, grass.x);
  EXPECT_GT(grass.y, grass.z);
  EXPECT_EQ(game_.log().Count(LogLevel::Error, ""), 0);
}
// A puff just in front of a wall: with the camera's depth texture (High) it fades out toward the
// wall instead of showing its full white; at Low no depth texture is made and it stays solid.
TEST(GlSoftParticles, ThePuffFadesWhereItMeetsAWallOnlyWithTheDepthTexture) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  TestGame game;
  RenderService* renderer = game.engine().AddService(CreateWindowRenderer({.msaaSamples = 4}));
  ASSERT_NE(renderer, nullptr) << "no GL window on the offscreen driver";
  game.Build([](Scene& s) {
    RenderSettings::Current().fog = false;
    GameObject* cam = s.CreateObject("Main Camera");
    cam->set_tag("MainCamera");
    auto* c = cam->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = {0, 0, 0, 1};
    c->depthTextureMode = DepthTextureMode::Depth;
    cam->transform().SetPosition({0, 0, -10});
    GameObject* wall = s.CreateObject("Wall");
    wall->transform().SetPosition({0, 0, 0.1f});  // its face at z = 0
    auto* r = wall->AddComponent<MeshRenderer>();
    r->mesh = Meshes::Box({20, 20, 0.2f});
    r->SetSharedMaterial(std::make_shared<Material>("Blue", Color{0, 0, 1, 1}, ShaderKind::Unlit));
    GameObject* puff = s.CreateObject("Puff");
    puff->transform().SetPosition({0, 0, -0.2f});  // a third of the fade range off the wall
    auto* ps = puff->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeed = 0;
    ps->startSize = 3;
    ps->startLifetime = 1000;
    ps->endColor = ps->startColor;
    ps->shapeRadius = 0;
    ps->Emit(1);
  });
  const auto centreRed = [&](GraphicsQuality quality, const char* name) {
    renderer->SetQuality(quality);
    const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
    std::filesystem::remove(path);
    renderer->RequestScreenshot(path);
    game.Step();
    const Image img = LoadPng(path);
    return img.width > 0 ? img.At(img.width / 2, img.height / 2).x : -1;
  };
  const int soft = centreRed(GraphicsQuality::High, "kerbside-soft-high.png");
  const int hard = centreRed(GraphicsQuality::Low, "kerbside-soft-low.png");
  EXPECT_GT(hard, 240) << "without a depth texture the puff's centre is white";
  EXPECT_GT(soft, 50) << "the puff is still there";
  EXPECT_LT(soft, 130) << "a third of the way through its fade";
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "depth texture"), 0);
}

// Rubbish flung at the lens must never hide a lever: the panel is drawn over the street. A
// board a metre in front of the camera, nearer than the panel, stands for the rubbish.
TEST(GlLeverPanel, AnObjectBetweenTheCameraAndTheLeversNeverCoversThem) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  TestGame game({.registerContent = RegisterContent});
  RenderService* renderer = game.engine().AddService(CreateWindowRenderer({.msaaSamples = 0}));
  ASSERT_NE(renderer, nullptr) << "no GL window on the offscreen driver";
  ASSERT_TRUE(game.Load("Garbage"));
  PlayOpening(game);
  game.Step(2);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  GameObject* board = game.scene().CreateObject("Board", &cam->transform());
  board->transform().SetLocalPosition({0, 0, 1});
  auto* r = board->AddComponent<MeshRenderer>();
  r->mesh = Meshes::Box({4, 4, 0.01f});
  r->SetSharedMaterial(std::make_shared<Material>("Blue", Color{0, 0, 1, 1}, ShaderKind::Unlit));
  const std::string path = (std::filesystem::path(::testing::TempDir()) / "kerbside-levers.png").string();
  std::filesystem::remove(path);
  renderer->RequestScreenshot(path);
  game.Step();
  const Image img = LoadPng(path);
  ASSERT_GT(img.width, 0);

  // The board covers the street: the middle of the view is its blue.
  ExpectNear(img.At(img.width / 2, img.height / 2), {0, 0, 255}, 2, "the board over the street");
  // Each knob shows its own colour through it.
  for (const char* lever : {"LeverDrive", "LeverArm", "LeverClaw"}) {
    SCOPED_TRACE(lever);
    GameObject* handle = game.scene().Find(std::string("Main Camera/LeverPanel/") + lever + "/Handle");
    ASSERT_NE(handle, nullptr);
    const Vector3 at = cam->WorldToScreenPoint(handle->transform().TransformPoint({0, 0, 0.05f}));
    const glm::ivec3 knob = img.At(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(knob.x + knob.y, 2 * knob.z) << "a green, yellow or red knob, not the blue board: "
                                           << knob.x << ", " << knob.y << ", " << knob.z;
  }
}

}  // namespace
