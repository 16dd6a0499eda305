// The thirteen-language sample scene: every line lays out with real glyphs inside its box, the
// Arabic one right to left, and no font is missing.
#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/text.h"
#include "support/harness.h"

TEST(LanguagesScene, EveryLineLaysOutInsideItsBox) {
  TestGame game({.registerContent = RegisterContent});
  ASSERT_TRUE(game.Load("Languages"));
  game.Step();
  const auto lines = game.scene().FindObjectsOfType<ScreenText>();
  ASSERT_EQ(lines.size(), 13u);
  for (ScreenText* t : lines) {
    const TextLayout& layout = t->CurrentLayout(TextEngine::Get());
    const std::string& language = t->gameObject().name();
    EXPECT_GT(layout.glyphs.size(), 3u) << language;
    EXPECT_EQ(layout.lines.size(), 1u) << language << " fits on one line";
    EXPECT_LE(layout.size.x, t->size.x) << language;
    EXPECT_EQ(layout.rightToLeft, language == "Arabic") << language;
    for (const auto& g : layout.glyphs) ASSERT_TRUE(g.atlas) << language;
  }
  EXPECT_EQ(game.log().Count(LogLevel::Error, "font"), 0);
}
