// The magnet holds the bins it pulls without gravity, and every way a pull ends gives the bin its
// weight back: a bin is never left hanging in the air.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics.h"
#include "street/bin.h"
#include "support/harness.h"
#include "truck/bin_grab.h"
#include "truck/magnet_arm.h"

namespace {

constexpr float kMagnetHeight = 3;

struct MagnetRig {
  MagnetArm* magnet = nullptr;
  Rigidbody* bin = nullptr;
  Ref<BinGrab> handle;
};

// A magnet with a 1 m field, and a bin hanging in the air below it with its handle 0.5 m from
// the magnet: nothing holds the bin up but the magnet.
MagnetRig BuildRig(TestGame& game) {
  MagnetRig rig;
  game.Build([&](Scene& s) {
    GameObject* magnet = s.CreateObject("MagnetArm");
    magnet->transform().SetPosition({0, kMagnetHeight, 0});
    magnet->AddComponent<Rigidbody>()->set_isKinematic(true);
    auto* field = magnet->AddComponent<SphereCollider>();
    field->set_radius(1);
    field->set_isTrigger(true);
    rig.magnet = magnet->AddComponent<MagnetArm>();
    // The claw's grabber, away from everything: only the magnet marks handles through it.
    rig.magnet->binGrabber = s.CreateObject("BinGrabber")->AddComponent<BinGrabberScript>();

    GameObject* bin = s.CreateObject("Bin");
    bin->transform().SetPosition({0, kMagnetHeight - 1.1f, 0});
    rig.bin = bin->AddComponent<Rigidbody>();
    rig.bin->set_mass(8);
    GameObject* body = s.CreateObject("Body", &bin->transform());
    body->transform().SetLocalPosition({0, 0.5f, 0});
    body->AddComponent<BoxCollider>()->set_size({0.6f, 0.9f, 0.6f});
    bin->AddComponent<Bin>();
    GameObject* handle = s.CreateObject("BinGrab", &bin->transform());
    handle->transform().SetLocalPosition({0, 0.6f, -0.34f});
    handle->AddComponent<BoxCollider>()->set_size({0.5f, 0.06f, 0.06f});
    rig.handle = handle->AddComponent<BinGrab>();
  });
  return rig;
}

float BinY(const MagnetRig& rig) {
  return rig.bin->transform().position().y;
}

TEST(MagnetArm, AHeldBinIsWeightlessAndFallsAgainWhenThePullEnds) {
  struct Case {
    const char* name;
    std::function<void(TestGame&, MagnetRig&)> end;
    bool stillListed;  // ended without letting the bin go: it is pulled again once back in range
  };
  const Case cases[] = {
      {"dropped", [](TestGame&, MagnetRig& r) { r.magnet->DropBin(*r.handle); }, false},
      {"its handle lowered to Dropped",
       [](TestGame&, MagnetRig& r) { r.handle->pickupPhase = PickupPhase::Dropped; }, false},
      {"the magnet switched off", [](TestGame&, MagnetRig& r) { r.magnet->magnetEnabled = false; },
       true},
      {"the magnet hidden",
       [](TestGame&, MagnetRig& r) { r.magnet->gameObject().SetActive(false); }, true},
      {"its handle out of the field",
       [](TestGame&, MagnetRig& r) {
         r.magnet->transform().SetPosition({0, kMagnetHeight + 2.5f, 0});
       },
       true},
      {"lost, more than 5 m away",
       [](TestGame&, MagnetRig& r) {
         r.magnet->transform().SetPosition({0, kMagnetHeight + 6, 0});
       },
       false},
      {"its handle destroyed",
       [](TestGame& g, MagnetRig& r) { g.scene().Destroy(&r.handle->gameObject()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame game;
    MagnetRig rig = BuildRig(game);
    game.Step(10);
    ASSERT_EQ(rig.magnet->pickedUpBins.size(), 1u) << "taken on first contact";
    EXPECT_TRUE(rig.handle->beenPickedUp) << "marked taken";
    EXPECT_FALSE(rig.bin->useGravity()) << "held without gravity";
    const float held = BinY(rig);
    game.StepSeconds(1);
    EXPECT_NEAR(BinY(rig), held, 0.1f) << "the magnet holds it in the air";
    EXPECT_FALSE(rig.bin->useGravity());

    c.end(game, rig);
    game.Step(2);
    EXPECT_TRUE(rig.bin->useGravity()) << "its weight back";
    EXPECT_EQ(rig.magnet->pickedUpBins.size(), c.stillListed ? 1u : 0u);
    const float released = BinY(rig);
    game.StepSeconds(0.3);
    EXPECT_LT(BinY(rig), released - 0.2f) << "it falls";
  }
}

// A bin the field reaches again after its pull ended is held again, weightless.
TEST(MagnetArm, ASwitchedOffMagnetHoldsItsBinAgainWhenSwitchedOn) {
  TestGame game;
  MagnetRig rig = BuildRig(game);
  game.Step(10);
  rig.magnet->magnetEnabled = false;
  game.Step(2);
  ASSERT_TRUE(rig.bin->useGravity());
  rig.magnet->magnetEnabled = true;
  game.Step(2);
  EXPECT_FALSE(rig.bin->useGravity());
  const float held = BinY(rig);
  game.StepSeconds(0.5);
  EXPECT_NEAR(BinY(rig), held, 0.1f);
}

// The pull closes 1 - 0.02^(2 dt) of the gap per physics step: 14.5 m/s from 2 m at 0.02 s,
// and the same share of the gap per second whatever the step length.
TEST(MagnetArm, PullSpeedFromTwoMetres) {
  const Vector3 v = MagnetArm::PullVelocity({0, 2, 0}, {0, 0, 0}, 0.02f);
  EXPECT_NEAR(v.y, 14.485f, 0.01f);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.z, 0);

  auto gapLeft = [](float dt, int steps) {
    float y = 0;
    for (int i = 0; i < steps; ++i) y += MagnetArm::PullVelocity({0, 2, 0}, {0, y, 0}, dt).y * dt;
    return 2 - y;
  };
  EXPECT_NEAR(gapLeft(0.01f, 2), gapLeft(0.02f, 1), 1e-4f);
  EXPECT_NEAR(gapLeft(1 / 60.0f, 6), gapLeft(0.02f, 5), 1e-4f);
}

}  // namespace
