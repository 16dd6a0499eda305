// The upgrade menu in the street, worked with a finger: the current truck's tabs, the skins and
// hats grids, the upgrade rows with their ADVANCE / UPGRADE / unaffordable / maxed looks, the
// input gate and the menu flag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/level_manager.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "economy/customisation_manager.h"
#include "engine/ui.h"
#include "localisation/loc_manager.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/upgrade_manager.h"
#include "ui/buttons.h"
#include "ui/hud.h"
#include "ui/panel.h"
#include "ui/popup_window.h"
#include "ui/scroll_widgets.h"
#include "ui/truck_cosmetic_ui.h"
#include "ui/upgrade_menu_ui.h"
#include "ui/upgrade_ui.h"

namespace {
class UpgradeMenu : public ::testing::Test {
 protected:
  void Start() {
    SuperButton::cooldownEndTime = 0;  // the buttons' shared lock runs on the last game's clock
    game = std::make_unique<TestGame>(
        TestGame::Options{.registerContent = RegisterContent, .dataDir = dir});
    ASSERT_TRUE(game->Load("Garbage"));
    ASSERT_TRUE(PlayOpening(*game));
    PassTutorial();
    game->StepSeconds(1.2);  // past the opening, the levers live
    menu_ = game->scene().FindObjectOfType<UpgradeMenuUI>(true);
    ASSERT_TRUE(menu_ && M::conG);
    EXPECT_FALSE(menu_->gameObject().activeSelf()) << "the menu waits switched off";
  }
  // The HUD's upgrade button, pressed: the panel comes on and builds the menu.
  void Open() {
    UI_HUD* hud = game->scene().FindObjectOfType<UI_HUD>();
    ASSERT_TRUE(hud && hud->UpgradeButton);
    Tap(*hud->UpgradeButton);
    game->StepSeconds(0.4);
    ASSERT_TRUE(Menu().gameObject().activeSelf());
  }
  void Tap(GameObject& target) {
    const ScreenRect r = target.GetComponent<RectTransform>()->ScreenBounds();
    Finger(*game).Tap({r.x + r.width / 2, r.y + r.height / 2});
    game->Step();
  }
  GameObject& CloseButton() { return Menu().transform().Find("Card/CloseButton")->gameObject(); }
  void TapTab(const std::string& caption) {
    for (const Ref<UpgradeUISelector>& tab : Menu().upgradeSelectorUiList)
      if (tab->nameText->text == caption) return Tap(tab->gameObject());
    FAIL() << "no tab " << caption;
  }
  UpgradeUI* Row(UpgradeTypes type) {
    for (const Ref<UpgradeUI>& row : Menu().upgradeUiList)
      if (row && row->upgrade->upgradeType == type) return row.get();
    return nullptr;
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (const Ref<UpgradeUISelector>& tab : Menu().upgradeSelectorUiList)
      out.push_back(tab->nameText->text);
    return out;
  }
  static bool Shown(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
  UpgradeMenuUI& Menu() { return *menu_; }
  static float& Cash() { return CurrencyManager::instance->currency; }
  static void SetCash(float amount) {
    Cash() = amount;
    CurrencyManager::instance->onCurrencyUpdated.Emit();
  }

  std::string dir = MakeScratchFolder("kerbside-menu-data");
  std::unique_ptr<TestGame> game;
  Ref<UpgradeMenuUI> menu_;
};

TEST_F(UpgradeMenu, TabsComeFromTheTrucksModelAndEachPageIsBuiltFresh) {
  Start();
  Open();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"SKINS", "HATS", "ARM", "TRUCK"}));
  EXPECT_TRUE(M::conG->menuOpen);
  // The first tab is open: the skins grid, sized for 9 / 3 rows.
  EXPECT_EQ(Menu().truckSkinUIList.size(), 9u);
  EXPECT_EQ(CustomisationManager::instance->truckSkinsUI.size(), 9u);
  EXPECT_TRUE(Shown(Menu().upgradeSelectorUiList[0]->active));
  EXPECT_FALSE(Shown(Menu().upgradeSelectorUiList[1]->active));
  const float threeRows = Menu().skinUiGrid->gameObject().GetComponent<RectTransform>()->size().y;
  const ScrollRectScaler& scaler = *Menu().skinsScaler;
  EXPECT_FLOAT_EQ(threeRows, scaler.bottomPadding + 3 * (scaler.cellSize.y + scaler.spacing.y));

  // Owned hats first, in the order they were won, then the rest in catalogue order.
  CustomisationManager& w = *CustomisationManager::instance;
  w.HatPurchaseSucess(TruckHatIDs::Wizard, false);
  w.HatPurchaseSucess(TruckHatIDs::Cap, false);
  // Each won hat is announced; the announcements are dismissed before the menu is used again.
  PopupMessageBase* popups = PanelManager::Instance->popupController.get();
  for (int shown = 0; shown < 2; ++shown) {
    game->StepSeconds(0.5);
    ASSERT_TRUE(popups->IsShowing()) << "announcement " << shown;
    popups->PopupConfirmed();
  }
  game->StepSeconds(0.5);
  TapTab("HATS");
  ASSERT_EQ(Menu().truckHatUIList.size(), 12u);
  const TruckHatIDs firstFive[] = {TruckHatIDs::None, TruckHatIDs::Wizard, TruckHatIDs::Cap,
                                   TruckHatIDs::Party, TruckHatIDs::TopHat};
  for (size_t i = 0; i < std::size(firstFive); ++i)
    EXPECT_EQ(Menu().truckHatUIList[i]->ID, firstFive[i]) << i;
  EXPECT_EQ(w.truckSkinsUI.size(), 0u) << "the skin cells left with their page";
  EXPECT_FALSE(Shown(&Menu().skinsScaler->gameObject()));
  EXPECT_FALSE(Shown(Menu().hatWarning));

  // A tenth skin still sizes the grid for three rows (whole rows of three).
  w.truckSkins.push_back(w.truckSkins.back());
  TapTab("SKINS");
  EXPECT_EQ(Menu().truckSkinUIList.size(), 10u);
  EXPECT_FLOAT_EQ(Menu().skinUiGrid->gameObject().GetComponent<RectTransform>()->size().y,
                  threeRows);

  TapTab("ARM");
  EXPECT_EQ(Menu().upgradeUiList.size(), 4u);
  EXPECT_EQ(Menu().truckSkinUIList.size(), 0u);
  EXPECT_FALSE(M::canInteract) << "the levers rest while upgrade rows are shown";
  TapTab("TRUCK");
  game->Step();  // the ARM rows are destroyed at the end of the frame
  EXPECT_EQ(Menu().upgradeUiList.size(), 2u);
  EXPECT_FALSE(M::canInteract) << "the old page's rows going does not open the gate under new ones";

  Tap(CloseButton());
  game->StepSeconds(0.4);  // the panel's Off transition
  EXPECT_FALSE(M::conG->menuOpen);
  EXPECT_TRUE(M::canInteract) << "the last row gone, the levers work again";
  EXPECT_FALSE(Menu().gameObject().activeSelf());
}

// The rows of a page, bought step by step with the finger: their looks follow the next step and
// the balance, and the last step of the last level leaves the maxed look.
TEST_F(UpgradeMenu, RowsShowTheNextStepAndBuyIt) {
  Start();
  Open();
  TapTab("TRUCK");
  UpgradeUI* speed = Row(UpgradeTypes::Speed);
  ASSERT_TRUE(speed);
  Upgrade& u = *speed->upgrade;
  const float step = UpgradeManager::instance->GetSubLevelCost(u);  // 100 / 10
  ASSERT_EQ(step, 10);
  SetCash(1000);
  EXPECT_EQ(speed->actionText->text, "ADVANCE");
  EXPECT_TRUE(Shown(speed->buyButtonAdvance));
  EXPECT_FALSE(Shown(speed->buyButtonActive));
  EXPECT_EQ(speed->costText->text, "10");
  EXPECT_EQ(speed->nameText->text, "Speed");
  for (int i = 0; i < 9; ++i) Tap(*speed->buyButton);
  EXPECT_EQ(Cash(), 910);
  EXPECT_EQ(u.subLevel.Current(), 9);
  EXPECT_EQ(speed->actionText->text, "UPGRADE") << "the step that completes the level";
  EXPECT_TRUE(Shown(speed->buyButtonActive));
  EXPECT_FALSE(Shown(speed->buyButtonAdvance));
  EXPECT_TRUE(speed->pips[9]->gameObject().activeSelf()) << "ten steps, ten pips";
  EXPECT_EQ(speed->pips[8]->color, speed->pipLit);
  EXPECT_EQ(speed->pips[9]->color, speed->pipUnlit);

  // The balance falls under the step: the unaffordable look and a red price at once.
  SetCash(5);
  EXPECT_TRUE(Shown(speed->buyButtonInactive));
  EXPECT_FALSE(Shown(speed->buyButtonActive));
  EXPECT_EQ(speed->costText->color, UpgradeUI::kUnaffordable);
  Tap(*speed->buyButton);
  EXPECT_EQ(Cash(), 5) << "a refused purchase changes nothing";
  EXPECT_EQ(u.subLevel.Current(), 9);

  SetCash(10);
  Tap(*speed->buyButton);
  EXPECT_EQ(u.level.Current(), 1);
  EXPECT_EQ(speed->levelText->text, "1");
  EXPECT_EQ(speed->actionText->text, "ADVANCE");
  EXPECT_EQ(speed->descText->text, Tamsor::LocManager::Get()->Get(u.upgradeData.desc[1]))
      << "the level's description row, " << u.upgradeData.desc[1];

  // Every level bought: the maxed look.
  SetCash(1e7f);
  for (int taps = 0; taps < 60 && !u.IsMaxed(); ++taps) Tap(*speed->buyButton);
  ASSERT_TRUE(u.IsMaxed());
  EXPECT_FALSE(Shown(speed->buyButton));
  EXPECT_EQ(speed->levelText->text, "Max");
  EXPECT_EQ(speed->descText->text, "Maxed");
  EXPECT_EQ(speed->bg->color, speed->maxedColour);
}

TEST_F(UpgradeMenu, ALevelPastTheDescriptionsShowsTheLastOne) {
  Start();
  Open();
  TapTab("TRUCK");
  UpgradeUI* board = Row(UpgradeTypes::Board);
  ASSERT_TRUE(board);
  Upgrade& u = *board->upgrade;
  u.upgradeData.desc.resize(1);
  u.level.SetValue(u.level.max - 1);
  board->UpdateUI(u);
  EXPECT_EQ(board->descText->text, Tamsor::LocManager::Get()->Get(u.upgradeData.desc[0]));
}

// Another truck brings its own tabs: the later trucks' truck tab holds the automatic helpers.
TEST_F(UpgradeMenu, ASecondTrucksModelBringsItsOwnTabs) {
  std::filesystem::create_directories(dir + "/Saves");
  std::ofstream(dir + "/Saves/save.txt")
      << R"({"dataVersion":1,"gameStages":[{"index":0,"isUnlocked":true,"skinsUnlocked":["Green"],)"
      << R"("currentSkin":"Green"},{"index":1,"isUnlocked":true,"skinsUnlocked":["Green"],)"
      << R"("currentSkin":"Green"}],"currentGameStage":1,"ownedTruckHats":["None"],)"
      << R"("equippedHat":"None","currency":0})";
  Start();
  ASSERT_EQ(LevelManager::instance->currentStage, 1);
  Open();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"SKINS", "HATS", "ARM", "TRUCK"}));
  TapTab("TRUCK");
  EXPECT_EQ(Menu().upgradeUiList.size(), 4u);
  EXPECT_TRUE(Row(UpgradeTypes::AutoDrive));
  TapTab("SKINS");
  EXPECT_EQ(Menu().truckSkinUIList[1]->priceText->text, "1500") << "the skins at the x6 prices";
}

// A run that ends with the menu's rows alive (a route driven from the map, a relaunch): the
// scene unloads the upgrade manager, and the upgrades with it, before the rows; a row going then
// must not touch its upgrade. Rows of a page switched away leave no bar on their upgrades.
TEST_F(UpgradeMenu, RowsGoCleanlyWithTheirPageAndWithTheRun) {
  Start();
  SetCash(5000);
  Open();
  TapTab("TRUCK");
  UpgradeUI* speed = Row(UpgradeTypes::Speed);
  ASSERT_TRUE(speed);
  Upgrade& engine = *speed->upgrade;
  TapTab("SKINS");
  game->Step(2);
  engine.subLevel.AdjustValue(1);  // a change redraws the bars the upgrade still has
  for (const Ref<EasyResources::ResourceBar>& bar : engine.subLevel.bars())
    EXPECT_TRUE(bar) << "a bar of a row that is gone";
  TapTab("TRUCK");
  ASSERT_TRUE(Row(UpgradeTypes::Speed));
  const int loads = game->engine().sceneLoadCount();
  M::conG->RestartLevel();
  ASSERT_TRUE(game->StepUntil([&] { return game->engine().sceneLoadCount() > loads; }, 120));
  game->Step(5);
  EXPECT_EQ(game->log().Count(LogLevel::Error, ""), 0);
}
}  // namespace
