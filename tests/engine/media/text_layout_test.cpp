// Text layout with the real Noto fonts: wrapping, alignment, best fit, right-to-left order,
// CJK and Thai line breaking, regional Han faces, atlas pixels and font fallback.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/text.h"
#include "support/harness.h"

namespace {

// The limits start inverted, so the first glyph replaces all four. With no glyphs, each minimum
// stays above its maximum.
struct Extent {
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};
// Unites the glyph rectangles, which gives the area really covered, independent of the size that
// the layout reports.
Extent ExtentOf(const TextLayout& layout) {
  Extent e;
  for (const auto& g : layout.glyphs) {
    e.minX = std::min(e.minX, g.rect.x);
    e.maxX = std::max(e.maxX, g.rect.x + g.rect.width);
    e.minY = std::min(e.minY, g.rect.y);
    e.maxY = std::max(e.maxY, g.rect.y + g.rect.height);
  }
  return e;
}

// Joins the lines again to show that wrapping lost nothing. Latin text needs a space as separator,
// because the space at a break is dropped; CJK and Thai text needs none.
std::string Joined(const TextLayout& layout, const char* separator = "") {
  std::string out;
  for (size_t i = 0; i < layout.lines.size(); ++i) out += (i ? separator : "") + layout.lines[i];
  return out;
}

// Sum of the opaque coverage inside a glyph's atlas rectangle.
long Coverage(const TextLayout::Glyph& g) {
  Bitmap& b = *g.atlas;
  // Texture coordinates are fractions of the atlas. Rounding restores whole pixels, where plain
  // truncation could land one too low.
  const int x0 = static_cast<int>(std::lround(g.uvMin.x * b.width)),
            x1 = static_cast<int>(std::lround(g.uvMax.x * b.width));
  // The v axis runs against the pixel rows: uvMax.y gives the first row and uvMin.y the row after
  // the last, so y0 is below y1.
  const int y0 = static_cast<int>(std::lround(g.uvMax.y * b.height)),
            y1 = static_cast<int>(std::lround(g.uvMin.y * b.height));
  long sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) sum += b.Pixel(x, y)[3];
  return sum;
}

// Reads the same rectangle as Coverage, but keeps each alpha value in row order. Two results are
// equal only if they have the same number of pixels and the same alpha at every position, so this
// compares drawn shapes.
std::vector<uint8_t> AlphaOf(const TextLayout::Glyph& g) {
  Bitmap& b = *g.atlas;
  const int x0 = static_cast<int>(std::lround(g.uvMin.x * b.width)),
            x1 = static_cast<int>(std::lround(g.uvMax.x * b.width));
  const int y0 = static_cast<int>(std::lround(g.uvMax.y * b.height)),
            y1 = static_cast<int>(std::lround(g.uvMin.y * b.height));
  std::vector<uint8_t> out;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) out.push_back(b.Pixel(x, y)[3]);
  return out;
}

// The engine is shared by all tests in the process, so its cache and its language setting outlive
// a test. A test that changes the language must set it back, and cache counts only mean something
// relative to an earlier reading.
class TextLayoutTest : public ::testing::Test {
 protected:
  LogCapture log;
  TextEngine& text = TextEngine::Get();
  TextStyle style{.fontSize = 32};
};

}  // namespace

TEST_F(TextLayoutTest, WrapsWordsAtTheBoxWidth) {
  const std::string sentence = "Lift the bins and tip the rubbish into the hopper for cash";
  // Width 0 measures without wrapping. The box widths below derive from this, so they suit
  // whatever the font's real metrics are.
  const float unwrapped = text.Measure(sentence, style, 0).x;
  struct Case {
    float width;
  } cases[] = {{unwrapped + 10}, {unwrapped / 2}, {unwrapped / 4}, {200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const TextLayout layout = text.Layout(sentence, style, {c.width, 1000});
    EXPECT_EQ(Joined(layout, " "), sentence) << "wrapping drops only the spaces it breaks at";
    const Extent e = ExtentOf(layout);
    EXPECT_LE(e.maxX - e.minX, c.width);
    EXPECT_LE(layout.size.x, c.width);
    // Greedy filling: the next line's first word would not have fitted on the line before.
    for (size_t i = 0; i + 1 < layout.lines.size(); ++i) {
      // On a line with a single word find() returns npos, and substr() then takes the whole line.
      const std::string next = layout.lines[i + 1].substr(0, layout.lines[i + 1].find(' '));
      EXPECT_GT(text.Measure(layout.lines[i] + " " + next, style, 0).x, c.width) << layout.lines[i];
    }
    // Measure and Layout must agree exactly, since callers may size a box with one and fill it
    // with the other.
    EXPECT_EQ(text.Measure(sentence, style, c.width), layout.size);
  }
  EXPECT_EQ(text.Layout(sentence, style, {unwrapped + 10, 100}).lines.size(), 1u);
  EXPECT_GE(text.Layout(sentence, style, {unwrapped / 4, 1000}).lines.size(), 4u);
}

TEST_F(TextLayoutTest, HardBreaksAndNoWrap) {
  TextStyle s = style;
  // With wrapping off, only the newline may break the text, however narrow the box.
  s.wrap = false;
  const TextLayout layout = text.Layout("first line that is long\nsecond", s, {50, 500});
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0], "first line that is long");
  EXPECT_GT(layout.size.x, 50) << "without wrapping a line runs past the box";
  const Vector2 one = text.Measure("x", style, 0), two = text.Measure("x\nx", style, 0);
  EXPECT_NEAR(two.y, 2 * one.y, 1);
  s.lineSpacing = 1.5f;
  // The spacing factor scales both lines, the last one included: 2 lines * 1.5 = 3 line heights.
  EXPECT_NEAR(text.Measure("x\nx", s, 0).y, 3 * one.y, 2);
  // Empty text has no size at all, not the height of one blank line.
  EXPECT_EQ(text.Measure("", style, 100), Vector2(0, 0));
  EXPECT_TRUE(text.Layout("", style, {100, 100}).glyphs.empty());
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheBox) {
  const Vector2 box{400, 300};
  struct Case {
    TextAnchor anchor;
    float fx, fy;  // 0 left/lower, 0.5 centre, 1 right/upper
  } cases[] = {
      {TextAnchor::UpperLeft, 0, 1},          {TextAnchor::UpperCenter, 0.5f, 1},
      {TextAnchor::UpperRight, 1, 1},         {TextAnchor::MiddleLeft, 0, 0.5f},
      {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::MiddleRight, 1, 0.5f},
      {TextAnchor::LowerLeft, 0, 0},          {TextAnchor::LowerCenter, 0.5f, 0},
      {TextAnchor::LowerRight, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    TextStyle s = style;
    s.alignment = c.anchor;
    const TextLayout layout = text.Layout("Kerbside", s, box);
    ASSERT_EQ(layout.glyphs.size(), 1u);
    const ScreenRect r = layout.glyphs[0].rect;
    // The factor shares out the free width. A word 120 wide in the 400 box has 280 to spare, so it
    // starts at 0, 140 or 280.
    EXPECT_NEAR(r.x, (box.x - r.width) * c.fx, 1.0f);
    // The block (one line of the font's height) sits at the top, middle or bottom.
    const float blockBottom = (box.y - layout.size.y) * c.fy;
    // Within the block, the top of the glyph's rectangle meets the top of the line, wherever the
    // block itself sits.
    EXPECT_NEAR(r.y, blockBottom + layout.size.y - r.height, 2.0f);
  }
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
  TextStyle s = style;
  // With best fit on, the size is searched between minSize and maxSize, and the style's own 32 is
  // no limit: the cases below end both under and over it.
  s.bestFit = true;
  s.minSize = 10;
  s.maxSize = 72;
  const std::string longText =
      "Every piece of rubbish that falls into the hopper earns cash for upgrades";
  const Vector2 box{300, 120};
  const TextLayout shrunk = text.Layout(longText, s, box);
  EXPECT_LT(shrunk.fontSize, 32);
  EXPECT_GE(shrunk.fontSize, 10);
  EXPECT_LE(shrunk.size.x, box.x);
  EXPECT_LE(shrunk.size.y, box.y);
  // Proves that the size found is the largest: the same text one size up, wrapped at the same
  // width with the search off, has to overflow.
  TextStyle bigger = s;
  bigger.bestFit = false;
  bigger.fontSize = shrunk.fontSize + 1;
  const Vector2 tooBig = text.Measure(longText, bigger, box.x);
  EXPECT_TRUE(tooBig.y > box.y || tooBig.x > box.x) << "one pixel larger would not fit";

  // Both ends of the range: a roomy box stops at maxSize, and a box too small for the text still
  // gets minSize and overflows.
  EXPECT_EQ(text.Layout("Go", s, {1000, 1000}).fontSize, 72) << "grows up to maxSize";
  EXPECT_EQ(text.Layout(longText, s, {40, 12}).fontSize, 10)
      << "stops at minSize when nothing fits";
}

TEST_F(TextLayoutTest, ArabicRunsRightToLeft) {
  // The visual string lists the words in the order they are drawn from left to right. The digits
  // of a number and the words of a Latin phrase keep their own order inside right-to-left text.
  // The paragraph takes its direction from its first letters, so the line that begins with "Hello"
  // stays left to right.
  struct Case {
    const char* text;
    const char* visual;
    bool rtl;
  } cases[] = {
      {"مرحبا بالعالم", "بالعالم مرحبا", true},
      {"العدد 123 كبير", "كبير 123 العدد", true},
      {"Hello مرحبا بالعالم end", "Hello بالعالم مرحبا end", false},
      {"مرحبا Kerbside Truck", "Kerbside Truck مرحبا", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TextLayout layout = text.Layout(c.text, style, {1000, 200});
    EXPECT_EQ(layout.rightToLeft, c.rtl);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0], c.visual);
    for (size_t i = 1; i < layout.glyphs.size(); ++i)
      EXPECT_GT(layout.glyphs[i].rect.x, layout.glyphs[i - 1].rect.x)
          << "glyphs are listed left to right";
  }
  // A wrapped right-to-left paragraph starts its first line with its first word at the right.
  const TextLayout wrapped = text.Layout("واحد اثنان ثلاثة أربعة خمسة ستة", style, {200, 500});
  ASSERT_GE(wrapped.lines.size(), 2u);
  // Lines are stored in visual order, so the paragraph's first word is the last one in the string.
  EXPECT_EQ(wrapped.lines[0].substr(wrapped.lines[0].rfind(' ') + 1), "واحد");
}

TEST_F(TextLayoutTest, ArabicIsShapedIntoJoinedForms) {
  // Joined letters take their narrow connecting forms; unshaped, each would be the wide
  // isolated form.
  const float joined = text.Measure("بببب", style, 0).x;
  // Four separate letters have nothing to join to, so each takes its isolated form. The joined
  // word must be at least a tenth narrower than their sum.
  const float apart = 4 * text.Measure("ب", style, 0).x;
  EXPECT_LT(joined, apart * 0.9f);
}

TEST_F(TextLayoutTest, CjkWrapsByCharacterAndKeepsClosingPunctuation) {
  const std::string line = "ゴミ収集車を運転して、お金を稼ごう。";
  // Room for five characters of 32 pixels with 5 pixels to spare. The sentence has 18 characters,
  // so it needs at least three lines even if a line holds a sixth.
  const TextLayout layout = text.Layout(line, style, {5 * 33, 1000});
  ASSERT_GE(layout.lines.size(), 3u);
  EXPECT_EQ(Joined(layout), line);
  for (const std::string& l : layout.lines) {
    EXPECT_LE(text.Measure(l, style, 0).x, 5 * 33 + 33) << l;  // a kept "、" may overhang by one
    // rfind with position 0 looks only at the start of the string, so it works as a "starts with"
    // test.
    EXPECT_NE(l.rfind("、", 0), 0u) << "a comma never starts a line";
    EXPECT_NE(l.rfind("。", 0), 0u) << "a full stop never starts a line";
  }
  // Hangul goes through the same engine and must come back unchanged on a line with room to spare.
  EXPECT_EQ(text.Layout("안녕하세요", style, {1000, 100}).lines[0], "안녕하세요");
}

TEST_F(TextLayoutTest, HanFaceFollowsTheLanguage) {
  // 直 is drawn differently in Japanese and Chinese typography.
  TextStyle japanese = style, chinese = style;
  // The large size gives the two faces enough pixels to show their differences.
  japanese.fontSize = chinese.fontSize = 64;
  japanese.cjkLanguage = CjkLanguage::Japanese;
  chinese.cjkLanguage = CjkLanguage::ChineseSimplified;
  const TextLayout ja = text.Layout("直", japanese, {200, 200});
  const TextLayout zh = text.Layout("直", chinese, {200, 200});
  ASSERT_EQ(ja.glyphs.size(), 1u);
  ASSERT_EQ(zh.glyphs.size(), 1u);
  EXPECT_NE(AlphaOf(ja.glyphs[0]), AlphaOf(zh.glyphs[0]));
  // Auto: kana in the text means Japanese.
  const TextLayout autoJa = text.Layout("直す", japanese, {200, 200});
  TextStyle autoStyle = japanese;
  autoStyle.cjkLanguage = CjkLanguage::Auto;
  // The whole run is compared, so both sides must contain the same two characters. The explicit
  // Japanese layout above is the reference.
  EXPECT_EQ(AlphaOf(text.Layout("直す", autoStyle, {200, 200}).glyphs[0]),
            AlphaOf(autoJa.glyphs[0]));
  EXPECT_EQ(AlphaOf(text.Layout("直", autoStyle, {200, 200}).glyphs[0]), AlphaOf(zh.glyphs[0]))
      << "Han without kana defaults to simplified Chinese";
  // For an Auto style and text without kana, the engine's own language decides, and it overrides
  // the Chinese default.
  text.SetCjkLanguage(CjkLanguage::Japanese);
  EXPECT_EQ(AlphaOf(text.Layout("直", autoStyle, {200, 200}).glyphs[0]), AlphaOf(ja.glyphs[0]));
  // Put back for the tests that follow, which share this engine and would otherwise get Japanese
  // faces.
  text.SetCjkLanguage(CjkLanguage::Auto);
}

TEST_F(TextLayoutTest, ThaiWrapsBetweenClustersNeverBeforeAMark) {
  const std::string thai = "สวัสดีครับยินดีต้อนรับสู่เมือง";
  const TextLayout layout = text.Layout(thai, style, {120, 1000});
  ASSERT_GE(layout.lines.size(), 2u);
  // Thai is written without spaces between words, so a break must not drop or add a character.
  EXPECT_EQ(Joined(layout), thai);
  // These vowel signs and tone marks are drawn above or below the consonant before them. At the
  // start of a line they would be cut off from it.
  const std::string marks[] = {"ั", "ี", "้", "ู", "ื", "่", "ิ"};
  for (const std::string& l : layout.lines)
    for (const std::string& m : marks)
      EXPECT_NE(l.rfind(m, 0), 0u) << "line starts with a mark: " << l;
  // Leading vowels stay with their consonant: "เ" never ends a line.
  for (const std::string& l : layout.lines)
    EXPECT_FALSE(l.size() >= 3 && l.substr(l.size() - 3) == "เ") << l;
}

TEST_F(TextLayoutTest, GlyphPixelsLandInTheAtlasAndAreReused) {
  const TextLayout a = text.Layout("Kerbside", style, {400, 100});
  // One glyph entry holds a whole word drawn as a single run, not one letter.
  ASSERT_EQ(a.glyphs.size(), 1u);
  const auto& g = a.glyphs[0];
  ASSERT_TRUE(g.atlas);
  // The sum is in alpha units, so this asks for the equivalent of more than 50 fully opaque
  // pixels.
  EXPECT_GT(Coverage(g), 255L * 50) << "the word's pixels are in the atlas";
  const std::vector<uint8_t> alpha = AlphaOf(g);
  const uint8_t top = *std::max_element(alpha.begin(), alpha.end());
  EXPECT_EQ(top, 255) << "solid strokes are fully opaque";
  // Samples a point two pixels inside the rectangle's first corner. Its red value must be 255
  // whether or not a stroke passes there.
  const uint8_t* px = g.atlas->Pixel(static_cast<int>(g.uvMin.x * g.atlas->width) + 2,
                                     static_cast<int>(g.uvMax.y * g.atlas->height) + 2);
  EXPECT_EQ(px[0], 255) << "glyphs are white; colour comes from the vertex";

  // Read after the first layout, because earlier tests may have filled the cache too.
  const size_t runs = text.cachedRunCount();
  const uint64_t version = g.atlas->version;
  // Only the box differs from the first layout. The box is not part of what identifies a run, so
  // the cached one is found again.
  const TextLayout b = text.Layout("Kerbside", style, {800, 100});
  EXPECT_EQ(text.cachedRunCount(), runs);
  EXPECT_EQ(g.atlas->version, version) << "a cached run is not drawn again";
  EXPECT_EQ(b.glyphs[0].atlas, g.atlas);
  EXPECT_EQ(b.glyphs[0].uvMin, g.uvMin);
  TextStyle bigger = style;
  bigger.fontSize = 48;
  // Laid out only for its effect on the cache; the result is not needed.
  text.Layout("Kerbside", bigger, {800, 100});
  EXPECT_EQ(text.cachedRunCount(), runs + 1) << "another size is another run";
}

TEST_F(TextLayoutTest, DrawOffsetsQuadsToTheBox) {
  const TextLayout layout = text.Layout("Bins and cash", style, {400, 100});
  DrawList2D list;
  text.Draw(list, layout, {100, 200, 400, 100}, {1, 1, 1, 0.5f});
  // Each run becomes one quad of four vertices.
  ASSERT_EQ(list.vertices.size(), 4 * layout.glyphs.size());
  // Glyph rectangles are relative to the box, and Draw adds the box's origin. The first vertex is
  // the rectangle's own x, y corner.
  EXPECT_FLOAT_EQ(list.vertices[0].position.x, 100 + layout.glyphs[0].rect.x);
  EXPECT_FLOAT_EQ(list.vertices[0].position.y, 200 + layout.glyphs[0].rect.y);
  EXPECT_FLOAT_EQ(list.vertices[0].color.w, 0.5f);
  EXPECT_EQ(list.commands.size(), 1u) << "one atlas page, one batch";
}

TEST(TextFonts, AMissingFontFallsBackWithAnError) {
  // Capturing starts before the engine is built, so errors count whether a font is opened at
  // construction or at first use.
  LogCapture log;
  TextFonts fonts;
  // Only the Arabic path is replaced and the other faces keep their defaults, so there is
  // something to fall back to. A separate engine leaves the shared one as it was.
  fonts.arabic = "/nonexistent/NoSuchArabic.ttf";
  TextEngine engine(fonts);
  const TextLayout layout = engine.Layout("مرحبا بالعالم", TextStyle{}, {800, 200});
  // Two Arabic words are laid out, yet each message may appear only once.
  EXPECT_EQ(log.Count(LogLevel::Error, "/nonexistent/NoSuchArabic.ttf"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Arabic text falls back"), 1);
  EXPECT_EQ(layout.glyphs.size(), 2u) << "the text still lays out with another face";
  // Text that does not need the missing face is not affected.
  EXPECT_EQ(engine.Layout("Kerbside", TextStyle{}, {800, 200}).glyphs.size(), 1u);
}

TEST(TextFonts, NoFontAtAllGivesEmptyLayouts) {
  LogCapture log;
  // All five paths are set, so no default is left to fall back on.
  TextFonts none{"/nonexistent/a.ttf", "/nonexistent/b.ttf", "/nonexistent/c.ttf",
                 "/nonexistent/d.ttf", "/nonexistent/e.ttc"};
  TextEngine engine(none);
  // Without a face the layout is empty, with no lines either, and Measure agrees by giving zero.
  const TextLayout layout = engine.Layout("Kerbside", TextStyle{}, {800, 200});
  EXPECT_TRUE(layout.glyphs.empty());
  EXPECT_TRUE(layout.lines.empty());
  EXPECT_EQ(engine.Measure("Kerbside", TextStyle{}, 0), Vector2(0, 0));
  EXPECT_FALSE(engine.HasFonts());
  EXPECT_GE(log.Count(LogLevel::Error, "no font"), 1);
}
