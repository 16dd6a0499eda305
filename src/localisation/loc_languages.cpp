/*
 * Converts between languages, their names and their stored numbers, and maps a desktop locale tag
 * to a language the game has. Names come from one array indexed by the enum's value; a tag is cut
 * into lower-case parts, and its language code decides alone except for Chinese, which needs a
 * script or region. A parse without a match returns nullopt, so the fallback is the caller's
 * choice.
 */
#include "localisation/loc_languages.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "localisation/loc_table.h"

namespace Tamsor {
namespace {
// Entry i must name the language whose enum value is i, since ParseLanguage casts the index
// straight back: "English" stands at 4.
constexpr std::array<std::string_view, kLanguageCount> kNames = {"Arabic",
                                                                 "Brazilian_Portuguese",
                                                                 "Chinese_Simplified",
                                                                 "Chinese_Traditional",
                                                                 "English",
                                                                 "French",
                                                                 "German",
                                                                 "Italian",
                                                                 "Japanese",
                                                                 "Korean",
                                                                 "Russian",
                                                                 "Spanish",
                                                                 "Thai"};

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, so a byte above 127 has to pass through
  // unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "zh-Hant-TW" / "zh_TW.UTF-8" -> {"zh", ["hant", "tw"]}, all lower case.
struct LocaleParts {
  std::string language;
  std::vector<std::string> subtags;
};
LocaleParts SplitLocale(std::string_view tag) {
  tag = tag.substr(0, tag.find_first_of(".@"));
  LocaleParts parts;
  size_t start = 0;
  // The <= lets an empty tag run once; at the last part end equals the size, so start moves one
  // past it and the loop stops.
  while (start <= tag.size()) {
    size_t end = tag.find_first_of("-_", start);
    if (end == std::string_view::npos) end = tag.size();
    const std::string part = Lower(tag.substr(start, end - start));
    // Only the piece at offset 0 can be the language: "_TW" leaves it empty and keeps "tw" as a
    // subtag. Empty pieces from doubled separators are dropped.
    if (parts.language.empty() && start == 0)
      parts.language = part;
    else if (!part.empty())
      parts.subtags.push_back(part);
    start = end + 1;
  }
  return parts;
}

bool Has(const std::vector<std::string>& subtags, std::initializer_list<std::string_view> any) {
  for (const std::string& s : subtags)
    if (std::find(any.begin(), any.end(), s) != any.end()) return true;
  return false;
}
}  // namespace

std::string_view ToName(LocLanguages language) {
  const auto i = static_cast<size_t>(language);
  return i < kNames.size() ? kNames[i] : std::string_view("?");
}

std::optional<LocLanguages> ParseLanguage(std::string_view name) {
  const std::string wanted = Lower(name);
  for (size_t i = 0; i < kNames.size(); ++i)
    if (Lower(kNames[i]) == wanted) return static_cast<LocLanguages>(i);
  return std::nullopt;
}

std::optional<LocLanguages> LanguageFromIndex(int value) {
  if (value < 0 || value >= kLanguageCount) return std::nullopt;
  return static_cast<LocLanguages>(value);
}

std::optional<LocLanguages> LocLanguagesInfo::SystemLangToLocLang(std::string_view localeTag) {
  const LocaleParts p = SplitLocale(localeTag);
  if (p.language == "zh") {
    // The script decides; without one, the region; generic Chinese has no entry.
    if (Has(p.subtags, {"hans"})) return LocLanguages::Chinese_Simplified;
    // Both scripts are tested before any region, so "zh-Hant-CN" is Traditional although "cn"
    // alone would give Simplified.
    if (Has(p.subtags, {"hant"})) return LocLanguages::Chinese_Traditional;
    if (Has(p.subtags, {"cn", "sg", "my"})) return LocLanguages::Chinese_Simplified;
    if (Has(p.subtags, {"tw", "hk", "mo"})) return LocLanguages::Chinese_Traditional;
    return std::nullopt;
  }
  struct Entry {
    std::string_view code;
    LocLanguages language;
  };
  // Codes are compared whole with the lowered language part, so they must be lower case here;
  // regions play no part, and "en_GB" and "en_US" both give English.
  static constexpr Entry kTable[] = {
      {"ar", LocLanguages::Arabic},   {"pt", LocLanguages::Brazilian_Portuguese},
      {"en", LocLanguages::English},  {"fr", LocLanguages::French},
      {"de", LocLanguages::German},   {"it", LocLanguages::Italian},
      {"ja", LocLanguages::Japanese}, {"ko", LocLanguages::Korean},
      {"ru", LocLanguages::Russian},  {"es", LocLanguages::Spanish},
      {"th", LocLanguages::Thai},
  };
  for (const Entry& e : kTable)
    if (p.language == e.code) return e.language;
  return std::nullopt;
}

// Filled by dynamic initialisation, so another file's static initialisers must not count on its
// contents.
const std::vector<LocLanguages> LocLanguagesInfo::RightToLeftLanguages = {LocLanguages::Arabic};

bool LocLanguagesInfo::IsRightToLeft(LocLanguages language) {
  return std::find(RightToLeftLanguages.begin(), RightToLeftLanguages.end(), language) !=
         RightToLeftLanguages.end();
}

}  // namespace Tamsor
