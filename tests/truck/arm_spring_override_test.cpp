// The scoop's quick arm: the hinge takes the override's spring while its object is active and
// gets its own back when it is switched off or destroyed; the driven target angle is kept.
#include <gtest/gtest.h>

#include "engine/physics.h"
#include "support/harness.h"
#include "truck/arm_spring_override.h"

namespace {

TEST(ArmSpringOverride, HoldsWhileActiveAndGivesTheHingeItsOwnBack) {
  TestGame game;
  HingeJoint* hinge = nullptr;
  GameObject* scoop = nullptr;
  game.Build([&](Scene& s) {
    GameObject* arm = s.CreateObject("Arm");
    arm->AddComponent<Rigidbody>();
    hinge = arm->AddComponent<HingeJoint>();
    hinge->set_spring({60000, 30000, 0});
    hinge->set_useSpring(true);
    scoop = s.CreateObject("Scoop", &arm->transform());
    scoop->SetActive(false);
    auto* quick = scoop->AddComponent<ArmSpringOverride>();
    quick->hinge = hinge;
    quick->spring = 50000;
    quick->damper = 5000;
  });
  EXPECT_EQ(hinge->spring().damper, 30000) << "inactive, it changes nothing";
  scoop->SetActive(true);
  EXPECT_EQ(hinge->spring().spring, 50000);
  EXPECT_EQ(hinge->spring().damper, 5000);
  JointSpring driven = hinge->spring();
  driven.targetPosition = -80;
  hinge->set_spring(driven);
  scoop->SetActive(false);
  EXPECT_EQ(hinge->spring().spring, 60000);
  EXPECT_EQ(hinge->spring().damper, 30000);
  EXPECT_EQ(hinge->spring().targetPosition, -80) << "the target stays the truck's";
  scoop->SetActive(true);
  game.scene().Destroy(scoop);
  game.Step();
  EXPECT_EQ(hinge->spring().damper, 30000) << "destroyed, it gives the hinge back too";
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
}

}  // namespace
