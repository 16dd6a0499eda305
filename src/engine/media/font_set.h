// The loaded font faces behind the text engine, one SDL_ttf font per face, resized per use.
// A face whose file does not open is an error line and is served by another face that loaded
// (the same script's glyphs may then be missing, but text never disappears silently).
#pragma once

#include <array>
#include <string>

#include "engine/text.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace text_detail {

enum class Face {
  Latin,
  LatinBold,
  Arabic,
  Thai,
  CjkJapanese,
  CjkKorean,
  CjkSimplified,
  CjkTraditional,
  Count
};

// What one shaped run needs from its font.
struct RunFont {
  Face face = Face::Latin;
  int pixelSize = 36;
  bool bold = false;         // synthetic bold where the face has no bold file
  bool rightToLeft = false;  // shape right to left (Arabic words)
  bool operator==(const RunFont&) const = default;
};

struct FontMetrics {
  int ascent = 0;   // pixels above the baseline
  int descent = 0;  // pixels below the baseline, negative
};

class FontSet {
 public:
  explicit FontSet(TextFonts files) : files_(std::move(files)) {}
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // Opens every face once; later calls return the first result. False when no face opened.
  bool Load();
  bool anyLoaded() const { return anyLoaded_; }

  FontMetrics Metrics(const RunFont& run);
  // Advance width of the shaped text, pixels.
  int Width(const RunFont& run, const std::string& utf8);
  // Whether the face that serves `face` has a glyph for the character.
  bool Provides(Face face, char32_t c);
  // White text with coverage in alpha, ARGB8888; null on failure. The caller frees it.
  SDL_Surface* Render(const RunFont& run, const std::string& utf8);

 private:
  // The face that serves `face` (itself or its fallback), sized and styled for `run`.
  TTF_Font* Prepare(const RunFont& run);

  TextFonts files_;
  std::array<TTF_Font*, static_cast<size_t>(Face::Count)> fonts_{};
  std::array<Face, static_cast<size_t>(Face::Count)> served_{};  // which face serves each face
  std::array<int, static_cast<size_t>(Face::Count)> sizes_{};    // each font's current pixel size
  bool loaded_ = false;
  bool anyLoaded_ = false;
  bool ttfStarted_ = false;
};

}  // namespace text_detail
