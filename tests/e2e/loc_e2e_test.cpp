// Every screen in every language, played in the real street: for each of the thirteen languages
// the HUD (with its hidden buttons and the frenzy bar shown), every page of the upgrade menu, the
// pause screen with its accessibility page, the hat dialog read line by line, every route of the
// map and the truck menu show each label's row in that language, laid out inside its box with
// real glyphs, Arabic right to left, at the normal and at the largest text size; every line of the
// story fits the dialog box; no label of these screens holds words that bypass the table; the
// pause screen's language chooser switches every visible text at once and is remembered, and a
// language change retypes the dialog's line in the new language.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "device/access_settings.h"
#include "engine/ui.h"
#include "localisation/loc_labels.h"
#include "localisation/loc_manager.h"
#include "rewards/ad_question.h"
#include "story/cutscene_control.h"
#include "story/dialog.h"
#include "support/harness.h"
#include "support/opening.h"
#include "ui/buttons.h"
#include "ui/hud.h"
#include "ui/map_ui.h"
#include "ui/truck_menu.h"
#include "ui/upgrade_menu_ui.h"

namespace {
using Tamsor::LocIDs;
using Tamsor::LocLanguages;
using Tamsor::LocManager;
using Tamsor::UILocLabelBase;

// U+0600 to U+06FF are written with the lead bytes D8 to DB.
bool HasArabicLetter(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0xD8 && c <= 0xDB) return true;
  return false;
}

// Words a player reads: letters of any script. Numbers, money and marks are no words: the close
// button's cross is drawn as an X, a factor is written "5x" and a countdown "1h 02m 05s".
bool HasWords(const std::string& text) {
  if (text == "X") return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool factor = (c == 'x' || c == 'h' || c == 'm' || c == 's') && i > 0 &&
                        std::isdigit(static_cast<unsigned char>(text[i - 1]));
    if ((std::isalpha(c) && !factor) || c >= 0x80) return true;
  }
  return false;
}

class LocE2E : public ::testing::Test {
 protected:
  void Launch(LocLanguages language) {
    SuperButton::cooldownEndTime = 0;  // the buttons' shared lock runs on the last game's clock
    game.reset();
    game = std::make_unique<TestGame>(TestGame::Options{.registerContent = RegisterContent});
    game->engine().prefs().SetInt("CurrentLanguage", static_cast<int>(language));
    game->engine().prefs().SetInt(prefkeys::kTextSize, static_cast<int>(textSize));
    ASSERT_TRUE(game->Load("Garbage"));
    ASSERT_TRUE(PlayOpening(*game));
    PassTutorial();
    game->StepSeconds(0.5);
    ASSERT_TRUE(M::canInteract);
    loc = LocManager::Get();
    ASSERT_TRUE(loc);
    ASSERT_EQ(loc->currentLanguage, language);
    ASSERT_FLOAT_EQ(EnsureUIService(game->engine()).textScale(), AccessSettings::TextScale());
    ASSERT_EQ(AccessSettings::Size(), textSize);
  }

  void Tap(GameObject& target) {
    const ScreenRect r = target.GetComponent<RectTransform>()->ScreenBounds();
    Finger(*game).Tap({r.x + r.width / 2, r.y + r.height / 2});
    game->StepSeconds(0.1);
  }

  // Every label shown under `root` but `typed` (the dialog's line), laid out as this frame
  // draws it.
  void CheckScreen(GameObject& root, const std::string& screen, const Text* typed = nullptr) {
    DrawList2D list;
    EnsureUIService(game->engine()).BuildDrawList(list);
    const LocLanguages language = loc->currentLanguage;
    const std::string where = screen + " in " + std::string(Tamsor::ToName(language));
    int localised = 0;
    for (Text* text : root.GetComponentsInChildren<Text>()) {
      if (text == typed) continue;
      const std::string name = where + ": " + text->gameObject().name() + " \"" + text->text + "\"";
      const UILocLabelBase* label = text->GetComponent<UILocLabelBase>();
      if (!label || label->isSetDirectly || label->csvLineNo == 0) {
        // A text its owner writes every frame from the table (the chest's) is a row with numbers.
        EXPECT_TRUE(!HasWords(text->text) || IsRowWithNumbers(text->text, language))
            << name << " holds words that are no row of the table";
        continue;
      }
      ++localised;
      const std::string expected = Tamsor::ReplacePlaceholders(
          loc->Get(static_cast<LocIDs>(label->csvLineNo), language), label->substituteStrings);
      EXPECT_EQ(text->text, expected) << name;
      EXPECT_NE(text->text, "MISSING!") << name;
      const TextLayout& layout = text->layout();
      const Vector2 box = text->laidBox();
      ASSERT_FALSE(layout.glyphs.empty()) << name << " draws nothing";
      EXPECT_EQ(layout.missingGlyphs, 0) << name << " shows missing-glyph boxes";
      EXPECT_LE(layout.size.x, box.x + 0.5f) << name << " is wider than its box";
      EXPECT_LE(layout.size.y, box.y + 0.5f) << name << " is taller than its box";
      EXPECT_EQ(layout.rightToLeft, language == LocLanguages::Arabic && HasArabicLetter(text->text))
          << name;
    }
    EXPECT_GT(localised, 0) << where << " shows no localised label";
  }

  // A popup's texts, which its window writes from rows of the table: each is such a row (with
  // numbers filled in), in real glyphs, inside its box.
  void CheckPopup(GameObject& root, const std::string& screen) {
    DrawList2D list;
    EnsureUIService(game->engine()).BuildDrawList(list);
    const LocLanguages language = loc->currentLanguage;
    const std::string where = screen + " in " + std::string(Tamsor::ToName(language));
    int worded = 0;
    for (Text* text : root.GetComponentsInChildren<Text>()) {
      if (text->text.empty()) continue;
      const std::string name = where + ": " + text->gameObject().name() + " \"" + text->text + "\"";
      if (HasWords(text->text)) {
        ++worded;
        EXPECT_TRUE(IsRowWithNumbers(text->text, language)) << name << " is no row of the table";
      }
      const TextLayout& layout = text->layout();
      EXPECT_EQ(layout.missingGlyphs, 0) << name << " shows missing-glyph boxes";
      EXPECT_LE(layout.size.x, text->laidBox().x + 0.5f) << name << " is wider than its box";
      EXPECT_LE(layout.size.y, text->laidBox().y + 0.5f) << name << " is taller than its box";
    }
    EXPECT_GT(worded, 0) << where << " shows no text";
  }

  // Whether `text` is a row of the table in `language` with its placeholders filled by numbers.
  bool IsRowWithNumbers(const std::string& text, LocLanguages language) const {
    auto words = [](std::string t) {
      std::string out;
      for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '[' && t.find(']', i) != std::string::npos) {
          i = t.find(']', i);
          continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(t[i])) && t[i] != ',' && t[i] != '.')
          out += t[i];
      }
      return out;
    };
    const std::string wanted = words(text);
    for (const auto& [key, id] : Tamsor::kLocIDNames)
      if (id != LocIDs::None && words(loc->Get(id, language)) == wanted) return true;
    return false;
  }

  // The hat dialog as a player reads it: each line typed out in full, in the language, inside the
  // box with real glyphs (Arabic right to left and right aligned), with the speakers' names and
  // the hat card's caption; a tap reads on, and after the last line the levers are back.
  void CheckHatDialog() {
    const LocLanguages language = loc->currentLanguage;
    const std::string where = "hat dialog in " + std::string(Tamsor::ToName(language));
    CutsceneControl* director = game->scene().FindObjectOfType<CutsceneControl>();
    ASSERT_TRUE(director && director->dialog);
    Dialog& dialog = *director->dialog;
    director->ShowHatDialog();
    ASSERT_TRUE(game->StepUntil([&] { return dialog.gameObject().activeInHierarchy(); }, 300));
    ASSERT_TRUE(dialog.textDisplay && dialog.IsBlockLoaded(8));
    Text& typed = *dialog.textDisplay;
    const std::vector<Line>& lines = dialog.blocks[8].lines;
    for (size_t l = 0; l < lines.size(); ++l) {
      const std::string name = where + ", line " + std::to_string(l);
      ASSERT_TRUE(game->StepUntil([&] { return !dialog.playingText; }, 60 * 30)) << name;
      game->Step();  // the finished line laid out
      EXPECT_EQ(typed.text, WithoutMarks(loc->Get(lines[l].row, language))) << name;
      CheckTyped(typed, name);
      EXPECT_EQ(typed.style.alignment,
                language == LocLanguages::Arabic ? TextAnchor::UpperRight : TextAnchor::UpperLeft)
          << name;
      CheckScreen(dialog.gameObject(), name, &typed);
      if (l == 2) {
        EXPECT_TRUE(dialog.videoObjects[2]->activeInHierarchy()) << name << " shows the hat card";
      }
      Finger(*game).Tap({Screen::width() * 0.5f, Screen::height() * 0.5f});
      game->StepSeconds(0.1);
    }
    EXPECT_TRUE(game->StepUntil([&] { return M::canInteract; }, 120)) << where;
    EXPECT_FALSE(dialog.gameObject().activeInHierarchy()) << where;

    // Every other line of the story, laid out in the box as the dialog shows it.
    for (const Block& block : dialog.blocks)
      for (const Line& line : block.lines) {
        const std::string text = WithoutMarks(loc->Get(line.row, language));
        const TextLayout layout = TextEngine::Get().Layout(text, typed.style, typed.laidBox());
        const std::string name = where + ": " + text;
        EXPECT_EQ(layout.missingGlyphs, 0) << name;
        EXPECT_LE(layout.size.x, typed.laidBox().x + 0.5f) << name << " is wider than the box";
        EXPECT_LE(layout.size.y, typed.laidBox().y + 0.5f) << name << " is taller than the box";
        EXPECT_EQ(layout.rightToLeft, language == LocLanguages::Arabic) << name;
      }
  }

  void CheckTyped(Text& typed, const std::string& name) {
    DrawList2D list;
    EnsureUIService(game->engine()).BuildDrawList(list);
    const TextLayout& layout = typed.layout();
    ASSERT_FALSE(layout.glyphs.empty()) << name << " draws nothing";
    EXPECT_EQ(layout.missingGlyphs, 0) << name << " shows missing-glyph boxes";
    EXPECT_LE(layout.size.x, typed.laidBox().x + 0.5f) << name << " is wider than its box";
    EXPECT_LE(layout.size.y, typed.laidBox().y + 0.5f) << name << " is taller than its box";
    EXPECT_EQ(layout.rightToLeft, loc->currentLanguage == LocLanguages::Arabic) << name;
  }

  // A line as the box shows it once typed: the typing's marks read, not shown.
  static std::string WithoutMarks(std::string text) {
    std::erase_if(text, [](char c) { return c == '~' || c == '1' || c == '2' || c == '3'; });
    return text;
  }

  // The screen-space title lines over the street.
  void CheckTitle() {
    const LocLanguages language = loc->currentLanguage;
    for (ScreenText* line : game->scene().FindObjectsOfType<ScreenText>()) {
      const std::string name = std::string(Tamsor::ToName(language)) + " title: " + line->text;
      const UILocLabelBase* label = line->GetComponent<UILocLabelBase>();
      ASSERT_TRUE(label) << name;
      EXPECT_EQ(line->text, loc->Get(static_cast<LocIDs>(label->csvLineNo), language)) << name;
      const TextLayout& layout = line->CurrentLayout(TextEngine::Get());
      EXPECT_EQ(layout.missingGlyphs, 0) << name;
      EXPECT_LE(layout.size.x, line->size.x + 0.5f) << name;
      EXPECT_LE(layout.size.y, line->size.y + 0.5f) << name;
    }
  }

  // Every screen in every language, at the player's text size `textSize`.
  void EveryScreen();

  std::unique_ptr<TestGame> game;
  LocManager* loc = nullptr;
  TextSize textSize = TextSize::Normal;
};

TEST_F(LocE2E, EveryScreenInEveryLanguage) {
  EveryScreen();
}

// The largest text size: every label grows, and still fits its box in every language.
TEST_F(LocE2E, EveryScreenInEveryLanguageAtTheLargestTextSize) {
  textSize = TextSize::Largest;
  EveryScreen();
}

void LocE2E::EveryScreen() {
  for (int i = 0; i < 13; ++i) {
    const auto language = static_cast<LocLanguages>(i);
    SCOPED_TRACE(std::string(Tamsor::ToName(language)));
    Launch(language);
    if (HasFailure()) return;

    // The HUD with everything it can show at once.
    GameObject* hud = game->scene().Find("HUDCanvas/HUD");
    ASSERT_TRUE(hud);
    for (const char* hidden : {"ArmButtonClaw", "ArmButtonMagnet", "AutoButton", "FrenzyBar"})
      if (Transform* t = hud->transform().Find(hidden)) t->gameObject().SetActive(true);
    CheckScreen(*hud, "HUD");
    CheckTitle();

    // Every page of the upgrade menu, opened with the HUD's button.
    UI_HUD* ui = game->scene().FindObjectOfType<UI_HUD>();
    ASSERT_TRUE(ui && ui->UpgradeButton);
    Tap(*ui->UpgradeButton);
    game->StepSeconds(0.4);
    UpgradeMenuUI* menu = game->scene().FindObjectOfType<UpgradeMenuUI>(true);
    ASSERT_TRUE(menu && menu->gameObject().activeInHierarchy());
    const size_t tabs = menu->upgradeSelectorUiList.size();
    ASSERT_EQ(tabs, 4u);
    for (size_t t = 0; t < tabs; ++t) {
      Tap(menu->upgradeSelectorUiList[t]->gameObject());
      game->StepSeconds(0.2);
      CheckScreen(menu->gameObject(), "upgrade menu page " + std::to_string(t + 1));
    }
    menu->ClosePressed();
    game->StepSeconds(0.5);

    // The pause screen.
    M::conG->Pause();
    game->StepSeconds(0.3);
    GameObject* pause = game->scene().Find("PauseScreen");
    ASSERT_TRUE(pause && pause->activeInHierarchy());
    CheckScreen(*pause, "pause screen");
    Tap(*game->scene().Find("PauseScreen/Dim/Card/AccessButton"));
    game->StepSeconds(0.5);
    GameObject* access = game->scene().Find("PauseScreen/Dim/AccessCard");
    ASSERT_TRUE(access);
    CheckScreen(*access, "accessibility page");
    M::conG->Unpause();
    game->StepSeconds(0.3);

    CheckHatDialog();
    if (HasFailure()) return;

    // The map, on every route's page, and the truck menu over it.
    SuperButton::cooldownEndTime = 0;
    Transform* mapButton = hud->transform().Find("MapButton");
    ASSERT_TRUE(mapButton);
    Tap(mapButton->gameObject());
    game->StepSeconds(0.5);
    PNL_Map* map = game->scene().FindObjectOfType<PNL_Map>(true);
    ASSERT_TRUE(map && map->gameObject().activeInHierarchy());
    for (int route = 0; route < 5; ++route) {
      map->SetPage(route);
      map->UpdatePage();
      CheckScreen(map->gameObject(), "map page " + std::to_string(route + 1));
    }
    map->OpenTruckUI(true);
    game->StepSeconds(0.3);
    ASSERT_TRUE(map->truckMenu && map->truckMenu->IsOpen());
    CheckScreen(map->truckMenu->gameObject(), "truck menu");
    map->truckMenu->CloseTruckMenu();
    map->Close();
    game->StepSeconds(0.5);

    // The popups over the street: the ready chest's, then a special bin's question.
    SuperButton::cooldownEndTime = 0;
    ASSERT_TRUE(UI_HUD::instance && UI_HUD::instance->timedChest);
    Tap(*UI_HUD::instance->timedChest);
    game->StepSeconds(0.6);
    GameObject* popups = game->scene().Find("HUDCanvas/PopupLayer/Popups");
    ASSERT_TRUE(popups);
    CheckPopup(*popups, "chest popup");
    M::bon->AteSpecialBin(SpecialBinTypes::Frenzy, false);
    game->StepSeconds(0.6);
    GameObject* question = game->scene().Find("BonusCanvas");
    ASSERT_TRUE(question);
    CheckPopup(*question, "frenzy question");
  }
}

// The chooser on the pause screen: a step on switches every label at once, the HUD's under the
// dim included, and the next run starts in the chosen language.
TEST_F(LocE2E, ThePauseScreensChooserSwitchesEveryTextAndIsRemembered) {
  Launch(LocLanguages::Thai);
  M::conG->Pause();
  game->StepSeconds(0.3);
  GameObject* next = game->scene().Find("PauseScreen/Dim/Card/LanguageChooser/NextLanguage");
  ASSERT_TRUE(next);
  Tap(*next);
  EXPECT_EQ(loc->currentLanguage, LocLanguages::Arabic) << "Thai steps on to Arabic";
  EXPECT_TRUE(game->scene().Find("PauseScreen")->activeInHierarchy()) << "the step did not resume";
  GameObject* name = game->scene().Find("PauseScreen/Dim/Card/LanguageChooser/Name/Text");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->GetComponent<Text>()->text, "العربية");
  EXPECT_EQ(
      game->scene().Find("HUDCanvas/HUD/UpgradeButton/Face/Label")->GetComponent<Text>()->text,
      loc->Get(LocIDs::HUD_Upgrade, LocLanguages::Arabic));
  CheckScreen(*game->scene().Find("PauseScreen"), "pause screen after a step");
  CheckScreen(*game->scene().Find("HUDCanvas/HUD"), "HUD after a step");
  GameObject* back = game->scene().Find("PauseScreen/Dim/Card/LanguageChooser/PreviousLanguage");
  Tap(*back);
  Tap(*back);
  EXPECT_EQ(loc->currentLanguage, LocLanguages::Spanish);

  // The privacy link opens the game's page.
  Tap(*game->scene().Find("PauseScreen/Dim/Card/PrivacyPolicy"));
  EXPECT_EQ(game->device().opened, std::vector<std::string>{"https://kerbside.game/privacy"});

  const std::string dataDir = MakeScratchFolder();
  std::filesystem::copy(
      game->dataDir(), dataDir,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  game.reset();
  TestGame again({.registerContent = RegisterContent, .dataDir = dataDir});
  ASSERT_TRUE(again.Load("Garbage"));
  again.Step();
  EXPECT_EQ(LocManager::Get()->currentLanguage, LocLanguages::Spanish);
  std::filesystem::remove_all(dataDir);
}

// A change of language while the hat dialog talks: the line on screen starts over in the new
// language, with its font and direction.
TEST_F(LocE2E, TheDialogFollowsAChangeOfLanguage) {
  Launch(LocLanguages::English);
  CutsceneControl* director = game->scene().FindObjectOfType<CutsceneControl>();
  ASSERT_TRUE(director && director->dialog);
  Dialog& dialog = *director->dialog;
  director->ShowHatDialog();
  ASSERT_TRUE(game->StepUntil([&] { return dialog.gameObject().activeInHierarchy(); }, 300));
  game->StepSeconds(0.5);
  ASSERT_TRUE(dialog.playingText);
  loc->SetLanguage(LocLanguages::Arabic);
  ASSERT_TRUE(game->StepUntil([&] { return !dialog.playingText; }, 60 * 30));
  game->Step();
  Text& typed = *dialog.textDisplay;
  EXPECT_EQ(typed.text, WithoutMarks(loc->Get(LocIDs::Dialog_8_0, LocLanguages::Arabic)));
  CheckTyped(typed, "the hat dialog's first line after a change to Arabic");
  loc->SetLanguage(LocLanguages::Japanese);
  ASSERT_TRUE(game->StepUntil([&] { return !dialog.playingText; }, 60 * 30));
  game->Step();
  EXPECT_EQ(typed.text, WithoutMarks(loc->Get(LocIDs::Dialog_8_0, LocLanguages::Japanese)));
  EXPECT_EQ(typed.style.cjkLanguage, CjkLanguage::Japanese);
  CheckTyped(typed, "the hat dialog's first line after a change to Japanese");
  EXPECT_EQ(dialog.currentLineIndex, 0);
}

}  // namespace
