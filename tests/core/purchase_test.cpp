// Buying on the map and the truck menu through the controller: the next route and a locked
// truck are bought only when the cash covers the price, and nothing else costs anything.
#include <gtest/gtest.h>

#include "economy/currency_manager.h"
#include "street.h"
#include "support/opening.h"

namespace {
// A street run on a fresh store, first frame done; the caller arranges progress and cash.
struct PurchaseRun {
  TestGame game{{.registerContent = RegisterContent}};
  PurchaseRun() {
    EXPECT_TRUE(game.Load("Garbage"));
    PlayOpening(game);
    game.Step();
  }
  LevelManager& levels() { return *LevelManager::instance; }
  CurrencyManager& cash() { return *CurrencyManager::instance; }
  ControlGarbage& controller() { return *M::conG; }
  int loads() { return game.engine().sceneLoadCount(); }
};
}  // namespace

TEST(RoutePurchase, TheNextRouteIsBoughtWithEnoughCashAndTravelledToWithASecondPress) {
  struct Case {
    const char* label;
    int stage;
    int maxRoute;
    float cash;
    int press;
    float cashAfter;
    int maxRouteAfter;
    bool travels;  // the run ends for the pressed route
  };
  const Case cases[] = {
      {"exact cash buys route 1", 0, 0, 300, 1, 0, 1, false},
      {"too little cash", 0, 0, 299, 1, 299, 0, false},
      {"route 4 on the second truck costs 3500 x6", 1, 3, 21000, 4, 0, 4, false},
      {"already owned: travels without a charge", 0, 2, 5000, 1, 5000, 2, true},
      {"the current route", 0, 2, 5000, 0, 5000, 2, false},
      {"beyond the next locked route", 0, 0, 5000, 2, 5000, 0, false},
      {"past the last route", 0, 4, 99999, 5, 99999, 4, false},
      {"a negative route", 0, 0, 5000, -1, 5000, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PurchaseRun run;
    run.levels().SetStageLevel(c.stage);
    run.levels().CurrentGameStage().maxRouteLevel = c.maxRoute;
    run.cash().currency = c.cash;
    const int loads = run.loads();

    run.controller().PressedNextRouteButton(c.press);
    EXPECT_EQ(run.cash().currency, c.cashAfter);
    EXPECT_EQ(run.levels().CurrentGameStage().maxRouteLevel, c.maxRouteAfter);
    EXPECT_EQ(run.levels().currentLevel, c.travels ? c.press : 0);
    run.game.StepSeconds(4.5);  // a journey goes through the finish sequence
    EXPECT_EQ(run.loads(), loads + (c.travels ? 1 : 0));
    if (c.maxRouteAfter > c.maxRoute) {
      // Bought, not entered: the second press travels there.
      run.controller().PressedNextRouteButton(c.press);
      EXPECT_EQ(run.levels().currentLevel, c.press);
      EXPECT_EQ(run.cash().currency, c.cashAfter) << "the second press is free";
      run.game.StepSeconds(4.5);
      EXPECT_EQ(run.loads(), loads + 1);
    }
  }
}

TEST(TruckPurchase, ALockedTruckIsBoughtWithEnoughCashThenDriven) {
  struct Case {
    const char* label;
    int current;
    bool owned;  // the pressed truck was bought before
    float cash;
    int press;
    float cashAfter;
    bool switches;
  };
  const Case cases[] = {
      {"exact cash buys truck 1", 0, false, 10000, 1, 0, true},
      {"too little cash", 0, false, 9999, 1, 9999, false},
      {"already owned: switches without a charge", 0, true, 50, 1, 50, true},
      {"the first truck is always owned", 1, false, 0, 0, 0, true},
      {"the current truck", 1, true, 50000, 1, 50000, false},
      {"past the last truck", 0, false, 1e6f, 3, 1e6f, false},
      {"a negative truck", 0, false, 1e6f, -1, 1e6f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PurchaseRun run;
    run.levels().SetStageLevel(c.current);
    const bool pressedExists = c.press >= 0 && c.press < 3;
    if (pressedExists) {
      run.levels().GetStage(c.press).isUnlocked = c.owned;
      run.levels().GetStage(c.press).maxRouteLevel = 2;
    }
    run.cash().currency = c.cash;
    const int loads = run.loads();

    run.controller().PressedTruckButton(c.press);
    EXPECT_EQ(run.cash().currency, c.cashAfter);
    EXPECT_EQ(run.levels().currentStage, c.switches ? c.press : c.current);
    if (c.switches) {
      EXPECT_TRUE(run.levels().GetStage(c.press).isUnlocked);
      EXPECT_EQ(run.levels().currentLevel, 2) << "onto the truck's highest unlocked route";
    } else if (pressedExists && c.press != c.current) {
      EXPECT_FALSE(run.levels().GetStage(c.press).isUnlocked) << "not bought";
    }
    run.game.StepSeconds(4.5);  // a switch goes through the finish sequence
    EXPECT_EQ(run.loads(), loads + (c.switches ? 1 : 0));
  }
}
