// The left-handed layout on a small lever panel: the pieces change sides, a sideways lever's base
// turns half round so its far end points at the other edge, and what rides on that base beside
// the handle (a key cap) keeps its place on the screen and reads upright; back to the right-handed
// layout every piece is as authored.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "device/access_settings.h"
#include "support/harness.h"
#include "truck/lever.h"
#include "ui/access_layout.h"

namespace {

TEST(AccessLayout, MirrorsThePanelAndKeepsRidersInPlace) {
  TestGame game;
  Transform* base = nullptr;
  Transform* rider = nullptr;
  Lever* lever = nullptr;
  game.Build([&](Scene& s) {
    GameObject* panel = s.CreateObject("LeverPanel");
    GameObject* b = s.CreateObject("LeverClaw", &panel->transform());
    b->transform().SetLocalPosition({0, 0.26f, 0});
    GameObject* handle = s.CreateObject("Handle", &b->transform());
    lever = handle->AddComponent<Lever>();
    lever->horizontal = true;
    GameObject* cap = s.CreateObject("KeyCap", &b->transform());
    cap->transform().SetLocalPosition({-0.09f, 0, 0.02f});
    base = &b->transform();
    rider = &cap->transform();
    auto* layout = panel->AddComponent<AccessLayout>();
    layout->leverPanel = &panel->transform();
  });
  const Vector3 riderAt = rider->position();
  const Quaternion riderFacing = rider->rotation();
  const Vector3 openEnd = base->TransformPoint({0, lever->limit, 0});

  AccessSettings::SetLeftHanded(true);
  EXPECT_NEAR(base->localPosition().y, -0.26f, 1e-6f) << "on the other side";
  EXPECT_TRUE(lever->mirrored);
  EXPECT_LT(base->TransformPoint({0, lever->limit, 0}).y, base->position().y)
      << "the far end points the other way";
  const Vector3 moved = rider->position() - Vector3(0, -0.52f, 0);
  EXPECT_NEAR(glm::length(moved - riderAt), 0, 1e-5f) << "the rider goes along with its lever";
  EXPECT_NEAR(std::abs(glm::dot(rider->rotation(), riderFacing)), 1, 1e-5f) << "and stays upright";

  AccessSettings::SetLeftHanded(false);
  EXPECT_NEAR(glm::length(rider->position() - riderAt), 0, 1e-6f);
  EXPECT_FALSE(lever->mirrored);
  EXPECT_NEAR(glm::length(base->TransformPoint({0, lever->limit, 0}) - openEnd), 0, 1e-6f);
  EXPECT_EQ(game.log().Count(LogLevel::Error, "AccessLayout: no lever panel"), 0);
}

}  // namespace
