// Localised labels: a component beside a text element that shows one row of the string table in
// the current language, with its placeholders filled and the language's font settings, and
// shows it again whenever it is enabled and whenever the language changes.
//
//   auto* label = text->gameObject().AddComponent<UILocLabelText>();
//   label->Set(LocIDs::Pause_Title);                      // "Paused", "Pause", "一時停止" ...
//   cost->Set(LocIDs::Offer_Cost, {CurrencyUI::Format(price)});  // fills "[0]"
//
// A label shows either a row (csvLineNo; 0 shows nothing) or a text set directly, which stays
// through language changes until Set names a row again.
#pragma once

#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/text.h"
#include "engine/ui_text.h"
#include "localisation/font_override.h"
#include "localisation/loc_ids.h"

namespace Tamsor {

class UILocLabelBase : public Component {
 public:
  bool isTranslated = true;  // false: the label never fetches a text
  int csvLineNo = 1;         // the row, a LocIDs value
  // The values of "[0]", "[1]", ...; an empty entry removes its placeholder.
  std::vector<std::string> substituteStrings;
  std::string directText;
  bool isSetDirectly = false;

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  virtual Color TextColour() const = 0;
  virtual void SetTextColour(const Color& colour) = 0;
  virtual bool IsTextInitialised() const = 0;
  virtual void Init() = 0;
  virtual void SetTextContent(const std::string& text, bool isRightToLeftLanguage) = 0;
  // What an empty row shows.
  virtual std::string DefaultText() const { return "MISSING!"; }
  virtual void Refresh();
  virtual void OverrideFont(const FontOverrideScriptable* fontOverride);

  void SetTextDirectly(const std::string& text);
  void Set(int row);
  void Set(LocIDs row) { Set(static_cast<int>(row)); }
  void Set(int row, std::vector<std::string> substrings);
  void Set(LocIDs row, std::vector<std::string> substrings) {
    Set(static_cast<int>(row), std::move(substrings));
  }
  void SetCSVLineNo(LocIDs row) { Set(row); }
  void SetCSVLineNo(LocIDs row, std::vector<std::string> substrings) {
    Set(row, std::move(substrings));
  }
  // Replaces the values and refreshes; a directly set text stays.
  void SetSubstituteStrings(std::vector<std::string> substrings);

 protected:
  // The error for a label without its text element, once per label.
  void ReportMissingText();

 private:
  bool missingTextReported_ = false;
};

// The text element a label drives: a UI Text, else a screen-space ScreenText, on its object.
struct LocTextElement {
  Ref<Text> ui;
  Ref<ScreenText> screen;

  bool Find(GameObject& object);
  bool found() const { return ui || screen; }
  TextStyle* style() const;
  void SetText(const std::string& text) const;
  Color colour() const;
  void SetColour(const Color& colour) const;
};

// What a label found on its element at Init and gives back to a language without its own font.
struct LocAuthoredLook {
  LocFont font;
  float minSize = 0, maxSize = 0;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::MiddleCenter;
};

// Drives a plain text element (a UI Text or a ScreenText). In a right-to-left language its
// alignment is mirrored, so a line authored to start at the left starts at the right.
class UILocLabelText : public UILocLabelBase {
 public:
  LocTextElement textLabel;
  bool forceUpperCase = false;
  LocFont originalFont;
  int originalTextSize = 0;
  LocAuthoredLook original;

  Color TextColour() const override { return textLabel.colour(); }
  void SetTextColour(const Color& colour) override { textLabel.SetColour(colour); }
  bool IsTextInitialised() const override { return textLabel.found(); }
  void Init() override;
  void SetTextContent(const std::string& text, bool isRightToLeftLanguage) override;
  void OverrideFont(const FontOverrideScriptable* fontOverride) override;
};

// Drives a UI Text in rich-text mode (<b>, <color>, <size> tags) and sets its direction: right
// to left in a right-to-left language, left to right otherwise; its alignment is mirrored too.
class UILocLabelRichText : public UILocLabelBase {
 public:
  LocTextElement richText;
  bool forceUpperCase = false;
  LocFont originalFont;
  float originalTextSize = 0;
  LocAuthoredLook original;

  Color TextColour() const override { return richText.colour(); }
  void SetTextColour(const Color& colour) override { richText.SetColour(colour); }
  bool IsTextInitialised() const override { return richText.found(); }
  void Init() override;
  void SetTextContent(const std::string& text, bool isRightToLeftLanguage) override;
  void OverrideFont(const FontOverrideScriptable* fontOverride) override;
};

// A button's web address in the current language. It opens only the game's own pages (see
// IsGameWebAddress): an address that a changed table slipped in is refused with an error line.
class LocalisedURLOpener : public UILocLabelBase {
 public:
  std::string fallbackUrlToOpen;  // shown when the row is empty
  std::string urlToOpen;

  Color TextColour() const override { return {1, 1, 1, 1}; }
  void SetTextColour(const Color&) override {}
  bool IsTextInitialised() const override { return true; }
  void Init() override {}
  void SetTextContent(const std::string& text, bool) override { urlToOpen = text; }
  std::string DefaultText() const override { return fallbackUrlToOpen; }
  // False when the address is not one of the game's or the desktop could not open it.
  bool OpenURL() const;
};

// The plain label of a text element's object; one is added when it has none.
UILocLabelText& LocalisedLabel(Text& text);
// Shows the row named `keyOrText` (an authored field that names a row, such as an upgrade's
// description); a text that names no row is shown as it is, with a warning once per text.
void ShowRowOrText(UILocLabelBase& label, const std::string& keyOrText,
                   std::vector<std::string> substrings = {});

// The game's own web pages, the only addresses LocalisedURLOpener opens.
bool IsGameWebAddress(const std::string& url);

// Left and right swapped (UpperLeft <-> UpperRight ...); centred anchors stay.
TextAnchor MirroredAnchor(TextAnchor anchor);

// Upper case of UTF-8 text in every script that has case (Latin, Greek, Cyrillic ...); invalid
// bytes become U+FFFD, as the text engine shows them.
std::string ToUpperUtf8(const std::string& text);

}  // namespace Tamsor
