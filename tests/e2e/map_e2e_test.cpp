// The map and the truck menu played end to end in the street with a finger: a route bought with
// exactly its price and driven, the second truck bought and dressed, each truck keeping its own
// routes, upgrades and skins, and a relaunch bringing it all back; and the presses that must not
// charge twice or at all, each saying why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/level_manager.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/ui.h"
#include "support/harness.h"
#include "support/levers.h"
#include "truck/truck.h"
#include "truck/upgrade_manager.h"
#include "ui/buttons.h"
#include "ui/hud.h"
#include "ui/map_ui.h"
#include "ui/truck_cosmetic_ui.h"
#include "ui/truck_menu.h"
#include "ui/upgrade_menu_ui.h"
#include "support/opening.h"

namespace {
// The first truck drives route 0 with its engine at level 2 in leopard paint; the player has
// `cash` and no other truck.
std::string FirstTruckSave(float cash) {
  return std::string(
             R"({"dataVersion":1,"gameStages":[{"index":0,"maxRoute":0,"isUnlocked":true,)") +
         R"("upgrades":[{"ID":0,"currentLevel":2,"subLevel":0}],"skinsUnlocked":["Green","Leopard"],)" +
         R"("currentSkin":"Leopard"}],"currentGameStage":0,"currentRouteLevel":0,)" +
         R"("currency":)" + std::to_string(cash) + R"(,"tutorialComplete":true})";
}

class MapE2E : public ::testing::Test {
 public:  // the table's steps work the fixture from outside the test body
  void WriteSave(const std::string& json) {
    std::filesystem::create_directories(dir + "/Saves");
    std::ofstream(dir + "/Saves/save.txt") << json;
  }
  void Launch() {
    game = std::make_unique<TestGame>(
        TestGame::Options{.registerContent = RegisterContent, .dataDir = dir});
    ASSERT_TRUE(game->Load("Garbage"));
    WaitForTheLevers();
  }
  void WaitForTheLevers() {
    ASSERT_TRUE(PlayOpening(*game));
    PassTutorial();  // the map button comes with the whole HUD
    game->StepSeconds(1.5);
    ASSERT_TRUE(M::canInteract) << "the truck waits with the levers live";
    map = game->scene().FindObjectOfType<PNL_Map>(true);
    trucks = game->scene().FindObjectOfType<TruckMenu>(true);
    ASSERT_TRUE(map && trucks);
  }
  int Loads() const { return game->engine().sceneLoadCount(); }
  // Steps until the scene was loaded again since `loadsBefore`, then past the new opening.
  void WaitForTheReload(int loadsBefore) {
    ASSERT_TRUE(game->StepUntil([&] { return Loads() > loadsBefore; }, 600))
        << "the run did not end";
    WaitForTheLevers();
  }
  void Tap(GameObject& target) {
    const ScreenRect r = target.GetComponent<RectTransform>()->ScreenBounds();
    Finger(*game).Tap({r.x + r.width / 2, r.y + r.height / 2});
    game->StepSeconds(0.3);  // a squashing button acts when its squash ends
  }
  GameObject& At(Component& under, const char* path) {
    Transform* t = under.transform().Find(path);
    EXPECT_TRUE(t) << path;
    return t ? t->gameObject() : under.gameObject();
  }
  void OpenMap() {
    Tap(At(*UI_HUD::instance, "MapButton"));
    game->StepSeconds(0.3);
    ASSERT_TRUE(map->gameObject().activeInHierarchy()) << "the HUD's map button opens the map";
  }
  void OpenTruckMenu() {
    OpenMap();
    Tap(At(*map, "Card/TrucksButton"));
    ASSERT_TRUE(trucks->IsOpen());
  }
  GameObject& RouteButton() { return map->levelUI->button->gameObject(); }
  GameObject& TruckButton(int truck) { return trucks->truckUI.at(truck)->button->gameObject(); }
  static float Cash() { return CurrencyManager::instance->currency; }
  static LevelManager& Levels() { return *LevelManager::instance; }
  static std::string BodyPaint() { return Truck::instance->backRenderer->sharedMaterial()->name(); }
  static std::string Body() { return Truck::instance->currentTruckMesh->name(); }
  static float EngineLevel() {
    return UpgradeManager::instance->GetUpgrade(UpgradeTypes::Speed)->level.Current();
  }

  std::string dir = MakeScratchFolder("kerbside-map-e2e");
  std::unique_ptr<TestGame> game;
  Ref<PNL_Map> map;
  Ref<TruckMenu> trucks;
};

TEST_F(MapE2E, BuyNextRouteAndTruckThroughTheMenus) {
  WriteSave(FirstTruckSave(300));
  Launch();
  ASSERT_EQ(Cash(), 300);
  ASSERT_EQ(Body(), "Truck0");

  // Route 1 costs 300 on the first truck: bought with exactly that, then a second press drives it.
  EXPECT_TRUE(UI_HUD::instance->mapReadyIndicator->IsShowing()) << "the map's badge: route 1";
  ASSERT_NO_FATAL_FAILURE(OpenMap());
  Tap(*map->next);
  game->StepSeconds(0.4);
  ASSERT_EQ(map->levelUI->levelInfo.index, 1);
  ASSERT_TRUE(map->levelUI->button->active->activeSelf()) << "the price is covered";
  Tap(RouteButton());
  EXPECT_EQ(Cash(), 0);
  EXPECT_EQ(Levels().CurrentGameStage().maxRouteLevel, 1);
  EXPECT_EQ(Levels().currentLevel, 0) << "bought, not yet entered";
  EXPECT_TRUE(map->levelUI->button->Unlocked->activeSelf());
  EXPECT_EQ(map->progressText->text, "1/5") << "the label is written when the map opens";
  int loads = Loads();
  Tap(RouteButton());
  ASSERT_NO_FATAL_FAILURE(WaitForTheReload(loads));
  EXPECT_EQ(Levels().currentLevel, 1);
  EXPECT_EQ(Cash(), 0);

  // Route 1 driven with the drive lever.
  LeverPlayer levers(*game);
  const float startX = Truck::instance->transform().position().x;
  levers.Press(LeverControl::kDrive, {0, 400});
  game->StepSeconds(4);
  levers.Release();
  EXPECT_LT(Truck::instance->transform().position().x, startX - 5) << "the truck drove forward";

  // Enough for the second truck and a skin on it; the badge on TRUCKS says so.
  CurrencyManager::instance->AddCurrency(11500);
  ASSERT_NO_FATAL_FAILURE(OpenTruckMenu());
  EXPECT_TRUE(At(*map, "Card/TrucksButton").GetComponent<ReadyNotifier>()->IsShowing());
  ASSERT_TRUE(trucks->truckUI[1]->button->buyAfford->activeSelf());
  loads = Loads();
  Tap(TruckButton(1));
  ASSERT_NO_FATAL_FAILURE(WaitForTheReload(loads));
  EXPECT_EQ(Cash(), 1500);
  EXPECT_EQ(Levels().currentStage, 1);
  EXPECT_EQ(Levels().currentLevel, 0) << "the new truck starts on its own first route";
  EXPECT_EQ(Body(), "Truck1") << "the second truck's model";
  EXPECT_EQ(BodyPaint(), "GreenBody") << "the leopard paint was the first truck's";
  EXPECT_EQ(EngineLevel(), 0) << "the first truck's engine stays with it";
  EXPECT_EQ(Cash(), 1500);

  // The red skin bought on the second truck (250 x6) through the upgrade menu.
  UpgradeMenuUI* menu = game->scene().FindObjectOfType<UpgradeMenuUI>(true);
  Tap(*UI_HUD::instance->UpgradeButton);
  game->StepSeconds(0.4);
  for (const Ref<UpgradeUISelector>& tab : menu->upgradeSelectorUiList)
    if (tab->nameText->text == "SKINS") Tap(tab->gameObject());
  ASSERT_GE(menu->truckSkinUIList.size(), 2u);
  ASSERT_EQ(menu->truckSkinUIList[1]->ID, TruckSkinIDs::Red);
  Tap(menu->truckSkinUIList[1]->gameObject());
  EXPECT_EQ(Cash(), 0);
  Tap(At(*menu, "Card/CloseButton"));
  game->StepSeconds(0.4);
  EXPECT_EQ(BodyPaint(), "RedBody");

  // A relaunch brings both trucks back as they were left.
  game.reset();
  ASSERT_NO_FATAL_FAILURE(Launch());
  EXPECT_EQ(Levels().currentStage, 1);
  EXPECT_TRUE(Levels().GetStage(1).isUnlocked);
  EXPECT_EQ(Body(), "Truck1");
  EXPECT_EQ(BodyPaint(), "RedBody");
  EXPECT_EQ(Cash(), 0);
  EXPECT_EQ(Levels().GetStage(0).maxRouteLevel, 1);
  ASSERT_NO_FATAL_FAILURE(OpenTruckMenu());
  EXPECT_TRUE(trucks->truckUI[1]->button->current->activeSelf());
  EXPECT_TRUE(trucks->truckUI[0]->button->use->activeSelf());
  EXPECT_EQ(trucks->truckUI[0]->Stagestext->text, "2/5");

  // Back to the first truck, for free: its route, engine and paint are its own.
  loads = Loads();
  Tap(TruckButton(0));
  ASSERT_NO_FATAL_FAILURE(WaitForTheReload(loads));
  EXPECT_EQ(Levels().currentStage, 0);
  EXPECT_EQ(Levels().currentLevel, 1) << "onto the first truck's highest route";
  EXPECT_EQ(Body(), "Truck0");
  EXPECT_EQ(BodyPaint(), "LeopardBody");
  EXPECT_EQ(EngineLevel(), 2);
  EXPECT_EQ(Cash(), 0);
}

// The whole way through as a player goes: every route of the first truck bought and driven from
// the map, page by page, then the other two trucks bought from the truck menu, each on its own
// model and starting on its first route.
TEST_F(MapE2E, EveryRouteAndTruckIsReachedThroughTheMenus) {
  WriteSave(FirstTruckSave(0));
  ASSERT_NO_FATAL_FAILURE(Launch());
  for (int route = 1; route <= 4; ++route) {
    SCOPED_TRACE(route);
    CurrencyManager::instance->AddCurrency(CurrencyManager::instance->GetRouteCost(route));
    ASSERT_NO_FATAL_FAILURE(OpenMap());
    ASSERT_EQ(map->page, route - 1) << "the map opens on the route driven";
    Tap(*map->next);
    game->StepSeconds(0.4);
    Tap(RouteButton());
    EXPECT_EQ(Cash(), 0);
    const int loads = Loads();
    Tap(RouteButton());
    ASSERT_NO_FATAL_FAILURE(WaitForTheReload(loads));
    EXPECT_EQ(Levels().currentLevel, route);
  }
  for (int truck = 1; truck <= 2; ++truck) {
    SCOPED_TRACE(truck);
    CurrencyManager::instance->AddCurrency(
        static_cast<float>(Levels().GetStage(truck).gameStageData.stageCost));
    ASSERT_NO_FATAL_FAILURE(OpenTruckMenu());
    const int loads = Loads();
    Tap(TruckButton(truck));
    ASSERT_NO_FATAL_FAILURE(WaitForTheReload(loads));
    EXPECT_EQ(Levels().currentStage, truck);
    EXPECT_EQ(Levels().currentLevel, 0);
    EXPECT_EQ(Body(), "Truck" + std::to_string(truck));
    EXPECT_EQ(Cash(), 0);
  }
  EXPECT_EQ(Levels().GetStage(0).maxRouteLevel, 4);
}

TEST_F(MapE2E, BadPressesNeverChargeTwiceAndSayWhy) {
  struct Case {
    const char* label;
    std::string save;
    // Presses through the screens; the run may end.
    std::function<void(MapE2E&)> act;
    float cashAfter;
    int currentStageAfter;
    int firstTrucksMaxRouteAfter;
    const char* logged;  // a line saying what happened
  };
  auto save = [](int stage, int maxRoute) {
    return R"({"dataVersion":1,"gameStages":[{"index":0,"maxRoute":)" + std::to_string(maxRoute) +
           R"(,"isUnlocked":true}],"currentGameStage":)" + std::to_string(stage) +
           R"(,"currentRouteLevel":9,"currency":50,"tutorialComplete":true})";
  };
  const Case cases[] = {
      {"a route bought twice: the second press drives it, free", FirstTruckSave(600),
       [](MapE2E& t) {
         t.OpenMap();
         t.Tap(*t.map->next);
         t.game->StepSeconds(0.4);
         t.Tap(t.RouteButton());
         const int loads = t.Loads();
         t.Tap(t.RouteButton());
         t.WaitForTheReload(loads);
       },
       300, 0, 1, "run set up (route 1"},
      {"too little cash for the route", FirstTruckSave(299),
       [](MapE2E& t) {
         t.OpenMap();
         t.Tap(*t.map->next);
         t.game->StepSeconds(0.4);
         t.Tap(t.RouteButton());
       },
       299, 0, 0, "route 1 costs 300 and the cash is 299; not bought"},
      {"too little cash for the truck", FirstTruckSave(9999),
       [](MapE2E& t) {
         t.OpenTruckMenu();
         t.Tap(t.TruckButton(1));
       },
       9999, 0, 0, "truck 1 costs 10000 and the cash is 9999; not bought"},
      {"a truck bought twice in one run", FirstTruckSave(25000),
       [](MapE2E& t) {
         t.OpenTruckMenu();
         // Two presses landing in one frame: the first buys and ends the run.
         const int loads = t.Loads();
         t.trucks->truckUI[1]->button->Pressed();
         t.trucks->truckUI[1]->button->Pressed();
         t.WaitForTheReload(loads);
       },
       15000, 1, 0, "the run is already ending; truck 1 is not pressed"},
      {"a press on another truck while the run ends", FirstTruckSave(200000),
       [](MapE2E& t) {
         t.OpenTruckMenu();
         const int loads = t.Loads();
         t.trucks->truckUI[1]->button->Pressed();
         t.trucks->truckUI[2]->button->Pressed();
         t.WaitForTheReload(loads);
       },
       190000, 1, 0, "the run is already ending; truck 2 is not pressed"},
      {"a route press while the run ends", FirstTruckSave(20000),
       [](MapE2E& t) {
         t.OpenTruckMenu();
         const int loads = t.Loads();
         t.trucks->truckUI[1]->button->Pressed();
         t.map->levelUI->button->levelInfo.index = 1;
         t.map->levelUI->button->OnPressed();
         t.WaitForTheReload(loads);
       },
       10000, 1, 0, "the run is already ending; route 1 is not pressed"},
      {"a press on the map while it fades out", FirstTruckSave(300),
       [](MapE2E& t) {
         t.OpenMap();
         t.Tap(*t.map->next);
         t.game->StepSeconds(0.4);
         const ScreenRect r = t.RouteButton().GetComponent<RectTransform>()->ScreenBounds();
         t.map->Close();
         t.game->Step();
         Finger(*t.game).Tap({r.x + r.width / 2, r.y + r.height / 2});
         t.game->StepSeconds(0.5);
       },
       300, 0, 0, ""},  // the fading map takes no touch: nothing to say
      {"a saved route past the authored ones", save(0, 9),
       [](MapE2E& t) {
         t.OpenMap();
         EXPECT_EQ(t.map->progressText->text, "5/5");
         EXPECT_EQ(t.map->page, 4);
         EXPECT_TRUE(t.map->levelUI->button->Current->activeSelf());
         EXPECT_FALSE(t.map->next->activeSelf());
       },
       50, 0, 4, "saved highest route 9 is beyond the last route; using 4"},
      {"a saved truck past the authored ones", save(7, 0),
       [](MapE2E& t) {
         t.OpenTruckMenu();
         EXPECT_TRUE(t.trucks->truckUI[2]->button->current->activeSelf());
         t.Tap(t.TruckButton(2));  // the truck driven: nothing happens
         t.game->StepSeconds(0.5);
       },
       50, 2, 0, "stage 7 is out of range (0 to 2); using 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    game.reset();
    dir = MakeScratchFolder("kerbside-map-e2e");
    WriteSave(c.save);
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(c.act(*this));
    EXPECT_EQ(Cash(), c.cashAfter);
    EXPECT_EQ(Levels().currentStage, c.currentStageAfter);
    EXPECT_EQ(Levels().GetStage(0).maxRouteLevel, c.firstTrucksMaxRouteAfter);
    EXPECT_TRUE(game->log().Contains(c.logged)) << "no line with: " << c.logged;
    EXPECT_EQ(game->log().Count(LogLevel::Error, ""), 0);
  }
}
}  // namespace
