// The soft patch under the truck and the claw: shown only at a level without the sun's shadows,
// on the ground layers below its target (not on what stands between), fading and widening with
// height, and hidden when nothing lies below or the target is gone.
#include <gtest/gtest.h>

#include "engine/physics.h"
#include "engine/render.h"
#include "presentation/blob_shadow.h"
#include "support/harness.h"

namespace {
// The two layers differ so that the mask 1u << 9 lets the patch find the ground while the bin on
// layer 10 stays out of it.
constexpr int kGroundLayer = 9, kBinLayer = 10;

struct Rig {
  GameObject* target = nullptr;
  BlobShadow* patch = nullptr;
};

// Ground 40 m long whose top is at y = 0, and a box on another layer standing on it at x = 5.
Rig Build(TestGame& game) {
  Rig rig;
  game.Build([&](Scene& s) {
    GameObject* ground = s.CreateObject("Ground");
    ground->set_layer(kGroundLayer);
    // The box is 1 m high and centred at -0.5, which puts its top at 0. Its 40 m length runs from
    // x = -20 to 20, so a target at x = 30 has nothing below it.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->set_size({40, 1, 10});
    GameObject* bin = s.CreateObject("Bin");
    bin->set_layer(kBinLayer);
    bin->transform().SetPosition({5, 0.5f, 0});
    bin->AddComponent<BoxCollider>();
    rig.target = s.CreateObject("Claw");
    rig.patch = s.CreateObject("ClawBlobShadow")->AddComponent<BlobShadow>();
    rig.patch->target = &rig.target->transform();
    rig.patch->size = {2, 1};
    rig.patch->opacity = 0.5f;
    rig.patch->reach = 6;
    rig.patch->groundMask = 1u << kGroundLayer;
  });
  return rig;
}

float Alpha(const BlobShadow& patch) {
  return patch.GetComponent<MeshRenderer>()->sharedMaterial()->GetColor("_Color").a;
}

// The first two cases must show the patch, and each of the others breaks one condition: no ground
// below, 7 m up against a reach of 6, or a quality level with sun shadows.
TEST(BlobShadow, LiesOnTheGroundUnderItsTargetOnlyWithoutSunShadows) {
  struct Case {
    const char* name;
    GraphicsQuality level;
    Vector3 target;
    bool shown;
  } cases[] = {
      {"Low, just above the road", GraphicsQuality::Low, {-3, 0.2f, 1}, true},
      {"Low, over a bin on another layer", GraphicsQuality::Low, {5, 2.5f, 0}, true},
      {"Low, beyond the ground's end", GraphicsQuality::Low, {30, 1, 0}, false},
      {"Low, higher than its reach", GraphicsQuality::Low, {-3, 7, 0}, false},
      {"Medium, which has the sun's shadows", GraphicsQuality::Medium, {-3, 0.2f, 1}, false},
      {"High", GraphicsQuality::High, {-3, 0.2f, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame game;
    // The null renderer is added and given its quality before the scene is built, so the patch
    // meets the level under test from its first step.
    RenderService* renderer = game.engine().AddService(CreateNullRenderer());
    renderer->SetQuality(c.level);
    const Rig rig = Build(game);
    rig.target->transform().SetPosition(c.target);
    game.Step(2);
    EXPECT_EQ(rig.patch->shown(), c.shown);
    // A hidden patch has no position worth checking, so those cases end here.
    if (!c.shown) continue;
    const Vector3 at = rig.patch->transform().position();
    EXPECT_NEAR(at.x, c.target.x, 1e-3f);
    EXPECT_NEAR(at.z, c.target.z, 1e-3f);
    EXPECT_GT(at.y, 0) << "above the road, so it never fights its depth";
    EXPECT_LT(at.y, 0.1f) << "on the ground, not on the bin between";
    EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
  }
}

TEST(BlobShadow, FadesAndWidensAsItsTargetRisesAndHidesWhenItIsGone) {
  TestGame game;
  RenderService* renderer = game.engine().AddService(CreateNullRenderer());
  renderer->SetQuality(GraphicsQuality::Low);
  const Rig rig = Build(game);
  struct Sample {
    float alpha, width;
  };
  // Moves the target straight up over the ground, runs one step and reads the patch back. A single
  // step must therefore be enough for opacity and width to settle at the new height.
  const auto at = [&](float height) {
    rig.target->transform().SetPosition({0, height, 0});
    game.Step();
    EXPECT_TRUE(rig.patch->shown()) << height;
    return Sample{Alpha(*rig.patch), rig.patch->transform().localScale().x};
  };
  const Sample low = at(0.1f), high = at(4);
  EXPECT_NEAR(low.alpha, 0.5f, 0.02f);
  EXPECT_NEAR(low.width, 2, 0.05f);
  // At 4 m, still inside the reach of 6, opacity must fall below about 0.35 and width must exceed
  // about 2.4.
  EXPECT_LT(high.alpha, low.alpha * 0.7f);
  EXPECT_GT(high.width, low.width * 1.2f);

  renderer->SetQuality(GraphicsQuality::High);
  game.Step();
  EXPECT_FALSE(rig.patch->shown()) << "the sun's shadow takes over at once";
  renderer->SetQuality(GraphicsQuality::Low);
  game.Step();
  EXPECT_TRUE(rig.patch->shown());

  // The patch sits on its own object, so it outlives its target and can still be asked whether it
  // shows. The rig's target pointer must not be used after this.
  Destroy(rig.target);
  game.Step(2);
  EXPECT_FALSE(rig.patch->shown());
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
}
}  // namespace
