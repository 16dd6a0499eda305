// Distance culling in the real street: bins beyond reach of the truck are switched off once
// their lid is set up, and a bin that comes back within reach is switched on and sets its lid up
// again.
#include <gtest/gtest.h>

#include <cmath>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "engine/physics.h"
#include "street/bin.h"
#include "street/bin_lid.h"
#include "support/harness.h"
#include "truck/truck.h"

namespace {

class BinCulling : public ::testing::Test {
 protected:
  TestGame game{{.registerContent = RegisterContent}};
  Truck* truck = nullptr;

  void SetUp() override {
    ASSERT_TRUE(game.Load("Garbage"));
    game.Step(2);
    truck = Truck::instance.get();
    ASSERT_TRUE(truck && M::conG);
    ASSERT_FALSE(M::conG->bins.empty()) << "the first street block places bins";
  }

  float DistanceSq(Bin& bin) const {
    const Vector3 d = bin.transform().position() - truck->transform().position();
    return glm::dot(d, d);
  }
  // Puts the bin `metres` ahead of the truck (toward smaller x) on the truck's line, at rest.
  void PlaceAhead(Bin& bin, float metres, float up = 0) {
    const Vector3 at = truck->transform().position() + Vector3(-metres, up, 0);
    bin.transform().SetPosition(at);
    if (Rigidbody* body = bin.GetComponent<Rigidbody>()) body->set_velocity({0, 0, 0});
  }
  std::vector<Bin*> Bins() const {
    std::vector<Bin*> out;
    for (const Ref<Bin>& b : M::conG->bins)
      if (b) out.push_back(b.get());
    return out;
  }
};

TEST_F(BinCulling, FarBinsAreSwitchedOffOnceTheirLidIsSetUpAndNearOnesStayOn) {
  game.StepSeconds(0.5);  // every lid setup (0.3 s) has finished
  Bin* far = Bins().back();
  PlaceAhead(*far, 18, 3);  // in the air, so a body still simulated would fall
  game.Step();
  for (Bin* bin : Bins()) {
    ASSERT_TRUE(bin->IsLidSetup);
    EXPECT_EQ(bin->gameObject().activeSelf(), DistanceSq(*bin) < Truck::kBinActiveDistanceSq)
        << bin->gameObject().name() << " at " << std::sqrt(DistanceSq(*bin)) << " m";
  }
  EXPECT_FALSE(far->gameObject().activeSelf());
  const float heldAt = far->transform().position().y;
  game.StepSeconds(0.5);
  EXPECT_NEAR(far->transform().position().y, heldAt, 1e-4f)
      << "a switched-off bin is not simulated";
  PlaceAhead(*far, 17);
  game.Step();
  EXPECT_TRUE(far->gameObject().activeSelf()) << "17 m is within reach";
}

TEST_F(BinCulling, AFarBinStaysOnUntilItsLidSetupHasFinished) {
  // Two frames into the run no lid setup (0.3 s) has finished.
  Bin* far = Bins().back();
  ASSERT_FALSE(far->IsLidSetup);
  PlaceAhead(*far, 25);
  game.Step();
  EXPECT_TRUE(far->gameObject().activeSelf());
  game.StepSeconds(0.4);
  EXPECT_FALSE(far->gameObject().activeSelf()) << "switched off once the setup finished";
}

TEST_F(BinCulling, ABinBackWithinReachIsSwitchedOnAndSetsItsLidUpAgain) {
  game.StepSeconds(0.5);
  Bin* far = Bins().back();
  PlaceAhead(*far, 25);
  game.Step();
  ASSERT_FALSE(far->gameObject().activeSelf());
  HingeJoint* hinge = far->GetComponent<HingeJoint>();
  Rigidbody* body = far->GetComponent<Rigidbody>();
  ASSERT_TRUE(hinge && body);
  // Undo the lid's setup while the bin is off, so only a fresh setup can restore it.
  JointLimits limits = hinge->limits();
  limits.max = limits.min;
  hinge->set_limits(limits);

  PlaceAhead(*far, 10);  // the truck has come within reach
  game.Step();
  ASSERT_TRUE(far->gameObject().activeSelf()) << "switched back on within reach";
  EXPECT_TRUE(body->isKinematic()) << "held still while the lid is set up";
  game.StepSeconds(0.4);
  EXPECT_EQ(hinge->limits().max, BinLid::kOpenLimit) << "the lid's opening limit is released again";
  EXPECT_EQ(body->isKinematic(), !far->IsLiftable) << "the bin's own physics once set up";
  EXPECT_TRUE(far->gameObject().activeSelf());
}

TEST_F(BinCulling, NothingIsSwitchedOffInABonusRun) {
  M::conG->bonusLevel = BonusLevel::Balls;
  game.StepSeconds(0.5);
  Bin* far = Bins().back();
  PlaceAhead(*far, 25);
  game.Step(3);
  EXPECT_TRUE(far->gameObject().activeSelf());
}

}  // namespace
