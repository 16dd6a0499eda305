// The game's thirteen languages and what the desktop's locale maps to. The values are stored
// under "CurrentLanguage", so a member never changes its value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsor {

enum class LocLanguages {
  Arabic = 0,
  Brazilian_Portuguese = 1,
  Chinese_Simplified = 2,
  Chinese_Traditional = 3,
  English = 4,
  French = 5,
  German = 6,
  Italian = 7,
  Japanese = 8,
  Korean = 9,
  Russian = 10,
  Spanish = 11,
  Thai = 12,
};

// The member's name ("Brazilian_Portuguese"); the string table's header uses the same names.
std::string_view ToName(LocLanguages language);
// The language whose name equals `name` without regard to case.
std::optional<LocLanguages> ParseLanguage(std::string_view name);
// The value as a language, when it is one (0 to 12).
std::optional<LocLanguages> LanguageFromIndex(int value);

struct LocLanguagesInfo {
  // The language a desktop locale tag asks for ("pt_PT" -> Brazilian_Portuguese, "zh_TW" ->
  // Chinese_Traditional); none for a language the game lacks, and for Chinese that names
  // neither script nor region.
  static std::optional<LocLanguages> SystemLangToLocLang(std::string_view localeTag);
  static const std::vector<LocLanguages> RightToLeftLanguages;
  static bool IsRightToLeft(LocLanguages language);
};

}  // namespace Tamsor
