// The visual effects' parameters: scrolling offsets and their wrapping, the background's turn on
// each reset and across a relaunch, lines through markers, the parent blend, re-parenting, and
// the screen shape table.
#include <gtest/gtest.h>

#include <memory>

#include "core/event_manager.h"
#include "engine/prefs.h"
#include "presentation/visual_effects.h"
#include "support/harness.h"

namespace {

TEST(ScrollingTextures, OffsetsMoveBySpeedAndWrap) {
  TestGame game;
  ScrollingUVs *plain = nullptr, *named = nullptr;
  ScrollingUVsWater* water = nullptr;
  BackgroundScrollScript* backdrop = nullptr;
  game.Build([&](Scene& s) {
    auto add = [&](const char* name) {
      GameObject* g = s.CreateObject(name);
      g->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>());
      return g;
    };
    plain = add("Plain")->AddComponent<ScrollingUVs>();
    plain->speed = {0.5f, 0};
    GameObject* n = add("Named");
    named = n->AddComponent<ScrollingUVs>();
    named->uvName = "_DetailTex";  // read at creation
    named->speed = {0, -0.75f};
    water = add("Water")->AddComponent<ScrollingUVsWater>();
    water->speed = {1, 1};
    water->sinX = true;
    water->sinClampPercentage = 0.2f;
    backdrop = add("Backdrop")->AddComponent<BackgroundScrollScript>();
  });
  named->uvSpecified = true;
  game.StepSeconds(3);  // 180 frames
  const auto offsetOf = [](Component& c, const char* name) {
    return c.GetComponent<MeshRenderer>()->material().GetTextureOffset(name);
  };
  EXPECT_NEAR(offsetOf(*plain, "_MainTex").x, 0.5f, 1e-3f) << "1.5 wrapped";
  EXPECT_EQ(offsetOf(*plain, "_MainTex").y, 0) << "an axis without speed stays";
  EXPECT_NEAR(offsetOf(*named, "_DetailTex").y, -0.25f, 1e-3f) << "-2.25 wrapped toward zero";
  EXPECT_NEAR(offsetOf(*water, "_MainTex").x, std::sin(3.0f) * 0.2f, 1e-3f) << "swings";
  EXPECT_NEAR(offsetOf(*water, "_MainTex").y, 3, 1e-3f) << "never wrapped";
  EXPECT_NEAR(offsetOf(*backdrop, "_MainTex").x, 0.15f, 1e-3f) << "0.5 per ten seconds";
}

TEST(ScrollingTextures, AMissingRendererIsNamedAndTheScrollStops) {
  TestGame game;
  ScrollingUVs* uvs = nullptr;
  game.Build([&](Scene& s) {
    GameObject* parent = s.CreateObject("Shop");
    uvs = s.CreateObject("Sign", &parent->transform())->AddComponent<ScrollingUVs>();
  });
  EXPECT_FALSE(uvs->enabled());
  EXPECT_EQ(game.log().Count(LogLevel::Warning,
                             "Could not find renderer for GameObject 'Sign' (parent 'Shop')"),
            1);
}

TEST(ScrollingTextures, AGroupSharesTheFirstRenderersMaterial) {
  TestGame game;
  std::vector<MeshRenderer*> renderers;
  game.Build([&](Scene& s) {
    for (int i = 0; i < 3; ++i) {
      auto* r = s.CreateObject("Tile")->AddComponent<MeshRenderer>();
      r->SetSharedMaterial(std::make_shared<Material>(Str("M", i)));
      renderers.push_back(r);
    }
    auto* group = s.CreateObject("Group")->AddComponent<ScrollingUVGroup>();
    for (MeshRenderer* r : renderers) group->targetRenderers.push_back(r);
    group->speed = {0.1f, 0};
  });
  game.Step(60);
  for (MeshRenderer* r : renderers) {
    EXPECT_EQ(r->sharedMaterial(), renderers[0]->sharedMaterial());
    EXPECT_NEAR(r->sharedMaterial()->mainTextureOffset().x, 0.1f, 1e-3f);
  }
}

class Backgrounds : public ::testing::Test {
 protected:
  BackgroundChanger* Launch(bool random) {
    game = std::make_unique<TestGame>(TestGame::Options{.dataDir = dir});
    BackgroundChanger* changer = nullptr;
    game->Build([&](Scene& s) {
      GameObject* g = s.CreateObject("Sky");
      changer = g->AddComponent<BackgroundChanger>();
      changer->meshToChange = g->AddComponent<MeshRenderer>();
      for (int i = 0; i < 3; ++i) changer->materials.push_back(std::make_shared<Material>(Str(i)));
      changer->randomizeNext = random;
    });
    game->Step();
    return changer;
  }
  std::string Shown(BackgroundChanger& c) { return c.meshToChange->sharedMaterial()->name(); }
  std::string dir = MakeScratchFolder("kerbside-backgrounds");
  std::unique_ptr<TestGame> game;
};

TEST_F(Backgrounds, InTurnOnEachResetAndResumedAfterARelaunch) {
  BackgroundChanger* changer = Launch(false);
  std::string seen = Shown(*changer);
  for (int i = 0; i < 4; ++i) {
    EventManager::TriggerEvent(Events::ResetGame);
    seen += Shown(*changer);
  }
  EXPECT_EQ(seen, "01201");
  game.reset();
  changer = Launch(false);
  EXPECT_EQ(Shown(*changer), "1") << "the stored index comes back";
}

TEST_F(Backgrounds, RandomPicksAlwaysChange) {
  BackgroundChanger* changer = Launch(true);
  for (int i = 0; i < 20; ++i) {
    const std::string before = Shown(*changer);
    EventManager::TriggerEvent(Events::ResetGame);
    EXPECT_NE(Shown(*changer), before);
  }
}

TEST(StraightLines, MarkersInHierarchyOrderWithOffsetAndLoop) {
  TestGame game;
  StraightLine* line = nullptr;
  game.Build([&](Scene& s) {
    GameObject* g = s.CreateObject("Line");
    g->AddComponent<LineRenderer>();
    for (int i = 0; i < 3; ++i)
      s.CreateObject("Marker", &g->transform())->transform().SetPosition({float(i), 0, 0});
    line = g->AddComponent<StraightLine>();
    line->loop = true;
    line->offset = {0, 1, 0};
  });
  line->Refresh();
  const auto& points = line->GetComponent<LineRenderer>()->positions;
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[1], Vector3(1, 1, 0));
  EXPECT_EQ(points.back(), points.front());
}

TEST(ParentConstraints, BlendBetweenParentsAndReparentAtCreation) {
  TestGame game;
  Tamsor_ParentConstraint* blend = nullptr;
  GameObject *kept = nullptr, *reset = nullptr, *holder = nullptr;
  game.Build([&](Scene& s) {
    GameObject* a = s.CreateObject("A");
    GameObject* b = s.CreateObject("B");
    b->transform().SetPosition({10, 0, 0});
    b->transform().SetRotation(Math::Euler(0, 90, 0));
    blend = s.CreateObject("Hat", &a->transform())->AddComponent<Tamsor_ParentConstraint>();
    blend->targetParent = &b->transform();
    holder = s.CreateObject("Holder");
    holder->transform().SetPosition({0, 5, 0});
    for (bool maintain : {true, false}) {
      GameObject* g = s.CreateObject(maintain ? "Kept" : "Reset");
      g->transform().SetPosition({1, 1, 1});
      auto* c = g->AddComponent<ChildToTransform>();
      c->maintainOffset = maintain;
      c->targetParent = &holder->transform();
      (maintain ? kept : reset) = g;
    }
  });
  struct Case {
    float weight;
    float x, yaw;
  } cases[] = {{0, 0, 0}, {0.25f, 2.5f, 22.5f}, {1, 10, 90}, {3, 10, 90}};
  for (const Case& c : cases) {
    blend->weight = c.weight;
    game.Step();
    SCOPED_TRACE(c.weight);
    EXPECT_NEAR(blend->transform().position().x, c.x, 1e-4f);
    EXPECT_NEAR(blend->transform().eulerAngles().y, c.yaw, 1e-2f);
  }
  EXPECT_EQ(kept->transform().parent(), &holder->transform());
  EXPECT_NEAR(kept->transform().position().y, 1, 1e-5f) << "world pose kept";
  EXPECT_EQ(reset->transform().localPosition(), Vector3(0, 0, 0));
  EXPECT_NEAR(reset->transform().position().y, 5, 1e-5f);
}

TEST(AspectRatios, ScreensByShape) {
  struct Case {
    int w, h;
    Ratios ratio;
  } cases[] = {
      {1024, 768, Ratios::Landscape_4_3},   {1280, 800, Ratios::Landscape_16_10},
      {1920, 1080, Ratios::Landscape_16_9}, {2220, 1080, Ratios::Landscape_185_9},
      {2340, 1080, Ratios::Landscape_195_9}, {2560, 1080, Ratios::Undefined},
      {768, 1024, Ratios::Portrait_4_3},    {800, 1280, Ratios::Portrait_16_10},
      {1080, 1920, Ratios::Portrait_16_9},  {1080, 2220, Ratios::Portrait_185_9},
      {1080, 2340, Ratios::Portrait_195_9}, {1080, 2400, Ratios::Undefined},
      {1000, 1000, Ratios::Portrait_4_3},   {0, 100, Ratios::Undefined},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AspectRatio::Classify(c.w, c.h), c.ratio) << c.w << " x " << c.h;
}

}  // namespace
