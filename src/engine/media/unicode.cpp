/*
 * Converts text between UTF-8 and code points, and sorts code points into classes by fixed ranges
 * for font choice and line breaking. CodePointsOf and Utf8Of are thin wrappers over the decoder
 * and the encoder. SplitsCharacter combines two of the classifiers to tell whether a cut would
 * part code points that belong together. Nothing here keeps state, so the functions can be called
 * in any order.
 */
#include "engine/media/unicode.h"

#include "engine/text.h"

namespace text_detail {
namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool In(char32_t c, char32_t lo, char32_t hi) {
  return c >= lo && c <= hi;
}
}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  // Each code point uses up at least one byte, so the byte count is an upper bound and the loop
  // never has to regrow the string.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // j counts the bytes used, lead byte included. A byte that is not a continuation ends the loop
    // unconsumed and is decoded afresh: E2 82 41 gives U+FFFD, then 'A'. A whole sequence adds six
    // bits per step: E2 82 AC goes 0x2, 0x82, 0x20AC.
    size_t j = 1;
    for (; j <= static_cast<size_t>(extra); ++j) {
      if (i + j >= s.size() || (static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) break;
      c = (c << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
    }
    if (j <= static_cast<size_t>(extra) || c > 0x10FFFF || In(c, 0xD800, 0xDFFF)) {
      out.push_back(kReplacement);
      i += j;
      continue;
    }
    out.push_back(c);
    i += j;
  }
  return out;
}

// The size of c picks the length, and the lead byte takes the bits left above the six-bit groups:
// U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

Script ScriptOf(char32_t c) {
  // Both Arabic digit runs lie inside the first block and are taken out again: U+0661 gives
  // Common, U+0628 gives Arabic.
  if (In(c, 0x0600, 0x06FF) || In(c, 0x0750, 0x077F) || In(c, 0x08A0, 0x08FF) ||
      In(c, 0xFB50, 0xFDFF) || In(c, 0xFE70, 0xFEFF))
    return In(c, 0x0660, 0x0669) || In(c, 0x06F0, 0x06F9) ? Script::Common : Script::Arabic;
  if (In(c, 0x0E00, 0x0E7F)) return Script::Thai;
  if (In(c, 0x3040, 0x30FF) || In(c, 0x31F0, 0x31FF) || In(c, 0xFF66, 0xFF9F)) return Script::Kana;
  if (In(c, 0xAC00, 0xD7AF) || In(c, 0x1100, 0x11FF) || In(c, 0x3130, 0x318F))
    return Script::Hangul;
  // CJK punctuation and fullwidth forms count as Han rather than Common, so U+3002 does not depend
  // on its neighbours.
  if (In(c, 0x4E00, 0x9FFF) || In(c, 0x3400, 0x4DBF) || In(c, 0xF900, 0xFAFF) ||
      In(c, 0x20000, 0x2FFFF) || In(c, 0x3000, 0x303F) || In(c, 0xFF00, 0xFF65) ||
      In(c, 0xFFE0, 0xFFEF))
    return Script::Han;
  // The multiplication and division signs sit among the accented letters, hence the exception
  // below.
  if (In(c, 'A', 'Z') || In(c, 'a', 'z') || In(c, 0x00C0, 0x024F) || In(c, 0x0370, 0x052F) ||
      In(c, 0x1E00, 0x1FFF))
    return c == 0x00D7 || c == 0x00F7 ? Script::Common : Script::Latin;
  return Script::Common;
}

bool IsCjk(Script s) {
  return s == Script::Han || s == Script::Kana || s == Script::Hangul;
}

bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x00A0 || In(c, 0x2000, 0x200A);
}

// Also true for the zero-width joiner, the variation selectors and the combining kana voicing
// marks.
bool IsCombiningMark(char32_t c) {
  return c == 0x0E31 || In(c, 0x0E33, 0x0E3A) || In(c, 0x0E47, 0x0E4E) || In(c, 0x064B, 0x065F) ||
         c == 0x0670 || In(c, 0x0300, 0x036F) || In(c, 0x3099, 0x309A) || c == 0x200D ||
         In(c, 0xFE00, 0xFE0F);
}

bool IsThaiLeadingVowel(char32_t c) {
  return In(c, 0x0E40, 0x0E44);
}

bool IsNoBreakBefore(char32_t c) {
  switch (c) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF09:
    case 0x300D:
    case 0x300F:
    case 0x3009:
    case 0x300B:
    case 0x3011:
    case 0x30FC:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF1A:
    case 0xFF1B:
    case 0x30FB:
    case '!':
    case '?':
    case '.':
    case ',':
    case ')':
      return true;
    default:
      // Small kana.
      return c == 0x3063 || c == 0x30C3 || c == 0x3083 || c == 0x3085 || c == 0x3087 ||
             c == 0x30E3 || c == 0x30E5 || c == 0x30E7;
  }
}

bool IsDigit(char32_t c) {
  return In(c, '0', '9') || In(c, 0x0660, 0x0669) || In(c, 0x06F0, 0x06F9);
}

}  // namespace text_detail

std::u32string CodePointsOf(std::string_view utf8) {
  return text_detail::DecodeUtf8(utf8);
}

std::string Utf8Of(std::u32string_view codePoints) {
  std::string out;
  // One byte per code point is only the minimum; text beyond ASCII makes the string grow.
  out.reserve(codePoints.size());
  for (char32_t c : codePoints) text_detail::AppendUtf8(out, c);
  return out;
}

// The cut lies between at - 1 and at. Both ends of the text are valid cuts, and ruling them out
// first keeps the two lookups in range. For 'e' followed by U+0301, a cut at 1 returns true.
bool SplitsCharacter(std::u32string_view text, size_t at) {
  if (at == 0 || at >= text.size()) return false;
  return text_detail::IsCombiningMark(text[at]) || text_detail::IsThaiLeadingVowel(text[at - 1]);
}
