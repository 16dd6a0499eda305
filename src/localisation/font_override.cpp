/*
 * Reads a language's font settings from JSON, field by field. The first failure ends the reading,
 * so on false the fields before it are already written. The caller's reader holds the error,
 * including one found inside a nested font object.
 */
#include "localisation/font_override.h"

namespace Tamsor {
namespace {
bool ReadFont(JsonReader& parent, std::string_view key, std::optional<LocFont>& out) {
  Json raw;
  parent.Optional(key, raw);
  // An absent or null font is no error: out stays as it was.
  if (!parent.ok() || raw.is_null()) return parent.ok();
  if (!raw.is_object()) {
    parent.Fail(key, "expected an object");
    return false;
  }
  JsonReader reader(raw, std::string(key) + ".");
  LocFont font;
  std::string cjk = "Auto";
  reader.Optional("cjk", cjk).Optional("bold", font.bold);
  static constexpr std::pair<std::string_view, CjkLanguage> kFaces[] = {
      {"Auto", CjkLanguage::Auto},
      {"Japanese", CjkLanguage::Japanese},
      {"Korean", CjkLanguage::Korean},
      {"ChineseSimplified", CjkLanguage::ChineseSimplified},
      {"ChineseTraditional", CjkLanguage::ChineseTraditional}};
  bool known = false;
  for (const auto& [name, face] : kFaces)
    if (cjk == name) {
      font.cjkLanguage = face;
      known = true;
    }
  if (!known)
    reader.Fail("cjk",
                "expected Auto, Japanese, Korean, ChineseSimplified or "
                "ChineseTraditional");
  // The nested reader is local, so its error is handed to the parent. A failed font leaves out
  // untouched.
  if (!reader.ok()) {
    parent.Fail(key, reader.error());
    return false;
  }
  out = font;
  return true;
}

bool ReadFactor(JsonReader& reader, std::string_view key, float& out) {
  reader.Optional(key, out);
  // Written as a negation so that NaN fails too; 0.2 itself is rejected and 3 accepted.
  if (reader.ok() && !(out > 0.2f && out <= 3)) reader.Fail(key, "expected a factor in (0.2, 3]");
  return reader.ok();
}
}  // namespace

bool ReadJson(JsonReader& reader, FontOverrideScriptable& out) {
  return ReadFont(reader, "font", out.font) && ReadFont(reader, "richTextFont", out.richTextFont) &&
         ReadFactor(reader, "fontSizePercentage", out.fontSizePercentage) &&
         ReadFactor(reader, "richTextFontSizePercentage", out.richTextFontSizePercentage) &&
         ReadFactor(reader, "lineSpacingPercentage", out.lineSpacingPercentage);
}

}  // namespace Tamsor
