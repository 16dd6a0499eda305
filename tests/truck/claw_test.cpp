// The claw on the real truck prefab: it closes on a bin-sized box, holds it through the arm's
// full travel, tips it over the hopper and lets it go.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "content/content.h"
#include "content/prefabs/truck.h"
#include "core/registry.h"
#include "engine/physics.h"
#include "street/bin.h"
#include "support/harness.h"
#include "truck/claw_joints.h"
#include "truck/truck.h"

namespace {

struct ClawRig {
  Truck* truck = nullptr;
  Rigidbody* bin = nullptr;
  Bin* binOf = nullptr;
};

// The real truck on a ground with a bin-sized liftable bin between its open fingers.
ClawRig BuildRig(TestGame& game) {
  ClawRig rig;
  M::canInteract = false;  // the test works the arm itself, not through the levers
  game.Build([&](Scene& s) {
    GameObject* ground = s.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->set_size({60, 1, 40});
    rig.truck = SpawnTruck(s, {})->GetComponent<Truck>();
    GameObject* bin = s.CreateObject("Bin");
    bin->transform().SetPosition({kTruckArmX, 0.55f, kTruckClawReach});
    rig.bin = bin->AddComponent<Rigidbody>();
    rig.bin->set_mass(8);
    bin->AddComponent<BoxCollider>()->set_size({0.7f, 1.1f, 0.8f});
    rig.binOf = bin->AddComponent<Bin>();
    rig.binOf->MakeLiftable();
  });
  rig.truck->Setup();
  game.Step(2);
  return rig;
}

// Moves a target over `frames` frames, the way a dragged lever does, then holds it.
void Ramp(TestGame& game, ClawRig& rig, void (Truck::*move)(float), float from, float to,
          int frames, int hold) {
  for (int i = 1; i <= frames; ++i) {
    (rig.truck->*move)(from + (to - from) * static_cast<float>(i) / static_cast<float>(frames));
    game.Step();
  }
  for (int i = 0; i < hold; ++i) {
    (rig.truck->*move)(to);
    game.Step();
  }
}

class ClawTest : public ::testing::Test {
 protected:
  TestGame game{{.registerContent = RegisterContent}};
  ClawRig rig;

  void SetUp() override { rig = BuildRig(game); }

  // The bin's centre in the claw's frame (the claw root, turning with the arm).
  Vector3 BinInClaw() const {
    const Transform& claw = *rig.truck->arm->ClawTransform;
    return glm::inverse(claw.rotation()) * (rig.bin->transform().position() - claw.position());
  }

  void Ramp(void (Truck::*move)(float), float from, float to, int frames, int hold) {
    ::Ramp(game, rig, move, from, to, frames, hold);
  }
};

// Without the grip lock the box slides out of the fingers on the first lift.
TEST_F(ClawTest, ClosesOnABinAndHoldsItThroughTheArmsFullTravel) {
  ClawJoints& claw = *rig.truck->arm;
  ASSERT_TRUE(claw.ClawJointLeft && claw.ClawJointRight);
  Ramp(&Truck::MoveClaw, 0.5f, 1, 10, 30);
  EXPECT_NEAR(claw.ClawJointLeft->currentPosition().x, 0.48f, 0.03f) << "open";
  EXPECT_NEAR(rig.bin->transform().position().y, 0.55f, 0.02f) << "the open claw leaves the bin be";

  EXPECT_EQ(claw.heldBin(), nullptr) << "an open claw beside a bin holds nothing";

  Ramp(&Truck::MoveClaw, 1, 0, 18, 60);
  const Vector3 gripped = BinInClaw();
  EXPECT_EQ(claw.heldBin(), rig.binOf) << "both fingers on the bin while closing lock it";
  // Both fingers stop at the bin's sides (0.35 half width less the 0.2 gap of a finger's face)
  // instead of sinking into it; the first to arrive may have pushed it a little off centre.
  EXPECT_NEAR(claw.ClawJointLeft->currentPosition().x + claw.ClawJointRight->currentPosition().x,
              2 * (0.35f - 0.2f), 0.06f);

  // Up over the hopper, down to the kerb, half way and up again, each over 0.75 s as the arm
  // lever slides; the overdamped arm closes on its target about two seconds later.
  const float path[] = {0, 1, 0, 0.5f, 1};
  for (int leg = 1; leg < 5; ++leg) {
    const float from = path[leg - 1], to = path[leg];
    for (int i = 1; i <= 180; ++i) {
      rig.truck->MoveArm(from + (to - from) * std::min(1.0f, static_cast<float>(i) / 45.0f));
      game.Step();
      // Held: between the fingers' faces and within their height; a load may sway a little.
      const Vector3 moved = BinInClaw() - gripped;
      ASSERT_TRUE(std::abs(moved.x) < 0.25f && moved.y > -0.3f && std::abs(moved.z) < 0.3f)
          << "the bin left the claw at frame " << i << " toward " << to << ": moved (" << moved.x
          << ", " << moved.y << ", " << moved.z << ")";
    }
    EXPECT_NEAR(rig.truck->ArmHinge->angle(), -110 * to, 3.0f);
  }
  EXPECT_GT(rig.bin->transform().position().y, 4) << "held high over the truck";

  Ramp(&Truck::MoveClaw, 0, 1, 18, 120);
  EXPECT_EQ(claw.heldBin(), nullptr);
  EXPECT_EQ(claw.gripLock(), nullptr);
  EXPECT_LT(rig.bin->transform().position().y, 3) << "let go, it falls";
}

// What the claw closes on but must not hold: nothing fixes it to the arm. A bin that cannot be
// lifted is kinematic, as the street makes it once its lid is set up, and the arm rises without
// it; a loose box that is no bin may ride up in the fingers' squeeze, and falls once they open.
TEST(Claw, HoldsNothingThatIsNotALiftableBin) {
  struct Case {
    const char* name;
    std::function<void(ClawRig&, Scene&)> prepare;
    bool staysOnTheKerb;
  };
  const Case cases[] = {
      {"a bin that cannot be lifted",
       [](ClawRig& r, Scene&) {
         r.binOf->CompleteLidSetup();
         r.binOf->MakeUnLiftable();
       },
       true},
      {"a box that is no bin", [](ClawRig& r, Scene& s) { s.Destroy(r.binOf); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g{{.registerContent = RegisterContent}};
    ClawRig r = BuildRig(g);
    c.prepare(r, g.scene());
    g.Step();
    ClawJoints& claw = *r.truck->arm;
    Ramp(g, r, &Truck::MoveClaw, 0.5f, 0, 18, 60);
    EXPECT_EQ(claw.heldBin(), nullptr);
    EXPECT_EQ(claw.gripLock(), nullptr);
    Ramp(g, r, &Truck::MoveArm, 0, 1, 45, 75);
    EXPECT_NEAR(r.truck->ArmHinge->angle(), -110, 5) << "the arm rises all the same";
    EXPECT_EQ(claw.gripLock(), nullptr);
    if (c.staysOnTheKerb) {
      EXPECT_NEAR(r.bin->transform().position().y, 0.55f, 0.05f) << "not carried over the truck";
    }
    Ramp(g, r, &Truck::MoveClaw, 0, 1, 18, 120);
    EXPECT_LT(r.bin->transform().position().y, 2) << "nothing keeps it up once the claw opens";
  }
}

// A held bin that goes away, or a truck switched off, leaves nothing fixed to the arm: the arm
// then swings freely to its target instead of being pinned where the bin was.
TEST(Claw, LetsGoWhenTheBinOrTheTruckGoesAway) {
  struct Case {
    const char* name;
    std::function<void(ClawRig&, Scene&)> remove;
    bool truckStays;
  };
  const Case cases[] = {
      {"the bin is destroyed", [](ClawRig& r, Scene& s) { s.Destroy(&r.bin->gameObject()); }, true},
      {"the bin is switched off", [](ClawRig& r, Scene&) { r.bin->gameObject().SetActive(false); },
       true},
      {"the truck is switched off",
       [](ClawRig& r, Scene&) { r.truck->gameObject().SetActive(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g{{.registerContent = RegisterContent}};
    ClawRig r = BuildRig(g);
    ClawJoints& claw = *r.truck->arm;
    Ramp(g, r, &Truck::MoveClaw, 0.5f, 0, 18, 60);
    Ramp(g, r, &Truck::MoveArm, 0, 0.5f, 45, 30);
    ASSERT_NE(claw.heldBin(), nullptr);
    const Ref<Rigidbody> bin = r.bin;
    const float heldY = r.bin->transform().position().y;
    ASSERT_GT(heldY, 2);
    c.remove(r, g.scene());
    g.Step(2);
    EXPECT_EQ(claw.heldBin(), nullptr);
    EXPECT_EQ(claw.gripLock(), nullptr);
    if (c.truckStays) {
      Ramp(g, r, &Truck::MoveArm, 0.5f, 1, 45, 75);
      EXPECT_NEAR(r.truck->ArmHinge->angle(), -110, 3.0f) << "the arm is free";
    } else {
      g.Step(60);
      EXPECT_LT(bin->transform().position().y, heldY - 1) << "the bin falls";
    }
    EXPECT_EQ(g.log().Count(LogLevel::Error, ""), 0);
  }
}

}  // namespace
