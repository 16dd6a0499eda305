// The upgrade menu played end to end in the street with a finger: the HUD's button opens it, an
// upgrade step and then a whole level are bought, the tabs are switched, a skin is bought and
// worn and a won hat is put on, the menu is closed; the truck wears them, the cash is right, and
// a relaunch brings everything back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "economy/customisation_manager.h"
#include "engine/ui.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/truck.h"
#include "truck/upgrade_manager.h"
#include "ui/hud.h"
#include "ui/truck_cosmetic_ui.h"
#include "ui/upgrade_menu_ui.h"
#include "ui/upgrade_ui.h"

namespace {
class MenuE2E : public ::testing::Test {
 protected:
  void Launch() {
    game = std::make_unique<TestGame>(
        TestGame::Options{.registerContent = RegisterContent, .dataDir = dir});
    ASSERT_TRUE(game->Load("Garbage"));
    ASSERT_TRUE(PlayOpening(*game));
    PassTutorial();
    game->StepSeconds(1.5);
    ASSERT_TRUE(M::canInteract) << "the truck waits with the levers live";
    menu = game->scene().FindObjectOfType<UpgradeMenuUI>(true);
    ASSERT_TRUE(menu);
  }
  void Tap(GameObject& target) {
    const ScreenRect r = target.GetComponent<RectTransform>()->ScreenBounds();
    Finger(*game).Tap({r.x + r.width / 2, r.y + r.height / 2});
    game->StepSeconds(0.1);
  }
  void TapTab(const std::string& caption) {
    for (const Ref<UpgradeUISelector>& tab : menu->upgradeSelectorUiList)
      if (tab->nameText->text == caption) return Tap(tab->gameObject());
    FAIL() << "no tab " << caption;
  }
  UpgradeUI* Row(UpgradeTypes type) {
    for (const Ref<UpgradeUI>& row : menu->upgradeUiList)
      if (row && row->upgrade->upgradeType == type) return row.get();
    return nullptr;
  }
  static std::string BodyPaint() { return Truck::instance->backRenderer->sharedMaterial()->name(); }
  static std::string HatWorn() {
    GameObject* hat = Truck::instance->equippedHatGameObject.get();
    return hat ? hat->name() : "none";
  }
  static float Cash() { return CurrencyManager::instance->currency; }

  std::string dir = MakeScratchFolder("kerbside-menu-e2e");
  std::unique_ptr<TestGame> game;
  Ref<UpgradeMenuUI> menu;
};

TEST_F(MenuE2E, BuyUpgradeSkinAndHatThroughTheMenu) {
  // An earlier run won the crown from a prize (hats are won, never sold) and left 2000 in cash.
  std::filesystem::create_directories(dir + "/Saves");
  std::ofstream(dir + "/Saves/save.txt")
      << R"({"dataVersion":1,"gameStages":[{"index":0,"isUnlocked":true,"skinsUnlocked":["Green"],)"
      << R"("currentSkin":"Green"}],"currentGameStage":0,"ownedTruckHats":["None","Crown"],)"
      << R"("equippedHat":"None","currency":2000,"tutorialComplete":true})";
  Launch();
  ASSERT_EQ(Cash(), 2000);
  ASSERT_EQ(HatWorn(), "none");

  UI_HUD* hud = game->scene().FindObjectOfType<UI_HUD>();
  ASSERT_TRUE(hud && hud->UpgradeButton);
  Tap(*hud->UpgradeButton);
  game->StepSeconds(0.4);
  ASSERT_TRUE(menu->gameObject().activeInHierarchy()) << "the HUD's button opens the menu";
  EXPECT_TRUE(M::conG->menuOpen);

  // One step of the engine, then the other nine that complete its first level (10 each).
  TapTab("TRUCK");
  UpgradeUI* speed = Row(UpgradeTypes::Speed);
  ASSERT_TRUE(speed);
  Upgrade& engine = *speed->upgrade;
  Tap(*speed->buyButton);
  EXPECT_EQ(engine.subLevel.Current(), 1);
  EXPECT_EQ(Cash(), 1990);
  EXPECT_FALSE(M::canInteract) << "the levers rest under the menu";
  for (int step = 0; step < 9; ++step) Tap(*speed->buyButton);
  EXPECT_EQ(engine.level.Current(), 1);
  EXPECT_EQ(engine.subLevel.Current(), 0);
  EXPECT_EQ(Cash(), 1900);
  EXPECT_EQ(speed->levelText->text, "1");

  // The leopard skin, bought from its cell.
  TapTab("SKINS");
  ASSERT_EQ(menu->truckSkinUIList.size(), 9u);
  TruckSkinUI* leopard = menu->truckSkinUIList[6].get();
  ASSERT_EQ(leopard->ID, TruckSkinIDs::Leopard);
  Tap(leopard->gameObject());
  Tap(leopard->gameObject());  // a second tap on the bought skin costs nothing
  EXPECT_EQ(Cash(), 400);
  EXPECT_TRUE(leopard->selectedOverlay->activeSelf());
  EXPECT_FALSE(leopard->lockedHeirachy->activeSelf());

  // The crown, owned, listed first after the bare roof, put on.
  TapTab("HATS");
  ASSERT_GE(menu->truckHatUIList.size(), 2u);
  TruckHatUI* crown = menu->truckHatUIList[1].get();
  ASSERT_EQ(crown->ID, TruckHatIDs::Crown);
  Tap(crown->gameObject());
  EXPECT_TRUE(crown->selectedOverlay->activeSelf());

  GameObject* close = menu->transform().Find("Card/CloseButton")
                          ? &menu->transform().Find("Card/CloseButton")->gameObject()
                          : nullptr;
  ASSERT_TRUE(close);
  Tap(*close);
  game->StepSeconds(0.4);
  EXPECT_FALSE(menu->gameObject().activeInHierarchy());
  EXPECT_FALSE(M::conG->menuOpen);
  EXPECT_TRUE(M::canInteract) << "the levers work again";
  EXPECT_EQ(BodyPaint(), "LeopardBody");
  EXPECT_EQ(HatWorn(), "Hat_Crown");
  EXPECT_EQ(Cash(), 400);

  // The close saved: a relaunch (no save at quit needed) wears and holds the same.
  game.reset();
  Launch();
  EXPECT_EQ(Cash(), 400);
  EXPECT_EQ(BodyPaint(), "LeopardBody");
  EXPECT_EQ(HatWorn(), "Hat_Crown");
  EXPECT_EQ(UpgradeManager::instance->GetUpgrade(UpgradeTypes::Speed)->level.Current(), 1);
  EXPECT_EQ(Truck::instance->DriveForce, UpgradeManager::instance->truck->DriveForce);
}
}  // namespace
