// Driving as a player sees it: physics and the camera move in 50 Hz steps, yet at 60 frames a
// second and at uneven frames the street scrolls past evenly, the truck holds still on the
// screen and the lever panel never wobbles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "content/content.h"
#include "core/registry.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/step_motion.h"
#include "support/harness.h"
#include "support/levers.h"
#include "support/opening.h"
#include "truck/lever_control.h"
#include "truck/truck.h"

namespace {
// Frame to frame, in m/s: how much a speed seen on the screen changes from one frame to the next.
// Even motion changes by what the truck's acceleration adds in a frame; stepped motion jumps
// between standing still and a step and a half.
struct Jerk {
  float speed = 0;   // the drawn camera's speed at the end
  float camera = 0;  // the largest change of the drawn camera's speed
  float truck = 0;   // the largest change of the drawn truck's speed against the drawn camera
  float raw = 0;     // the largest change of the camera transform's own speed
  float panel = 0;   // the lever panel's largest move in the lever camera's view, m
};

Jerk Drive(const std::vector<double>& frames) {
  TestGame game{{.registerContent = RegisterContent}};
  RenderService* renderer = game.engine().AddService(CreateNullRenderer());
  EXPECT_TRUE(game.Load("Garbage"));
  PlayOpening(game);
  game.Step(2);
  EXPECT_TRUE(M::canInteract);
  LeverPlayer player(game);
  player.Press(LeverControl::kDrive, {0, 400}, 30);  // half a second's push, then held
  game.StepSeconds(3);
  Transform& truck = Truck::instance->transform();
  GameObject* panel = game.scene().Find("Main Camera/LeverPanel");
  EXPECT_NE(panel, nullptr);
  StepMotion& drawn = StepMotion::Of(game.engine());
  Jerk j;
  struct Seen {
    float camera, gap, raw;
  };
  std::vector<Seen> seen;
  Vector3 firstPanel{0};
  for (int i = 0; i < 90; ++i) {
    const double dt = frames[static_cast<size_t>(i) % frames.size()];
    game.engine().Frame(dt);
    const RenderFrame& f = renderer->lastFrame();
    const float cam = f.passes[0].position.x;
    seen.push_back(
        {cam, drawn.DrawnMatrix(truck)[3].x - cam, Camera::main()->transform().position().x});
    if (panel && f.passCount > 1) {
      const Vector3 inView(f.passes[1].view * drawn.DrawnMatrix(panel->transform())[3]);
      if (i == 0) firstPanel = inView;
      j.panel = std::max(j.panel, glm::length(inView - firstPanel));
    }
  }
  player.Release();
  const auto speedOf = [&](size_t i, float Seen::*field) {
    const double dt = frames[i % frames.size()];
    return (seen[i].*field - seen[i - 1].*field) / static_cast<float>(dt);
  };
  for (size_t i = 2; i < seen.size(); ++i) {
    j.camera =
        std::max(j.camera, std::abs(speedOf(i, &Seen::camera) - speedOf(i - 1, &Seen::camera)));
    j.truck = std::max(j.truck, std::abs(speedOf(i, &Seen::gap) - speedOf(i - 1, &Seen::gap)));
    j.raw = std::max(j.raw, std::abs(speedOf(i, &Seen::raw) - speedOf(i - 1, &Seen::raw)));
  }
  j.speed = std::abs(speedOf(seen.size() - 1, &Seen::camera));
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
  return j;
}

TEST(FramePacing, TheStreetScrollsEvenlyAndTheTruckAndLeversHoldStill) {
  struct Case {
    const char* name;
    std::vector<double> frames;
  } cases[] = {
      {"60 frames a second", {1.0 / 60}},
      {"uneven, 40 to 75 a second", {1.0 / 45, 1.0 / 75, 1.0 / 40, 1.0 / 60, 1.0 / 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Jerk j = Drive(c.frames);
    EXPECT_GT(j.speed, 1) << "the truck drives and the camera follows";
    EXPECT_LT(j.camera, 0.1f * j.speed) << "the street scrolls evenly";
    EXPECT_LT(j.truck, 0.1f * j.speed) << "the truck holds its place on the screen";
    EXPECT_LT(j.panel, 1e-3f) << "the levers stay put";
    EXPECT_GT(j.raw, 0.5f * j.speed) << "where the steps leave it, the camera jerks";
  }
}
}  // namespace
