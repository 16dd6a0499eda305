// LocManager: every text a player reads, in the chosen language.
//
// The string table "Loc_Strings" (assets/Resources/Loc_Strings.csv, format in loc_table.h) is
// read once at creation. A row is asked for by its line number, a LocIDs value. The language is
// the one stored under "CurrentLanguage", else the first of the desktop's preferred languages
// the game has, else English; it is settled on the manager's first frame.
//
// What a player never sees: an empty text or a crash. A language cell that is empty (or missing
// from a short line) shows the row's English text, and loading logs which row and languages
// lack it; a language the header lacks shows English throughout; a stored "CurrentLanguage"
// that is no language is ignored with a warning.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/manager_base.h"
#include "localisation/font_override.h"
#include "localisation/loc_ids.h"
#include "localisation/loc_languages.h"
#include "localisation/loc_table.h"

namespace prefkeys {
inline constexpr const char* kCurrentLanguage = "CurrentLanguage";
}  // namespace prefkeys

namespace Tamsor {

inline constexpr const char* kStringTableResource = "Loc_Strings";

class LocManager : public ManagerBase<LocManager> {
 public:
  enum class FontStyles { Normal = 0, Stroked = 1, Underlined = 2 };

  // One row of the table: its key and its language cells (the key cell removed).
  struct LanguageStrings {
    std::string key;
    std::vector<std::string> strings;
    // The cell of `language`; the English cell when that one is empty or missing.
    const std::string& Get(LocLanguages language) const;
  };

  static LocManager* Get() { return instance.get(); }

  void Initialise() override;
  void Start() override;

  // The first of the desktop's preferred languages that the game has; English when none is.
  LocLanguages GetInstalledLanguage() const;
  // The stored choice when it is a language, else GetInstalledLanguage().
  LocLanguages ChosenLanguage() const;
  // Switches and refreshes every label; stores nothing.
  void SetLanguage(LocLanguages language);
  void SaveLanguageSelection() const;
  void RefreshAllLocalizedText();
  LocLanguages CurrentLanguage() const { return currentLanguage; }

  bool IsLanguageRightToLeft() const { return IsLanguageRightToLeft(currentLanguage); }
  static bool IsLanguageRightToLeft(LocLanguages language);

  bool IsValidCSVLineNo(int csvLineNo) const;
  bool HasTable() const { return !allText.empty(); }
  // Row n's text in the current language, true; the empty text and false for no such row.
  bool Get(int csvLineNo, std::string& output) const;
  bool Get(LocIDs id, std::string& output) const { return Get(static_cast<int>(id), output); }
  std::string Get(int csvLineNo) const;
  std::string Get(LocIDs id) const { return Get(static_cast<int>(id)); }
  std::string Get(LocIDs id, LocLanguages language) const;
  // By the row's LocIDs name; a name that is none is an error line and the empty text.
  std::string Get(std::string_view locID) const;
  std::string Get(std::string_view locID, LocLanguages language) const;
  // The row's text with "[0]", "[1]", ... replaced by the given texts, in that order.
  std::string GetWithSubstrings(LocIDs id, const std::vector<std::string>& substrings) const;
  std::string GetWithSubstrings(LocIDs id, const std::vector<LocIDs>& substrings) const;
  // Marks a text for a later translation; returns it unchanged.
  static std::string GetLater(std::string text) { return text; }

  // The current language's font settings (never null once initialised).
  const FontOverrideScriptable* GetOverrideFont() const;

  // Every line of the table in file order; element 0 is the header.
  std::vector<LanguageStrings> allText;
  // The cell index of each language, filled from the header.
  static inline std::vector<int> locLanguageCellIndexIds;
  std::array<FontOverrideScriptable, kLanguageCount> fontOverrides;
  LocLanguages currentLanguage = LocLanguages::English;

  // Parses a table's text (what GetLanguageStrings reads from the resource), logging every
  // problem with its line; fills locLanguageCellIndexIds.
  static std::vector<LanguageStrings> ParseLanguageStrings(std::string_view text);

 private:
  std::vector<LanguageStrings> GetLanguageStrings();
  void LoadFontOverrides();
};

// The row named `name` in the table's key column (a LocIDs member name).
std::optional<LocIDs> ParseLocID(std::string_view name);

// Fills "[i]" with substrings[i] for i = 0, 1, ... in order; a missing entry removes it.
std::string ReplacePlaceholders(std::string text, const std::vector<std::string>& substrings);

}  // namespace Tamsor
