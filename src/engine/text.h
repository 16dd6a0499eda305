// Text: shaped, wrapped, aligned text in every script the game ships (Latin, Cyrillic, Arabic,
// Thai, Japanese, Korean, simplified and traditional Chinese), drawn from glyph atlases.
//
// Conventions:
// - Sizes are pixels; layout rects are relative to the box's bottom-left corner, y up (the
//   2D draw list's convention).
// - Text is UTF-8. Invalid bytes are replaced by U+FFFD, never a crash.
// - A paragraph is right to left when its first strong character is Arabic; its lines are then
//   laid out from the right, with Latin words and numbers kept left to right inside them.
// - Han characters take the face of the current CJK language: the style's, else the engine's,
//   else Japanese when the text holds kana, Korean when it holds Hangul, simplified Chinese
//   otherwise.
// - Shaped runs (a word, or a cluster of CJK/Thai) are rendered once per font, size and text
//   into atlas Bitmaps and reused. A full atlas page is left to the layouts that still use it
//   and a new page is started.
// - A missing font is an error line and its script falls back to any font that loaded; with no
//   font at all, Layout returns an empty layout (and an error line), never a crash.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw2d.h"
#include "engine/engine.h"

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Which way a paragraph runs. Auto: right to left when its first strong character is Arabic.
enum class TextDirection { Auto, LeftToRight, RightToLeft };

// Which regional face Han characters use.
enum class CjkLanguage { Auto, Japanese, Korean, ChineseSimplified, ChineseTraditional };

struct TextStyle {
  float fontSize = 36;  // pixels
  Color color{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;      // wrap at the box width (by words; by characters for CJK/Thai)
  bool bestFit = false;  // shrink (down to minSize) / grow (up to maxSize) to fit the box
  float minSize = 10, maxSize = 72;
  float lineSpacing = 1.0f;
  bool bold = false;
  bool richText = false;                        // <color=#rrggbb[aa]>, <b>, <size=N> tags, nestable
  CjkLanguage cjkLanguage = CjkLanguage::Auto;  // Auto: the engine's language (see above)
  TextDirection direction = TextDirection::Auto;

  bool operator==(const TextStyle&) const = default;
};

struct TextLayout {
  // uvMin is the atlas coordinate at the rect's bottom-left corner, uvMax at its top-right
  // (the order DrawList2D::AddRect takes).
  struct Glyph {
    ScreenRect rect;
    Vector2 uvMin, uvMax;
    std::shared_ptr<Bitmap> atlas;
    Color color;
  };
  std::vector<Glyph> glyphs;       // rects relative to the box's bottom-left corner, y up
  std::vector<std::string> lines;  // each laid-out line's text in visual order (for tests)
  Vector2 size{0, 0};              // extent of the laid-out text
  float fontSize = 0;              // the size used (after best fit)
  bool rightToLeft = false;        // the paragraph direction that was detected
  // Characters that no loaded font has a glyph for (they show as the font's empty box).
  int missingGlyphs = 0;
};

// The font files, one per face. Defaults are the Noto fonts of the Debian packages.
struct TextFonts {
  std::string latin = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  std::string latinBold = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
  std::string arabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
  std::string thai = "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";
  // A collection: face 0 Japanese, 1 Korean, 2 simplified Chinese, 3 traditional Chinese.
  std::string cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
};

class TextEngine {
 public:
  // The process's engine with the default fonts, loaded on first use, released at exit.
  static TextEngine& Get();

  // An engine over other font files (tests, tools). Fonts load on first layout.
  explicit TextEngine(TextFonts fonts = {});
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  TextLayout Layout(std::string_view utf8, const TextStyle& style, Vector2 boxSize);
  // The size of the text at style.fontSize, wrapped at maxWidth when style.wrap and
  // maxWidth > 0 (no best fit: there is no box height).
  Vector2 Measure(std::string_view utf8, const TextStyle& style, float maxWidth);
  // Appends the layout's glyph quads to a draw list, offset to the box's bottom-left corner.
  void Draw(DrawList2D& list, const TextLayout& layout, const ScreenRect& box,
            const Color& tint = {1, 1, 1, 1});

  // The language Han characters follow when a style says Auto.
  void SetCjkLanguage(CjkLanguage language);
  CjkLanguage cjkLanguage() const;

  // Whether any font loaded (loads them if not yet tried).
  bool HasFonts();
  // Atlas pages made so far (for tests and benchmarks).
  size_t atlasPageCount() const;
  size_t cachedRunCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// [SECTION] Characters

// UTF-8 read the way the text engine reads it: one code point a character, an invalid or cut
// sequence as U+FFFD. For code that counts, cuts or types text by characters.
std::u32string CodePointsOf(std::string_view utf8);
std::string Utf8Of(std::u32string_view codePoints);
// Whether cutting `text` before position `at` splits one written character: text[at] is a mark
// drawn on the character before it (a Thai vowel above or below, a tone mark, Arabic harakat),
// or text[at - 1] is a Thai vowel written before the consonant at `at`.
bool SplitsCharacter(std::u32string_view text, size_t at);

// [SECTION] Screen-space text

// A line or block of text placed on the screen: a box of `size` pixels whose matching corner
// (or edge centre) sits at `offset` pixels from the screen's `screenAnchor` point. Drawn by the
// ScreenTextService after the 3D scene.
class ScreenText : public Component {
 public:
  std::string text;
  TextStyle style;
  TextAnchor screenAnchor = TextAnchor::MiddleCenter;
  Vector2 offset{0, 0};    // pixels, y up
  Vector2 size{500, 100};  // the box, pixels

  // The box on a screen of the given size.
  ScreenRect BoxOn(Vector2 screenSize) const;

  // The last layout, kept while text, style and box are unchanged.
  const TextLayout& CurrentLayout(TextEngine& engine);

  // A label is drawn while it is active and enabled: it joins the service's list then.
  void OnEnable() override;
  void OnDisable() override;

 private:
  TextLayout layout_;
  std::string laidText_;
  TextStyle laidStyle_;
  Vector2 laidSize_{-1, -1};
};

// Draws every active ScreenText into the 2D overlay each frame, in the order they were enabled.
// Labels enrol themselves, so a frame never searches the scene for them.
class ScreenTextService : public EngineService, public Overlay2DSource {
 public:
  void BuildDrawList(DrawList2D& list) override;
  void Add(ScreenText& label);
  void Remove(ScreenText& label);

 private:
  std::vector<Ref<ScreenText>> labels_;
};

// The engine's ScreenTextService, added on first call.
ScreenTextService& EnsureScreenTextService(Engine& engine);
