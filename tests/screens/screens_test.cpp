// The key screens as pictures: each is rendered by the real renderer on SDL's offscreen GL
// driver and compared with its reviewed reference PNG in references/.
//
// The comparison works on 16 x 16 pixel tiles: a tile fails when its mean difference from the
// reference is above kTileTolerance (of 255, over the three channels). Driver noise (a few
// pixels of anti-aliasing, a rounding in the blend) stays far below that in every tile; a missing
// button, badge or label, or a widget moved by a layout change, fills whole tiles with a
// different colour and fails. A failed comparison writes the shot and a difference picture next
// to the test's temporary folder for review.
//
// KERBSIDE_UPDATE_SCREENS=1 writes the shots over the references instead of comparing; the
// changed PNGs are then reviewed and committed like any other change.
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/level_manager.h"
#include "core/registry.h"
#include "device/access_settings.h"
#include "economy/currency_manager.h"
#include "economy/customisation_manager.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "localisation/loc_manager.h"
#include "rewards/ad_controller.h"
#include "rewards/ad_question.h"
#include "story/cutscene_control.h"
#include "story/dialog.h"
#include "story/ftue.h"
#include "street/frenzy_manager.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/truck.h"
#include "ui/buttons.h"
#include "ui/hud.h"
#include "ui/map_ui.h"
#include "ui/panel.h"
#include "ui/popup_window.h"
#include "ui/upgrade_menu_ui.h"
#include "ui/upgrade_ui.h"

namespace {
constexpr int kWidth = 540, kHeight = 960;
constexpr int kTile = 16;
constexpr double kTileTolerance = 12;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

Picture LoadPng(const std::string& path) {
  Picture p;
  int channels = 0;
  if (uint8_t* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3)) {
    p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
  }
  return p;
}

struct Verdict {
  int badTiles = 0;
  double worst = 0;
  int worstX = 0, worstY = 0;  // the worst tile's top-left pixel, y down
};

// Writes a picture of the per-pixel difference (brighter: more different) beside the shot.
Verdict Compare(const Picture& shot, const Picture& ref, const std::string& diffPath) {
  Verdict v;
  std::vector<uint8_t> diff(shot.rgb.size());
  for (size_t i = 0; i < shot.rgb.size(); ++i)
    diff[i] = static_cast<uint8_t>(std::min(255, 4 * std::abs(shot.rgb[i] - ref.rgb[i])));
  for (int ty = 0; ty < shot.height; ty += kTile) {
    for (int tx = 0; tx < shot.width; tx += kTile) {
      double sum = 0;
      int n = 0;
      for (int y = ty; y < std::min(ty + kTile, shot.height); ++y)
        for (int x = tx; x < std::min(tx + kTile, shot.width); ++x)
          for (int c = 0; c < 3; ++c, ++n) {
            const size_t i = (static_cast<size_t>(y) * shot.width + x) * 3 + c;
            sum += std::abs(shot.rgb[i] - ref.rgb[i]);
          }
      const double mean = sum / n;
      if (mean > kTileTolerance) ++v.badTiles;
      if (mean > v.worst) {
        v.worst = mean;
        v.worstX = tx;
        v.worstY = ty;
      }
    }
  }
  stbi_write_png(diffPath.c_str(), shot.width, shot.height, 3, diff.data(), shot.width * 3);
  return v;
}

class Screens : public ::testing::Test {
 protected:
  // A player past the tutorial, the levers live and the whole HUD up.
  void SetUp() override {
    Launch();
    ASSERT_TRUE(PlayOpening(game_));
    PassTutorial();
    game_.StepSeconds(1.5);
    ASSERT_TRUE(M::conG && M::canInteract && CurrencyManager::instance);
  }
  // The street of a new player, right at the start of the opening.
  void Launch() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    renderer_ = game_.engine().AddService(
        CreateWindowRenderer({.width = kWidth, .height = kHeight, .msaaSamples = 0}));
    ASSERT_NE(renderer_, nullptr) << "no GL window on the offscreen driver";
    ASSERT_TRUE(game_.Load("Garbage"));
  }

  // Renders one frame and compares it with references/<name>.png.
  void Check(const std::string& name) {
    const std::filesystem::path dir = ::testing::TempDir();
    const std::string shotPath = (dir / (name + ".png")).string();
    std::filesystem::remove(shotPath);
    renderer_->RequestScreenshot(shotPath);
    game_.Step();
    ASSERT_TRUE(std::filesystem::exists(shotPath)) << "no screenshot written";
    const std::string refPath = std::string(KERBSIDE_SCREENS_DIR) + "/" + name + ".png";
    if (const char* update = std::getenv("KERBSIDE_UPDATE_SCREENS"); update && *update == '1') {
      std::filesystem::copy_file(shotPath, refPath,
                                 std::filesystem::copy_options::overwrite_existing);
      GTEST_SKIP() << "reference written: " << refPath << " (review it before committing)";
    }
    const Picture shot = LoadPng(shotPath), ref = LoadPng(refPath);
    ASSERT_FALSE(ref.rgb.empty()) << "no reference " << refPath
                                  << "; make one with KERBSIDE_UPDATE_SCREENS=1 (see README)";
    ASSERT_EQ(shot.width, ref.width);
    ASSERT_EQ(shot.height, ref.height);
    const std::string diffPath = (dir / (name + "-diff.png")).string();
    const Verdict v = Compare(shot, ref, diffPath);
    EXPECT_EQ(v.badTiles, 0) << v.badTiles << " tiles differ from " << refPath << "; the worst ("
                             << v.worst << ") at x " << v.worstX << ", y " << v.worstY
                             << " from the top. Shot: " << shotPath << ", difference: " << diffPath;
  }

  TestGame game_{{.seed = 5, .registerContent = RegisterContent}};
  RenderService* renderer_ = nullptr;
};

TEST_F(Screens, StreetWithHud) {
  Check("StreetWithHud");
}

TEST_F(Screens, PauseScreen) {
  M::conG->Pause();
  game_.StepSeconds(0.3);
  Check("PauseScreen");
}

TEST_F(Screens, MoneyPopup) {
  // A popup over the kerb beside the truck, a third of a second into its flight.
  const Vector3 truck = Truck::instance->transform().position();
  CurrencyManager::instance->MoneyPopup(truck + Vector3(0, 2.5f, 2.5f), 125);
  game_.StepSeconds(0.35);
  Check("MoneyPopup");
}

// The upgrade menu opened with the HUD's button after buying the leopard skin and winning two
// hats, on each kind of page: skins, hats and a group of upgrades (one engine level nearly bought).
void TapOn(TestGame& game, GameObject& target) {
  const ScreenRect r = target.GetComponent<RectTransform>()->ScreenBounds();
  Finger(game).Tap({r.x + r.width / 2, r.y + r.height / 2});
  game.StepSeconds(0.1);
}

void OpenUpgradeMenuOn(TestGame& game, const std::string& caption) {
  SuperButton::cooldownEndTime = 0;  // the buttons' shared lock runs on the last game's clock
  CustomisationManager& w = *CustomisationManager::instance;
  CurrencyManager::instance->currency = 2000;
  w.AttemptSkinPurchase(TruckSkinIDs::Leopard);
  w.HatPurchaseSucess(TruckHatIDs::Crown, false);
  w.HatPurchaseSucess(TruckHatIDs::Wizard, false);
  // Each won hat is announced first; the player closes both announcements.
  PopupMessageBase* popups = PanelManager::Instance->popupController.get();
  ASSERT_TRUE(popups);
  for (int shown = 0; shown < 2; ++shown) {
    game.StepSeconds(0.5);
    popups->PopupConfirmed();
  }
  game.StepSeconds(0.5);
  CurrencyManager::instance->AddCurrency(700);
  UI_HUD* hud = game.scene().FindObjectOfType<UI_HUD>();
  ASSERT_TRUE(hud && hud->UpgradeButton);
  TapOn(game, *hud->UpgradeButton);
  game.StepSeconds(0.4);
  UpgradeMenuUI* menu = game.scene().FindObjectOfType<UpgradeMenuUI>(true);
  ASSERT_TRUE(menu && menu->gameObject().activeInHierarchy());
  for (const Ref<UpgradeUISelector>& tab : menu->upgradeSelectorUiList)
    if (tab->nameText->text == caption) TapOn(game, tab->gameObject());
  if (caption == Tamsor::LocManager::Get()->Get(Tamsor::LocIDs::Tab_Truck))
    for (int step = 0; step < 9; ++step) TapOn(game, *menu->upgradeUiList[0]->buyButton);
  game.StepSeconds(0.5);
}

TEST_F(Screens, UpgradeMenuSkins) {
  OpenUpgradeMenuOn(game_, "SKINS");
  Check("UpgradeMenuSkins");
}

TEST_F(Screens, UpgradeMenuHats) {
  OpenUpgradeMenuOn(game_, "HATS");
  Check("UpgradeMenuHats");
}

TEST_F(Screens, UpgradeMenuUpgrades) {
  OpenUpgradeMenuOn(game_, "TRUCK");
  Check("UpgradeMenuUpgrades");
}
// The desktop's hints, once a key is used: key caps under the levers and beside the HUD's
// buttons, and the focus frame on the pause screen and the upgrade menu worked from the keys.
TEST_F(Screens, KeyCaps) {
  Keyboard(game_).Tap(KeyCode::LeftShift);
  game_.StepSeconds(0.2);
  Check("KeyCaps");
}

TEST_F(Screens, PauseScreenKeyFocus) {
  Keyboard keys(game_);
  keys.Tap(KeyCode::Escape);
  game_.StepSeconds(0.3);
  keys.Tap(KeyCode::UpArrow);  // from the resume hint up to the privacy link
  Check("PauseScreenKeyFocus");
}

TEST_F(Screens, UpgradeMenuKeyFocus) {
  SuperButton::cooldownEndTime = 0;  // the buttons' shared lock runs on the last game's clock
  Keyboard keys(game_);
  keys.Tap(KeyCode::E);
  game_.StepSeconds(0.6);
  keys.Tap(KeyCode::DownArrow);
  Check("UpgradeMenuKeyFocus");
}

// The map opened with the HUD's button on a truck that drives route 1 of three unlocked, with the
// cash for route 3; then two pages on, route 3 with its price affordable; then the truck menu
// over it, with the second truck affordable and the third not.
void OpenMap(TestGame& game) {
  SuperButton::cooldownEndTime = 0;
  LevelManager::instance->CurrentGameStage().maxRouteLevel = 2;
  LevelManager::instance->currentLevel = 1;
  CurrencyManager::instance->currency = 12000;
  CurrencyManager::instance->onCurrencyUpdated.Emit();
  UI_HUD* hud = game.scene().FindObjectOfType<UI_HUD>();
  Transform* button = hud ? hud->transform().Find("MapButton") : nullptr;
  ASSERT_TRUE(button);
  TapOn(game, button->gameObject());
  game.StepSeconds(0.5);
  PNL_Map* map = game.scene().FindObjectOfType<PNL_Map>(true);
  ASSERT_TRUE(map && map->gameObject().activeInHierarchy());
}

TEST_F(Screens, MapCurrentRoute) {
  OpenMap(game_);
  Check("MapCurrentRoute");
}

TEST_F(Screens, MapNextRouteToBuy) {
  OpenMap(game_);
  PNL_Map* map = game_.scene().FindObjectOfType<PNL_Map>();
  for (int turn = 0; turn < 2; ++turn) {
    TapOn(game_, *map->next);
    game_.StepSeconds(0.6);
  }
  ASSERT_EQ(map->page, 3);
  Check("MapNextRouteToBuy");
}

TEST_F(Screens, TruckMenu) {
  OpenMap(game_);
  PNL_Map* map = game_.scene().FindObjectOfType<PNL_Map>();
  map->OpenTruckUI(true);
  game_.StepSeconds(0.3);
  Check("TruckMenu");
}

// The reward popups as a player meets them: the ready chest opened from the HUD, the prize
// track after its first prize, and the two questions of the special bins (the briefcase free).
void TapCentre(TestGame& game, GameObject& target) {
  const ScreenRect r = target.GetComponent<RectTransform>()->ScreenBounds();
  Finger(game).Tap({r.x + r.width / 2, r.y + r.height / 2});
  game.StepSeconds(0.6);
}

TEST_F(Screens, ChestPopup) {
  SuperButton::cooldownEndTime = 0;
  TapCentre(game_, *UI_HUD::instance->timedChest);
  Check("ChestPopup");
}

TEST_F(Screens, PrizeTrack) {
  SuperButton::cooldownEndTime = 0;
  M::ad->AdPrizeButton();
  game_.StepSeconds(0.6);
  Check("PrizeTrack");
}

TEST_F(Screens, FrenzyQuestion) {
  M::bon->AteSpecialBin(SpecialBinTypes::Frenzy, false);
  game_.StepSeconds(0.6);
  Check("FrenzyQuestion");
}

// The frenzy running: its bar under the cash counter with the ribbon over its title.
TEST_F(Screens, FrenzyRun) {
  FrenzyManager* frenzy = game_.scene().FindObjectOfType<FrenzyManager>();
  ASSERT_NE(frenzy, nullptr);
  frenzy->ActivateFrenzy(true);
  game_.StepSeconds(0.6);
  Check("FrenzyRun");
}

TEST_F(Screens, FreeBriefcaseQuestion) {
  M::bon->AteSpecialBin(SpecialBinTypes::Cash, true);
  game_.StepSeconds(0.6);
  Check("FreeBriefcaseQuestion");
}

// The upgrades page and the pause screen in a language of each kind of script: Arabic (joined,
// right to left), Japanese (CJK), Thai (stacked marks) and German (long words).
void ShowIn(TestGame& game, Tamsor::LocLanguages language) {
  Tamsor::LocManager::Get()->SetLanguage(language);
  game.Step();
}

TEST_F(Screens, UpgradeMenuArabic) {
  ShowIn(game_, Tamsor::LocLanguages::Arabic);
  OpenUpgradeMenuOn(game_, Tamsor::LocManager::Get()->Get(Tamsor::LocIDs::Tab_Truck));
  Check("UpgradeMenuArabic");
}

TEST_F(Screens, UpgradeMenuJapanese) {
  ShowIn(game_, Tamsor::LocLanguages::Japanese);
  OpenUpgradeMenuOn(game_, Tamsor::LocManager::Get()->Get(Tamsor::LocIDs::Tab_Truck));
  Check("UpgradeMenuJapanese");
}

TEST_F(Screens, UpgradeMenuThai) {
  ShowIn(game_, Tamsor::LocLanguages::Thai);
  OpenUpgradeMenuOn(game_, Tamsor::LocManager::Get()->Get(Tamsor::LocIDs::Tab_Truck));
  Check("UpgradeMenuThai");
}

TEST_F(Screens, UpgradeMenuGerman) {
  ShowIn(game_, Tamsor::LocLanguages::German);
  OpenUpgradeMenuOn(game_, Tamsor::LocManager::Get()->Get(Tamsor::LocIDs::Tab_Truck));
  Check("UpgradeMenuGerman");
}

TEST_F(Screens, PauseScreenArabic) {
  ShowIn(game_, Tamsor::LocLanguages::Arabic);
  M::conG->Pause();
  game_.StepSeconds(0.3);
  Check("PauseScreenArabic");
}

TEST_F(Screens, PauseScreenThai) {
  ShowIn(game_, Tamsor::LocLanguages::Thai);
  M::conG->Pause();
  game_.StepSeconds(0.3);
  Check("PauseScreenThai");
}

// The hat dialog read to its third line (Gus speaking, the hat card over the box, the tap arrow
// up) in Arabic (joined, right to left) and Japanese (CJK).
void ReadHatDialogTo(TestGame& game, size_t line) {
  CutsceneControl* director = game.scene().FindObjectOfType<CutsceneControl>();
  ASSERT_TRUE(director && director->dialog);
  Dialog& dialog = *director->dialog;
  director->ShowHatDialog();
  ASSERT_TRUE(game.StepUntil([&] { return dialog.gameObject().activeInHierarchy(); }, 300));
  for (size_t read = 0;; ++read) {
    ASSERT_TRUE(game.StepUntil([&] { return !dialog.playingText; }, 60 * 30));
    if (read == line) break;
    Finger(game).Tap({Screen::width() * 0.5f, Screen::height() * 0.5f});
    game.StepSeconds(0.1);
  }
  game.StepSeconds(0.5);
}

TEST_F(Screens, DialogArabic) {
  ShowIn(game_, Tamsor::LocLanguages::Arabic);
  ReadHatDialogTo(game_, 2);
  Check("DialogArabic");
}

TEST_F(Screens, DialogJapanese) {
  ShowIn(game_, Tamsor::LocLanguages::Japanese);
  ReadHatDialogTo(game_, 2);
  Check("DialogJapanese");
}

// The accessibility settings as a player sees them: the left-handed layout (the lever panel and
// the HUD mirrored) and the largest text size on the pause screen and its accessibility page, in
// English and in Arabic (right to left).
void ShowLeftHanded(TestGame& game) {
  AccessSettings::SetLeftHanded(true);
  game.StepSeconds(0.3);
}

void PauseAtTheLargestTextSize(TestGame& game, bool accessPage) {
  AccessSettings::SetSize(TextSize::Largest);
  M::conG->Pause();
  game.StepSeconds(0.3);
  if (!accessPage) return;
  SuperButton::cooldownEndTime = 0;  // the buttons' shared lock runs on the last game's clock
  if (GameObject* open = game.scene().Find("PauseScreen/Dim/Card/AccessButton"))
    TapCentre(game, *open);
  game.StepSeconds(0.6);
}

TEST_F(Screens, LeftHandedStreet) {
  ShowLeftHanded(game_);
  Check("LeftHandedStreet");
}

TEST_F(Screens, LeftHandedStreetArabic) {
  ShowIn(game_, Tamsor::LocLanguages::Arabic);
  ShowLeftHanded(game_);
  Check("LeftHandedStreetArabic");
}

TEST_F(Screens, LargestTextPauseScreen) {
  PauseAtTheLargestTextSize(game_, false);
  Check("LargestTextPauseScreen");
}

TEST_F(Screens, LargestTextPauseScreenArabic) {
  ShowIn(game_, Tamsor::LocLanguages::Arabic);
  PauseAtTheLargestTextSize(game_, false);
  Check("LargestTextPauseScreenArabic");
}

TEST_F(Screens, LargestTextAccessPage) {
  PauseAtTheLargestTextSize(game_, true);
  ASSERT_TRUE(game_.scene().Find("PauseScreen/Dim/AccessCard"));
  Check("LargestTextAccessPage");
}

TEST_F(Screens, LargestTextAccessPageArabic) {
  ShowIn(game_, Tamsor::LocLanguages::Arabic);
  PauseAtTheLargestTextSize(game_, true);
  ASSERT_TRUE(game_.scene().Find("PauseScreen/Dim/AccessCard"));
  Check("LargestTextAccessPageArabic");
}

// A new player's first look: the opening's dialog over the street, then the first hint.
class StoryScreens : public Screens {
 protected:
  void SetUp() override { Launch(); }
};

TEST_F(StoryScreens, Opening) {
  ASSERT_TRUE(game_.StepUntil([&] { return opening::ShownDialog(game_) != nullptr; }, 600));
  Dialog& dialog = *opening::ShownDialog(game_);
  ASSERT_TRUE(game_.StepUntil([&] { return !dialog.playingText; }, 600));
  Check("Opening");
}

TEST_F(StoryScreens, TutorialHint) {
  ASSERT_TRUE(PlayOpening(game_));
  ASSERT_TRUE(game_.StepUntil(
      [] {
        const FTUEManager* ftue = FTUEManager::instance.get();
        return ftue && ftue->currentSection &&
               ftue->currentSection->sectionType == FTUESections::Drive;
      },
      600));
  game_.StepSeconds(0.5);  // the hint has popped in
  Check("TutorialHint");
}
}  // namespace
