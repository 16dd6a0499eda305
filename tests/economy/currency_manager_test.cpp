// The cash balance and its formulas: rounding halves to even after every change, the floor at
// 0 of LoseCurrency, the truck factors, route, chest, prize and briefcase amounts, the
// notifications and popups.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/level_manager.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "economy/currency_manager.h"
#include "support/harness.h"

namespace {
// Records what a popup template was set up with.
struct PopupProbe : Component, MoneyPopupTarget {
  // The list is static, so a test can read the shown amounts without holding the spawned popup. It
  // also outlives each scene, so SetUp must clear it or one test would see the amounts of another.
  static inline std::vector<float> shown;
  void SetupMoney(float amount) override { shown.push_back(amount); }
};

// A scene with the stage model (the real truck assets) and a cash manager.
class Cash : public ::testing::Test {
 protected:
  void SetUp() override {
    PopupProbe::shown.clear();
    game.Build([](Scene& s) {
      s.CreateObject("LevelManager")->AddComponent<LevelManager>();
      s.CreateObject("CurrencyManager")->AddComponent<CurrencyManager>();
    });
    // The components must exist before Setup runs, and the formulas need the stages it leaves
    // behind. A failed assertion in SetUp keeps the test body from running, so the tests can index
    // stages 0 to 2 freely.
    LevelManager::instance->Setup();
    ASSERT_EQ(LevelManager::instance->gameStages.size(), 3u);
  }
  CurrencyManager& cash() { return *CurrencyManager::instance; }
  // Writes the two fields directly and checks no range, so callers must pass a stage from 0 to 2.
  void On(int stage, int level) {
    LevelManager::instance->currentStage = stage;
    LevelManager::instance->currentLevel = level;
  }
  Prefab PopupPrefab() {
    // The function builds a fresh object whenever the prefab is instantiated, so a popup that
    // appears leaves its amount in PopupProbe::shown.
    return Prefab{"Popup", [](Scene& s) {
                    GameObject* g = s.CreateObject("Popup");
                    g->AddComponent<PopupProbe>();
                    return g;
                  }};
  }

  TestGame game;
};
}  // namespace

TEST_F(Cash, EveryChangeRoundsToAWholeNumberHalvesToEven) {
  struct Case {
    float start;
    float add;  // through AddCurrency; negative spends
    float expected;
  };
  // The sum is rounded, not the added amount: 10 + 0.5 = 10.5 goes to the even 10, while 11 + 0.5
  // = 11.5 goes to 12. Likewise 101 - 0.5 = 100.5 gives 100. These halves are exact in a float, so
  // they are true ties.
  const Case cases[] = {
      {10, 0.5f, 10},    {11, 0.5f, 12}, {0, 2.5f, 2},   {0, 3.5f, 4},
      {0, -2.5f, -2},    {0, 2.4f, 2},   {0, 2.6f, 3},   {100, -0.5f, 100},
      {101, -0.5f, 100}, {7, 0, 7},      {50, -80, -30},  // no floor here: callers check
                                                          // affordability first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.add);
    // Setting the field directly bypasses rounding and notifications, so the start value is
    // exactly the one in the table.
    cash().currency = c.start;
    cash().AddCurrency(c.add);
    EXPECT_EQ(cash().currency, c.expected);
  }
}

TEST_F(Cash, LoseCurrencyRoundsAndStopsAtZeroButShowsTheFullPenalty) {
  struct Case {
    float start;
    float lose;
    float expected;
  };
  // The difference is rounded to even as well: 30 - 10.5 = 19.5 gives 20, and 30 - 11.5 = 18.5
  // gives 18. A negative loss adds money, so 40 - (-10) ends at 50.
  const Case cases[] = {{30, 50, 0},     {30, 30, 0}, {30, 10.5f, 20},
                        {30, 11.5f, 18}, {0, 5, 0},   {40, -10, 50}};
  cash().penaltyPopup = PopupPrefab();
  Transform& at = game.scene().CreateObject("Bin")->transform();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " - " << c.lose);
    PopupProbe::shown.clear();
    cash().currency = c.start;
    cash().LoseCurrency(c.lose, &at);
    EXPECT_EQ(cash().currency, c.expected);
    // The popup gets the requested loss, not the amount really taken: losing 50 from a balance of
    // 30 takes 30 but shows -50. Comparing the whole list also proves that one popup appeared per
    // call.
    EXPECT_EQ(PopupProbe::shown, std::vector<float>{-c.lose});
  }
}

TEST_F(Cash, FormulasFollowTheTruckFactors) {
  struct Case {
    int stage;
    int level;
    float pay100;         // GetTruckMultiplier(100)
    float cost100;        // GetCostMultiplier(100)
    // Routes 1 to 4 have their own prices. Indexes 0 and 5 lie outside them and give 1000 before
    // the cost factor.
    float routeCosts[6];  // GetRouteCost(0..5)
    float moneyButton;
    float chest;
  };
  // The pay factors are 1, 5 and 10, the cost factors 1, 6 and 12. The money button matches 50 x
  // (level + 1) x pay, so stage 1 level 2 gives 150 x 5 = 750. The chest matches (150 + 50 x
  // level) x pay, so the same row gives 250 x 5 = 1250. Route prices use the cost factor: 300 x 6
  // = 1800.
  const Case cases[] = {
      {0, 0, 100, 100, {1000, 300, 800, 1800, 3500, 1000}, 50, 150},
      {0, 2, 100, 100, {1000, 300, 800, 1800, 3500, 1000}, 150, 250},
      {1, 2, 500, 600, {6000, 1800, 4800, 10800, 21000, 6000}, 750, 1250},
      {2, 0, 1000, 1200, {12000, 3600, 9600, 21600, 42000, 12000}, 500, 1500},
      {2, 4, 1000, 1200, {12000, 3600, 9600, 21600, 42000, 12000}, 2500, 3500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " level " << c.level);
    On(c.stage, c.level);
    EXPECT_EQ(cash().GetTruckMultiplier(100), c.pay100);
    EXPECT_EQ(cash().GetCostMultiplier(100), c.cost100);
    for (int route = 0; route <= 5; ++route)
      EXPECT_EQ(cash().GetRouteCost(route), c.routeCosts[route]) << route;
    EXPECT_EQ(cash().GetMoneyButtonAmount(), c.moneyButton);
    EXPECT_EQ(cash().GetChestAmount(), c.chest);
    // With the flag false the first chest is still to come and pays a flat 25, which no truck
    // factor scales. With it true the award is the normal chest amount.
    cash().SetFirstChest(false);
    EXPECT_EQ(cash().GetCorrectChestAward(), 25) << "the first chest pays 25 on every truck";
    cash().SetFirstChest(true);
    EXPECT_EQ(cash().GetCorrectChestAward(), c.chest);
  }
}

TEST_F(Cash, TheNextRouteCanBeBoughtWhenAffordableAndBelowFive) {
  struct Case {
    int stage;
    int maxRoute;
    float cash;
    bool expected;
  };
  // The price checked is that of the route after maxRoute: with 0 it is route 1 at 300, or 1800 on
  // stage 1, and with 3 it is route 4 at 3500. The limit is needed because GetRouteCost still
  // returns 1000 for route 5, which 1e9 would easily cover.
  const Case cases[] = {
      {0, 0, 299, false},  {0, 0, 300, true},   {0, 3, 3499, false},
      {0, 3, 3500, true},  {0, 4, 1e9f, false},  // route 4 unlocked: nothing left to buy
      {1, 0, 1799, false}, {1, 0, 1800, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "stage " << c.stage << " max " << c.maxRoute << " cash " << c.cash);
    On(c.stage, 0);
    // This changes the stage itself and lasts into the next case, so each row must state its own
    // maxRoute.
    LevelManager::instance->GetStage(c.stage).maxRouteLevel = c.maxRoute;
    cash().currency = c.cash;
    EXPECT_EQ(cash().CanPurchaseLevelUpgrade(), c.expected);
  }
}

TEST_F(Cash, TheBriefcasePaysTheAmountItOffered) {
  // Stage 0, level 2: base 200 with an offset of -30, -15, 0, 15 or 30.
  On(0, 2);
  std::set<float> seen;
  // The draw is random. If the five offsets are equally likely, the chance that 200 draws miss one
  // of them is negligible, so the exact set can be compared.
  for (int i = 0; i < 200; ++i) {
    const float drawn = cash().SetBriefcaseAmount();
    EXPECT_EQ(cash().GetBriefcaseAmount(), drawn);
    seen.insert(drawn);
  }
  EXPECT_EQ(seen, (std::set<float>{170, 185, 200, 215, 230}));

  On(1, 2);
  seen.clear();
  for (int i = 0; i < 200; ++i) seen.insert(cash().SetBriefcaseAmount());
  // The pay factor 5 scales the offset along with the base: (200 - 30) x 5 = 850 up to (200 + 30)
  // x 5 = 1150, in steps of 75.
  EXPECT_EQ(seen, (std::set<float>{850, 925, 1000, 1075, 1150}));

  // Without an offer a briefcase is drawn first; a second payment pays the same amount again.
  cash().briefcaseAmount = 0;
  // Starting from zero makes the balance after the first payment equal to the amount paid.
  cash().currency = 0;
  cash().BonusBriefcaseCash();
  const float paid = cash().currency;
  EXPECT_TRUE(paid >= 850 && paid <= 1150) << paid;
  EXPECT_EQ(cash().GetBriefcaseAmount(), paid);
  cash().BonusBriefcaseCash();
  EXPECT_EQ(cash().currency, 2 * paid);
}

TEST_F(Cash, ListenersHearEveryChangeBeforeThePopupAppears) {
  cash().moneyPopup = PopupPrefab();
  std::vector<std::string> order;
  std::vector<float> balances;
  Connection c = cash().onCurrencyUpdated.Connect([&] {
    // Stores how many popups existed when the listener ran, which is what reveals the order of
    // notification and popup.
    order.push_back(Str("notified ", PopupProbe::shown.size()));
    balances.push_back(cash().currency);
  });
  Transform& rubbish = game.scene().CreateObject("Rubbish")->transform();
  rubbish.SetPosition({4, 1, 2});
  cash().AddCurrency(12.5f, &rubbish);  // 12.5 rounds to 12
  cash().AddCurrency(3);                // no popup without a position
  cash().LoseCurrency(100);
  cash().BonusAdCash(150);  // the bonus popup place is not authored: no popup
  cash().DebugMoney(7);
  // The running balance is 12, then 12 + 3 = 15, then 0 because 15 - 100 hits the floor, then 150,
  // then 157. Five entries for five calls show that each change notifies once.
  EXPECT_EQ(balances, (std::vector<float>{12, 15, 0, 150, 157}));
  EXPECT_EQ(order.front(), "notified 0") << "listeners run before the popup is created";
  EXPECT_EQ(PopupProbe::shown, std::vector<float>{12.5f}) << "the popup shows the amount paid";
  GameObject* popup = game.scene().Find("Popup");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->transform().position(), Vector3(4, 1, 2));
}

TEST_F(Cash, TheNoPopupsSwitchHidesPopupsButStillPays) {
  GameObject* debug = game.scene().CreateObject("DebugManager");
  M::deb = debug->AddComponent<DebugControl>();
  M::deb->noPopups = true;
  cash().moneyPopup = PopupPrefab();
  cash().penaltyPopup = PopupPrefab();
  Transform& at = game.scene().CreateObject("Here")->transform();
  cash().AddCurrency(40, &at);
  cash().LoseCurrency(10, &at);
  EXPECT_EQ(cash().currency, 30);
  EXPECT_TRUE(PopupProbe::shown.empty());
  EXPECT_EQ(game.scene().Find("Popup"), nullptr);
  // This pointer is shared by all tests and outlives the scene that owns the component, so it must
  // be cleared before the fixture goes away.
  M::deb = nullptr;
}

TEST_F(Cash, BuyingATruckChargesItsAuthoredPrice) {
  cash().currency = 12000;
  cash().BuyTruck(1);
  // 12000 - 2000 means that truck 1 is priced at 10000.
  EXPECT_EQ(cash().currency, 2000);
  cash().BuyTruck(2);  // more than the balance: LoseCurrency stops at 0
  EXPECT_EQ(cash().currency, 0);
  EXPECT_TRUE(game.scene().FindObjectsOfType<PopupProbe>().empty());
}

TEST_F(Cash, AmountsThatAreNotNumbersLeaveTheBalanceAlone) {
  int notified = 0;
  Connection c = cash().onCurrencyUpdated.Connect([&] { ++notified; });
  cash().currency = 80;
  cash().AddCurrency(std::numeric_limits<float>::quiet_NaN());
  // Without the check, 80 minus infinity would be negative and the floor would silently turn the
  // balance into 0.
  cash().LoseCurrency(std::numeric_limits<float>::infinity());
  cash().AddCurrency(-std::numeric_limits<float>::infinity());
  EXPECT_EQ(cash().currency, 80);
  // A refused amount must not reach the listeners either, as the balance has not changed.
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(game.log().Count(LogLevel::Error, "is not a number; the balance stays unchanged"), 3);
}

TEST_F(Cash, TheFirstCashManagerStaysRegistered) {
  CurrencyManager* first = CurrencyManager::instance.get();
  // The second component is still created and returned, but the registered instance keeps pointing
  // to the first one.
  CurrencyManager* second = game.scene().CreateObject("Another")->AddComponent<CurrencyManager>();
  EXPECT_EQ(CurrencyManager::instance.get(), first);
  EXPECT_NE(second, first);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "second cash manager"), 1);
}

TEST(CashRounding, UsesTheEvenNeighbourForHalvesAcrossTheRange) {
  struct Case {
    float in;
    float out;
  };
  // Near one million, neighbouring floats are 0.0625 apart, so the added halves survive exactly:
  // 1000000.5 goes down to 1000000 and 1000001.5 goes up to 1000002. The expected -0 is an integer
  // literal and so plain zero, which compares equal to a negative zero result.
  const Case cases[] = {{0.5f, 0},
                        {1.5f, 2},
                        {2.5f, 2},
                        {-0.5f, -0},
                        {-1.5f, -2},
                        {1e6f + 0.5f, 1e6f},
                        {1e6f + 1.5f, 1e6f + 2}};
  for (const Case& c : cases) EXPECT_EQ(RoundCash(c.in), c.out) << c.in;
}
