// The text engine: rich-text spans -> atoms (shaped units: words, CJK characters, Thai
// clusters, spaces, line breaks) -> lines (greedy wrapping, bidi order) -> positioned quads
// over atlas pages.
//
// [SECTION] Atoms
// [SECTION] Lines
// [SECTION] Placement and the run cache
// [SECTION] TextEngine
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/log.h"
#include "engine/media/font_set.h"
#include "engine/media/glyph_atlas.h"
#include "engine/media/rich_text.h"
#include "engine/media/unicode.h"
#include "engine/text.h"

using namespace text_detail;

namespace {

// [SECTION] Atoms

// Which way an atom runs: right to left (Arabic words), left to right (everything else with
// letters or digits) or neutral (spaces, lone punctuation), which follows its neighbours.
enum class Dir { L, R, N };

// One unit that is measured, placed and rendered whole. Colour is kept beside the font because it
// does not affect shaping; it is applied when the glyph quad is made.
struct Atom {
  enum Kind { Word, Space, Break };
  Kind kind = Word;
  std::string text;
  RunFont font;
  Color color{1, 1, 1, 1};
  int width = 0;
  bool glue = false;  // no line break before it (it continues the previous word)
  Dir dir = Dir::N;
};

struct AtomInput {
  const std::vector<StyledSpan>* spans;
  int basePixels;
  float sizeScale;  // rich-text sizes scale with best fit
  CjkLanguage cjk;  // resolved: never Auto except "decide per character"
  bool hasKana;
};

// A set language wins over the character's script, so Han, Kana and Hangul then share one face.
// With Auto, Hangul is Korean and the rest depends on the whole text: Kana anywhere makes Han
// characters Japanese, otherwise they use the simplified Chinese face.
Face CjkFace(CjkLanguage language, Script script, bool hasKana) {
  switch (language) {
    case CjkLanguage::Japanese:
      return Face::CjkJapanese;
    case CjkLanguage::Korean:
      return Face::CjkKorean;
    case CjkLanguage::ChineseSimplified:
      return Face::CjkSimplified;
    case CjkLanguage::ChineseTraditional:
      return Face::CjkTraditional;
    case CjkLanguage::Auto:
      break;
  }
  if (script == Script::Hangul) return Face::CjkKorean;
  return hasKana ? Face::CjkJapanese : Face::CjkSimplified;
}

Face FaceFor(Script script, bool bold, const AtomInput& in) {
  switch (script) {
    case Script::Arabic:
      return Face::Arabic;
    case Script::Thai:
      return Face::Thai;
    case Script::Han:
    case Script::Kana:
    case Script::Hangul:
      return CjkFace(in.cjk, script, in.hasKana);
    default:
      return bold ? Face::LatinBold : Face::Latin;
  }
}

// Turns spans into atoms in logical order. Characters collect in word_ until a space, a line
// break, a CJK or Thai character, or a change of font or colour flushes them; the word state lives
// across spans.
class AtomBuilder {
 public:
  AtomBuilder(FontSet& fonts, std::unordered_map<std::string, int>& widthCache)
      : fonts_(fonts), widths_(widthCache) {}

  // A word is not flushed between spans: in "ab<color=red>cd</color>" the colour change makes "cd"
  // a glued atom, so the word still cannot be split at the tag. The last word needs the flush
  // here.
  std::vector<Atom> Build(const AtomInput& in) {
    atoms_.clear();
    for (const StyledSpan& span : *in.spans) AddSpan(span, in);
    FlushWord();
    return std::move(atoms_);
  }

 private:
  void AddSpan(const StyledSpan& span, const AtomInput& in) {
    const std::u32string cps = DecodeUtf8(span.text);
    // A span size of 20 with fontSize 40, tried at 30 pixels, gives scale 0.75 and 15 pixels. The
    // lower bound of 1 keeps tiny sizes from rounding to zero.
    const int px = std::max(
        1, static_cast<int>(std::lround(span.size > 0 ? span.size * in.sizeScale
                                                      : static_cast<float>(in.basePixels))));
    RunFont base{Face::Latin, px, span.bold, false};
    for (size_t i = 0; i < cps.size();) {
      const char32_t c = cps[i];
      if (c == '\r') {
        ++i;
      } else if (c == '\n') {
        FlushWord();
        atoms_.push_back({Atom::Break, "", base, span.color, 0, false, Dir::N});
        ++i;
      } else if (IsSpace(c)) {
        FlushWord();
        RunFont f = base;
        f.face = span.bold ? Face::LatinBold : Face::Latin;
        atoms_.push_back({Atom::Space, " ", f, span.color, Width(f, " "), false, Dir::N});
        ++i;
      } else if (const Script s = ScriptOf(c);
                 IsCjk(s) || s == Script::Thai || IsThaiLeadingVowel(c)) {
        // One atom per character (CJK) or cluster (Thai): lines may break between them.
        FlushWord();
        // A Thai leading vowel is stored before the consonant it belongs to, so it takes the next
        // character along, and then come the combining marks. Splitting them would shape them
        // apart.
        size_t end = i + 1;
        if (IsThaiLeadingVowel(c) && end < cps.size()) ++end;
        while (end < cps.size() && IsCombiningMark(cps[end])) ++end;
        RunFont f = base;
        f.face = FaceFor(s, span.bold, in);
        std::string text;
        for (size_t k = i; k < end; ++k) AppendUtf8(text, cps[k]);
        atoms_.push_back(
            {Atom::Word, text, f, span.color, Width(f, text), IsNoBreakBefore(c), Dir::L});
        i = end;
      } else {
        AddWordChar(cps, i, base, span.color, in);
        ++i;
      }
    }
  }

  // Latin, Arabic and common characters gather into words; a change of face or direction
  // inside a word starts a glued atom, so "abcابت" shapes as two runs but never breaks.
  void AddWordChar(const std::u32string& cps, size_t i, const RunFont& base, const Color& color,
                   const AtomInput& in) {
    const char32_t c = cps[i];
    Script s = ScriptOf(c);
    if (IsDigit(c) && c >= 0x0660) s = Script::Arabic;  // Arabic-Indic digits: the Arabic face
    // Punctuation has no script of its own: it joins the word in progress, or looks ahead in this
    // span to the first scripted character before a space. So "(" before an Arabic word is shaped
    // with that word, while punctuation with nothing after it stays Common and gets the Latin
    // face.
    if (s == Script::Common && !IsDigit(c)) {
      if (hasWord_)
        s = wordScript_;
      else
        for (size_t k = i + 1; k < cps.size() && !IsSpace(cps[k]) && cps[k] != '\n'; ++k)
          if (ScriptOf(cps[k]) != Script::Common) {
            s = ScriptOf(cps[k]);
            break;
          }
    }
    if (IsCjk(s) || s == Script::Thai)
      s = Script::Latin;  // lone punctuation before CJK: Latin face
    RunFont f = base;
    f.face = FaceFor(s, base.bold, in);
    // Digits run left to right even inside Arabic (HarfBuzz would reverse them in an RTL run).
    f.rightToLeft = s == Script::Arabic && !IsDigit(c);
    if (hasWord_ && !(f == wordFont_ && color == wordColor_)) {
      // FlushWord clears pendingGlue_, so the flag is set after it, for the new word.
      FlushWord();
      pendingGlue_ = true;
    }
    if (!hasWord_) {
      hasWord_ = true;
      wordFont_ = f;
      wordColor_ = color;
      wordScript_ = s == Script::Common ? Script::Latin : s;
      wordStrongL_ = false;
    }
    // Only a Latin character or a digit makes a word strongly left to right. A word of punctuation
    // alone stays neutral and takes its direction in Reorder.
    if ((s == Script::Latin && ScriptOf(c) == Script::Latin) || IsDigit(c)) wordStrongL_ = true;
    AppendUtf8(word_, c);
  }

  void FlushWord() {
    if (!hasWord_) {
      pendingGlue_ = false;
      return;
    }
    const Dir dir = wordFont_.rightToLeft ? Dir::R : (wordStrongL_ ? Dir::L : Dir::N);
    atoms_.push_back(
        {Atom::Word, word_, wordFont_, wordColor_, Width(wordFont_, word_), pendingGlue_, dir});
    word_.clear();
    hasWord_ = false;
    pendingGlue_ = false;
  }

  int Width(const RunFont& f, const std::string& text) {
    // The text comes last, so a '/' inside it cannot make two keys equal. The cache belongs to the
    // engine, so the trial sizes of best fit and later layouts reuse the widths.
    const std::string key =
        Str(static_cast<int>(f.face), '/', f.pixelSize, '/', f.bold, '/', f.rightToLeft, '/', text);
    const auto it = widths_.find(key);
    if (it != widths_.end()) return it->second;
    const int w = fonts_.Width(f, text);
    widths_.emplace(key, w);
    return w;
  }

  FontSet& fonts_;
  std::unordered_map<std::string, int>& widths_;
  std::vector<Atom> atoms_;
  std::string word_;
  RunFont wordFont_;
  Color wordColor_{1, 1, 1, 1};
  Script wordScript_ = Script::Latin;
  bool wordStrongL_ = false;
  bool hasWord_ = false;
  bool pendingGlue_ = false;
};

// [SECTION] Lines

struct Line {
  std::vector<int> atoms;  // visual order after Reorder
  int width = 0;
  int ascent = 0, descent = 0;
};

struct Paragraphs {
  std::vector<Line> lines;
  bool overflow = false;  // a word wider than the box
};

// Greedy filling: a word group (atoms glued together) moves to the next line when it does not
// fit; spaces at a wrap are dropped. Hard breaks always end a line.
Paragraphs BreakLines(const std::vector<Atom>& atoms, float maxWidth) {
  // Lines hold indexes into `atoms`. Spaces wait in `spaces` until a word follows them, so spaces
  // at the end of a line are dropped before a hard break and at the end of the text too, and do
  // not count in the width.
  Paragraphs out;
  Line line;
  std::vector<int> spaces;
  bool wrapped = false;
  const auto finish = [&] {
    out.lines.push_back(std::move(line));
    line = {};
    spaces.clear();
  };
  for (size_t i = 0; i < atoms.size();) {
    const Atom& a = atoms[i];
    if (a.kind == Atom::Break) {
      finish();
      wrapped = false;
      ++i;
      continue;
    }
    if (a.kind == Atom::Space) {
      if (!line.atoms.empty() || !spaces.empty() || !wrapped) spaces.push_back(static_cast<int>(i));
      ++i;
      continue;
    }
    size_t end = i + 1;
    int groupWidth = a.width;
    // Glue counts only directly after another word; after a space or a break the atom starts a
    // group of its own.
    while (end < atoms.size() && atoms[end].kind == Atom::Word && atoms[end].glue)
      groupWidth += atoms[end++].width;
    int spaceWidth = 0;
    for (int s : spaces) spaceWidth += atoms[s].width;
    // With maxWidth 100, a line of 60, a space of 10 and a group of 40 make 110, so the group
    // opens a new line of width 40. A line without atoms takes the group however wide it is, which
    // avoids an empty line before a long word.
    if (maxWidth > 0 && !line.atoms.empty() && line.width + spaceWidth + groupWidth > maxWidth) {
      finish();
      wrapped = true;
      spaceWidth = 0;
    }
    for (int s : spaces) line.atoms.push_back(s);
    spaces.clear();
    line.width += spaceWidth + groupWidth;
    for (size_t k = i; k < end; ++k) line.atoms.push_back(static_cast<int>(k));
    // Never set without a width limit, so callers that do not wrap have to compare widths
    // themselves.
    if (maxWidth > 0 && line.width > maxWidth) out.overflow = true;
    i = end;
  }
  finish();
  return out;
}

// Visual order of one line: neutrals take the direction of their neighbours when both agree,
// else the paragraph's; right-to-left runs are reversed (in a right-to-left paragraph the whole
// line is, with its left-to-right runs turned back).
void Reorder(Line& line, const std::vector<Atom>& atoms, bool rtlParagraph) {
  // Example: Arabic, space, Latin, space, Latin (0 to 4) in a right-to-left paragraph. Space 1
  // lies between R and L and takes the paragraph's R; space 3 lies between two L and becomes L.
  // Reversing gives 4 3 2 1 0, and turning the L run back gives 2 3 4 1 0.
  const size_t n = line.atoms.size();
  std::vector<Dir> dirs(n);
  for (size_t i = 0; i < n; ++i) dirs[i] = atoms[line.atoms[i]].dir;
  const Dir paragraph = rtlParagraph ? Dir::R : Dir::L;
  for (size_t i = 0; i < n; ++i) {
    if (dirs[i] != Dir::N) continue;
    Dir before = paragraph, after = paragraph;
    // The search reads the atoms' own directions, not the resolved ones in dirs, so neutrals in a
    // row all get the same answer.
    for (size_t k = i; k-- > 0;)
      if (atoms[line.atoms[k]].dir != Dir::N) {
        before = atoms[line.atoms[k]].dir;
        break;
      }
    for (size_t k = i + 1; k < n; ++k)
      if (atoms[line.atoms[k]].dir != Dir::N) {
        after = atoms[line.atoms[k]].dir;
        break;
      }
    dirs[i] = before == after ? before : paragraph;
  }
  const Dir minority = rtlParagraph ? Dir::L : Dir::R;
  if (rtlParagraph) {
    std::reverse(line.atoms.begin(), line.atoms.end());
    std::reverse(dirs.begin(), dirs.end());
  }
  for (size_t i = 0; i < n;) {
    if (dirs[i] != minority) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < n && dirs[end] == minority) ++end;
    std::reverse(line.atoms.begin() + static_cast<std::ptrdiff_t>(i),
                 line.atoms.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
}

bool DetectRightToLeft(const std::vector<StyledSpan>& spans) {
  for (const StyledSpan& span : spans)
    for (char32_t c : DecodeUtf8(span.text)) {
      const Script s = ScriptOf(c);
      if (s == Script::Arabic) return true;
      if (s != Script::Common) return false;
    }
  return false;
}

bool RightToLeft(const TextStyle& style, const std::vector<StyledSpan>& spans) {
  if (style.direction == TextDirection::Auto) return DetectRightToLeft(spans);
  return style.direction == TextDirection::RightToLeft;
}

bool ContainsKana(const std::vector<StyledSpan>& spans) {
  for (const StyledSpan& span : spans)
    for (char32_t c : DecodeUtf8(span.text))
      if (ScriptOf(c) == Script::Kana) return true;
  return false;
}

float AlignX(TextAnchor a, float boxWidth, float lineWidth) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
      return 0;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return boxWidth - lineWidth;
    default:
      return (boxWidth - lineWidth) * 0.5f;
  }
}

// The y of the block's top edge, from the box's bottom.
float AlignTop(TextAnchor a, float boxHeight, float blockHeight) {
  // y grows upwards: for a box of 100 and a block of 40 the top edge is at 100, 70 or 40 for
  // upper, middle and lower.
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
      return boxHeight;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      return blockHeight;
    default:
      return (boxHeight + blockHeight) * 0.5f;
  }
}

}  // namespace

// [SECTION] Placement and the run cache

struct TextEngine::Impl {
  explicit Impl(TextFonts files) : fonts(std::move(files)) {}

  struct CachedRun {
    AtlasSlot slot;
  };

  // Atoms and lines of the text at one base size.
  struct Shaped {
    std::vector<Atom> atoms;
    Paragraphs paragraphs;
    float height = 0;
    float width = 0;
  };

  Shaped Shape(const std::vector<StyledSpan>& spans, const TextStyle& style, int pixels,
               float maxWidth, bool rtl, bool hasKana) {
    const CjkLanguage cjk =
        style.cjkLanguage != CjkLanguage::Auto ? style.cjkLanguage : cjkLanguage;
    const AtomInput in{&spans, pixels, static_cast<float>(pixels) / std::max(1.0f, style.fontSize),
                       cjk, hasKana};
    Shaped out;
    out.atoms = AtomBuilder(fonts, widths).Build(in);
    // A limit of 0 turns wrapping off; hard breaks still end lines.
    out.paragraphs = BreakLines(out.atoms, style.wrap ? maxWidth : 0);
    const FontMetrics plain =
        Metrics({style.bold ? Face::LatinBold : Face::Latin, pixels, style.bold, false});
    for (Line& line : out.paragraphs.lines) {
      line.ascent = plain.ascent;
      line.descent = plain.descent;
      // A line with atoms takes its height from their fonts alone; the plain font's metrics remain
      // only for an empty line, which would otherwise have no height.
      if (!line.atoms.empty()) line.ascent = line.descent = 0;
      for (int i : line.atoms) {
        const FontMetrics m = Metrics(out.atoms[i].font);
        line.ascent = std::max(line.ascent, m.ascent);
        line.descent = std::min(line.descent, m.descent);
      }
      Reorder(line, out.atoms, rtl);
      // Descent is negative, so ascent 30 and descent -8 make 38 pixels, or 57 with line spacing
      // 1.5.
      out.height += static_cast<float>(line.ascent - line.descent) * style.lineSpacing;
      out.width = std::max(out.width, static_cast<float>(line.width));
    }
    return out;
  }

  FontMetrics Metrics(const RunFont& f) {
    // Pixel size in the low 32 bits, bold at bit 32, face from bit 40. Direction is left out,
    // since ascent and descent do not depend on it.
    const uint64_t key = (static_cast<uint64_t>(f.face) << 40) |
                         (static_cast<uint64_t>(f.bold) << 32) | static_cast<uint32_t>(f.pixelSize);
    const auto it = metrics.find(key);
    if (it != metrics.end()) return it->second;
    const FontMetrics m = fonts.Metrics(f);
    metrics.emplace(key, m);
    return m;
  }

  // The atom's run in the atlas, rendered on first use; null slot page when it cannot render.
  const AtlasSlot* Run(const Atom& atom) {
    // Colour is not in the key: runs are rendered white and coloured by the quad, so the same word
    // in two colours shares a slot.
    const std::string key = Str(static_cast<int>(atom.font.face), '/', atom.font.pixelSize, '/',
                                atom.font.bold, '/', atom.font.rightToLeft, '/', atom.text);
    if (const auto it = runs.find(key); it != runs.end()) return &it->second.slot;
    SDL_Surface* surface = fonts.Render(atom.font, atom.text);
    if (!surface) return nullptr;
    AtlasSlot slot = atlas.Allocate(surface->w, surface->h);
    Bitmap& page = *slot.page;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                            static_cast<ptrdiff_t>(y) * surface->pitch);
      for (int x = 0; x < surface->w; ++x) {
        uint8_t* p = page.Pixel(slot.x + x, slot.y + y);
        p[0] = p[1] = p[2] = 255;
        // Render returns ARGB8888, where the top byte is alpha, so the shift yields the coverage;
        // the colour bytes are set to white.
        p[3] = static_cast<uint8_t>(row[x] >> 24);
      }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    page.Touch();
    // Allocate may have retired a page. Its runs are dropped before the new one is added, which
    // lets the page go once no layout holds it. The returned pointer stays good only until a later
    // call evicts that entry.
    for (uint64_t serial : atlas.TakeRetired())
      std::erase_if(runs,
                    [serial](const auto& entry) { return entry.second.slot.pageSerial == serial; });
    return &runs.emplace(key, CachedRun{slot}).first->second.slot;
  }

  // Characters of the atom its face cannot draw (marks and joiners need no glyph of their own).
  int MissingGlyphs(const Atom& atom) {
    int missing = 0;
    for (char32_t c : DecodeUtf8(atom.text))
      if (!IsCombiningMark(c) && c != 0x200C && c != 0x200D && !fonts.Provides(atom.font.face, c))
        ++missing;
    return missing;
  }

  void Place(const Shaped& shaped, const TextStyle& style, Vector2 box, TextLayout& out) {
    float cursor = std::round(AlignTop(style.alignment, box.y, shaped.height));
    for (const Line& line : shaped.paragraphs.lines) {
      const float baseline = cursor - static_cast<float>(line.ascent);
      // Centring can give a half, such as (101 - 40) * 0.5 = 30.5, which is rounded to a whole
      // pixel within the box.
      float x = std::round(AlignX(style.alignment, box.x, static_cast<float>(line.width)));
      std::string text;
      for (int index : line.atoms) {
        const Atom& atom = shaped.atoms[index];
        text += atom.text;
        if (atom.kind == Atom::Word) {
          out.missingGlyphs += MissingGlyphs(atom);
          if (const AtlasSlot* slot = Run(atom)) {
            const FontMetrics m = Metrics(atom.font);
            const auto w = static_cast<float>(slot->page->width),
                       h = static_cast<float>(slot->page->height);
            TextLayout::Glyph g;
            // The surface's top is at the font's ascent, so with ascent 30 and height 38 the
            // quad's bottom is 8 below the baseline. Using the atom's own ascent, not the line's,
            // puts fonts of different sizes on one baseline.
            g.rect = {x, baseline + static_cast<float>(m.ascent - slot->height),
                      static_cast<float>(slot->width), static_cast<float>(slot->height)};
            // The quad grows upwards while bitmap rows run downwards, so the minimum corner takes
            // the slot's last row and the maximum its first.
            g.uvMin = {static_cast<float>(slot->x) / w,
                       static_cast<float>(slot->y + slot->height) / h};
            g.uvMax = {static_cast<float>(slot->x + slot->width) / w,
                       static_cast<float>(slot->y) / h};
            // Shares ownership, so the page outlives its retirement from the atlas while the
            // layout exists.
            g.atlas = slot->page;
            g.color = atom.color;
            out.glyphs.push_back(std::move(g));
          }
        }
        x += static_cast<float>(atom.width);
      }
      out.lines.push_back(std::move(text));
      cursor -= static_cast<float>(line.ascent - line.descent) * style.lineSpacing;
    }
    out.size = {shaped.width, shaped.height};
  }

  std::vector<StyledSpan> Spans(std::string_view utf8, const TextStyle& style) {
    if (style.richText) return ParseRichText(utf8, style.color, style.bold);
    return {StyledSpan{std::string(utf8), style.color, style.bold, 0}};
  }

  bool Ready() {
    if (fonts.Load()) return true;
    if (!reportedNoFonts) LogError("Text: no font is loaded, so text layouts are empty");
    reportedNoFonts = true;
    return false;
  }

  FontSet fonts;
  GlyphAtlas atlas;
  CjkLanguage cjkLanguage = CjkLanguage::Auto;
  std::unordered_map<std::string, CachedRun> runs;
  std::unordered_map<std::string, int> widths;
  std::unordered_map<uint64_t, FontMetrics> metrics;
  bool reportedNoFonts = false;
};

// [SECTION] TextEngine

TextEngine& TextEngine::Get() {
  static TextEngine engine;
  return engine;
}

TextEngine::TextEngine(TextFonts fonts) : impl_(std::make_unique<Impl>(std::move(fonts))) {}
// Defined here, where Impl is complete, as unique_ptr needs for deleting it.
TextEngine::~TextEngine() = default;

// Affects later layouts only. The caches need no clearing, because their keys contain the face.
void TextEngine::SetCjkLanguage(CjkLanguage language) {
  impl_->cjkLanguage = language;
}
CjkLanguage TextEngine::cjkLanguage() const {
  return impl_->cjkLanguage;
}
bool TextEngine::HasFonts() {
  return impl_->fonts.Load();
}
size_t TextEngine::atlasPageCount() const {
  return impl_->atlas.pageCount();
}
size_t TextEngine::cachedRunCount() const {
  return impl_->runs.size();
}

TextLayout TextEngine::Layout(std::string_view utf8, const TextStyle& style, Vector2 boxSize) {
  TextLayout out;
  out.fontSize = style.fontSize;
  if (!impl_->Ready() || utf8.empty()) return out;
  const std::vector<StyledSpan> spans = impl_->Spans(utf8, style);
  out.rightToLeft = RightToLeft(style, spans);
  const bool kana = ContainsKana(spans);
  int pixels = std::max(1, static_cast<int>(std::lround(style.fontSize)));
  if (style.bestFit) {
    // The largest whole size in [minSize, maxSize] whose layout fits the box; minSize if none.
    int lo = std::max(1, static_cast<int>(std::ceil(std::min(style.minSize, style.maxSize))));
    int hi = std::max(lo, static_cast<int>(std::floor(std::max(style.minSize, style.maxSize))));
    pixels = lo;
    // Binary search, which relies on smaller sizes fitting whenever a larger one does. From 10 to
    // 20 with 16 as the largest fit: 15 fits, 18 does not, 16 fits, 17 does not, and pixels ends
    // at 16.
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      const Impl::Shaped trial = impl_->Shape(spans, style, mid, boxSize.x, out.rightToLeft, kana);
      // Without wrapping, overflow stays false, so the width is compared here; a box width of 0 or
      // less means no limit.
      const bool fits = !trial.paragraphs.overflow && trial.height <= boxSize.y &&
                        (style.wrap || boxSize.x <= 0 || trial.width <= boxSize.x);
      if (fits) {
        pixels = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    out.fontSize = static_cast<float>(pixels);
  }
  // Shaped again at the chosen size, as the last trial may have been one that did not fit.
  const Impl::Shaped shaped = impl_->Shape(spans, style, pixels, boxSize.x, out.rightToLeft, kana);
  impl_->Place(shaped, style, boxSize, out);
  return out;
}

// Best fit is not applied: the size is that of style.fontSize. maxWidth counts only when the style
// wraps.
Vector2 TextEngine::Measure(std::string_view utf8, const TextStyle& style, float maxWidth) {
  if (!impl_->Ready() || utf8.empty()) return {0, 0};
  const std::vector<StyledSpan> spans = impl_->Spans(utf8, style);
  const Impl::Shaped shaped =
      impl_->Shape(spans, style, std::max(1, static_cast<int>(std::lround(style.fontSize))),
                   maxWidth, RightToLeft(style, spans), ContainsKana(spans));
  return {shaped.width, shaped.height};
}

void TextEngine::Draw(DrawList2D& list, const TextLayout& layout, const ScreenRect& box,
                      const Color& tint) {
  // Only the position of the box is used, as alignment was settled in Layout for the size given
  // there. The tint multiplies each glyph's colour.
  for (const TextLayout::Glyph& g : layout.glyphs)
    list.AddRect({box.x + g.rect.x, box.y + g.rect.y, g.rect.width, g.rect.height}, g.color * tint,
                 g.atlas, g.uvMin, g.uvMax);
}
