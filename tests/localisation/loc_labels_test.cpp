// Localised labels: what a label shows for each kind of row, how it follows a change of
// language, direct texts, placeholders, fonts per language and the web address opener.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "localisation/loc_fixture.h"
#include "localisation/loc_labels.h"

using namespace loc_test;
using Tamsor::LocIDs;
using Tamsor::UILocLabelRichText;
using Tamsor::UILocLabelText;

namespace {

const std::string kTable = Header() + Row("Confirm_Yes", "Yes") + Row("Confirm_No", "[0] of [1]");

// A UI text with its label, on the scene's canvas.
template <typename Label>
struct Labelled {
  Text* text;
  Label* label;
};
template <typename Label = UILocLabelText>
Labelled<Label> AddLabel(Scene& scene, const char* name, int row, float size = 40) {
  RectTransform* rt = CreateUIObject(scene, name, nullptr, {.size = {400, 80}});
  auto* text = rt->gameObject().AddComponent<Text>();
  text->text = "authored";
  text->style.fontSize = size;
  auto* label = rt->gameObject().AddComponent<Label>();
  label->Set(row);
  return {text, label};
}

struct LabelScene : LocScene {
  LabelScene() {
    UseTable(kTable);
    game.Step();
  }
};

TEST(LocLabels, RowsShowInTheCurrentLanguageAndFollowAChange) {
  LabelScene s;
  auto yes = AddLabel(s.game.scene(), "Yes", 2);
  auto none = AddLabel(s.game.scene(), "Nothing", 0);
  auto past = AddLabel(s.game.scene(), "Past", 1);
  {
    LogCapture log;
    past.label->Set(999);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "Past: You are trying to use CSV Line No 999. However, this Line No does "
                        "not exist"),
              1);
  }
  EXPECT_EQ(yes.text->text, "Yes");
  EXPECT_EQ(none.text->text, "") << "row 0 is no text";
  EXPECT_EQ(past.text->text, "English") << "a missing row keeps the label's previous text";
  s.loc->SetLanguage(LocLanguages::German);
  EXPECT_EQ(yes.text->text, "Yes@German") << "every label follows at once";
  // A label enabled later shows the language current then.
  yes.text->gameObject().SetActive(false);
  s.loc->SetLanguage(LocLanguages::Korean);
  EXPECT_EQ(yes.text->text, "Yes@German");
  yes.text->gameObject().SetActive(true);
  EXPECT_EQ(yes.text->text, "Yes@Korean");
}

TEST(LocLabels, EmptyRowShowsMissingNeverNothing) {
  LabelScene s;
  s.UseTable(Header() + "Confirm_Yes\t\t\t\t\t\t\t\t\t\t\t\t\t\n");
  auto label = AddLabel(s.game.scene(), "Empty", 2);
  EXPECT_EQ(label.text->text, "MISSING!");
  s.UseTable("");
  label.label->Refresh();
  EXPECT_EQ(label.text->text, "MISSING!") << "no table at all";
}

TEST(LocLabels, DirectTextStaysUntilARowIsNamedAgain) {
  LabelScene s;
  auto label = AddLabel(s.game.scene(), "Direct", 2);
  label.label->SetTextDirectly("$120");
  s.loc->SetLanguage(LocLanguages::French);
  EXPECT_EQ(label.text->text, "$120");
  label.label->Set(LocIDs::Confirm_Yes);
  EXPECT_EQ(label.text->text, "Yes@French");
}

TEST(LocLabels, PlaceholdersAreFilledInOrder) {
  LabelScene s;
  auto label = AddLabel(s.game.scene(), "Count", 0);
  label.label->Set(LocIDs::Confirm_No, {"3", "5"});
  EXPECT_EQ(label.text->text, "3 of 5");
  label.label->SetSubstituteStrings({"7", ""});
  EXPECT_EQ(label.text->text, "7 of ") << "an empty value removes its placeholder";
  s.loc->SetLanguage(LocLanguages::Spanish);
  EXPECT_EQ(label.text->text, "7 of @Spanish");
}

// Rich text runs right to left in Arabic only; both kinds of label mirror their alignment there.
TEST(LocLabels, ArabicRunsRightToLeftAndMirrorsTheAlignment) {
  LabelScene s;
  auto rich = AddLabel<UILocLabelRichText>(s.game.scene(), "Rich", 2);
  auto plain = AddLabel(s.game.scene(), "Plain", 2);
  plain.text->style.alignment = TextAnchor::UpperLeft;
  plain.label->Init();
  EXPECT_TRUE(rich.text->style.richText);
  EXPECT_EQ(rich.text->style.direction, TextDirection::LeftToRight);
  s.loc->SetLanguage(LocLanguages::Arabic);
  EXPECT_EQ(rich.text->style.direction, TextDirection::RightToLeft);
  EXPECT_EQ(rich.text->style.alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(plain.text->style.alignment, TextAnchor::UpperRight);
  EXPECT_TRUE(s.loc->IsLanguageRightToLeft());
  s.loc->SetLanguage(LocLanguages::Thai);
  EXPECT_EQ(rich.text->style.direction, TextDirection::LeftToRight);
  EXPECT_EQ(plain.text->style.alignment, TextAnchor::UpperLeft);
}

// Each language's font settings: the size factor cuts to a whole size, the Han face follows the
// language, and a language without a font gives every label its own font back.
TEST(LocLabels, FontSettingsPerLanguage) {
  LabelScene s;
  auto plain = AddLabel(s.game.scene(), "Plain", 2, 30);
  plain.text->style.bold = false;
  plain.label->Init();  // the authored font, as found
  Tamsor::FontOverrideScriptable small{.font = Tamsor::LocFont{CjkLanguage::Korean, true},
                                       .fontSizePercentage = 0.85f,
                                       .lineSpacingPercentage = 0.8f};
  plain.label->OverrideFont(&small);
  EXPECT_EQ(plain.text->style.fontSize, 25);
  EXPECT_FLOAT_EQ(plain.text->style.lineSpacing, 0.8f);
  EXPECT_EQ(plain.text->style.cjkLanguage, CjkLanguage::Korean);
  EXPECT_TRUE(plain.text->style.bold);
  plain.label->OverrideFont(nullptr);
  EXPECT_EQ(plain.text->style.fontSize, 30);
  EXPECT_FLOAT_EQ(plain.text->style.lineSpacing, 1);
  EXPECT_EQ(plain.text->style.cjkLanguage, CjkLanguage::Auto);
  EXPECT_FALSE(plain.text->style.bold);

  // The shipped settings: traditional Chinese draws Han in its own forms, English keeps all.
  s.loc->SetLanguage(LocLanguages::Chinese_Traditional);
  EXPECT_EQ(plain.text->style.cjkLanguage, CjkLanguage::ChineseTraditional);
  s.loc->SetLanguage(LocLanguages::Japanese);
  EXPECT_EQ(plain.text->style.cjkLanguage, CjkLanguage::Japanese);
  s.loc->SetLanguage(LocLanguages::English);
  EXPECT_EQ(plain.text->style.cjkLanguage, CjkLanguage::Auto);
  EXPECT_EQ(plain.text->style.fontSize, 30);
}

TEST(LocLabels, ScreenTextAndUpperCase) {
  LabelScene s;
  s.UseTable(Header() + Row("Confirm_Yes", "éclair, ça, привет"));
  GameObject* g = s.game.scene().CreateObject("Title");
  auto* screen = g->AddComponent<ScreenText>();
  auto* label = g->AddComponent<UILocLabelText>();
  label->forceUpperCase = true;
  label->Set(LocIDs::Confirm_Yes);
  EXPECT_EQ(screen->text, "ÉCLAIR, ÇA, ПРИВЕТ");
}

// Scripts without case pass through whole, four-byte characters included; a stray byte shows
// as the replacement character the text engine draws for it, never cut text.
TEST(LocLabels, UpperCaseKeepsEveryOtherCharacterWhole) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c :
       {Case{"straße", "STRAßE"}, Case{"ελα", "ΕΛΑ"},
        Case{"ซื้อ ابت 帽子 모자 \xF0\x9F\x8E\xA9", "ซื้อ ابت 帽子 모자 \xF0\x9F\x8E\xA9"},
        Case{"ok\xC3", "OK\xEF\xBF\xBD"}, Case{"", ""}})
    EXPECT_EQ(Tamsor::ToUpperUtf8(c.in), c.out) << c.in;
}

TEST(LocLabels, ALabelWithoutItsTextSaysWhere) {
  LabelScene s;
  LogCapture log;
  GameObject* g = s.game.scene().CreateObject("Bare");
  g->AddComponent<UILocLabelText>();
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not find Text component attached to 'Bare'"), 1);
}

TEST(LocLabels, UrlOpenerOpensOnlyTheGamesPages) {
  LabelScene s;
  s.UseTable(Header() + Row("Confirm_Yes", "https://kerbside.game/privacy") +
             "Confirm_No\thttps://evil.example/\t\t\t\t\t\t\t\t\t\t\t\t\n");
  auto* opener = s.game.scene().CreateObject("Privacy")->AddComponent<Tamsor::LocalisedURLOpener>();
  opener->fallbackUrlToOpen = "https://kerbside.game/terms";
  opener->Set(LocIDs::Confirm_Yes);
  EXPECT_TRUE(opener->OpenURL());
  opener->Set(LocIDs::Confirm_No);
  LogCapture log;
  EXPECT_FALSE(opener->OpenURL());
  EXPECT_EQ(log.Count(LogLevel::Error, "\"https://evil.example/\" is not one of the game's"), 1);
  EXPECT_EQ(s.game.device().opened, std::vector<std::string>{"https://kerbside.game/privacy"});
}

}  // namespace
