/*
 * Opens one SDL_ttf font per face and hands it out sized, styled and directed for a single run.
 * Load does its work once, on first use, and fills two tables: the font of each face that opened,
 * and for each face the face that serves it. Measuring and rendering go through Prepare, which
 * changes the state of a shared font, so a font's size, style and direction hold only until the
 * next Prepare that lands on the same font. Provides needs no sizing and looks up the serving font
 * directly.
 */
#include "engine/media/font_set.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/log.h"

namespace text_detail {
namespace {

struct FaceFile {
  Face face;
  const char* name;
  // Member of TextFonts that holds the path; the four CJK faces share `cjk` and differ only in
  // `index`, the face number inside that file.
  std::string TextFonts::*path;
  long index;
};
// Rows must stay in the order of Face, because Load finds a fallback's name with
// kFaceFiles[Index(candidate)].
constexpr FaceFile kFaceFiles[] = {
    {Face::Latin, "Latin", &TextFonts::latin, 0},
    {Face::LatinBold, "Latin bold", &TextFonts::latinBold, 0},
    {Face::Arabic, "Arabic", &TextFonts::arabic, 0},
    {Face::Thai, "Thai", &TextFonts::thai, 0},
    {Face::CjkJapanese, "Japanese", &TextFonts::cjk, 0},
    {Face::CjkKorean, "Korean", &TextFonts::cjk, 1},
    {Face::CjkSimplified, "simplified Chinese", &TextFonts::cjk, 2},
    {Face::CjkTraditional, "traditional Chinese", &TextFonts::cjk, 3},
};

// Which faces stand in for a missing one, best first: the nearest relative, then anything.
std::vector<Face> FallbackOrder(Face missing) {
  std::vector<Face> order;
  switch (missing) {
    case Face::LatinBold:
      order = {Face::Latin};
      break;
    case Face::Latin:
      order = {Face::LatinBold};
      break;
    case Face::CjkJapanese:
    case Face::CjkKorean:
    case Face::CjkSimplified:
    case Face::CjkTraditional:
      order = {Face::CjkSimplified, Face::CjkJapanese, Face::CjkTraditional, Face::CjkKorean};
      break;
    default:
      break;
  }
  // Appending the whole table repeats some faces and includes the missing one, which does no harm:
  // Load takes the first candidate whose font is open.
  for (const FaceFile& f : kFaceFiles) order.push_back(f.face);
  return order;
}

size_t Index(Face f) {
  return static_cast<size_t>(f);
}

}  // namespace

FontSet::~FontSet() {
  for (TTF_Font*& font : fonts_)
    if (font) {
      TTF_CloseFont(font);
      font = nullptr;
    }
  if (ttfStarted_) TTF_Quit();
}

bool FontSet::Load() {
  if (loaded_) return anyLoaded_;
  // Set before the attempt, so a failed start is remembered and not retried or logged on each
  // call.
  loaded_ = true;
  if (TTF_Init() != 0) {
    LogError(Str("Text: SDL_ttf could not start (", TTF_GetError(), "); no text is shown"));
    return false;
  }
  ttfStarted_ = true;
  for (const FaceFile& f : kFaceFiles) {
    const std::string& path = files_.*f.path;
    fonts_[Index(f.face)] = TTF_OpenFontIndex(path.c_str(), 36, f.index);
    if (!fonts_[Index(f.face)])
      LogError(
          Str("Text: cannot open the ", f.name, " font \"", path, "\" (", TTF_GetError(), ")"));
  }
  // A second pass, since a fallback can come later in the table than the face it serves.
  for (const FaceFile& f : kFaceFiles) {
    served_[Index(f.face)] = f.face;
    if (fonts_[Index(f.face)]) {
      anyLoaded_ = true;
      continue;
    }
    for (Face candidate : FallbackOrder(f.face))
      if (fonts_[Index(candidate)]) {
        served_[Index(f.face)] = candidate;
        LogError(Str("Text: ", f.name, " text falls back to the ",
                     kFaceFiles[Index(candidate)].name, " font"));
        break;
      }
  }
  if (!anyLoaded_)
    LogError("Text: no font could be loaded; text is not shown");
  else {
    // Only on the real faces: a stand-in font keeps shaping its own script.
    if (TTF_Font* arabic = fonts_[Index(Face::Arabic)]) TTF_SetFontScriptName(arabic, "Arab");
    if (TTF_Font* thai = fonts_[Index(Face::Thai)]) TTF_SetFontScriptName(thai, "Thai");
  }
  return anyLoaded_;
}

TTF_Font* FontSet::Prepare(const RunFont& run) {
  if (!Load()) return nullptr;
  // Several faces may share one font, so the size is tracked under the serving face, not the
  // requested one.
  const Face face = served_[Index(run.face)];
  TTF_Font* font = fonts_[Index(face)];
  if (!font) return nullptr;
  // SDL_ttf drops its glyph cache on every size change, even to the same size.
  int& size = sizes_[Index(face)];
  if (size != run.pixelSize) {
    TTF_SetFontSize(font, run.pixelSize);
    size = run.pixelSize;
  }
  // Only Latin has a bold file; the other scripts are emboldened by SDL_ttf.
  const bool synthetic = run.bold && face != Face::LatinBold;
  if (TTF_GetFontStyle(font) != (synthetic ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL))
    TTF_SetFontStyle(font, synthetic ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  return font;
}

FontMetrics FontSet::Metrics(const RunFont& run) {
  TTF_Font* font = Prepare(run);
  if (!font) return {};
  return {TTF_FontAscent(font), TTF_FontDescent(font)};
}

int FontSet::Width(const RunFont& run, const std::string& utf8) {
  TTF_Font* font = Prepare(run);
  int w = 0, h = 0;
  if (!font || utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
  return w;
}

bool FontSet::Provides(Face face, char32_t c) {
  if (!Load()) return false;
  TTF_Font* font = fonts_[Index(served_[Index(face)])];
  return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c));
}

SDL_Surface* FontSet::Render(const RunFont& run, const std::string& utf8) {
  TTF_Font* font = Prepare(run);
  if (!font || utf8.empty()) return nullptr;
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) {
    LogWarning(Str("Text: cannot render \"", utf8, "\" (", TTF_GetError(), ")"));
    return nullptr;
  }
  // Callers read coverage from the top byte of each pixel. If the conversion fails, the result is
  // null, as for a failed render.
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    surface = converted;
  }
  return surface;
}

}  // namespace text_detail
