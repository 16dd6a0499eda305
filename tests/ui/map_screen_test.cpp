// The map and the truck menu in the street, worked with a finger: each route button's look
// against the truck's progress and the balance, the page turns and their ends, the progress
// label and the HUD's map badge, the input gate while the map is open; each truck row's look,
// income factor and progress, and the TRUCKS badge.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/level_manager.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/animation.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "support/harness.h"
#include "ui/buttons.h"
#include "ui/hud.h"
#include "ui/map_ui.h"
#include "ui/truck_menu.h"
#include "support/opening.h"

namespace {
class MapScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    SuperButton::cooldownEndTime = 0;  // the buttons' shared lock runs on the last game's clock
    ASSERT_TRUE(game.Load("Garbage"));
    ASSERT_TRUE(PlayOpening(game));
    PassTutorial();  // the map button comes with the whole HUD
    game.StepSeconds(1.2);
    ASSERT_TRUE(M::conG && M::canInteract);
    map = game.scene().FindObjectOfType<PNL_Map>(true);
    trucks = game.scene().FindObjectOfType<TruckMenu>(true);
    ASSERT_TRUE(map && trucks);
    EXPECT_FALSE(map->gameObject().activeSelf()) << "the map waits switched off";
  }
  void Tap(GameObject& target) {
    const ScreenRect r = target.GetComponent<RectTransform>()->ScreenBounds();
    Finger(game).Tap({r.x + r.width / 2, r.y + r.height / 2});
    game.StepSeconds(0.3);  // a squashing button acts when its squash ends
  }
  static GameObject& Find(Component& under, const char* path) {
    Transform* t = under.transform().Find(path);
    EXPECT_TRUE(t) << path;
    return t->gameObject();
  }
  void OpenMap() {
    Tap(Find(*UI_HUD::instance, "MapButton"));
    game.StepSeconds(0.3);
    ASSERT_TRUE(map->gameObject().activeInHierarchy()) << "the HUD's map button opens the map";
  }
  static void SetCash(float amount) {
    CurrencyManager::instance->currency = amount;
    CurrencyManager::instance->onCurrencyUpdated.Emit();
  }
  static bool Shown(const Ref<GameObject>& g) { return g && g->activeSelf(); }
  // The look a route button shows.
  static std::string Look(const LevelProgressButton& b) {
    std::string out;
    if (Shown(b.Current)) out += "current";
    if (Shown(b.Unlocked)) out += "unlocked";
    if (Shown(b.Locked)) out += "locked";
    if (Shown(b.active)) out += "buy";
    if (Shown(b.inactive)) out += "cannot-buy";
    return out;
  }
  static std::string Look(const TruckBuyButton& b) {
    std::string out;
    if (Shown(b.current)) out += "current";
    if (Shown(b.use)) out += "use";
    if (Shown(b.buyAfford)) out += "buy";
    if (Shown(b.buyCantAfford)) out += "cannot-buy";
    return out;
  }
  LevelManager& Levels() { return *LevelManager::instance; }

  TestGame game{{.registerContent = RegisterContent}};
  Ref<PNL_Map> map;
  Ref<TruckMenu> trucks;
};

TEST_F(MapScreen, EachRouteButtonShowsItsRouteAgainstTheTrucksProgress) {
  // The second truck has routes 0 and 1 and drives route 0; the first truck's progress is other.
  Levels().GetStage(0).maxRouteLevel = 4;
  Levels().SetStageLevel(1);
  Levels().CurrentGameStage().maxRouteLevel = 1;
  SetCash(4799);  // route 2 on the second truck costs 800 x6
  OpenMap();
  struct Case {
    int route;
    const char* look;
    const char* price;
  };
  const Case cases[] = {
      {0, "current", "$0"},    {1, "unlocked", "$1800"}, {2, "cannot-buy", "$4800"},
      {3, "locked", "$10800"}, {4, "locked", "$21000"},
  };
  LevelProgressButton& button = *map->levelUI->button;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    map->SetPage(c.route);
    map->UpdatePage();
    EXPECT_EQ(map->levelUI->nameText->text, Levels().GetLevelInfo(c.route).levelName);
    EXPECT_EQ(Look(button), c.look);
    if (c.route != 0) {
      EXPECT_EQ(button.costText->text, c.price);
    }
  }
  // On the route to buy, the look follows the balance the moment it reaches the price.
  map->SetPage(2);
  map->UpdatePage();
  EXPECT_EQ(button.routeCostText->color, LevelProgressButton::kUnaffordable);
  SetCash(4800);
  EXPECT_EQ(Look(button), "buy");
  EXPECT_EQ(button.routeCostText->color, LevelProgressButton::kAffordable);
  EXPECT_EQ(map->progressText->text, "2/5");
}

TEST_F(MapScreen, PagesTurnOneAtATimeAndStopAtBothEnds) {
  OpenMap();
  EXPECT_EQ(map->page, 0) << "the map opens on the route driven";
  EXPECT_FALSE(Shown(map->prev)) << "no page before the first";
  EXPECT_TRUE(Shown(map->next));
  for (int expected = 1; expected <= 4; ++expected) {
    Tap(*map->next);
    game.StepSeconds(0.4);
    EXPECT_EQ(map->page, expected);
    EXPECT_EQ(map->levelUI->levelInfo.index, expected) << "the page on screen shows the new route";
    EXPECT_TRUE(map->scrollAnimator->IsInState(PNL_Map::kScrollRestState));
  }
  EXPECT_FALSE(Shown(map->next)) << "no page after the last";
  map->NextPage(false);
  EXPECT_EQ(map->page, 4);

  // A second turn asked for while one runs is dropped, so the pages never fall out of step.
  map->NextPage(true);
  map->NextPage(true);
  EXPECT_EQ(map->page, 3);
  game.StepSeconds(0.5);
  EXPECT_EQ(map->page, 3);
  EXPECT_EQ(map->levelUI->levelInfo.index, 3);
  EXPECT_TRUE(Shown(map->prev) && Shown(map->next));
}

TEST_F(MapScreen, TheMapOwnsTheScreenUntilItsCloseButton) {
  OpenMap();
  EXPECT_FALSE(M::canInteract) << "the levers rest under the map";
  EXPECT_FALSE(UI_HUD::instance->gameObject().activeSelf()) << "the map shows its own cash";
  Tap(Find(*map, "Card/CloseButton"));
  game.StepSeconds(0.4);
  EXPECT_FALSE(map->gameObject().activeSelf());
  EXPECT_TRUE(UI_HUD::instance->gameObject().activeSelf());
  EXPECT_TRUE(M::canInteract);
  // A reopening starts on the route driven again, not on the page left.
  Levels().CurrentGameStage().maxRouteLevel = 3;
  OpenMap();
  Tap(*map->next);
  Tap(Find(*map, "Card/CloseButton"));
  game.StepSeconds(0.4);
  OpenMap();
  EXPECT_EQ(map->page, 0);
  EXPECT_EQ(map->progressText->text, "4/5");
}

TEST_F(MapScreen, TheMapBadgeFollowsTheCashAndEveryRaiseOfTheHighestRoute) {
  ReadyNotifier& badge = *UI_HUD::instance->mapReadyIndicator;
  SetCash(1000);
  EXPECT_TRUE(badge.IsShowing()) << "route 1 costs 300";
  // Route 2 bought by other means: the next price (1800) is beyond the cash, with no change of it.
  Levels().AttemptUpdateMaxLevel(2);
  EXPECT_FALSE(badge.IsShowing());
  SetCash(1800);
  EXPECT_TRUE(badge.IsShowing());
  Levels().AttemptUpdateMaxLevel(4);
  EXPECT_FALSE(badge.IsShowing()) << "every route is unlocked";
}

TEST_F(MapScreen, EachTruckRowShowsItsTruck) {
  // The second truck is driven; the first one's stored flag says not owned, which never counts.
  Levels().GetStage(0).isUnlocked = false;
  Levels().SetStageLevel(1);
  Levels().GetStage(1).maxRouteLevel = 3;
  Levels().GetStage(2).gameStageData.incomeMultiplier = 1.5f;
  Levels().GetStage(2).gameStageData.stageCost = 20000;
  SetCash(19999);
  OpenMap();
  Tap(Find(*map, "Card/TrucksButton"));
  ASSERT_TRUE(trucks->IsOpen());
  ASSERT_EQ(trucks->truckUI.size(), 3u);
  struct Case {
    const char* look;
    const char* multiplier;  // empty: hidden
    const char* routes;
    const char* description;  // empty: hidden
    const char* cost;
    bool coin;
  };
  const Case cases[] = {
      {"use", "", "1/5", "", "", false},
      {"current", "5x", "4/5", "", "", false},
      {"cannot-buy", "1.5x", "1/5", "BUY", "20000", true},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    TruckUI& row = *trucks->truckUI[i];
    TruckBuyButton& b = *row.button;
    EXPECT_EQ(b.truckIndex, i);
    EXPECT_EQ(Look(b), c.look);
    EXPECT_EQ(row.MultiplierText->gameObject().activeSelf(), *c.multiplier != 0);
    if (*c.multiplier) {
      EXPECT_EQ(row.MultiplierText->text, c.multiplier);
    }
    EXPECT_EQ(row.Stagestext->text, c.routes);
    EXPECT_EQ(b.description->gameObject().activeSelf(), *c.description != 0);
    if (*c.description) {
      EXPECT_EQ(b.description->text, c.description);
    }
    EXPECT_EQ(b.costText->text, c.cost);
    EXPECT_EQ(b.moneyIcon->activeSelf(), c.coin);
    EXPECT_NE(row.truckImage->sprite, nullptr) << "the truck's picture";
  }
  EXPECT_EQ(trucks->truckUI[2]->button->description->color, TruckBuyButton::kUnaffordable);
  // The rows are refreshed at every opening: now the third truck is affordable.
  trucks->CloseTruckMenu();
  SetCash(20000);
  game.engine().input().Key(KeyCode::J, true);  // the J key opens the menu too
  game.Step();
  game.engine().input().Key(KeyCode::J, false);
  ASSERT_TRUE(trucks->IsOpen());
  EXPECT_EQ(Look(*trucks->truckUI[2]->button), "buy");
  EXPECT_EQ(trucks->truckUI[2]->button->costText->color, TruckBuyButton::kAffordable);
}

TEST_F(MapScreen, TheTrucksBadgeShowsWhileTheSecondTruckIsAffordableAndNotOwned) {
  OpenMap();
  ReadyNotifier& badge = *Find(*map, "Card/TrucksButton").GetComponent<ReadyNotifier>();
  SetCash(9999);
  EXPECT_FALSE(badge.IsShowing());
  SetCash(10000);
  EXPECT_TRUE(badge.IsShowing());
  Levels().GetStage(1).isUnlocked = true;
  SetCash(50000);
  EXPECT_FALSE(badge.IsShowing()) << "an owned truck is nothing to buy";
}
}  // namespace
