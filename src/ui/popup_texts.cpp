#include "ui/popup_texts.h"

#include <map>
#include <set>

#include "engine/log.h"
#include "engine/ui.h"

namespace {
// Key column and English column of the string table's popup rows.
const std::map<std::string, std::string, std::less<>>& Rows() {
  static const std::map<std::string, std::string, std::less<>> rows = {
      {"Popup_Chest_Title", "Free Chest!"},
      {"Popup_Chest_Message", "You've earnt $[0]"},
      {"Popup_Chest_Double", "Collect x[0]"},
      {"Popup_Chest_Single", "Collect"},
      {"Popup_Prize_Title", "Prize Track"},
      {"Popup_Prize_Message", "Three prizes in a row!"},
      {"Popup_Prize_Next", "Next prize"},
      {"Popup_Prize_Close", "Close"},
      {"Popup_Reward_Title", "Congratulations!"},
      {"Popup_Reward_Ok", "Great!"},
      {"Popup_Ok", "OK"},
      {"Question_Yes", "Yes!"},
      {"Question_Free", "FREE!"},
      {"Question_No", "No thanks"},
      {"Prize_Ready", "Prizes!"},
  };
  return rows;
}
}  // namespace

std::string popup_texts::Row(std::string_view key) {
  const auto& rows = Rows();
  if (auto it = rows.find(key); it != rows.end()) return it->second;
  static std::set<std::string, std::less<>> warned;
  if (warned.insert(std::string(key)).second)
    LogWarning(Str("popup texts: no row \"", key, "\"; the label shows MISSING!"));
  return "MISSING!";
}

std::string popup_texts::Fill(std::string text, const std::vector<std::string>& substrings) {
  // One pass, so a value that itself reads "[1]" is never filled again.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t close = text[i] == '[' ? text.find(']', i) : std::string::npos;
    if (close != std::string::npos && close > i + 1 && close - i <= 4) {
      const std::string digits = text.substr(i + 1, close - i - 1);
      if (digits.find_first_not_of("0123456789") == std::string::npos) {
        const size_t index = std::stoul(digits);
        if (index < substrings.size()) {
          out += substrings[index];
          i = close + 1;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

void PopupLabel::Awake() {
  if (!text) text = gameObject().GetComponentInChildren<Text>(true);
  if (!text) LogError(Str("PopupLabel '", gameObject().name(), "': no Text to write into"));
}

void PopupLabel::Set(const std::string& newRow) {
  if (!newRow.empty()) row = newRow;
  Refresh();
}

void PopupLabel::SetSubstituteStrings(std::vector<std::string> values) {
  substrings = std::move(values);
  Refresh();
}

void PopupLabel::Refresh() {
  // A window that was never shown has not woken its labels yet.
  if (!text) text = gameObject().GetComponentInChildren<Text>(true);
  if (row.empty() || !text) return;
  text->text = popup_texts::Fill(popup_texts::Row(row), substrings);
}
