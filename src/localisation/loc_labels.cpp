/*
 * Puts rows of the string table into text components, in the current language's font, size and
 * reading direction. Refresh is the centre: it fetches the row from the LocManager, falls back to
 * the default text, applies the font override, then fills the placeholders and writes the result
 * through the subclass. Init must come before any styling, because it records the authored look
 * from which each later style is worked out. Text set directly bypasses the table until a row is
 * set again. Helpers attach labels, open listed web pages, mirror anchors and change case.
 */
#include "localisation/loc_labels.h"

#include <clocale>
#include <cmath>
#include <cwctype>
#include <set>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "localisation/loc_manager.h"

namespace Tamsor {
namespace {
// One warning per engine run for labels in a scene without a LocManager.
void WarnNoManager() {
  // Starts as null, so without a current engine this returns silently; a new engine at another
  // address warns afresh.
  static const Engine* warned = nullptr;
  if (Engine::Current() == warned) return;
  warned = Engine::Current();
  LogWarning("Localised labels: no LocManager in the scene; labels keep the text they have");
}

// Copies the style values an override changes, so they can be restored later.
LocAuthoredLook LookOf(const TextStyle& style) {
  return {{style.cjkLanguage, style.bold},
          style.minSize,
          style.maxSize,
          style.lineSpacing,
          style.alignment};
}

// The language's font (or the authored one) at the authored sizes times `factor`; `size` is
// the font size already scaled and cut.
void ApplyFont(TextStyle& style, const LocFont& font, const LocAuthoredLook& original, float size,
               float factor, float lineFactor) {
  style.cjkLanguage = font.cjkLanguage;
  style.bold = font.bold;
  style.fontSize = size;
  // Sizes come from the authored look, not from the current style, so repeated refreshes do not
  // compound: a minimum of 20 at 0.9 is 18 each time.
  style.minSize = original.minSize * factor;
  style.maxSize = original.maxSize * factor;
  style.lineSpacing = original.lineSpacing * lineFactor;
}

constexpr const char* kGameWebAddresses[] = {
    "https://kerbside.game/privacy",
    "https://kerbside.game/terms",
};
}  // namespace

// [SECTION] Base

void UILocLabelBase::Awake() {
  // Refresh may already have run Init; running it again would record an overridden look as the
  // authored one.
  if (!IsTextInitialised()) Init();
}

void UILocLabelBase::OnEnable() {
  Refresh();
}

void UILocLabelBase::Start() {
  // Tries again after OnEnable, since a LocManager missing then may be found by now.
  Refresh();
}

void UILocLabelBase::Refresh() {
  if (isSetDirectly || !isTranslated) return;
  // Row 0 is LocIDs::None, so the label is emptied without needing a manager.
  if (csvLineNo == 0) {
    if (IsTextInitialised()) SetTextContent("", false);
    return;
  }
  const LocManager* loc = LocManager::Get();
  if (!loc) {
    WarnNoManager();
    return;
  }
  std::string text;
  if (!loc->HasTable()) {
    text = DefaultText();  // the manager has said why, once
  } else if (!loc->Get(csvLineNo, text)) {
    LogError(Str(gameObject().name(), ": You are trying to use CSV Line No ", csvLineNo,
                 ". However, this Line No does not exist"));
    // The label keeps its earlier text and font.
    return;
  }
  // A row that exists but has an empty cell also falls back to the default text.
  if (text.empty()) text = DefaultText();
  if (!IsTextInitialised()) Init();
  OverrideFont(loc->GetOverrideFont());
  SetTextContent(ReplacePlaceholders(std::move(text), substituteStrings),
                 loc->IsLanguageRightToLeft());
}

void UILocLabelBase::OverrideFont(const FontOverrideScriptable*) {}

void UILocLabelBase::ReportMissingText() {
  if (missingTextReported_) return;
  missingTextReported_ = true;
  LogError(Str("Could not find Text component attached to '", gameObject().name(), "'"));
}

void UILocLabelBase::SetTextDirectly(const std::string& text) {
  directText = text;
  // Makes later Refresh calls return early, so a language change does not overwrite this text.
  isSetDirectly = true;
  if (IsTextInitialised()) SetTextContent(text, false);
}

void UILocLabelBase::Set(int row) {
  isSetDirectly = false;
  csvLineNo = row;
  Refresh();
}

void UILocLabelBase::Set(int row, std::vector<std::string> substrings) {
  // Stored before the row is set, because Set refreshes at once and fills the placeholders from
  // them.
  substituteStrings = std::move(substrings);
  Set(row);
}

void UILocLabelBase::SetSubstituteStrings(std::vector<std::string> substrings) {
  substituteStrings = std::move(substrings);
  Refresh();
}

// [SECTION] Text elements

bool LocTextElement::Find(GameObject& object) {
  // A UI Text wins over a ScreenText on the same object, so at most one of the two references is
  // set.
  ui = object.GetComponent<Text>();
  screen = ui ? nullptr : object.GetComponent<ScreenText>();
  return found();
}

// Null when neither component is there; callers check for it or call Find first.
TextStyle* LocTextElement::style() const {
  if (Text* t = ui.get()) return &t->style;
  if (ScreenText* s = screen.get()) return &s->style;
  return nullptr;
}

void LocTextElement::SetText(const std::string& text) const {
  if (Text* t = ui.get()) t->text = text;
  if (ScreenText* s = screen.get()) s->text = text;
}

// A UI label's colour is its Graphic's; a screen label has only its style's.
Color LocTextElement::colour() const {
  if (Text* t = ui.get()) return t->color;
  if (ScreenText* s = screen.get()) return s->style.color;
  return {1, 1, 1, 1};
}

void LocTextElement::SetColour(const Color& colour) const {
  if (Text* t = ui.get()) t->color = colour;
  if (ScreenText* s = screen.get()) s->style.color = colour;
}

// [SECTION] Plain and rich text labels

void UILocLabelText::Init() {
  if (!textLabel.Find(gameObject())) {
    ReportMissingText();
    return;
  }
  const TextStyle& style = *textLabel.style();
  original = LookOf(style);
  originalFont = original.font;
  // Drops any fraction of the authored size: 22.5 becomes 22.
  originalTextSize = static_cast<int>(style.fontSize);
}

// The alignment is derived from the authored one, so going from a right-to-left language back to a
// left-to-right one restores it.
void UILocLabelText::SetTextContent(const std::string& text, bool isRightToLeftLanguage) {
  textLabel.SetText(forceUpperCase ? ToUpperUtf8(text) : text);
  if (TextStyle* style = textLabel.style())
    style->alignment =
        isRightToLeftLanguage ? MirroredAnchor(original.alignment) : original.alignment;
}

void UILocLabelText::OverrideFont(const FontOverrideScriptable* fontOverride) {
  TextStyle* style = textLabel.style();
  if (!style) return;
  if (fontOverride && fontOverride->font) {
    const float factor = fontOverride->fontSizePercentage;
    // The font size is cut to a whole number, the best-fit limits are not: 33 at 0.9 gives 29,
    // while a maximum of 33 gives 29.7.
    ApplyFont(*style, *fontOverride->font, original,
              std::floor(static_cast<float>(originalTextSize) * factor), factor,
              fontOverride->lineSpacingPercentage);
  } else {
    // Without a font in the override its size and line factors are not applied either; this also
    // undoes the previous language's look.
    ApplyFont(*style, originalFont, original, static_cast<float>(originalTextSize), 1, 1);
  }
}

void UILocLabelRichText::Init() {
  // Looks for a UI Text alone; a ScreenText does not serve a rich text label.
  richText.ui = GetComponent<Text>();
  if (!richText.found()) {
    ReportMissingText();
    return;
  }
  TextStyle& style = *richText.style();
  style.richText = true;
  original = LookOf(style);
  originalFont = original.font;
  // Unlike the plain label, this keeps the fraction of the authored size.
  originalTextSize = style.fontSize;
}

void UILocLabelRichText::SetTextContent(const std::string& text, bool isRightToLeftLanguage) {
  richText.SetText(forceUpperCase ? ToUpperUtf8(text) : text);
  if (TextStyle* style = richText.style()) {
    // Set in both cases, so a label does not stay right-to-left after the language changes.
    style->direction =
        isRightToLeftLanguage ? TextDirection::RightToLeft : TextDirection::LeftToRight;
    style->alignment =
        isRightToLeftLanguage ? MirroredAnchor(original.alignment) : original.alignment;
  }
}

void UILocLabelRichText::OverrideFont(const FontOverrideScriptable* fontOverride) {
  TextStyle* style = richText.style();
  if (!style) return;
  if (fontOverride && fontOverride->richTextFont) {
    const float factor = fontOverride->richTextFontSizePercentage;
    ApplyFont(*style, *fontOverride->richTextFont, original, std::floor(originalTextSize * factor),
              factor, fontOverride->lineSpacingPercentage);
  } else {
    ApplyFont(*style, originalFont, original, originalTextSize, 1, 1);
  }
}

// [SECTION] Helpers for code that writes texts

UILocLabelText& LocalisedLabel(Text& text) {
  // Reuses an existing label, so that two do not write to the same text.
  if (auto* label = text.GetComponent<UILocLabelText>()) return *label;
  return *text.gameObject().AddComponent<UILocLabelText>();
}

void ShowRowOrText(UILocLabelBase& label, const std::string& keyOrText,
                   std::vector<std::string> substrings) {
  if (std::optional<LocIDs> row = ParseLocID(keyOrText)) {
    label.Set(*row, std::move(substrings));
    return;
  }
  // Lives as long as the program, so each unknown string is warned about once, however many labels
  // show it.
  static std::set<std::string> warned;
  if (warned.insert(keyOrText).second)
    LogWarning(Str("\"", keyOrText, "\" names no row of the string table; shown untranslated"));
  label.SetTextDirectly(keyOrText);
}

// [SECTION] Web addresses

bool IsGameWebAddress(const std::string& url) {
  // The whole string must match: a trailing slash, a query or another letter case makes it a
  // different address.
  for (const char* own : kGameWebAddresses)
    if (url == own) return true;
  return false;
}

bool LocalisedURLOpener::OpenURL() const {
  if (!IsGameWebAddress(urlToOpen)) {
    LogError(Str(gameObject().name(), ": \"", urlToOpen,
                 "\" is not one of the game's web pages; not opened"));
    return false;
  }
  return Device::OpenURL(urlToOpen);
}

// Applying it twice gives the anchor back; centred anchors have no side and stay as they are.
TextAnchor MirroredAnchor(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::UpperLeft:
      return TextAnchor::UpperRight;
    case TextAnchor::UpperRight:
      return TextAnchor::UpperLeft;
    case TextAnchor::MiddleLeft:
      return TextAnchor::MiddleRight;
    case TextAnchor::MiddleRight:
      return TextAnchor::MiddleLeft;
    case TextAnchor::LowerLeft:
      return TextAnchor::LowerRight;
    case TextAnchor::LowerRight:
      return TextAnchor::LowerLeft;
    default:
      return anchor;
  }
}

// [SECTION] Case

std::string ToUpperUtf8(const std::string& text) {
  // Created once and kept, so the result does not depend on the process's own locale. If it cannot
  // be made, the text comes back without upper-casing. Each code point maps to exactly one, so "ß"
  // cannot grow into "SS".
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  std::u32string chars = CodePointsOf(text);
  if (utf8)
    for (char32_t& c : chars) c = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), utf8));
  return Utf8Of(chars);
}

}  // namespace Tamsor
