// The special bins' offers played in the real street: a TV bin and a briefcase bin dropped into
// the truck's hopper each raise their question over the levers; a finger on the accept button
// starts the frenzy or pays the briefcase, once, and gives the levers back.
#include <gtest/gtest.h>

#include "content/content.h"
#include "content/prefabs/bins.h"
#include "content/prefabs/truck.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/prefs.h"
#include "rewards/ad_question.h"
#include "street/bin.h"
#include "street/frenzy_manager.h"
#include "street_e2e.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/truck.h"

namespace {
// A special bin of that prefab let fall into the hopper from above it.
void DropIntoTheHopper(TestGame& game, int prefab, bool free) {
  GameObject* bin = game.scene().Instantiate(
      Prefabs::Get(kBinPrefabs[prefab]),
      Truck::instance->transform().TransformPoint({kTruckArmX, 2.6f, 0}), Math::Identity());
  Bin* b = bin->GetComponent<Bin>();
  b->Setup(Bin::kSpecialBinType, false);
  b->isFree = free;
  game.StepSeconds(1.0);
}
}  // namespace

TEST(OfferE2E, SpecialBinAsksAndPays) {
  TestGame game{{.registerContent = RegisterContent}};
  ASSERT_TRUE(game.Load("Garbage"));
  PlayOpening(game);
  game.StepSeconds(1.5);
  ASSERT_TRUE(M::canInteract && M::bon);
  AdQuestion& question = *M::bon;
  CurrencyManager& cash = *CurrencyManager::instance;
  FrenzyManager& frenzy = *cash.frenzyManager;

  // The TV: the frenzy booster, a regular offer.
  DropIntoTheHopper(game, 10, false);
  ASSERT_TRUE(question.IsOpen()) << "eating the TV asks its question";
  EXPECT_FALSE(M::canInteract) << "the levers wait for the answer";
  EXPECT_EQ(question.textDisplay->text, "Double Cash Booster?");
  EXPECT_TRUE(question.yesButtons[0]->activeInHierarchy());
  EXPECT_FALSE(question.yesButtons[1]->activeInHierarchy());
  EXPECT_FALSE(frenzy.frenzyMode) << "nothing is granted before the answer";
  GameObject& yes = question.yesButton->gameObject();
  street_e2e::TapUI(game, yes);
  EXPECT_TRUE(frenzy.frenzyMode);
  EXPECT_FALSE(question.IsOpen());
  EXPECT_TRUE(M::canInteract);
  EXPECT_EQ(cash.currency, 0) << "the booster pays nothing by itself";
  street_e2e::TapUI(game, yes);  // where the button was: the question is gone
  EXPECT_FALSE(question.IsOpen());
  EXPECT_EQ(game.log().Count(LogLevel::Info, "AdQuestion.PressedOption"), 0)
      << "the closed question takes no touch";
  frenzy.ActivateFrenzy(false);
  game.StepSeconds(0.5);

  // The briefcase, the free one: the gold look, and the drawn amount paid once.
  DropIntoTheHopper(game, 11, true);
  ASSERT_TRUE(question.IsOpen()) << "eating the briefcase asks its question";
  EXPECT_FALSE(question.yesButtons[0]->activeInHierarchy());
  EXPECT_TRUE(question.yesButtons[1]->activeInHierarchy());
  const float amount = cash.GetBriefcaseAmount();
  ASSERT_GT(amount, 0);
  EXPECT_EQ(question.textDisplay->text,
            "Secret Mafia stash.\n Take the $" + std::to_string(static_cast<int>(amount)) + "?");
  street_e2e::TapUI(game, yes);
  EXPECT_EQ(cash.currency, amount);
  EXPECT_EQ(Prefs::GetInt(prefkeys::kFirstFreeBriefcase), 1);
  EXPECT_FALSE(frenzy.frenzyMode);
  street_e2e::TapUI(game, yes);
  game.StepSeconds(1);
  EXPECT_EQ(cash.currency, amount) << "paid once";
  EXPECT_TRUE(M::canInteract);
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
}
