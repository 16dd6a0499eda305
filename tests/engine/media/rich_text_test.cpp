// Rich text: colour, bold and size tags through the layout, and the parser's handling of tags
// it does not understand.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/media/rich_text.h"
#include "engine/text.h"

namespace {
// White is the base colour and 32 the base size, so any other colour or size in a layout comes
// from a tag.
TextStyle Rich() {
  return TextStyle{.fontSize = 32, .color = {1, 1, 1, 1}, .richText = true};
}
}  // namespace

TEST(RichText, ColourTagsColourTheirWordsAndNest) {
  TextEngine& text = TextEngine::Get();
  const TextLayout layout = text.Layout(
      "<color=#ff0000>red <color=#0000ff80>blue</color> again</color> plain", Rich(), {1000, 100});
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.lines[0], "red blue again plain");
  // The text is split where the colour changes, not at each word: "red", "blue", "again" and
  // "plain" are four runs.
  ASSERT_EQ(layout.glyphs.size(), 4u);
  EXPECT_EQ(layout.glyphs[0].color, Color(1, 0, 0, 1));
  EXPECT_NEAR(layout.glyphs[1].color.z, 1, 1e-6);
  // Eight hex digits carry alpha in the last pair: 80 is 128 of 255.
  EXPECT_NEAR(layout.glyphs[1].color.w, 128 / 255.0f, 1e-6);
  EXPECT_EQ(layout.glyphs[2].color, Color(1, 0, 0, 1))
      << "closing the inner tag restores the outer colour";
  EXPECT_EQ(layout.glyphs[3].color, Color(1, 1, 1, 1));
}

TEST(RichText, BoldAndSizeChangeTheRun) {
  TextEngine& text = TextEngine::Get();
  const TextLayout plain = text.Layout("Wide", Rich(), {1000, 200});
  const TextLayout bold = text.Layout("<b>Wide</b>", Rich(), {1000, 200});
  const TextLayout big = text.Layout("<size=64>Wide</size> Wide", Rich(), {1000, 200});
  ASSERT_EQ(bold.glyphs.size(), 1u);
  EXPECT_GT(bold.glyphs[0].rect.width, plain.glyphs[0].rect.width);
  ASSERT_EQ(big.glyphs.size(), 2u);
  // The tag's 64 is twice the style's 32. Two pixels of slack allow for rounding in the font's
  // metrics.
  EXPECT_NEAR(big.glyphs[0].rect.height, 2 * big.glyphs[1].rect.height, 2);
  // Both runs share one baseline, so the small word's bottom is above the big word's.
  EXPECT_GT(big.glyphs[1].rect.y, big.glyphs[0].rect.y);
  // Without richText the tags are text.
  TextStyle raw = Rich();
  raw.richText = false;
  EXPECT_EQ(text.Layout("<b>Wide</b>", raw, {1000, 200}).lines[0], "<b>Wide</b>");
}

TEST(RichText, TagsItCannotReadStayAsText) {
  using text_detail::ParseRichText;
  struct Case {
    const char* input;
    const char* text;  // all spans' text joined
  } cases[] = {
      {"<i>x</i>", "<i>x</i>"},
      {"a < b", "a < b"},
      {"<color=#12>x</color>", "<color=#12>x</color>"},
      {"<size=abc>x</size>", "<size=abc>x</size>"},
      {"x</b>", "x</b>"},
      {"<b>open", "open"},
      {"<color=red>x</color>", "x"},
      {"<size=40>x</size>y", "xy"},
  };
  // A tag that is understood vanishes from the joined text, and one that is not stays letter for
  // letter. An opening tag works without its closing one, but a closing tag with nothing to close
  // is kept as text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::string joined;
    for (const auto& span : ParseRichText(c.input, {1, 1, 1, 1}, false)) joined += span.text;
    EXPECT_EQ(joined, c.text);
  }
  const auto spans = ParseRichText("<size=40>x</size>y", {1, 1, 1, 1}, false);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].size, 40);
  // Size 0 means that no size tag is in force, so the span takes the size of the style.
  EXPECT_EQ(spans[1].size, 0);
}
