// The popups' texts and the label that shows them. A text row is named by its key in the
// string table ("Popup_Chest_Title"); an empty key means "no row": a label given none keeps what
// it shows. Rows may hold numbered placeholders "[0]", "[1]", ... filled from substrings.
//
// Every player-visible text of the popups, the chest, the prize track and the reward offers is
// written once, in English, in popup_texts.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene.h"

class Text;

namespace popup_texts {
// The row's English text; "MISSING!" (and one warning per key) for a key with no row.
std::string Row(std::string_view key);
// `text` with each "[i]" replaced by substrings[i]; placeholders without a value stay.
std::string Fill(std::string text, const std::vector<std::string>& substrings);

// The texts the code writes itself, quoted where they are written.
inline constexpr const char* kChestReady = "You've earnt $";
inline constexpr const char* kChestComeBack = "Come back in \n";
inline constexpr const char* kChestCollect = "COLLECT $";
inline constexpr const char* kHatUnlocked = "You have unlocked a Hat!";
inline constexpr const char* kHatWhere = "Find it in the Upgrade menu";
inline constexpr const char* kBonusCash = "You have earnt bonus cash!";
inline constexpr const char* kBriefcaseQuestion = "Secret Mafia stash.\n Take the $";
inline constexpr const char* kFrenzyQuestion = "Double Cash Booster?";
}  // namespace popup_texts

// A label of a popup window: shows a row of the table with its substrings in the Text on the
// same object (or the first one beneath it).
class PopupLabel : public Component {
 public:
  Ref<Text> text;
  std::string row;  // empty: the label's authored text stays
  std::vector<std::string> substrings;

  void Awake() override;
  // A new row (empty keeps the current one) and refresh.
  void Set(const std::string& newRow);
  void SetSubstituteStrings(std::vector<std::string> values);
  void Refresh();
};
