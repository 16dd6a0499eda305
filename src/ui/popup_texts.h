// The popups' texts and the label that shows them. A text row is named by its key in the
// string table ("Popup_Chest_Title"); an empty key means "no row": a label given none keeps what
// it shows. Rows may hold numbered placeholders "[0]", "[1]", ... filled from substrings.
//
// Every player-visible text of the popups, the chest, the prize track and the reward offers is a
// row of that table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene.h"

class Text;

namespace popup_texts {
// The row's text in the current language, from the string table "Loc_Strings"; "MISSING!" for
// a key with no row (an error line names it) or a scene without the table (one warning).
std::string Row(std::string_view key);
// `text` with each "[i]" replaced by substrings[i]; placeholders without a value stay.
std::string Fill(std::string text, const std::vector<std::string>& substrings);

// The row filled with its substrings.
std::string Text(std::string_view key, const std::vector<std::string>& substrings = {});
}  // namespace popup_texts

// A label of a popup window: shows a row of the table with its substrings in the Text on the
// same object (or the first one beneath it).
class PopupLabel : public Component {
 public:
  Ref<Text> text;
  std::string row;  // empty: the label's authored text stays
  std::vector<std::string> substrings;

  void Awake() override;
  // The table is read once the scene is built: the row is shown from the first frame.
  void Start() override { Refresh(); }
  // A new row (empty keeps the current one) and refresh.
  void Set(const std::string& newRow);
  void SetSubstituteStrings(std::vector<std::string> values);
  void Refresh();
};
