/*
 * Looks up popup rows in the string table, fills their placeholders and writes the result into
 * labels. PopupLabel stores a row key and its substrings; each setter changes its part and calls
 * Refresh, which rebuilds the whole text through Row and Fill.
 */
#include "ui/popup_texts.h"

#include "engine/log.h"
#include "engine/ui.h"
#include "localisation/loc_manager.h"

std::string popup_texts::Row(std::string_view key) {
  const Tamsor::LocManager* loc = Tamsor::LocManager::Get();
  if (!loc || !loc->HasTable()) {
    static bool warned = false;
    if (!warned) LogWarning("popup texts: no string table in the scene; the labels show MISSING!");
    warned = true;
    return "MISSING!";
  }
  std::string text = loc->Get(key);  // an unknown key is an error line there
  return text.empty() ? "MISSING!" : text;
}

std::string popup_texts::Text(std::string_view key, const std::vector<std::string>& substrings) {
  return Fill(Row(key), substrings);
}

std::string popup_texts::Fill(std::string text, const std::vector<std::string>& substrings) {
  // One pass, so a value that itself reads "[1]" is never filled again.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t close = text[i] == '[' ? text.find(']', i) : std::string::npos;
    // Accepts one to three characters between the brackets: "[12]" has a distance of 3 and passes,
    // while "[]" and "[1234]" are copied as they stand. The limit also keeps std::stoul far from
    // overflow.
    if (close != std::string::npos && close > i + 1 && close - i <= 4) {
      const std::string digits = text.substr(i + 1, close - i - 1);
      if (digits.find_first_not_of("0123456789") == std::string::npos) {
        const size_t index = std::stoul(digits);
        // With two substrings "[2]" has no value, so its bracket is copied below and the scan goes
        // on with the next character.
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
