// Bodies drawn between fixed steps: a body moving steadily is drawn moving steadily at 60 frames a
// second and at uneven frames, though physics moves it 50 times a second; what hangs under it
// follows; a teleport is drawn where it lands at once; a sleeping body is drawn where it lies.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics.h"
#include "engine/render.h"
#include "engine/step_motion.h"
#include "support/harness.h"

namespace {
constexpr float kSpeed = 6;  // m/s along x

// The pointers are borrowed from the scene that Build fills, so use a Rig only while its TestGame
// lives.
struct Rig {
  Rigidbody* body = nullptr;
  Transform* badge = nullptr;  // a child 1 m above the body, as a truck's parts hang under it
};

// With gravity off and no other body in the scene, the velocity set at the end carries the truck
// along x alone, which gives the tests a known speed to compare with.
Rig Build(TestGame& game) {
  Rig rig;
  game.Build([&](Scene& s) {
    GameObject* g = s.CreateObject("Truck");
    rig.body = g->AddComponent<Rigidbody>();
    rig.body->set_useGravity(false);
    g->AddComponent<BoxCollider>();
    GameObject* badge = s.CreateObject("Badge", &g->transform());
    badge->transform().SetLocalPosition({0, 1, 0});
    rig.badge = &badge->transform();
  });
  rig.body->set_velocity({kSpeed, 0, 0});
  return rig;
}

// Column 3 of the matrix holds the translation, so this is the x at which the transform is drawn,
// which can differ from position().x between steps.
float DrawnX(TestGame& game, const Transform& t) {
  return StepMotion::Of(game.engine()).DrawnMatrix(t)[3].x;
}

TEST(StepMotion, SteadyMotionIsDrawnSteadilyAtAnyFrameRate) {
  struct Case {
    const char* name;
    std::vector<double> frames;  // repeated
  } cases[] = {
      {"60 frames a second", {1.0 / 60}},
      {"120 frames a second", {1.0 / 120}},
      {"uneven, 35 to 75 a second", {1.0 / 45, 1.0 / 75, 1.0 / 35, 1.0 / 60, 1.0 / 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame game;
    const Rig rig = Build(game);
    game.Step(10);
    double clock = 0;
    float firstDrawn = 0, firstRaw = 0;
    float worstDrawn = 0, worstRaw = 0;
    for (int i = 0; i < 60; ++i) {
      const double dt = c.frames[static_cast<size_t>(i) % c.frames.size()];
      game.engine().Frame(dt);
      clock += dt;
      const float drawn = DrawnX(game, *rig.badge);
      const float raw = rig.badge->position().x;
      if (i == 0) {
        firstDrawn = drawn;
        firstRaw = raw;
        // The first frame only sets the baselines; later frames are measured as distance from it,
        // so a constant lag in drawing does not count as an error.
        continue;
      }
      // Where steady motion would be this long after the first frame.
      const float expected = static_cast<float>(kSpeed * clock - kSpeed * c.frames[0]);
      worstDrawn = std::max(worstDrawn, std::abs(drawn - firstDrawn - expected));
      worstRaw = std::max(worstRaw, std::abs(raw - firstRaw - expected));
      EXPECT_NEAR(DrawnX(game, rig.body->transform()), drawn, 1e-4f) << "the child rides along";
    }
    EXPECT_LT(worstDrawn, 0.01f) << "drawn within a centimetre of steady motion";
    // A 0.02 s step moves the body 0.12 m at once, while a 1/60 s frame should show 0.1 m. This
    // check proves the frame times really expose the jumps that drawing has to hide.
    EXPECT_GT(worstRaw, 0.03f) << "where the steps leave it, it jumps";
  }
}

TEST(StepMotion, TeleportsAndRestAreDrawnWhereTheyAre) {
  TestGame game;
  const Rig rig = Build(game);
  game.Step(10);
  // A frame of 1/70 s covers about 0.71 of a step, so progress changes from frame to frame; the
  // loop stops at a frame that falls well inside a step, or after ten tries.
  for (int i = 0; i < 10 && Time::fixedStepProgress() < 0.3f; ++i) game.engine().Frame(1.0 / 70);
  ASSERT_GT(Time::fixedStepProgress(), 0.3f) << "part way into a step";
  // If the drawn and stepped places already agreed here, the teleport check below would pass
  // without testing anything.
  ASSERT_GT(std::abs(DrawnX(game, *rig.badge) - rig.badge->position().x), 0.01f);

  rig.body->transform().SetPosition({40, 0, 0});
  EXPECT_FLOAT_EQ(DrawnX(game, *rig.badge), 40) << "moved outside a step: drawn where it is";
  game.engine().Frame(1.0 / 70);
  // The truck keeps its 6 m/s after the teleport, and one such frame runs at most one step of 0.12
  // m, hence the 0.2 m tolerance.
  EXPECT_NEAR(DrawnX(game, *rig.badge), rig.badge->position().x, 0.2f)
      << "the step after a teleport never draws it back at the old place";
  EXPECT_GT(DrawnX(game, *rig.badge), 39);

  // Gravity is off, so only clearing the velocity lets the body come to rest and fall asleep.
  rig.body->set_velocity({0, 0, 0});
  game.StepSeconds(3);
  game.engine().Frame(1.0 / 70);
  EXPECT_FLOAT_EQ(DrawnX(game, *rig.badge), rig.badge->position().x) << "at rest";
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
}

TEST(StepMotion, TheRendererDrawsBodiesWhereTheyAreDrawn) {
  TestGame game;
  RenderService* renderer = game.engine().AddService(CreateNullRenderer());
  Rig rig;
  // Only the truck has a mesh, so exactly one opaque item is expected; rig.badge stays null in
  // this test.
  game.Build([&](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 2, -10});
    GameObject* g = s.CreateObject("Truck");
    rig.body = g->AddComponent<Rigidbody>();
    rig.body->set_useGravity(false);
    g->AddComponent<BoxCollider>();
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = Meshes::Box();
  });
  rig.body->set_velocity({kSpeed, 0, 0});
  game.Step(10);
  game.engine().Frame(1.0 / 70);
  const std::vector<DrawItem>& drawn = renderer->lastFrame().passes[0].opaque;
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_FLOAT_EQ(drawn[0].model[3].x, DrawnX(game, rig.body->transform()));
  // Without this, the comparison above would also hold if both values were simply the stepped
  // position.
  EXPECT_GT(std::abs(drawn[0].model[3].x - rig.body->transform().position().x), 0.01f);
}
}  // namespace
