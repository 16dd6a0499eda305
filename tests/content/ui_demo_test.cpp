// The UI demo scene, driven headless the way a finger would.
#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/animation.h"
#include "engine/ui.h"
#include "support/harness.h"

// Loads the demo scene on a 1080 by 1920 screen and drives it only with taps and drags, reading
// the results back from the panel's Animator, its CanvasGroup and the list's content. The steps
// build on each other: the off state puts the panel at x -1080, so it must be back on before the
// list inside it can be dragged.
TEST(UIDemo, ButtonSlidesThePanelOffAndOnAndTheListScrolls) {
  TestGame game({.registerContent = RegisterContent});
  game.engine().input().SetScreenSize(1080, 1920);
  ASSERT_TRUE(game.Load("UIDemo"));
  game.Step(2);
  auto* panel = game.scene().Find("Canvas/Panel")->GetComponent<Animator>();
  auto* group = panel->GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(panel->currentStateName(), "OnIdle");

  UIService& ui = EnsureUIService(game.engine());
  const Vector2 button = Vector2(540, 60 + 70);
  // Separates a tap that would hit nothing from a button that does nothing when tapped.
  ASSERT_NE(ui.Raycast(button), nullptr);
  Finger finger(game);
  finger.Tap(button);
  game.StepSeconds(0.5);
  EXPECT_EQ(panel->currentStateName(), "OffIdle");
  EXPECT_EQ(group->alpha, 0);
  EXPECT_EQ(panel->GetComponent<RectTransform>()->anchoredPosition().x, -1080);
  finger.Tap(button);
  game.StepSeconds(0.6);
  EXPECT_EQ(panel->currentStateName(), "OnIdle");
  EXPECT_EQ(group->alpha, 1);

  auto* content =
      game.scene().Find("Canvas/Panel/ScrollView/Content")->GetComponent<RectTransform>();
  finger.Press({540, 700});
  finger.Drag({0, 200}, 5);
  finger.Release();
  game.StepSeconds(3);
  EXPECT_GT(content->anchoredPosition().y, 150);

  DrawList2D list;
  ui.BuildDrawList(list);
  EXPECT_GT(list.commands.size(), 3u);  // background, panel, fill, rows, glyph atlases
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, ""), 0);
}
