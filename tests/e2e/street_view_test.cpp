// What a new player sees at the start of the street: the play camera's set-up view (the whole
// truck, a bin at the claw, the arm's swing, the stickers), and the first bins of the tutorial
// coming every few seconds of driving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "content/content.h"
#include "content/prefabs/truck.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "street/bin.h"
#include "street/sticker_manager.h"
#include "street_e2e.h"
#include "support/harness.h"
#include "support/opening.h"
#include "support/levers.h"
#include "truck/claw_joints.h"
#include "truck/lever_control.h"
#include "truck/truck.h"
#include "truck/truck_run.h"

namespace {

// Full drive, as the truck's definition has it: about 4 m/s.
constexpr float kFullDriveSpeed = 4;

// The eight corners of every drawn part under `root` (active renderers only), in world space.
std::vector<Vector3> DrawnCorners(const Transform& root) {
  std::vector<Vector3> out;
  for (const MeshRenderer* r : root.gameObject().GetComponentsInChildren<MeshRenderer>()) {
    if (!r->mesh || !r->gameObject().activeInHierarchy()) continue;
    const Bounds b = r->mesh->bounds().Transformed(r->transform().localToWorldMatrix());
    for (int i = 0; i < 8; ++i)
      out.push_back({i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                     i & 4 ? b.max.z : b.min.z});
  }
  return out;
}

class PlayView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Load("Garbage"));
    PlayOpening(game);
    game.Step(2);
    truck = Truck::instance.get();
    control = truck_run::Levers();
    cam = Camera::main();
    ASSERT_TRUE(truck && control && cam && M::canInteract);
  }
  // Where a world point shows, 0..1 across and up the view.
  Vector3 Seen(const Vector3& world) const { return cam->WorldToViewportPoint(world); }
  // The top of the lever panel on screen: the world must show above it.
  float PanelTop() const {
    float top = 0;
    GameObject* panel = game.scene().Find("Main Camera/LeverPanel");
    for (const Vector3& p : DrawnCorners(panel->transform())) top = std::max(top, Seen(p).y);
    return top;
  }
  void SetArm(bool raised) {
    LeverPlayer(game).Drag(LeverControl::kArm, {0, raised ? 500.0f : -500.0f}, 2, raised ? 120 : 8);
  }
  // The share of the points a straight sight line from the camera reaches without passing
  // through the truck.
  float ShareInSight(const std::vector<Vector3>& points) const {
    const Vector3 eye = cam->transform().position();
    const uint32_t truckLayer = LayerMask::GetMask({"Truck"});
    int seen = 0;
    for (const Vector3& p : points) {
      RaycastHit hit;
      const float distance = glm::length(p - eye);
      seen += !Physics::Raycast(eye, (p - eye) / distance, &hit, distance - 0.05f, truckLayer,
                                QueryTriggerInteraction::Ignore);
    }
    return static_cast<float>(seen) / static_cast<float>(points.size());
  }

  mutable TestGame game{{.registerContent = RegisterContent}};
  Truck* truck = nullptr;
  LeverControl* control = nullptr;
  Camera* cam = nullptr;
};

TEST_F(PlayView, TheWholeTruckAndTheBinAtTheClawShowAboveTheLeversWithTheArmDownOrUp) {
  Bin* bin = street_e2e::PlaceLiftableBin(game, street_e2e::KerbUnderTheLoweredClaw(), 0);
  game.StepSeconds(1.5);
  const float panelTop = PanelTop();
  float clawAcross[2] = {0, 0};
  for (bool raised : {false, true}) {
    SCOPED_TRACE(raised ? "arm raised" : "arm lowered");
    SetArm(raised);
    for (const Vector3& p : DrawnCorners(truck->transform())) {
      const Vector3 v = Seen(p);
      EXPECT_GT(v.z, 0) << "in front of the camera";
      EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y < 1) << "inside the view: " << v.x << ", " << v.y;
      EXPECT_GT(v.y, panelTop) << "above the lever panel " << v.y << " " << panelTop;
    }
    clawAcross[raised] = Seen(truck->arm->ClawTransform->position()).x;
  }
  // Lowered at the kerb and raised over the hopper, the claw stands apart across the screen: the
  // swing is not seen edge on, as a vertical bar either way.
  EXPECT_GT(std::abs(clawAcross[1] - clawAcross[0]), 0.12f);

  // The bin left at the kerb (the claw stayed open): its lid and road-side face in plain sight
  // over the hopper, not a sliver above it.
  SetArm(false);
  const Transform& b = bin->transform();
  std::vector<Vector3> points;
  for (float x : {-0.25f, 0.0f, 0.25f})
    for (float y : {0.3f, 0.6f, 0.93f}) points.push_back(b.TransformPoint({x, y, -0.36f}));
  for (float z : {-0.25f, 0.0f, 0.25f}) points.push_back(b.TransformPoint({0, 0.98f, z}));
  const float share = ShareInSight(points);
  std::printf("[ figures  ] %.0f%% of the bin at the claw in sight from the play camera\n",
              100 * share);
  EXPECT_GE(share, 0.8f);
  for (const Vector3& p : points) EXPECT_GT(Seen(p).y, panelTop);
}

TEST_F(PlayView, TheStickersFaceTheCameraInsideTheView) {
  // The chosen body's; the others went at the truck's setup.
  const auto managers = game.scene().FindObjectsOfType<StickerManager>();
  ASSERT_EQ(managers.size(), 1u);
  StickerManager* stickers = managers[0];
  stickers->Setup();
  ASSERT_FALSE(stickers->stickers.empty());
  const Vector3 eye = cam->transform().position();
  for (const Ref<GameObject>& sticker : stickers->stickers) {
    const Transform& t = sticker->transform();
    const Vector3 v = Seen(t.position());
    EXPECT_TRUE(v.x > 0.05f && v.x < 0.95f && v.y > PanelTop() && v.y < 0.95f) << sticker->name();
    // The picture faces its local -z: seen face on enough to read, not at a grazing angle.
    const Vector3 facing = t.rotation() * Vector3(0, 0, -1);
    EXPECT_GT(glm::dot(facing, glm::normalize(eye - t.position())), 0.5f) << sticker->name();
  }
}

// Seeds change which bins the later blocks get, never the tutorial's start.
class TutorialStart : public ::testing::TestWithParam<uint64_t> {};

TEST_P(TutorialStart, TheFirstBinsComeEveryFewSecondsOfDriving) {
  TestGame game({.seed = GetParam(), .registerContent = RegisterContent});
  ASSERT_TRUE(game.Load("Garbage"));
  PlayOpening(game);
  game.Step(2);
  ASSERT_TRUE(M::conG && M::conG->tutorial) << "a fresh save starts the tutorial";
  const float startX = Truck::instance->arm->ClawTransform->position().x;
  std::vector<float> ahead;  // metres of driving to each bin, forward is -x
  for (const Ref<Bin>& bin : M::conG->bins) {
    ASSERT_TRUE(bin);
    EXPECT_TRUE(Bin::LiftableAt(bin->binType, 0, false)) << "the tutorial's bins all go up";
    const float d = startX - bin->transform().position().x;
    if (d > 0) ahead.push_back(d);
  }
  std::sort(ahead.begin(), ahead.end());
  ASSERT_GE(ahead.size(), 5u) << "a row of bins down the first block";
  EXPECT_LT(ahead[0] / kFullDriveSpeed, 2) << "the first bin a couple of seconds ahead";
  for (size_t i = 1; i < ahead.size(); ++i)
    EXPECT_LT((ahead[i] - ahead[i - 1]) / kFullDriveSpeed, 3.5f)
        << "from bin " << i << " to the next, " << ahead[i - 1] << " m to " << ahead[i] << " m";
}

INSTANTIATE_TEST_SUITE_P(Seeds, TutorialStart, ::testing::Values(1, 7, 42));

}  // namespace
