/*
 * Checks the camera components by building small scenes, stepping the game and reading back the
 * camera's pose, field of view or log. The follow camera switches between a default and a
 * level-end target as game events fire, the look-at camera stops turning once its target has
 * crossed the origin, and the field-of-view pulse is sampled on its way out and after its return.
 * Component fields are set inside the build callback, so they are in place before the first step.
 * The last test reads the static instance pointer, which the most recently created follow camera
 * holds.
 */
#include "presentation/camera_effects.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "support/harness.h"

namespace {
TEST(CameraFollowTargetTest, GlidesToItsTargetAndSwitchesOnTheGameEvents) {
  TestGame game;
  CameraFollowTarget* follow = nullptr;
  Transform *ball = nullptr, *podium = nullptr;
  game.Build([&](Scene& s) {
    ball = &s.CreateObject("Ball")->transform();
    ball->SetPosition({10, 0, 0});
    podium = &s.CreateObject("Podium")->transform();
    podium->SetPosition({0, 0, 30});
    GameObject* cam = s.CreateObject("Cam");
    follow = cam->AddComponent<CameraFollowTarget>();
    follow->defaultTarget = ball;
    follow->defaultOffset = {0, 5, -10};
    follow->defaultSmoothSpeed = 5;
    follow->levelCompleteTarget = podium;
    follow->levelCompleteOffset = {0, 2, -4};
    follow->levelCompleteSmoothSpeed = 10;
  });
  game.StepSeconds(4);
  // The goal is the ball's position plus the offset: (10, 0, 0) + (0, 5, -10) = (10, 5, -10).
  EXPECT_NEAR(glm::distance(follow->transform().position(), Vector3(10, 5, -10)), 0, 0.05f);
  // Looking at the target it glides towards.
  const Vector3 toBall = glm::normalize(ball->position() - follow->transform().position());
  EXPECT_GT(glm::dot(follow->transform().forward(), toBall), 0.99f);

  // Disabled and enabled again: it hears the next level end once.
  follow->set_enabled(false);
  follow->set_enabled(true);
  EventManager::TriggerEvent(Events::LevelComplete);
  // No step runs between the event and this check, so the target and speed must change inside the
  // event call itself.
  EXPECT_EQ(follow->target.get(), podium);
  EXPECT_FLOAT_EQ(follow->smoothSpeed, 10);
  game.StepSeconds(3);
  // The podium at (0, 0, 30) plus the offset (0, 2, -4) gives (0, 2, 26).
  EXPECT_NEAR(glm::distance(follow->transform().position(), Vector3(0, 2, 26)), 0, 0.05f);
  EventManager::TriggerEvent(Events::ResetGame);
  EXPECT_EQ(follow->target.get(), ball);

  // No target: it stays where it is.
  follow->ChangeTrackingTarget(nullptr);
  const Vector3 at = follow->transform().position();
  game.Step(10);
  EXPECT_EQ(follow->transform().position(), at);
}

TEST(CameraLookAtTest, FollowsTheTargetUntilItPassesTheOrigin) {
  TestGame game;
  CameraLookAt* look = nullptr;
  Transform* target = nullptr;
  game.Build([&](Scene& s) {
    target = &s.CreateObject("Target")->transform();
    target->SetPosition({-5, 0, 10});
    look = s.CreateObject("Cam")->AddComponent<CameraLookAt>();
    look->target = target;
  });
  game.Step();
  auto facing = [&] {
    return glm::dot(look->transform().forward(),
                    glm::normalize(target->position() - look->transform().position()));
  };
  EXPECT_GT(facing(), 0.999f);
  // At x = 0 the target is still followed; the camera lets go only beyond it.
  target->SetPosition({0, 0, 10});
  game.Step();
  EXPECT_GT(facing(), 0.999f);
  const Quaternion kept = look->transform().rotation();
  target->SetPosition({8, 0, 10});
  game.Step();
  // The rotation must be exactly the one held before, so even a slight turn towards x = 8 fails.
  EXPECT_EQ(look->transform().rotation(), kept);
}

TEST(CameraDisableTest, SwitchesItsCameraOffAtCreation) {
  TestGame game;
  Camera* cam = nullptr;
  game.Build([&](Scene& s) {
    GameObject* g = s.CreateObject("Cam");
    cam = g->AddComponent<Camera>();
    g->AddComponent<CameraDisable>();
  });
  // Nothing has stepped yet, so building the scene must be enough to switch the camera off.
  EXPECT_FALSE(cam->enabled());
}

TEST(FOVEffectsTest, APulseMovesTheFieldOfViewAndComesBack) {
  TestGame game;
  Camera* cam = nullptr;
  FOVEffects* fov = nullptr;
  game.Build([&](Scene& s) {
    GameObject* g = s.CreateObject("Cam");
    cam = g->AddComponent<Camera>();
    // Set before the effect is added, since the effect takes its default from the camera's own
    // value.
    cam->fieldOfView = 60;
    fov = g->AddComponent<FOVEffects>();
  });
  game.Step();
  EXPECT_FLOAT_EQ(fov->defaultFOV, 60);
  fov->PulseFOV(FOVEffects::PulseMode::Out);
  // An outward pulse sets the goal 5 above the default of 60 at once; the camera itself only moves
  // in later frames.
  EXPECT_FLOAT_EQ(fov->desiredFOV, 65);
  game.StepSeconds(0.2);
  EXPECT_GT(cam->fieldOfView, 62);
  game.StepSeconds(0.2);
  // After 0.4 s the goal is already back at 60 while the camera may still be easing. The next
  // second lets it come close, hence the loose tolerance there.
  EXPECT_FLOAT_EQ(fov->desiredFOV, 60);
  game.StepSeconds(1);
  EXPECT_NEAR(cam->fieldOfView, 60, 0.45f);
  fov->PulseFOV(FOVEffects::PulseMode::In);
  game.StepSeconds(0.3);
  EXPECT_LT(cam->fieldOfView, 57);
}

TEST(CameraSingletons, ASecondInstanceWarnsAndTakesOver) {
  TestGame game;
  game.Build([](Scene& s) {
    s.CreateObject("A")->AddComponent<CameraFollowTarget>();
    s.CreateObject("B")->AddComponent<CameraFollowTarget>();
    s.CreateObject("C")->AddComponent<Camera>()->gameObject().AddComponent<FOVEffects>();
    s.CreateObject("D")->AddComponent<FOVEffects>();
  });
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "More than one instance of CameraFollowTarget"), 1);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "More than one instance of FOVEffects found!"), 1);
  // B was created after A, so the static pointer must name it.
  EXPECT_EQ(CameraFollowTarget::instance->gameObject().name(), "B");
}
}  // namespace
