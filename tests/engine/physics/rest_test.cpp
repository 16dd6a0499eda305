// Bodies at rest sleep, also when they rest on a kinematic body that nothing moves (rubbish in
// a fixed bin); moving the kinematic body wakes them.
#include <gtest/gtest.h>

#include "engine/physics.h"
#include "support/harness.h"

namespace {
// Kinematic bodies are left out, so the tray never raises the count; each other body adds 1 while
// it is awake.
int Awake(Scene& s) {
  int awake = 0;
  for (Rigidbody* rb : s.FindObjectsOfType<Rigidbody>())
    awake += !rb->isKinematic() && !rb->IsSleeping();
  return awake;
}
}  // namespace

TEST(Rest, BodiesOnAStillKinematicBodySleepAndWakeWhenItMoves) {
  TestGame game;
  Rigidbody* tray = nullptr;
  game.Build([&](Scene& s) {
    GameObject* t = s.CreateObject("Tray");
    tray = t->AddComponent<Rigidbody>();
    tray->set_isKinematic(true);
    t->AddComponent<BoxCollider>()->set_size({4, 0.2f, 4});
    for (int i = 0; i < 6; ++i) {
      GameObject* piece = s.CreateObject("Piece", &t->transform());
      // Centres run from x = -1.2 to 1.3, leaving 0.2 m between the 0.3 m boxes. Each underside
      // starts 0.25 above the tray's centre and its top is at 0.1, so the pieces must land before
      // they can sleep.
      piece->transform().SetLocalPosition({-1.2f + 0.5f * static_cast<float>(i), 0.4f, 0});
      piece->AddComponent<Rigidbody>()->set_mass(0.2f);
      piece->AddComponent<BoxCollider>()->set_size(Vector3(0.3f));
    }
  });
  game.StepSeconds(5);
  EXPECT_EQ(Awake(game.scene()), 0) << "everything at rest sleeps";

  for (int i = 0; i < 30; ++i) {
    tray->MovePosition(tray->transform().position() + Vector3(0, 0.01f, 0));
    game.Step();
  }
  EXPECT_EQ(Awake(game.scene()), 6) << "the moving tray woke what rests on it";
  float lowest = 10;
  for (Rigidbody* rb : game.scene().FindObjectsOfType<Rigidbody>())
    if (!rb->isKinematic()) lowest = std::min(lowest, rb->transform().position().y);
  // Resting centres lie near 0.1 + 0.15 = 0.25, and 30 moves of 0.01 lift them to about 0.55, so a
  // piece left behind fails.
  EXPECT_GT(lowest, 0.45f) << "and carried it up";
}
