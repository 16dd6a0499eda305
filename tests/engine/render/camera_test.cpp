// Cameras: projections and their inverses for both kinds of camera, on the null renderer's
// screen, and the aspect ratio following the screen.
#include <gtest/gtest.h>

#include "engine/render.h"
#include "support/harness.h"

namespace {
constexpr float kEps = 1e-3f;

void ExpectVecNear(const Vector3& a, const Vector3& b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

struct CameraCase {
  const char* name;
  bool orthographic;
  Vector3 position;
  Vector3 lookAt;
};

class CameraTest : public ::testing::TestWithParam<CameraCase> {
 protected:
  void SetUp() override {
    game_.engine().AddService(CreateNullRenderer({.width = 1080, .height = 1920}));
    const CameraCase& c = GetParam();
    game_.Build([&](Scene& s) {
      GameObject* g = s.CreateObject("Cam");
      cam_ = g->AddComponent<Camera>();
      cam_->orthographic = c.orthographic;
      cam_->orthographicSize = 4;
      cam_->fieldOfView = 55;
      g->transform().SetPosition(c.position);
      g->transform().LookAt(c.lookAt);
    });
  }
  TestGame game_;
  Camera* cam_ = nullptr;
};

// A table of screen points at several depths: screen -> world -> screen returns the point.
TEST_P(CameraTest, ScreenToWorldAndBackRoundTrips) {
  const Vector3 points[] = {{0, 0, 1},         {1080, 1920, 1},  {540, 960, 10},  {100, 1800, 0.5f},
                            {1000, 30, 37.5f}, {540, 960, 0.3f}, {270, 480, 200}, {-50, 2000, 5}};
  for (const Vector3& s : points) {
    const Vector3 back = cam_->WorldToScreenPoint(cam_->ScreenToWorldPoint(s));
    const std::string what = Str("screen point ", s.x, ", ", s.y, ", ", s.z);
    EXPECT_NEAR(back.x, s.x, 0.02f) << what;  // pixels
    EXPECT_NEAR(back.y, s.y, 0.02f) << what;
    EXPECT_NEAR(back.z, s.z, kEps * std::max(1.0f, s.z)) << what;
  }
}

// The world point lies on the ray through the same screen point, at the asked depth.
TEST_P(CameraTest, RaysPassThroughTheirScreenPoints) {
  const Vector2 points[] = {{0, 0}, {1080, 1920}, {540, 960}, {200, 1500}, {900, 100}};
  for (const Vector2& s : points) {
    const Ray ray = cam_->ScreenPointToRay(s);
    EXPECT_NEAR(glm::length(ray.direction), 1, kEps);
    EXPECT_GT(glm::dot(ray.direction, cam_->transform().forward()), 0) << "ray points backwards";
    const Vector3 far = cam_->ScreenToWorldPoint({s, 25});
    const Vector3 fromOrigin = far - ray.origin;
    const float along = glm::dot(fromOrigin, ray.direction);
    ExpectVecNear(ray.GetPoint(along), far, 1e-2f, Str("ray through ", s.x, ", ", s.y));
    const Vector3 back = cam_->WorldToScreenPoint(ray.origin);
    EXPECT_NEAR(back.x, s.x, 0.05f);
    EXPECT_NEAR(back.y, s.y, 0.05f);
    EXPECT_NEAR(back.z, cam_->nearClipPlane, kEps);
  }
}

// The projection matrix agrees with WorldToScreenPoint (the renderer uses the matrices, input
// uses the conversions: they must show the same place).
TEST_P(CameraTest, MatricesAgreeWithTheConversions) {
  const Vector3 worlds[] = {cam_->ScreenToWorldPoint({300, 1200, 12}),
                            cam_->ScreenToWorldPoint({1000, 50, 3})};
  for (const Vector3& w : worlds) {
    const Vector4 clip = cam_->projectionMatrix() * cam_->worldToCameraMatrix() * Vector4(w, 1);
    const Vector3 ndc = Vector3(clip) / clip.w;
    const Vector3 s = cam_->WorldToScreenPoint(w);
    EXPECT_NEAR((ndc.x + 1) * 0.5f * 1080, s.x, 0.05f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f * 1920, s.y, 0.05f);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CameraTest,
    ::testing::Values(CameraCase{"Perspective", false, {8, 9, -14}, {0, 0, 0}},
                      CameraCase{"Orthographic", true, {3, 20, 1}, {3, 0, 1.01f}},
                      CameraCase{"PerspectiveStreet", false, {-8, 6, 0}, {5, 0, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CameraBasics, ScreenRightIsTheCameraRightAndTheCentreIsForward) {
  TestGame game;
  game.engine().AddService(CreateNullRenderer({.width = 800, .height = 600}));
  Camera* cam = nullptr;
  game.Build([&](Scene& s) { cam = s.CreateObject("Cam")->AddComponent<Camera>(); });
  // At the origin looking along +z with +x to the right.
  ExpectVecNear(cam->ScreenToWorldPoint({400, 300, 5}), {0, 0, 5}, kEps, "centre");
  EXPECT_GT(cam->WorldToScreenPoint({1, 0, 5}).x, 400);
  EXPECT_GT(cam->WorldToScreenPoint({0, 1, 5}).y, 300);
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0) << "behind the camera";
  // The top edge at depth d is d * tan(fov / 2) up.
  EXPECT_NEAR(cam->ScreenToWorldPoint({400, 600, 10}).y, 10 * std::tan(30 * Math::Deg2Rad), kEps);
}

TEST(CameraBasics, AspectFollowsTheScreenUnlessFixed) {
  TestGame game;
  game.engine().AddService(CreateNullRenderer({.width = 1080, .height = 1920}));
  Camera* cam = nullptr;
  game.Build([&](Scene& s) { cam = s.CreateObject("Cam")->AddComponent<Camera>(); });
  EXPECT_NEAR(cam->aspect(), 1080.0f / 1920.0f, 1e-6f);
  game.engine().input().SetScreenSize(1920, 1080);
  EXPECT_NEAR(cam->aspect(), 1920.0f / 1080.0f, 1e-6f);
  // A resize keeps the centre and the vertical field of view: the top edge stays put.
  EXPECT_NEAR(cam->ScreenToWorldPoint({960, 1080, 10}).y, 10 * std::tan(30 * Math::Deg2Rad), kEps);
  cam->SetAspect(2);
  EXPECT_EQ(cam->aspect(), 2);
  cam->SetAspect(-1);
  EXPECT_EQ(game.log().Count(LogLevel::Error, "aspect above 0"), 1);
  EXPECT_EQ(cam->aspect(), 2);
  cam->ResetAspect();
  EXPECT_NEAR(cam->aspect(), 1920.0f / 1080.0f, 1e-6f);
}

// The lever input's camera: orthographic, looking straight down, disabled so it never draws,
// and still turning a finger into a world point whose x and z follow the finger.
TEST(CameraBasics, DisabledOrthographicInputCameraConvertsButNeverRenders) {
  TestGame game;
  RenderService* renderer =
      game.engine().AddService(CreateNullRenderer({.width = 1080, .height = 1920}));
  Camera* input = nullptr;
  game.Build([&](Scene& s) {
    GameObject* main = s.CreateObject("Main Camera");
    main->set_tag("MainCamera");
    main->AddComponent<Camera>();
    GameObject* g = s.CreateObject("Input Camera");
    g->transform().SetPosition({0, 10, 0});
    g->transform().SetRotation(Math::Euler(90, 0, 0));
    input = g->AddComponent<Camera>();
    input->orthographic = true;
    input->orthographicSize = 2;
    input->set_enabled(false);
  });
  game.Step();
  EXPECT_EQ(renderer->stats().cameras, 1);
  EXPECT_EQ(Camera::main()->gameObject().name(), "Main Camera");

  const Vector3 a = input->ScreenToWorldPoint({540, 960, 0});
  const Vector3 right = input->ScreenToWorldPoint({640, 960, 0});
  const Vector3 up = input->ScreenToWorldPoint({540, 1060, 0});
  ExpectVecNear(a, {0, 10, 0}, kEps, "centre at depth 0");
  // 1920 px cover 4 world units: 100 px are 0.2083 units, sideways in x and up-screen in z.
  ExpectVecNear(right - a, {4.0f / 1920 * 100, 0, 0}, kEps, "finger to the right");
  ExpectVecNear(up - a, {0, 0, 4.0f / 1920 * 100}, kEps, "finger up the screen");
}
}  // namespace
