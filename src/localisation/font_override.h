// Per-language font settings. Each language may have its own asset, Resources/FontOverrides/
// <Language>_FontOverride.json; a language without one uses Default_FontOverride.json.
//
// A font here is what this engine's labels choose between: the regional face Han characters
// take (simplified and traditional Chinese, Japanese and Korean draw many of the same
// characters differently) and the weight. The text engine picks the script's face itself.
#pragma once

#include <optional>
#include <string>

#include "engine/json.h"
#include "engine/text.h"

namespace Tamsor {

struct LocFont {
  CjkLanguage cjkLanguage = CjkLanguage::Auto;
  bool bold = true;
  bool operator==(const LocFont&) const = default;
};

struct FontOverrideScriptable {
  std::string name;                     // the asset's name, "Thai_FontOverride"
  std::optional<LocFont> font;          // plain labels; none keeps each label's own font
  std::optional<LocFont> richTextFont;  // rich text labels; likewise
  float fontSizePercentage = 1;         // size factor of plain labels
  float richTextFontSizePercentage = 1;
  // Line height factor of both kinds: Thai and Arabic fonts reserve room for stacked marks, so
  // their lines stand far apart unless drawn closer.
  float lineSpacingPercentage = 1;
};

// Reads {"font": {"cjk": "Japanese", "bold": false}, "fontSizePercentage": 0.9, ...}; false with
// the reader's error set when a field is malformed.
bool ReadJson(JsonReader& reader, FontOverrideScriptable& out);

}  // namespace Tamsor
