/*
 * Loads the string table and each language's font settings, settles the current language and hands
 * out row texts. Initialise fills fontOverrides and allText; Start then picks the language and
 * refreshes the labels. Parsing the header records each language's cell in the static
 * locLanguageCellIndexIds, which every later lookup goes through: row number to allText entry,
 * language to cell, and the first cell when that one is empty or missing. SetLanguage switches and
 * refreshes only; storing the choice takes a separate SaveLanguageSelection.
 */
#include "localisation/loc_manager.h"

#include <climits>

#include "engine/device.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "localisation/loc_labels.h"

namespace Tamsor {

// The rows the game's code names by number keep their numbers whatever the table gains.
static_assert(static_cast<int>(LocIDs::Confirm_Yes) == 2 && static_cast<int>(LocIDs::Play) == 6 &&
                  static_cast<int>(LocIDs::Current_Language_Name) == 12 &&
                  static_cast<int>(LocIDs::Haptics) == 14 &&
                  static_cast<int>(LocIDs::Chest_Free_Collect) == 21,
              "Loc_Strings.csv: rows 2 to 21 hold the fixed rows in their fixed order");

namespace {
constexpr const char* kFontOverrideFolder = "FontOverrides/";

// A missing file gives nullopt without an error line from here, since a language may lack its own
// asset; one that reads badly is logged and dropped whole, so no half-filled settings are used.
std::optional<FontOverrideScriptable> LoadFontOverride(const std::string& name) {
  const std::string path = Resources::Root() + "/" + kFontOverrideFolder + name + ".json";
  if (!Files::Exists(path)) return std::nullopt;
  std::optional<Json> json = Resources::LoadJsonFile(path);
  if (!json) return std::nullopt;
  FontOverrideScriptable asset;
  JsonReader reader(*json);
  if (!ReadJson(reader, asset) || !reader.ok()) {
    LogError(Str(kFontOverrideFolder, name, ".json: ", reader.error(), "; the asset is not used"));
    return std::nullopt;
  }
  // Set after reading, so the file's name wins over any name the JSON supplied.
  asset.name = name;
  return asset;
}
}  // namespace

// [SECTION] Rows

const std::string& LocManager::LanguageStrings::Get(LocLanguages language) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kEmpty;
  const auto language_index = static_cast<size_t>(language);
  // Before a table is parsed the index list is empty, and any language falls back to cell 0.
  const size_t cell = language_index < locLanguageCellIndexIds.size()
                          ? static_cast<size_t>(locLanguageCellIndexIds[language_index])
                          : 0;
  // A language mapped to cell 12 in a row of 5 cells fails the size test and gets strings[0].
  if (cell < strings.size() && !strings[cell].empty()) return strings[cell];
  return strings.empty() ? kEmpty : strings[0];
}

// Static, and it rewrites the shared cell indices: parsing a second table also changes which cells
// rows loaded earlier read. All lines are cut first, then the header is mapped, then the rows are
// checked against that mapping.
std::vector<LocManager::LanguageStrings> LocManager::ParseLanguageStrings(std::string_view text) {
  std::vector<LanguageStrings> rows;
  for (const TableLine& line : CutTableLines(text)) {
    TableRow row = SplitTableLine(line.text);
    const size_t cells = row.cells.size();
    if (cells < static_cast<size_t>(kLanguageCount))
      LogError(Str("Error parsing 'Loc_Strings.csv' line ", line.index,
                   ": Incorrect number of columns (has ", cells, ", expected ", kLanguageCount,
                   "\n", line.text, "\nThe languages it lacks show its English text."));
    LanguageStrings strings;
    strings.key = std::move(row.key);
    // Unescaped only after the line is cut and split, so a line break inside a text cannot be
    // taken for the end of its row.
    for (std::string& cell : row.cells) strings.strings.push_back(UnescapeLineBreaks(cell));
    rows.push_back(std::move(strings));
  }
  // Sized before the early return below, so the list has an entry for each language even when the
  // table is empty.
  locLanguageCellIndexIds.assign(kLanguageCount, 0);
  if (rows.empty()) {
    LogError("Loc_Strings.csv holds no rows; every label shows \"MISSING!\"");
    return rows;
  }
  // The header names the language of each cell; English is always the first.
  const std::vector<std::string>& header = rows[0].strings;
  for (int i = 0; i < kLanguageCount; ++i) {
    const auto language = static_cast<LocLanguages>(i);
    // English keeps cell 0 wherever the header names it, because the fallback in
    // LanguageStrings::Get reads cell 0.
    if (language == LocLanguages::English) continue;
    int found = -1;
    for (size_t c = 0; c < header.size() && found < 0; ++c)
      if (ParseLanguage(header[c]) == language) found = static_cast<int>(c);
    if (found < 0)
      LogError(Str("Could not find \"", ToName(language),
                   "\" in the Localisation Strings file. Did you rename this language? Please "
                   "ensure both match up. Defaulting to English text for this language."));
    // A language not found has -1, which becomes 0, the English cell. Where a name appears twice
    // in the header, the first one counts.
    locLanguageCellIndexIds[static_cast<size_t>(i)] = std::max(found, 0);
  }
  for (size_t r = 1; r < rows.size(); ++r) {
    // There is no quoting: a tab typed inside a text splits it, and every later language
    // takes its neighbour's text.
    if (rows[r].strings.size() > header.size())
      LogWarning(Str("Loc_Strings.csv row ", r + 1, " (", rows[r].key, ") has ",
                     rows[r].strings.size(), " language cells but the header names ", header.size(),
                     "; a tab inside a text shifts the languages after it"));
    // A cell a translator left empty shows English: say which, once per row.
    std::string lacking;
    for (int i = 0; i < kLanguageCount; ++i) {
      const auto cell = static_cast<size_t>(locLanguageCellIndexIds[static_cast<size_t>(i)]);
      // Cell 0 is English itself or a language already reported as absent from the header, so it
      // is not repeated for each row.
      if (cell == 0) continue;
      if (cell >= rows[r].strings.size() || rows[r].strings[cell].empty())
        lacking += Str(lacking.empty() ? "" : ", ", ToName(static_cast<LocLanguages>(i)));
    }
    if (!lacking.empty())
      LogWarning(Str("Loc_Strings.csv row ", r + 1, " (", rows[r].key, ") has no text in ", lacking,
                     "; its English text is shown"));
  }
  return rows;
}

std::vector<LocManager::LanguageStrings> LocManager::GetLanguageStrings() {
  std::optional<std::string> text = Resources::LoadText(kStringTableResource);
  if (!text) {
    LogError(Str("The string table \"", kStringTableResource, "\" (", kStringTableResource,
                 ".csv) is missing; import it again as a text resource under "
                 "assets/Resources. Every label shows \"MISSING!\""));
    locLanguageCellIndexIds.assign(kLanguageCount, 0);
    return {};
  }
  return ParseLanguageStrings(*text);
}

void LocManager::LoadFontOverrides() {
  const std::optional<FontOverrideScriptable> fallback = LoadFontOverride("Default_FontOverride");
  std::string noted;
  for (int i = 0; i < kLanguageCount; ++i) {
    const auto language = static_cast<LocLanguages>(i);
    const std::string name = Str(ToName(language), "_FontOverride");
    if (std::optional<FontOverrideScriptable> own = LoadFontOverride(name)) {
      fontOverrides[static_cast<size_t>(i)] = std::move(*own);
      continue;
    }
    // Each language gets its own copy of the default asset, or an empty one carrying that name, so
    // GetOverrideFont has an entry for all of them.
    fontOverrides[static_cast<size_t>(i)] =
        fallback ? *fallback : FontOverrideScriptable{.name = "Default_FontOverride"};
    // English on the default asset is not listed in the warning unless that asset is absent too.
    if (language != LocLanguages::English || !fallback)
      noted += Str(noted.empty() ? "" : ", ", ToName(language));
  }
  if (!noted.empty()) LogWarning("No FontOverride found for " + noted);
}

// [SECTION] Lifecycle and language

void LocManager::Initialise() {
  LoadFontOverrides();
  allText = GetLanguageStrings();
}

void LocManager::Start() {
  // Must come before the refresh; until then currentLanguage is still its initial English.
  currentLanguage = ChosenLanguage();
  RefreshAllLocalizedText();
}

LocLanguages LocManager::GetInstalledLanguage() const {
  // Preference order decides: with "nl_NL" before "pt_PT", the first maps to nothing and the
  // second gives Brazilian_Portuguese.
  for (const std::string& tag : Device::PreferredLocales())
    if (std::optional<LocLanguages> language = LocLanguagesInfo::SystemLangToLocLang(tag))
      return *language;
  return LocLanguages::English;
}

LocLanguages LocManager::ChosenLanguage() const {
  if (!Prefs::HasKey(prefkeys::kCurrentLanguage)) return GetInstalledLanguage();
  // A value of another type reads as the default; two defaults tell it from a stored one.
  const int stored = Prefs::GetInt(prefkeys::kCurrentLanguage, INT_MIN);
  // A value of another type reads as INT_MIN, then as INT_MAX. A stored INT_MIN reads the same
  // both times and goes on to the range check.
  if (stored == INT_MIN && Prefs::GetInt(prefkeys::kCurrentLanguage, INT_MAX) == INT_MAX) {
    LogWarning(Str("\"", prefkeys::kCurrentLanguage,
                   "\" holds no whole number; the desktop's language is used"));
    return GetInstalledLanguage();
  }
  if (std::optional<LocLanguages> language = LanguageFromIndex(stored)) return *language;
  LogWarning(Str("\"", prefkeys::kCurrentLanguage, "\" is ", stored, ", no language (0 to ",
                 kLanguageCount - 1, "); the desktop's language is used"));
  return GetInstalledLanguage();
}

void LocManager::SetLanguage(LocLanguages language) {
  currentLanguage = language;
  RefreshAllLocalizedText();
}

void LocManager::SaveLanguageSelection() const {
  Prefs::SetInt(prefkeys::kCurrentLanguage, static_cast<int>(currentLanguage));
  Prefs::Save();
}

void LocManager::RefreshAllLocalizedText() {
  for (UILocLabelBase* label : scene().FindObjectsOfType<UILocLabelBase>()) label->Refresh();
}

bool LocManager::IsLanguageRightToLeft(LocLanguages language) {
  return LocLanguagesInfo::IsRightToLeft(language);
}

// [SECTION] Texts

bool LocManager::IsValidCSVLineNo(int csvLineNo) const {
  // Rows count from 1 and the header is row 1, so a table of 21 lines accepts 1 to 21.
  return csvLineNo > 0 && csvLineNo <= static_cast<int>(allText.size());
}

bool LocManager::Get(int csvLineNo, std::string& output) const {
  if (!IsValidCSVLineNo(csvLineNo)) {
    output.clear();
    return false;
  }
  // Row 6 is allText[5].
  output = allText[static_cast<size_t>(csvLineNo - 1)].Get(currentLanguage);
  return true;
}

// An invalid row gives the empty text without a log line, unlike the overload that takes a
// language.
std::string LocManager::Get(int csvLineNo) const {
  std::string text;
  Get(csvLineNo, text);
  return text;
}

std::string LocManager::Get(LocIDs id, LocLanguages language) const {
  const int row = static_cast<int>(id);
  if (!IsValidCSVLineNo(row)) {
    LogError(Str("LocManager: row ", row, " is not in the string table"));
    return {};
  }
  return allText[static_cast<size_t>(row - 1)].Get(language);
}

std::string LocManager::Get(std::string_view locID) const {
  return Get(locID, currentLanguage);
}

std::string LocManager::Get(std::string_view locID, LocLanguages language) const {
  // The name is looked up in kLocIDNames, not among the keys of the loaded rows.
  const std::optional<LocIDs> id = ParseLocID(locID);
  if (!id) {
    LogError(Str("LocManager: \"", locID, "\" is no LocIDs name"));
    return {};
  }
  return Get(*id, language);
}

std::string LocManager::GetWithSubstrings(LocIDs id,
                                          const std::vector<std::string>& substrings) const {
  return ReplacePlaceholders(Get(id), substrings);
}

std::string LocManager::GetWithSubstrings(LocIDs id, const std::vector<LocIDs>& substrings) const {
  std::vector<std::string> texts;
  // The inserted rows are fetched in the current language too.
  for (LocIDs sub : substrings) texts.push_back(Get(sub));
  return ReplacePlaceholders(Get(id), texts);
}

const FontOverrideScriptable* LocManager::GetOverrideFont() const {
  // The index is not checked here, so currentLanguage must hold a real enum value. The pointer
  // leads into this manager and is valid only while it lives.
  return &fontOverrides[static_cast<size_t>(currentLanguage)];
}

std::optional<LocIDs> ParseLocID(std::string_view name) {
  // The match is exact, including case, unlike ParseLanguage.
  for (const auto& [n, id] : kLocIDNames)
    if (name == n) return id;
  return std::nullopt;
}

std::string ReplacePlaceholders(std::string text, const std::vector<std::string>& substrings) {
  // One pass per value: "[0]/[1]" with {"3", "10"} becomes "3/[1]", then "3/10". A "[1]" inside
  // the first value is therefore filled by the second pass, and placeholders beyond the list stay.
  for (size_t i = 0; i < substrings.size(); ++i) {
    const std::string placeholder = Str('[', i, ']');
    // The search resumes behind the inserted text; otherwise a value containing its own
    // placeholder would loop forever.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + substrings[i].size()))
      text.replace(at, placeholder.size(), substrings[i]);
  }
  return text;
}

}  // namespace Tamsor
