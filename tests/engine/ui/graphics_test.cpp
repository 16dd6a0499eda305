// What graphics put in the draw list: fills, slices, sprites, shaped meshes and text labels.
#include <cmath>

#include "engine/mesh.h"
#include "engine/render.h"
#include "ui_fixture.h"

namespace {
// Total area of the list's triangles (each quad is two).
float Area(const DrawList2D& list) {
  float a = 0;
  for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const Vector2 p = list.vertices[list.indices[i]].position,
                  q = list.vertices[list.indices[i + 1]].position,
                  r = list.vertices[list.indices[i + 2]].position;
    a += std::abs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) / 2;
  }
  return a;
}
}  // namespace

TEST_F(UIFixture, FillsCoverTheirShareOfTheRect) {
  Image* image = AddImage("Fill", {.size = {200, 100}});
  image->type = Image::Type::Filled;
  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
  };
  for (const Case& c :
       {Case{Image::FillMethod::Horizontal, 0, 0.25f}, Case{Image::FillMethod::Horizontal, 1, 0.6f},
        Case{Image::FillMethod::Vertical, 1, 0.5f}, Case{Image::FillMethod::Radial360, 2, 0.3f},
        Case{Image::FillMethod::Radial360, 0, 0.875f}, Case{Image::FillMethod::Radial360, 3, 1}}) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(c.amount);
    DrawList2D list;
    ui().BuildDrawList(list);
    // Radial fills sweep angle, not area, on a non-square rect; the corners make them exact at
    // the quarter marks and close elsewhere.
    const float expected =
        c.method == Image::FillMethod::Radial360 && c.amount < 1 ? -1 : 20000 * c.amount;
    if (expected >= 0)
      EXPECT_NEAR(Area(list), expected, 1) << static_cast<int>(c.method) << " " << c.amount;
    else
      EXPECT_GT(Area(list), 0);
  }
  image->SetFillAmount(0.75f);  // three quarters from the top, clockwise: everything but top-left
  DrawList2D list;
  ui().BuildDrawList(list);
  EXPECT_NEAR(Area(list), 15000, 1);
  image->SetFillAmount(-3);
  EXPECT_EQ(image->fillAmount(), 0);
  list.Clear();
  ui().BuildDrawList(list);
  EXPECT_TRUE(list.vertices.empty());
  image->SetFillAmount(7);
  EXPECT_EQ(image->fillAmount(), 1);
}

TEST_F(UIFixture, SlicedRoundedRectKeepsItsCornersAndGroupAlphaFades) {
  Image* image = AddImage("Button", {.size = {400, 120}});
  image->sprite = Sprites::RoundedRect(24);
  image->type = Image::Type::Sliced;
  image->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
  DrawList2D list;
  ui().BuildDrawList(list);
  ASSERT_EQ(list.vertices.size(), 9u * 4);
  EXPECT_NEAR(Area(list), 400 * 120, 1);
  // The bottom-left corner quad is 24 x 24 units and shows the sprite's 24-pixel corner.
  EXPECT_EQ(list.vertices[1].position - list.vertices[0].position, Vector2(24, 0));
  EXPECT_NEAR(list.vertices[1].uv.x, 24.0f / 50, 1e-5f);
  EXPECT_FLOAT_EQ(list.vertices[0].color.w, 0.5f);
  // The sprite itself: transparent outside the rounded corner, opaque in the middle.
  Bitmap& bm = *image->sprite->bitmap;
  EXPECT_EQ(bm.Pixel(0, 0)[3], 0);
  EXPECT_EQ(bm.Pixel(25, 25)[3], 255);

  EXPECT_EQ(Sprites::LoadPNG("/nonexistent/sprite.png"), nullptr);
  EXPECT_EQ(game.log().Count(LogLevel::Error, "/nonexistent/sprite.png"), 1);
}

TEST_F(UIFixture, CanvasRendererMapsItsMeshThroughTheRectWithTheMaterial) {
  // A 200 x 100 rect with its pivot at the screen's centre (the canvas is the screen, scale 1).
  RectTransform* rt =
      CreateUIObject(game.scene(), "Ribbon", &canvasRect->transform(), {.size = {200, 100}});
  auto* shape = rt->gameObject().AddComponent<CanvasRenderer>();
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{{0, 0, 0}, {0, 0, 1}, {0, 0}, {1, 0.5f, 1, 1}},
                    {{100, 0, 0}, {0, 0, 1}, {1, 0}, {1, 0.5f, 1, 1}},
                    {{0, 50, 0}, {0, 0, 1}, {0, 1}, {1, 0.5f, 1, 1}}};
  mesh->indices = {0, 1, 2, 0, 2, 7};  // the second triangle names a vertex that is not there
  mesh->MarkChanged();
  auto material = std::make_shared<Material>("Ribbon", Color{0.5f, 1, 1, 1});
  material->mainTexture = Bitmap::Create(4, 4);
  material->SetMainTextureOffset({0.25f, 0});
  material->SetTextureScale("_MainTex", {2, 1});
  shape->SetMesh(mesh);
  shape->SetMaterial(material);

  struct Case {
    float rotationZ;
    Vector2 farCorner;  // where the mesh's (100, 0) lands
  };
  for (const Case& c : {Case{0, {640, 960}}, Case{90, {540, 1060}}}) {
    rt->transform().SetLocalRotation(Math::Euler(0, 0, c.rotationZ));
    DrawList2D list;
    ui().BuildDrawList(list);
    ASSERT_EQ(list.vertices.size(), 3u) << c.rotationZ;
    ASSERT_EQ(list.indices.size(), 3u) << "the broken triangle is dropped";
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].bitmap, material->mainTexture) << "the material's texture";
    EXPECT_NEAR(glm::distance(list.vertices[0].position, Vector2(540, 960)), 0, 0.01f);
    EXPECT_NEAR(glm::distance(list.vertices[1].position, c.farCorner), 0, 0.01f) << c.rotationZ;
    EXPECT_EQ(list.vertices[1].uv, Vector2(2.25f, 0)) << "scaled, then offset";
    EXPECT_EQ(list.vertices[2].color, Color(0.5f, 0.5f, 1, 1)) << "vertex x material colour";
  }
  shape->Clear();
  DrawList2D cleared;
  ui().BuildDrawList(cleared);
  EXPECT_TRUE(cleared.vertices.empty());
  EXPECT_EQ(ui().Raycast({545, 965}), nullptr) << "a shape takes no touches by default";
}

TEST_F(UIFixture, TextLabelLaysOutInItsRectAndCachesTheLayout) {
  RectTransform* rt =
      CreateUIObject(game.scene(), "Label", &canvasRect->transform(), {.size = {600, 200}});
  auto* label = rt->gameObject().AddComponent<Text>();
  label->text = "<color=#ff0000>$</color>120";
  label->style.richText = true;
  DrawList2D list;
  ui().BuildDrawList(list);
  ASSERT_FALSE(label->layout().glyphs.empty());
  ASSERT_FALSE(list.vertices.empty());
  EXPECT_EQ(label->layout().lines, (std::vector<std::string>{"$120"}));
  for (const Vertex2D& v : list.vertices) {  // every glyph inside the label's box
    EXPECT_GE(v.position.x, 540 - 300 - 0.5f);
    EXPECT_LE(v.position.x, 540 + 300 + 0.5f);
  }
  EXPECT_EQ(list.vertices.front().color, Color(1, 0, 0, 1));
  EXPECT_EQ(ui().Raycast({540, 960}), nullptr);  // labels let touches through
  // On a half-size screen the layout is redone at half the pixel size.
  game.engine().input().SetScreenSize(540, 960);
  list.Clear();
  ui().BuildDrawList(list);
  EXPECT_EQ(label->laidBox(), Vector2(300, 100));
}

// A label whose scale animates keeps drawing its layout scaled, within what stays sharp, and is
// laid out again at its exact pixel size once the scale holds; new text or a new rect size is
// never drawn from the old layout.
TEST_F(UIFixture, AnimatedTextScaleReusesTheLayoutUntilItHolds) {
  RectTransform* rt =
      CreateUIObject(game.scene(), "Label", &canvasRect->transform(), {.size = {600, 200}});
  auto* label = rt->gameObject().AddComponent<Text>();
  label->text = "FRENZY";
  label->style.fontSize = 40;
  DrawList2D list;
  auto laidWidth = [&] { return label->laidBox().x; };
  auto drawAtScale = [&](float scale) {
    rt->transform().SetLocalScale({scale, scale, 1});
    list.Clear();
    ui().BuildDrawList(list);
  };
  auto glyphWidth = [&] {  // on screen: the span of the drawn quads
    float lo = 1e9f, hi = -1e9f;
    for (const Vertex2D& v : list.vertices) {
      lo = std::min(lo, v.position.x);
      hi = std::max(hi, v.position.x);
    }
    return hi - lo;
  };
  drawAtScale(1);
  const float restWidth = glyphWidth();
  ASSERT_GT(restWidth, 0);
  EXPECT_NEAR(laidWidth(), 600, 0.01f);

  // A pulse up to 1.2: every frame a new scale, all drawn from the first layout, scaled.
  for (int i = 1; i <= 10; ++i) {
    const float s = 1 + 0.02f * static_cast<float>(i);
    drawAtScale(s);
    EXPECT_NEAR(laidWidth(), 600, 0.01f) << s;
    EXPECT_NEAR(glyphWidth(), restWidth * s, 1.5f) << s;
  }
  // Held at 1.2 for a frame: laid out at 1.2 times the pixel size.
  drawAtScale(1.2f);
  drawAtScale(1.2f);
  EXPECT_NEAR(laidWidth(), 720, 0.01f);
  EXPECT_NEAR(label->layout().fontSize, 48, 0.5f);

  // Growing on past what a scaled layout shows sharply, the text is laid out again at once.
  drawAtScale(1.4f);
  drawAtScale(1.6f);
  EXPECT_NEAR(laidWidth(), 960, 0.01f);
  // Shrinking: reused down to half, not below.
  drawAtScale(0.9f);
  EXPECT_NEAR(laidWidth(), 960, 0.01f);
  drawAtScale(0.7f);
  EXPECT_NEAR(laidWidth(), 420, 0.01f);

  // Mid-animation, a new text or a new rect size is laid out at once.
  drawAtScale(0.72f);
  label->text = "FRENZY x2";
  drawAtScale(0.74f);
  EXPECT_EQ(label->layout().lines, (std::vector<std::string>{"FRENZY x2"}));
  EXPECT_NEAR(laidWidth(), 600 * 0.74f, 0.01f);
  rt->SetSizeWithCurrentAnchors(0, 300);  // horizontal
  drawAtScale(0.76f);
  EXPECT_NEAR(laidWidth(), 300 * 0.76f, 0.01f);
}

// The player's text size: the service's text scale grows every label at once, and a label that
// would overflow its box at the new size shrinks back toward (never below) the size it had.
TEST_F(UIFixture, TextScaleGrowsLabelsWithinTheirBoxes) {
  struct Case {
    const char* text;
    Vector2 box;
    bool bestFit;
    float fitsAtOne;   // the font size laid out at scale 1
    float atLargest;   // at scale 1.4: the whole growth when the box has room
    bool shrinksBack;  // true: the box holds less than 1.4 times, so the size lies in between
  };
  const Case cases[] = {
      {"Map", {600, 200}, false, 40, 56, false},
      {"Map", {600, 200}, true, 40, 56, false},
      {"Accessibility", {300, 200}, false, 40, 56, true},
      {"Accessibility", {300, 60}, true, 40, 56, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.bestFit ? " best fit" : ""));
    RectTransform* rt =
        CreateUIObject(game.scene(), "Label", &canvasRect->transform(), {.size = c.box});
    auto* label = rt->gameObject().AddComponent<Text>();
    label->text = c.text;
    label->style.fontSize = 40;
    label->style.wrap = false;
    label->style.bestFit = c.bestFit;
    label->style.minSize = 20;
    label->style.maxSize = 40;
    DrawList2D list;
    ui().SetTextScale(1);
    ui().BuildDrawList(list);
    ASSERT_NEAR(label->layout().fontSize, c.fitsAtOne, 0.5f);
    ASSERT_LE(label->layout().size.x, label->laidBox().x + 0.5f) << "fits at scale 1";
    ui().SetTextScale(1.4f);
    list.Clear();
    ui().BuildDrawList(list);
    const float size = label->layout().fontSize;
    if (c.shrinksBack) {
      EXPECT_GT(size, c.fitsAtOne);
      EXPECT_LT(size, c.atLargest);
    } else {
      EXPECT_NEAR(size, c.atLargest, 0.5f);
    }
    EXPECT_LE(label->layout().size.x, label->laidBox().x + 0.5f) << "still inside its box";
    EXPECT_LE(label->layout().size.y, label->laidBox().y + 0.5f);
    game.scene().Destroy(&rt->gameObject());
    game.Step();
  }
}
