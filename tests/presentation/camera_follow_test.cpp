/*
 * Checks the truck camera by driving a weightless body at a fixed speed and reading the camera's
 * position, rotation and pull-back state. The fixture's build step places truck and camera, then
 * calls the camera's setup, which takes the offset from their positions or from a bonus marker.
 * Each test then sets the driver's speed and lets time pass, so the pull-back timers run from real
 * body motion. Some tests build several times, and the fixture's pointers then refer to the newest
 * objects.
 */
#include "presentation/camera_follow.h"

#include <gtest/gtest.h>

#include "engine/physics.h"
#include "support/harness.h"

namespace {
// Holds a body at a set speed along the street, as the truck's drive does.
class Driver : public Component {
 public:
  // Sets the whole velocity on each physics step, so a new speed applies from the next step and
  // nothing lingers on the other axes.
  void FixedUpdate() override { GetComponent<Rigidbody>()->set_velocity({speed, 0, 0}); }
  float speed = 0;
};

class CameraFollowTest : public ::testing::Test {
 protected:
  // A floating truck and the camera 8 m behind it along -x and 6 m up, looking at it; an
  // optional bonus marker elsewhere.
  void Build(bool bonusMarker = false) {
    game.Build([&](Scene& s) {
      GameObject* t = s.CreateObject("Truck");
      t->transform().SetPosition({0, 1, 0});
      auto* rb = t->AddComponent<Rigidbody>();
      // Without gravity the truck stays at y = 1, so the expected offsets hold for the whole run.
      rb->set_useGravity(false);
      driver = t->AddComponent<Driver>();
      truck = &t->transform();
      GameObject* cam = s.CreateObject("Main Camera");
      cam->transform().SetPosition({-8, 7, 0});
      cam->transform().LookAt({0, 1, 0});
      follow = cam->AddComponent<CameraFollow>();
      follow->target = truck;
      if (bonusMarker) {
        GameObject* marker = s.CreateObject("BonusCam");
        marker->transform().SetPosition({2, 4, -10});
        marker->transform().SetRotation(Math::Euler(20, 0, 0));
      }
    });
    // Runs after the scene is complete, because the offset comes from where things stand: (-8, 7,
    // 0) - (0, 1, 0) = (-8, 6, 0).
    follow->Setup();
  }
  Vector3 CameraFromTruck() const { return follow->transform().position() - truck->position(); }

  TestGame game;
  Transform* truck = nullptr;
  Driver* driver = nullptr;
  CameraFollow* follow = nullptr;
};

TEST_F(CameraFollowTest, HoldsItsOffsetAndPullsBackToTwiceItAfterADrive) {
  Build();
  EXPECT_EQ(follow->offset, Vector3(-8, 6, 0));
  game.StepSeconds(1);
  EXPECT_NEAR(glm::length(CameraFromTruck() - Vector3(-8, 6, 0)), 0, 1e-3f) << "standing";

  driver->speed = 5;
  game.StepSeconds(1.4);
  EXPECT_FALSE(follow->zoomedOut) << "not yet 1.5 s of driving";
  EXPECT_EQ(follow->zoomTimer, 0);
  game.StepSeconds(3);  // 1.5 s to ask for it, 2 s to build it up
  EXPECT_TRUE(follow->zoomedOut);
  EXPECT_FLOAT_EQ(follow->zoomTimer, 1);
  const Vector3 desired = follow->DesiredPosition() - truck->position();
  // Doubling the offset gives (-16, 12, 0); the expected point lies a further 3 m behind along x.
  EXPECT_NEAR(glm::length(desired - Vector3(-19, 12, 0)), 0, 1e-4f);
  // The glide trails a moving truck by about a step's travel times (1 - k) / k.
  EXPECT_NEAR(glm::length(CameraFromTruck() - Vector3(-19, 12, 0)), 1.15f, 0.2f);
}

TEST_F(CameraFollowTest, ReversingFastAlsoPullsBackAndSlowCreepingDoesNot) {
  struct Case {
    float speed;
    bool pulledBack;
  };
  // The cases bracket the speed that counts as driving: 1.9 is too slow in either direction, while
  // 2.5 forwards and 3 backwards are enough.
  for (const Case c : {Case{-3, true}, Case{1.9f, false}, Case{-1.9f, false}, Case{2.5f, true}}) {
    Build();
    driver->speed = c.speed;
    game.StepSeconds(3);
    EXPECT_EQ(follow->zoomedOut, c.pulledBack) << c.speed;
    EXPECT_EQ(follow->zoomTimer > 0, c.pulledBack) << c.speed;
  }
}

TEST_F(CameraFollowTest, AShortStopKeepsThePullBackAndALongerOneCancelsItAtOnce) {
  struct Case {
    double stop;
    bool kept;
  };
  // The stop that cancels the pull-back must lie between 0.2 s and 0.35 s, even after driving long
  // enough to fill the timer.
  for (const Case c : {Case{0.2, true}, Case{0.35, false}}) {
    Build();
    driver->speed = 6;
    game.StepSeconds(4);  // moveTimer at its cap of 3
    ASSERT_TRUE(follow->zoomedOut);
    driver->speed = 0;
    game.StepSeconds(c.stop);
    EXPECT_EQ(follow->zoomedOut, c.kept) << c.stop;
    if (!c.kept) {
      EXPECT_EQ(follow->zoomTimer, 0) << "dropped at once, not eased";
    }
  }
}

TEST_F(CameraFollowTest, ACameraTurnedAwaySettlesBackToItsSetUpRotation) {
  Build();
  const Quaternion setUp = follow->transform().rotation();
  follow->transform().SetRotation(Math::Euler(0, 90, 0));  // a cutscene looked elsewhere
  game.StepSeconds(3);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_GT(std::abs(glm::dot(follow->transform().rotation(), setUp)), 0.9999f);
}

TEST_F(CameraFollowTest, ABonusMarkerSetsTheOffsetAndRotationAndTurnsThePullBackOff) {
  Build(/*bonusMarker=*/true);
  // The offset is the marker's position minus the truck's: (2, 4, -10) - (0, 1, 0). The camera's
  // own starting place plays no part.
  EXPECT_EQ(follow->offset, Vector3(2, 3, -10));
  EXPECT_TRUE(follow->disableCameraZoom);
  game.Step();
  EXPECT_EQ(game.scene().Find("BonusCam"), nullptr) << "the marker is removed";
  driver->speed = 6;
  game.StepSeconds(5);
  EXPECT_EQ(follow->zoomTimer, 0) << "never pulls back";
  EXPECT_NEAR(glm::length(CameraFromTruck() - Vector3(2, 3, -10)), 1.4f, 0.2f);
  EXPECT_GT(std::abs(glm::dot(follow->transform().rotation(), Math::Euler(20, 0, 0))), 0.9999f);
}

// The opening's slow glide changes the rate only between steps: every step moves at rate 4.
TEST_F(CameraFollowTest, SlowZoomLeavesTheGlideAsItIsAndWithoutATargetNothingMoves) {
  // One run per setting from the same far starting point, so that the two end positions can be
  // compared exactly.
  Vector3 glided[2];
  for (int slow = 0; slow < 2; ++slow) {
    Build();
    follow->transform().SetPosition({-30, 20, 5});
    if (slow) {
      follow->SlowZoom();
      EXPECT_FLOAT_EQ(follow->smoothSpeed, 5.0f / 6);
    }
    game.StepSeconds(0.5);
    glided[slow] = follow->transform().position();
  }
  EXPECT_EQ(glided[0], glided[1]);

  // Clearing the target must freeze the camera although the truck drives off at 6.
  follow->target = nullptr;
  const Vector3 before = follow->transform().position();
  driver->speed = 6;
  game.StepSeconds(1);
  EXPECT_EQ(follow->transform().position(), before);
}
}  // namespace
