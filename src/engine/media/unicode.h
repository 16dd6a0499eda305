// The few Unicode facts the text engine needs: UTF-8 decoding, which font a character belongs
// to, where a line may break and which way a character runs. Deliberately small: the game's
// thirteen languages, not the whole of Unicode.
#pragma once

#include <string>
#include <string_view>

namespace text_detail {

// Latin covers Greek and Cyrillic too (one Noto face holds them). Common characters (digits,
// punctuation, symbols) take the script of their neighbours.
enum class Script { Common, Latin, Arabic, Thai, Han, Kana, Hangul };

// Invalid or truncated sequences decode to U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t c);

Script ScriptOf(char32_t c);
bool IsCjk(Script s);
// Breakable white space (not the ideographic space, which behaves as a CJK character).
bool IsSpace(char32_t c);
// Marks that belong to the character before them (Thai vowels above and below, tone marks,
// Arabic harakat, general combining marks): never separated from it.
bool IsCombiningMark(char32_t c);
// Thai vowels written before the consonant they follow in speech: never separated from the
// next character.
bool IsThaiLeadingVowel(char32_t c);
// CJK punctuation that must not start a line (closing brackets, full stops, the long vowel mark).
bool IsNoBreakBefore(char32_t c);
// European and Arabic-Indic digits: shown left to right even inside right-to-left text.
bool IsDigit(char32_t c);

}  // namespace text_detail
