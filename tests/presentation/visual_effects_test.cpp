// The visual effects' parameters: scrolling offsets and their wrapping, the background's turn on
// each reset and across a relaunch, lines through markers, the parent blend, re-parenting, and
// the screen shape table, shaped UI meshes and the camera's depth texture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "core/event_manager.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "presentation/color_variants.h"
#include "presentation/visual_effects.h"
#include "support/harness.h"

namespace {

// Drops the whole part towards zero, so the sign stays: 1.5 gives 0.5 and -2.25 gives -0.25. The
// result lies strictly between -1 and 1.
float Wrapped(float v) {
  return v - std::trunc(v);
}

TEST(ScrollingTextures, OffsetsMoveBySpeedAndWrap) {
  TestGame game;
  ScrollingUVs *plain = nullptr, *named = nullptr;
  ScrollingUVsWater* water = nullptr;
  BackgroundScrollScript* backdrop = nullptr;
  game.Build([&](Scene& s) {
    auto add = [&](const char* name) {
      GameObject* g = s.CreateObject(name);
      // Each object gets a material of its own, so one scroller's offset can't show up in
      // another's check.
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
    // Scales the swing: after 3 s the x offset is sin(3) * 0.2, about 0.028, while y simply grows
    // with its speed.
    water->sinClampPercentage = 0.2f;
    backdrop = add("Backdrop")->AddComponent<BackgroundScrollScript>();
  });
  // Can be set after creation, unlike the texture name above; the offset then goes to the named
  // texture.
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
  // The scroller has already switched itself off during the build, before any frame could use the
  // absent renderer.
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
      // The materials start out different, so finding them equal later proves that the group
      // replaced them.
      r->SetSharedMaterial(std::make_shared<Material>(Str("M", i)));
      renderers.push_back(r);
    }
    auto* group = s.CreateObject("Group")->AddComponent<ScrollingUVGroup>();
    for (MeshRenderer* r : renderers) group->targetRenderers.push_back(r);
    group->speed = {0.1f, 0};
  });
  // 60 frames are one second here, so a speed of 0.1 gives 0.1. If the shared offset were moved
  // once per renderer, it would reach 0.3.
  game.Step(60);
  for (MeshRenderer* r : renderers) {
    EXPECT_EQ(r->sharedMaterial(), renderers[0]->sharedMaterial());
    EXPECT_NEAR(r->sharedMaterial()->mainTextureOffset().x, 0.1f, 1e-3f);
  }
}

// Covers the scrollers that move by a rate on each fixed step, and the one that only copies an
// offset that something else animates.
TEST(ScrollingTextures, PerStepScrollsOfSpritesImagesAndAnimatedOffsets) {
  TestGame game;
  SpriteScrollingUV *autoSprite = nullptr, *heldSprite = nullptr;
  UIScrollingUV* ui = nullptr;
  ScrollingUVAnimated* animated = nullptr;
  std::vector<MeshRenderer*> tiles;
  game.Build([&](Scene& s) {
    // Builds two sprites that differ only in whether they scroll by themselves; both start from
    // the same value.
    for (bool automatic : {true, false}) {
      GameObject* g = s.CreateObject("Sprite");
      auto* r = g->AddComponent<MeshRenderer>();
      r->SetSharedMaterial(std::make_shared<Material>());
      auto* c = g->AddComponent<SpriteScrollingUV>();
      c->target = r;
      c->autoScroll = automatic;
      c->scrollRate = {0.5f, 0};
      c->scrollValue = {0, 0.25f};
      (automatic ? autoSprite : heldSprite) = c;
    }
    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    GameObject* img = s.CreateObject("Stripes", &canvas->transform());
    img->AddComponent<RectTransform>();
    auto* raw = img->AddComponent<RawImage>();
    // Gives the image a rectangle 0.5 wide, so the test can tell a shifted rectangle from a
    // stretched one.
    raw->uvMax = {0.5f, 1};
    ui = img->AddComponent<UIScrollingUV>();
    ui->targetImage = raw;
    ui->autoScroll = true;
    ui->scrollRate = {0.3f, -1};
    for (int i = 0; i < 2; ++i) {
      auto* r = s.CreateObject("Tile")->AddComponent<MeshRenderer>();
      r->SetSharedMaterial(std::make_shared<Material>(Str("T", i)));
      tiles.push_back(r);
    }
    animated = s.CreateObject("Belt")->AddComponent<ScrollingUVAnimated>();
    for (MeshRenderer* r : tiles) animated->targetRenderers.push_back(r);
  });
  // Written from outside, as an animation would do it. The component must pass the value on
  // unchanged to the material its tiles share.
  animated->uvOffset = {0.3f, 0.7f};
  game.StepSeconds(3);
  // The number of fixed steps in 3 s. The rate below is the length of one step in seconds, so
  // their product is about 3 again.
  const float steps = std::round(3 / Time::fixedDeltaTime());
  const float rate = Time::fixedDeltaTime();
  auto offset = [](SpriteScrollingUV* c) { return c->target->material().mainTextureOffset(); };
  // The expected value is near 1.5. The 0.05 tolerance allows for a few steps more or less, since
  // frames and fixed steps need not line up exactly.
  EXPECT_NEAR(offset(autoSprite).x, 0.5f * rate * steps, 0.05f) << "never wrapped";
  EXPECT_NEAR(offset(autoSprite).y, 0.25f, 1e-5f);
  EXPECT_EQ(offset(heldSprite), Vector2(0, 0.25f)) << "shows its value without moving it";
  auto* raw = ui->targetImage.get();
  EXPECT_NEAR(raw->uvMax.x - raw->uvMin.x, 0.5f, 1e-5f) << "the rectangle keeps its size";
  EXPECT_GT(raw->uvMin.x, -1);
  EXPECT_LT(raw->uvMin.x, 1);
  // The image, unlike the sprite, is wrapped. At 0.3 a second it has reached about 0.9 and would
  // first wrap after 3.3 s.
  EXPECT_NEAR(raw->uvMin.x, Wrapped(0.3f * rate * steps), 0.05f);
  EXPECT_EQ(tiles[0]->sharedMaterial(), tiles[1]->sharedMaterial());
  EXPECT_EQ(tiles[1]->sharedMaterial()->mainTextureOffset(), Vector2(0.3f, 0.7f));
}

TEST(ScrollingTextures, AnImagelessUIScrollIsNamedAndStops) {
  TestGame game;
  UIScrollingUV* ui = nullptr;
  game.Build([&](Scene& s) {
    GameObject* menu = s.CreateObject("Menu");
    ui = s.CreateObject("Stripes", &menu->transform())->AddComponent<UIScrollingUV>();
  });
  EXPECT_FALSE(ui->enabled());
  // The warning gives the path through the hierarchy, so that one of several equally named images
  // can be found.
  EXPECT_EQ(game.log().Count(LogLevel::Warning,
                             "UIScrollingUV on 'Menu/Stripes' has no Target Image set!"),
            1);
}

// Two categories share one scene: the image, raw image and sprite belong to category 0 and the
// text to category 1. Changing the index of one must leave the other's colours alone.
TEST(ColorSchemes, ACategorysIndexRecoloursItsMembersOnly) {
  TestGame game;
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  Image* image = nullptr;
  RawImage* raw = nullptr;
  Text* text = nullptr;
  MeshRenderer* sprite = nullptr;
  ColorVariantManager::SetColorIndex(0, 1);  // set before the objects exist: they start on it
  ColorVariantManager::SetColorIndex(1, 0);
  game.Build([&](Scene& s) {
    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    // Sets the category and the same three colours on a variant, then returns the graphic with its
    // own type so that the caller can store it directly.
    auto add = [&](auto* graphic, ColorVariant* v, int category) {
      v->categoryIndex = category;
      v->variants = {{0, red}, {1, green}, {2, blue}};
      return graphic;
    };
    GameObject* a = s.CreateObject("Gem", &canvas->transform());
    a->AddComponent<RectTransform>();
    image = add(a->AddComponent<Image>(), a->AddComponent<ImageColorVariant>(), 0);
    GameObject* b = s.CreateObject("Band", &canvas->transform());
    b->AddComponent<RectTransform>();
    raw = add(b->AddComponent<RawImage>(), b->AddComponent<RawImageColorVariant>(), 0);
    GameObject* c = s.CreateObject("Label", &canvas->transform());
    c->AddComponent<RectTransform>();
    text = add(c->AddComponent<Text>(), c->AddComponent<TextColorVariant>(), 1);
    GameObject* d = s.CreateObject("Awning");
    sprite = d->AddComponent<MeshRenderer>();
    sprite->SetSharedMaterial(std::make_shared<Material>());
    add(sprite, d->AddComponent<SpriteRendererColorVariant>(), 0);
  });
  struct Case {
    int category, index;
    // The cases build on each other. The third changes only the text, so the gems stay blue from
    // the second. The last asks for an index without a colour, and the gems keep blue again.
    Color gems, rarity;
  } cases[] = {{0, 1, green, red}, {0, 2, blue, red}, {1, 1, blue, green}, {0, 7, blue, green}};
  for (const Case& c : cases) {
    ColorVariantManager::SetColorIndex(c.category, c.index);
    SCOPED_TRACE(Str(c.category, " ", c.index));
    EXPECT_EQ(image->color, c.gems);
    EXPECT_EQ(raw->color, c.gems);
    EXPECT_EQ(sprite->material().color(), c.gems);
    EXPECT_EQ(text->color, c.rarity);
  }
  // The manager stores the index even though no member has a colour for it.
  EXPECT_EQ(ColorVariantManager::GetColorIndex(0), 7);
  EXPECT_GE(game.log().Count(LogLevel::Warning, "has no colour 7"), 1) << "an unknown colour keeps";
  Destroy(&image->gameObject());
  game.Step();
  ColorVariantManager::SetColorIndex(0, 0);  // a destroyed member is no longer reached
  // The raw image shares the destroyed image's category, so its change to red shows that the
  // update still reaches the members that remain.
  EXPECT_EQ(raw->color, red);
  // The indices are static and outlive this game, so category 1 goes back to 0 just as category 0
  // did above.
  ColorVariantManager::SetColorIndex(1, 0);
}

// Starts eight identical animators and checks each random value against its range, then checks the
// saved curve's values and its end.
TEST(AnimationStarts, RandomStartsWithinTheirRangesAndSavedCurves) {
  TestGame game;
  std::vector<Animator*> animators;
  game.Build([&](Scene& s) {
    auto clip = std::make_shared<AnimationClip>("Sway", 2, true);
    for (int i = 0; i < 8; ++i) {
      GameObject* g = s.CreateObject("Flag");
      auto* a = g->AddComponent<Animator>();
      a->AddState("Idle", nullptr);
      a->AddState("Sway", clip);
      a->AddParameter("Windy", AnimatorParameterType::Bool);
      a->AddParameter("Gust", AnimatorParameterType::Float);
      auto* start = g->AddComponent<AnimationStart>();
      start->targetAnimator = a;
      start->defaultAnimName = "Sway";
      start->minSpeed = 0.5f;
      start->maxSpeed = 1.5f;
      start->startBools = {"Windy"};
      // Each entry is a parameter name with the lowest and highest start value.
      start->startFloats = {{"Gust", 2, 3}};
      animators.push_back(a);
    }
  });
  std::set<float> starts;
  for (Animator* a : animators) {
    EXPECT_TRUE(a->IsInState("Sway"));
    EXPECT_GE(a->normalizedTime(), 0);
    // Starts fall within the first half of the cycle; the extra 0.1 is slack on top of that.
    EXPECT_LE(a->normalizedTime(), 0.5f + 0.1f);
    EXPECT_GE(a->speed, 0.5f);
    EXPECT_LE(a->speed, 1.5f);
    EXPECT_TRUE(a->GetBool("Windy"));
    EXPECT_GE(a->GetFloat("Gust"), 2);
    EXPECT_LE(a->GetFloat("Gust"), 3);
    // A set keeps only distinct values, so more than one entry means at least two flags started at
    // different points.
    starts.insert(a->normalizedTime());
  }
  EXPECT_GT(starts.size(), 1u) << "copies do not move in step";

  // The line runs from (0, 0) to (2, 4), so time 1 gives 2. Times outside it hold the nearest end:
  // -1 gives 0 and 2.5 gives 4.
  SavedAnimCurve saved{AnimationCurve::Linear(0, 0, 2, 4), 2};
  struct Case {
    float t, value;
    bool past;
  } cases[] = {{-1, 0, false}, {1, 2, false}, {2, 4, false}, {2.5f, 4, true}};
  for (const Case& c : cases) {
    EXPECT_NEAR(saved.Evaluate(c.t), c.value, 1e-4f) << c.t;
    // The end itself doesn't count as past: time 2 is still inside and 2.5 is not.
    EXPECT_EQ(saved.IsTimePastEnd(c.t), c.past) << c.t;
  }
  EXPECT_FALSE(SavedAnimCurve{}.IsTimePastEnd(5)) << "an empty curve has no end to pass";
}

// Starts the game anew on the same data folder, so that what one launch stores is there for the
// next. The returned changer belongs to the game, so it dies with it and must be fetched again
// from each launch.
class Backgrounds : public ::testing::Test {
 protected:
  BackgroundChanger* Launch(bool random) {
    // The new game is constructed before the assignment destroys the old one. A test that
    // relaunches must therefore reset the pointer first, or both would be alive on one folder.
    game = std::make_unique<TestGame>(TestGame::Options{.dataDir = dir});
    BackgroundChanger* changer = nullptr;
    game->Build([&](Scene& s) {
      GameObject* g = s.CreateObject("Sky");
      changer = g->AddComponent<BackgroundChanger>();
      changer->meshToChange = g->AddComponent<MeshRenderer>();
      // Each material is named after its position, so the name shown tells the index.
      for (int i = 0; i < 3; ++i) changer->materials.push_back(std::make_shared<Material>(Str(i)));
      changer->randomizeNext = random;
    });
    game->Step();
    return changer;
  }
  std::string Shown(BackgroundChanger& c) { return c.meshToChange->sharedMaterial()->name(); }
  // One folder for the fixture's lifetime, shared by its launches. It is declared before the game,
  // so the path also outlives it.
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
  // The first launch shows 0, and four resets give 1, 2, 0 and 1, which includes the return to the
  // start after the last material.
  EXPECT_EQ(seen, "01201");
  // Ends the first game completely before the second one reads the stored index.
  game.reset();
  changer = Launch(false);
  EXPECT_EQ(Shown(*changer), "1") << "the stored index comes back";
}

TEST_F(Backgrounds, RandomPicksAlwaysChange) {
  BackgroundChanger* changer = Launch(true);
  // Picks that ignored the current material would repeat it a third of the time, so twenty changes
  // in a row would pass by luck only about 3 times in 10,000.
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
  // Rebuilds the points from the child markers with the loop and offset now in force.
  line->Refresh();
  const auto& points = line->GetComponent<LineRenderer>()->positions;
  // Three markers give three points, and the loop adds the first one again at the end.
  ASSERT_EQ(points.size(), 4u);
  // The middle marker at (1, 0, 0) is raised by the offset (0, 1, 0).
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
    // The hat is a child of A at the origin and is drawn towards B at x = 10, turned by 90
    // degrees, in proportion to its weight.
    blend = s.CreateObject("Hat", &a->transform())->AddComponent<Tamsor_ParentConstraint>();
    blend->targetParent = &b->transform();
    holder = s.CreateObject("Holder");
    holder->transform().SetPosition({0, 5, 0});
    for (bool maintain : {true, false}) {
      GameObject* g = s.CreateObject(maintain ? "Kept" : "Reset");
      g->transform().SetPosition({1, 1, 1});
      auto* c = g->AddComponent<ChildToTransform>();
      // Decides what survives the move to the new parent: the world pose when true, or nothing of
      // the old pose when false.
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
  // The holder is 5 m up, so keeping world height 1 means a local height of -4. The reset object
  // instead lands on the holder itself.
  EXPECT_NEAR(kept->transform().position().y, 1, 1e-5f) << "world pose kept";
  EXPECT_EQ(reset->transform().localPosition(), Vector3(0, 0, 0));
  EXPECT_NEAR(reset->transform().position().y, 5, 1e-5f);
}

// Checks that the component hands its mesh and material to the canvas renderer again on each
// frame, which repairs changes made elsewhere, and withdraws them on being disabled.
TEST(CanvasMeshes, GivenEveryFrameAndClearedWhenDisabled) {
  TestGame game;
  CanvasMesh *shaped = nullptr, *empty = nullptr;
  CanvasRenderer *shapedRenderer = nullptr, *emptyRenderer = nullptr;
  auto mesh = std::make_shared<Mesh>();
  auto material = std::make_shared<Material>("Ribbon");
  game.Build([&](Scene& s) {
    auto add = [&](const char* name, CanvasRenderer*& renderer) {
      RectTransform* rt = CreateUIObject(s, name, nullptr);
      renderer = rt->gameObject().AddComponent<CanvasRenderer>();
      auto* c = rt->gameObject().AddComponent<CanvasMesh>();
      c->canvasRenderer = renderer;
      return c;
    };
    shaped = add("Ribbon", shapedRenderer);
    shaped->material = material;
    shaped->CustomMesh = mesh;
    // This one has a renderer and a material but no mesh, so the mesh alone decides whether the
    // material is passed on.
    empty = add("Blank", emptyRenderer);
    empty->material = material;
  });
  game.Step();
  EXPECT_EQ(shapedRenderer->mesh(), mesh);
  EXPECT_EQ(shapedRenderer->material(), material);
  EXPECT_EQ(emptyRenderer->material(), nullptr) << "without a mesh nothing is handed over";

  shapedRenderer->Clear();  // someone else cleared it: the next frame gives them back
  game.Step();
  EXPECT_EQ(shapedRenderer->mesh(), mesh);

  shaped->set_enabled(false);
  // Checked without a step between, so the clearing must happen in the disabling call and not in a
  // later frame.
  EXPECT_EQ(shapedRenderer->mesh(), nullptr);
  EXPECT_EQ(shapedRenderer->material(), nullptr);
  game.Step();
  EXPECT_EQ(shapedRenderer->mesh(), nullptr) << "stays clear while disabled";
  // Enabling needs one frame before the mesh is back, since handing it over is per-frame work.
  shaped->set_enabled(true);
  game.Step();
  EXPECT_EQ(shapedRenderer->mesh(), mesh);
}

TEST(DepthTextures, TheMainCameraAsksAndQualitiesThatReadItGetOne) {
  TestGame game;
  RenderService* renderer = game.engine().AddService(CreateNullRenderer());
  game.Build([&](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<Camera>();
    GameObject* other = s.CreateObject("Second Camera");
    // The higher depth makes this camera draw second, so pass 0 below is the main camera and pass
    // 1 is this one.
    other->AddComponent<Camera>()->depth = 1;
    // The request comes from an object without a camera of its own, so it has to find the main
    // camera, which is tagged above.
    s.CreateObject("Depth")->AddComponent<RenderDepth>();
  });
  struct Case {
    GraphicsQuality quality;
    int depthTextures;
  };
  // One game runs through all three levels, so the depth texture must follow each change of
  // quality and disappear at Low although the request still stands.
  for (const Case& c : {Case{GraphicsQuality::High, 1}, Case{GraphicsQuality::Medium, 1},
                        Case{GraphicsQuality::Low, 0}}) {
    renderer->SetQuality(c.quality);
    game.Step();
    const RenderFrame& frame = renderer->lastFrame();
    // Stops the test if a pass is missing, because the checks below index both of them.
    ASSERT_EQ(frame.passCount, 2);
    EXPECT_EQ(frame.stats.depthTextures, c.depthTextures) << ToName(c.quality);
    EXPECT_EQ(frame.passes[0].depthTexture, c.depthTextures == 1) << "the main camera";
    EXPECT_FALSE(frame.passes[1].depthTexture) << "a camera that never asked";
  }
}

TEST(DepthTextures, WithoutAMainCameraTheRequestIsSaid) {
  // No camera exists here, so the request has nothing to apply to and must leave exactly one
  // warning.
  TestGame bare;
  bare.Build([](Scene& s) { s.CreateObject("Depth")->AddComponent<RenderDepth>(); });
  bare.Step();
  EXPECT_EQ(bare.log().Count(LogLevel::Warning, "no main camera"), 1);
}

// Checks that shapes are recognised by the ratio of the sides, with landscape and portrait told
// apart by which side is longer.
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
  // The match isn't simply the nearest ratio: 2340 x 1080 is about 2.17 and is recognised, while
  // 1080 x 2400 is about 2.22 and stays undefined. A square counts as portrait 4:3, and a width of
  // zero gives undefined.
  for (const Case& c : cases)
    EXPECT_EQ(AspectRatio::Classify(c.w, c.h), c.ratio) << c.w << " x " << c.h;
}

}  // namespace
