// Anchors, pivots and the canvas scaler across screen sizes; layout groups and fitters.
#include <cmath>
#include <functional>
#include <string>

#include "ui_fixture.h"

namespace {
// A screen in pixels and the scaler's match: 0 scales the canvas by width alone, 1 by height
// alone, and a value between blends the two.
struct ScreenCase {
  int width, height;
  float match;
};

// The tolerance is absolute and applies to x and y separately, so a failure shows which axis is
// off.
void ExpectNear(Vector2 a, Vector2 b, float eps = 0.01f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

class AnchorLayout : public UIFixture, public ::testing::WithParamInterface<ScreenCase> {};

// Each screen checks one rect pinned to a corner and one stretched between anchors. The size and
// match are set before UpdateLayout, which works out the scale that the corner checks then read.
TEST_P(AnchorLayout, CornerAndStretchRectsFollowTheScaledCanvas) {
  const ScreenCase c = GetParam();
  game.engine().input().SetScreenSize(c.width, c.height);
  canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
  // Pinned to the top-right corner by its own top-right corner.
  RectTransform* badge = AddImage("Badge", {.anchorMin = {1, 1},
                                            .anchorMax = {1, 1},
                                            .pivot = {1, 1},
                                            .position = {-20, -30},
                                            .size = {200, 100}})
                             ->rectTransform();
  // The bottom half of the screen, inset 20 units on every side.
  RectTransform* panel =
      AddImage("Panel", {.anchorMin = {0, 0}, .anchorMax = {1, 0.5f}, .size = {-40, -40}})
          ->rectTransform();
  ui().UpdateLayout();

  // The ratios to 1080 and 1920 are blended as powers, not averaged. At 1080 x 2400 with match 0.5
  // that is 1 times the root of 1.25, about 1.118, which leaves a canvas of about 966 x 2147
  // units. With match 1, 2048 x 1536 gives 0.8 and a canvas of 2560 x 1920.
  const float s = std::pow(c.width / 1080.0f, 1 - c.match) * std::pow(c.height / 1920.0f, c.match);
  EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
  const Vector2 canvasSize = Vector2(c.width, c.height) / s;
  std::array<Vector2, 4> q;
  ASSERT_TRUE(badge->GetScreenCorners(q));
  // Corners run counter-clockwise from the bottom-left, so q[2] is the top-right, where this pivot
  // sits. The opposite corner lies a further 200 x 100 units in, hence 220 and 130.
  ExpectNear(q[2], (canvasSize - Vector2(20, 30)) * s);
  ExpectNear(q[0], (canvasSize - Vector2(220, 130)) * s);
  ASSERT_TRUE(panel->GetScreenCorners(q));
  // Between stretched anchors the size is added to the anchors' span, so -40 takes 20 units off
  // each side.
  ExpectNear(q[0], Vector2(20, 20) * s);
  ExpectNear(q[2], Vector2(canvasSize.x - 20, canvasSize.y / 2 - 20) * s);
  // The point is in screen pixels, so canvas units are multiplied by the scale. The panel starts
  // 20 units up: 30 is inside and 10 is below it.
  EXPECT_TRUE(panel->ContainsScreenPoint(Vector2(c.width / 2.0f, 30 * s)));
  EXPECT_FALSE(panel->ContainsScreenPoint(Vector2(c.width / 2.0f, 10 * s)));
}

// Test names can't hold a decimal point, so the match is written as a percentage: 0.5 on 1080 x
// 2400 becomes "1080x2400Match50".
INSTANTIATE_TEST_SUITE_P(Screens, AnchorLayout,
                         ::testing::Values(ScreenCase{1080, 1920, 0}, ScreenCase{540, 960, 0},
                                           ScreenCase{1440, 2560, 0}, ScreenCase{1080, 2400, 0.5f},
                                           ScreenCase{2048, 1536, 1}, ScreenCase{720, 1600, 1}),
                         [](const ::testing::TestParamInfo<ScreenCase>& p) {
                           const ScreenCase& c = p.param;
                           return std::to_string(c.width) + "x" + std::to_string(c.height) +
                                  "Match" + std::to_string(static_cast<int>(c.match * 100));
                         });

// A rect's size is kept between changes; every kind of change above it must reach it. The chain:
// canvas 1080 x 1920 > Panel (inset 40/60: 1000 x 1800) > Middle (lower-left quarter: 500 x 900)
// > Leaf (inset 5/10: 490 x 880); beside them Other (400 x 600) and Holder (no rect).
struct RectChain {
  RectTransform* panel;
  RectTransform* middle;
  RectTransform* leaf;
  RectTransform* other;
  GameObject* holder;
  Engine* engine;
};
// One change to the chain and the leaf size it must lead to. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct RectChangeCase {
  const char* name;
  std::function<void(RectChain&)> change;
  Vector2 leafSize;
};

class RectCache : public UIFixture, public ::testing::WithParamInterface<RectChangeCase> {};

// The body lays out nothing after the change, so the leaf's size getter must itself notice that a
// kept size is out of date. Without the first read there would be no kept size to go stale and the
// test would prove little.
TEST_P(RectCache, ALeafRectSeesEveryChangeAboveIt) {
  Scene& s = game.scene();
  RectChain c;
  c.panel = CreateUIObject(s, "Panel", &canvasRect->transform(),
                           {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-80, -120}});
  c.middle = CreateUIObject(s, "Middle", &c.panel->transform(),
                            {.anchorMin = {0, 0}, .anchorMax = {0.5f, 0.5f}, .size = {0, 0}});
  c.leaf = CreateUIObject(s, "Leaf", &c.middle->transform(),
                          {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-10, -20}});
  c.other = CreateUIObject(s, "Other", &canvasRect->transform(), {.size = {400, 600}});
  c.holder = s.CreateObject("Holder", &canvasRect->transform());
  c.engine = &game.engine();
  ui().UpdateLayout();
  ASSERT_EQ(c.leaf->size(), Vector2(490, 880));  // read once: every rect of the chain is kept

  GetParam().change(c);
  EXPECT_EQ(c.leaf->size(), GetParam().leafSize);
  // The rect is in the leaf's own space with the pivot at its origin, so its lower-left corner is
  // minus half the size. This catches a rect left stale beside a fresh size.
  const ScreenRect r = c.leaf->rect();  // about the centre pivot
  EXPECT_EQ(Vector2(r.x, r.y), -GetParam().leafSize * 0.5f);
}

// Expected sizes follow the chain down. For PanelResized, 1080 - 280 by 1920 - 320 is 800 x 1600,
// Middle takes half, 400 x 800, and Leaf loses 10 and 20, giving 390 x 780. For
// MiddleAnchorsMoved, Middle spans the full 1000 by a quarter of 1800, 1000 x 450, so Leaf is 990
// x 430.
INSTANTIATE_TEST_SUITE_P(
    Changes, RectCache,
    ::testing::Values(
        RectChangeCase{"PanelResized",
                       [](RectChain& c) { c.panel->SetSizeDelta({-280, -320}); },
                       {390, 780}},
        RectChangeCase{"MiddleAnchorsMoved",
                       [](RectChain& c) { c.middle->SetAnchors({0, 0}, {1, 0.25f}); },
                       {990, 430}},
        RectChangeCase{"MiddleWidthSetWithItsAnchors",
                       [](RectChain& c) { c.middle->SetSizeWithCurrentAnchors(0, 300); },
                       {290, 880}},
        RectChangeCase{"MiddleMovedUnderAnotherRect",
                       [](RectChain& c) {
                         // Middle keeps its anchors and now covers half of Other, 200 x 300, so
                         // Leaf is 190 x 280.
                         c.middle->transform().SetParent(&c.other->transform(), false);
                       },
                       {190, 280}},
        RectChangeCase{"PanelRectDestroyed",
                       [](RectChain& c) { Destroy(c.panel); },
                       {0, 0}},  // Middle has no parent rect: its size delta alone, 0 x 0
        RectChangeCase{"MiddleUnderAPlainObjectThatGainsARect",
                       [](RectChain& c) {
                         c.middle->transform().SetParent(&c.holder->transform(), false);
                         // This read matters: it makes the chain keep a zero size, which the new
                         // rect must then displace. Middle becomes half of 100 x 100 and Leaf 40 x
                         // 30. A failure here leaves only the lambda, and the test body goes on.
                         ASSERT_EQ(c.leaf->size(), Vector2(0, 0));
                         c.holder->AddComponent<RectTransform>();  // 100 x 100 by default
                       },
                       {40, 30}},
        RectChangeCase{"ScreenTaller",
                       [](RectChain& c) {
                         // The canvas becomes 1080 x 2400, the panel 1000 x 2280 and Middle 500 x
                         // 1140. The layout pass is run here because the test body runs none after
                         // the change.
                         c.engine->input().SetScreenSize(1080, 2400);
                         EnsureUIService(*c.engine).UpdateLayout();
                       },
                       {490, 1120}}),
    [](const ::testing::TestParamInfo<RectChangeCase>& p) { return std::string(p.param.name); });

// The pivot is the rect's bottom-left corner, at the screen's centre. Scaling by 2 and turning 90
// degrees counter-clockwise takes (100, 0) to (0, 200) and (0, 50) to (-100, 0).
TEST_F(UIFixture, PivotRotationAndScaleActAboutThePivot) {
  RectTransform* r = AddImage("R", {.pivot = {0, 0}, .size = {100, 50}})->rectTransform();
  r->transform().SetLocalEulerAngles({0, 0, 90});
  r->transform().SetLocalScale({2, 2, 1});
  ui().UpdateLayout();
  std::array<Vector2, 4> q;
  ASSERT_TRUE(r->GetScreenCorners(q));
  const Vector2 centre(540, 960);
  ExpectNear(q[0], centre);                     // the pivot stays put
  ExpectNear(q[1], centre + Vector2(0, 200));   // the bottom edge now points up, twice as long
  ExpectNear(q[3], centre + Vector2(-100, 0));  // the left edge now points left
}

// A negative extent is clamped to zero on its own axis while the other is kept, so -50 x 20
// becomes 0 x 20. Such rects contain no point, take no touch and draw nothing.
TEST_F(UIFixture, ZeroAndNegativeSizesAreEmptyRects) {
  RectTransform* zero = AddImage("Zero", {.size = {0, 0}})->rectTransform();
  RectTransform* negative = AddImage("Negative", {.size = {-50, 20}})->rectTransform();
  ui().UpdateLayout();
  EXPECT_EQ(negative->size(), Vector2(0, 20));
  EXPECT_FALSE(zero->ContainsScreenPoint({540, 960}));
  EXPECT_EQ(ui().Raycast({540, 960}), nullptr);
  DrawList2D list;
  ui().BuildDrawList(list);
  EXPECT_TRUE(list.vertices.empty());
}

// The content hangs from the top edge by a top pivot, so the fitter makes it grow downward and the
// first item stays in place. Its width still comes from the stretched anchors.
TEST_F(UIFixture, VerticalGroupStacksChildrenAndFitterSizesContent) {
  RectTransform* content = CreateUIObject(
      game.scene(), "Content", &canvasRect->transform(),
      {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 0}});
  auto* group = content->gameObject().AddComponent<VerticalLayoutGroup>();
  group->padding = {10, 10, 20, 30};
  group->spacing = 5;
  group->childForceExpandCross = true;
  content->gameObject().AddComponent<ContentSizeFitter>();
  std::vector<RectTransform*> items;
  for (int i = 0; i < 3; ++i)
    items.push_back(
        AddImage("Item" + std::to_string(i), {.size = {50, 100.0f + i * 10}}, &content->transform())
            ->rectTransform());
  ui().UpdateLayout();
  // 20 top + 100 + 5 + 110 + 5 + 120 + 30 bottom.
  EXPECT_FLOAT_EQ(content->size().y, 390);
  std::array<Vector2, 4> q;
  ASSERT_TRUE(items[1]->GetScreenCorners(q));
  // The first item ends at 1920 - 20 - 100 = 1800, and the spacing puts the second item's top at
  // 1785.
  ExpectNear(q[3], Vector2(10, 1920 - 20 - 100 - 5));  // top-left of the second item
  EXPECT_FLOAT_EQ(items[1]->size().x, 1080 - 20);      // stretched across the inner width

  // The hidden item's spacing goes with it: 390 loses 100 and 5, leaving 285.
  items[0]->gameObject().SetActive(false);  // inactive children take no room
  ui().UpdateLayout();
  EXPECT_FLOAT_EQ(content->size().y, 20 + 110 + 5 + 120 + 30);
}

// The fitter replaces the starting height of 10 with the height of the rows, so that value doesn't
// matter. Seven cells in three columns need three rows, 620 units high.
TEST_F(UIFixture, GridWrapsByWidthOrByColumnCount) {
  RectTransform* content =
      CreateUIObject(game.scene(), "Grid", &canvasRect->transform(), {.size = {650, 10}});
  auto* grid = content->gameObject().AddComponent<GridLayoutGroup>();
  grid->cellSize = {200, 200};
  grid->spacing = {10, 10};
  auto* fitter = content->gameObject().AddComponent<ContentSizeFitter>();
  for (int i = 0; i < 7; ++i) AddImage("Cell", {}, &content->transform());
  ui().UpdateLayout();
  EXPECT_EQ(grid->Columns(), 3);  // 3 x 200 + 2 x 10 fits in 650, 4 do not
  EXPECT_FLOAT_EQ(content->size().y, 3 * 200 + 2 * 10);

  // A fixed count sets the columns whatever the width, so the fitter can take the width from them:
  // 2 x 200 + 10 = 410. Seven cells in two columns make four rows, the last one half full.
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 2;
  fitter->fitHorizontal = true;
  ui().UpdateLayout();
  EXPECT_EQ(content->size(), Vector2(410, 4 * 200 + 3 * 10));
}
