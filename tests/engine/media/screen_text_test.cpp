// Screen text: boxes anchored to the screen, and the overlay service that draws them.
#include <gtest/gtest.h>

#include "content/prefabs/title_text.h"
#include "engine/text.h"
#include "localisation/loc_manager.h"
#include "support/harness.h"

// The box's own matching corner or centre is placed on the screen anchor, then the offset is
// added. The y axis points up, so a negative offset lowers the box, and LowerRight ends up at y =
// -20.
TEST(ScreenText, BoxesHangFromTheirScreenAnchor) {
  TestGame game;
  ScreenText& label = *game.scene().CreateObject("Label")->AddComponent<ScreenText>();
  label.size = {200, 50};
  label.offset = {10, -20};
  const Vector2 screen{1080, 1920};
  struct Case {
    TextAnchor anchor;
    float x, y;
  } cases[] = {
      {TextAnchor::UpperLeft, 10, 1920 - 50 - 20},
      {TextAnchor::UpperCenter, 540 - 100 + 10, 1920 - 50 - 20},
      {TextAnchor::MiddleCenter, 540 - 100 + 10, 960 - 25 - 20},
      {TextAnchor::LowerRight, 1080 - 200 + 10, -20},
  };
  // The anchor is changed on one label, so BoxOn has to work from the current fields each time.
  for (const Case& c : cases) {
    label.screenAnchor = c.anchor;
    const ScreenRect r = label.BoxOn(screen);
    EXPECT_FLOAT_EQ(r.x, c.x) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(r.y, c.y) << static_cast<int>(c.anchor);
  }
}

TEST(ScreenText, TitleTextReachesTheOverlay) {
  TestGame game;
  game.Build([](Scene& scene) {
    scene.CreateObject("LocManager")->AddComponent<Tamsor::LocManager>();
    AddTitleText(scene);
  });
  game.Step();
  auto* service = game.engine().GetService<ScreenTextService>();
  ASSERT_NE(service, nullptr);
  DrawList2D list;
  service->BuildDrawList(list);
  // Each glyph is a quad of four vertices, so two lines of text need at least eight.
  EXPECT_GE(list.vertices.size(), 4u * 2) << "the name and the line under it";
  // With y pointing up, the upper half is everything above top / 2.
  const int top = Screen::height();
  for (const Vertex2D& v : list.vertices) {
    EXPECT_GT(v.position.y, top / 2) << "the title sits in the upper half";
    EXPECT_LE(v.position.y, top);
  }
  // Hiding the object removes it from the overlay.
  game.scene().Find("Title Text")->SetActive(false);
  // Cleared first, so vertices of the first pass cannot be mistaken for output of the second.
  list.Clear();
  service->BuildDrawList(list);
  EXPECT_TRUE(list.vertices.empty());
}
