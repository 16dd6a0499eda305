// Resource: the bounded value behind the frenzy meter and the upgrade levels, its
// notifications and its bars; and the coin counter in the preferences store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/resource.h"
#include "economy/coin_manager.h"
#include "engine/prefs.h"
#include "support/harness.h"

using EasyResources::Resource;
using EasyResources::ResourceBar;

namespace {
// Stands in for a visible bar and keeps the arguments of each UpdateBar call in order, so that
// tests can check the values and whether the bar jumped or animated.
struct BarProbe : ResourceBar {
  struct Draw {
    float current, max;
    bool instant;
    // Lets the expectations compare whole draws; the floats must match exactly.
    bool operator==(const Draw&) const = default;
  };
  std::vector<Draw> draws;
  void UpdateBar(float current, float max, bool instant) override {
    draws.push_back({current, max, instant});
  }
};
}  // namespace

TEST(Resource, ChangesClampAnnounceFirstAndReportEmpty) {
  struct Case {
    const char* label;
    float start;
    float change;  // AdjustValue
    float expected;
    bool empty;
  };
  // A new Resource ranges from 0 to 100: 3 - 5 = -2 is raised to 0, and 90 + 30 = 120 is cut to
  // 100. A change of 0 is still announced.
  const Case cases[] = {
      {"below min", 3, -5, 0, true},   {"to exactly 0", 3, -3, 0, true},
      {"within", 3, 4, 7, false},      {"above max", 90, 30, 100, false},
      {"no change", 50, 0, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Resource r;
    // Set before the listeners connect, so the starting value leaves no event in the list.
    r.SetValue(c.start);
    std::vector<std::string> events;
    Connection a =
        r.onValueAdjusted.Connect([&] { events.push_back(Str("adjusted at ", r.Current())); });
    Connection e = r.onEmpty.Connect([&] { events.push_back(Str("empty at ", r.Current())); });
    r.AdjustValue(c.change);
    EXPECT_EQ(r.Current(), c.expected);
    EXPECT_EQ(r.IsEmpty(), c.expected <= r.min);
    // The first listener still reads the old value. For 3 - 5 the events are "adjusted at 3" and
    // then "empty at 0", so onEmpty fires after the change.
    std::vector<std::string> expected{Str("adjusted at ", c.start)};
    if (c.empty) expected.push_back("empty at 0");
    EXPECT_EQ(events, expected) << "adjusted is announced before the value changes";
  }
}

TEST(Resource, PercentagesUseOneScale) {
  Resource r;
  r.max = 20;
  // SetPercentage takes 0 to 100 while Percentage returns 0 to 1: 50 of a maximum of 20 gives 10,
  // read back as 0.5.
  r.SetPercentage(50);
  EXPECT_EQ(r.Current(), 10);
  EXPECT_FLOAT_EQ(r.Percentage(), 0.5f);
  r.SetPercentage(100);
  EXPECT_EQ(r.Current(), 20);
  // A full resource asked for 1 %: the fraction 1 must not be mistaken for 1 %.
  r.SetPercentage(1);
  EXPECT_FLOAT_EQ(r.Current(), 0.2f);

  int adjusted = 0;
  Connection c = r.onValueAdjusted.Connect([&] { ++adjusted; });
  r.SetPercentage(1);
  EXPECT_EQ(adjusted, 0) << "already at that percentage: nothing happens";

  r.SetMax(0);
  EXPECT_EQ(r.Percentage(), 0) << "no division by a zero maximum";
  // The value now lies above the maximum and stays there until something sets it again.
  EXPECT_FLOAT_EQ(r.Current(), 0.2f) << "SetMax clamps nothing";
}

TEST(Resource, BarsDrawInstantlyWhenAttachedAnimatedOnChangeAndDropWhenDestroyed) {
  TestGame game;
  BarProbe* a = game.scene().CreateObject("BarA")->AddComponent<BarProbe>();
  BarProbe* b = game.scene().CreateObject("BarB")->AddComponent<BarProbe>();
  Resource r;
  r.max = 10;
  r.AddBar(a);
  r.AddBar(b);
  // One entry, although a second bar was attached after it: AddBar draws the new bar alone.
  EXPECT_EQ(a->draws, (std::vector<BarProbe::Draw>{{0, 10, true}}));
  r.SetValue(4);
  EXPECT_EQ(a->draws.back(), (BarProbe::Draw{4, 10, false}));
  EXPECT_EQ(b->draws.back(), (BarProbe::Draw{4, 10, false}));

  Destroy(&a->gameObject());
  // The object is really destroyed during this step. The bar list is not cleaned until the next
  // SetValue walks over it.
  game.Step();
  r.SetValue(6);
  EXPECT_EQ(r.bars().size(), 1u) << "the destroyed bar left the list at the update";
  EXPECT_EQ(b->draws.back(), (BarProbe::Draw{6, 10, false}));

  r.RemoveBar(b);
  r.SetValue(7);
  // The removed bar still holds the draw for 6, not 7.
  EXPECT_EQ(b->draws.back().current, 6);

  // A copy takes the value, the range and the bars, and draws them at once.
  Resource source;
  source.max = 50;
  source.min = 5;
  source.SetValue(30);
  source.AddBar(b);
  Resource copy(source);
  EXPECT_EQ(copy.Current(), 30);
  EXPECT_EQ(copy.max, 50);
  EXPECT_EQ(copy.min, 5);
  EXPECT_EQ(copy.bars().size(), 1u);
  EXPECT_EQ(b->draws.back(), (BarProbe::Draw{30, 50, true}));
  copy.SetValue(1);
  EXPECT_EQ(copy.Current(), 5) << "the copied min clamps";
}

TEST(Resource, MaxOnInitStartsFull) {
  Resource r;
  // Both fields must be set before Initialise, which reads them to fill the resource.
  r.max = 40;
  r.maxOnInit = true;
  r.Initialise();
  EXPECT_EQ(r.Current(), 40);
  EXPECT_FALSE(r.IsEmpty());
}

TEST(CoinManager, KeepsTheTotalInThePreferencesStore) {
  TestGame game;
  // Must be stored before the step below, as the manager reads the total in its first frame.
  Prefs::SetInt("TotalCoins", 40);
  CoinManager* coins = game.scene().CreateObject("Coins")->AddComponent<CoinManager>();
  game.Step();  // loads at its first frame
  EXPECT_EQ(coins->totalCoins, 40);

  // Level coins collect separately: 5 + 3 = 8 are pending, and adding them makes 40 + 8 = 48 and
  // resets the counter.
  coins->GiveCoins(5);
  coins->GiveCoins(3);
  EXPECT_EQ(Prefs::GetInt("TotalCoins"), 40) << "level coins are not saved until added";
  coins->AddCurrentLevelCoinsToTotalCoins();
  EXPECT_EQ(coins->totalCoins, 48);
  EXPECT_EQ(coins->coinsEarnedThisLevel, 0);
  // Store coins and removals change the total directly and are saved at once: 48 + 10 - 8 = 50.
  coins->GiveCoinsFromStore(10);
  coins->RemoveCoins(8);
  EXPECT_EQ(Prefs::GetInt("TotalCoins"), 50);
  coins->GiveCoins(9);
  // Drops the 9 pending coins, so the add that follows leaves the total at 50.
  coins->ResetCurrentLevelCoins();
  coins->AddCurrentLevelCoinsToTotalCoins();
  EXPECT_EQ(coins->totalCoins, 50);

  CoinManager* second = game.scene().CreateObject("More coins")->AddComponent<CoinManager>();
  // The newest coin manager takes over the instance, unlike the cash manager, where the first one
  // stays registered.
  EXPECT_EQ(CoinManager::instance.get(), second);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "More than one instance of CoinManager found!"), 1);
}
