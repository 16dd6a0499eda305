// The automatic mode as a player meets it on the real street: the claw's top level and the
// automatic upgrades are bought, and from then on nobody touches the screen. The truck drives
// itself, stops at the bins, empties them into the hopper and drives on; every piece that lands
// in the hopper is paid once, at its value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "street/bin.h"
#include "street/obstacle_script.h"
#include "street/trash.h"
#include "support/harness.h"
#include "support/levers.h"
#include "truck/auto_pilot.h"
#include "truck/bin_grab.h"
#include "truck/lever_control.h"
#include "truck/truck.h"
#include "truck/truck_run.h"
#include "truck/upgrade_manager.h"
#include "support/opening.h"

namespace {

bool SceneReady() {
  return Truck::instance && truck_run::Levers() && M::conG && UpgradeManager::instance &&
         CurrencyManager::instance && M::canInteract;
}

// Buys `type` step by step, as the menu's button does, until its top level.
void BuyToTop(UpgradeTypes type) {
  UpgradeManager& up = *UpgradeManager::instance;
  while (!up.GetUpgrade(type)->IsMaxed())
    ASSERT_NE(up.AttemptUpgradePurchase(type, false), UpgradeManager::kNotBought) << ToName(type);
}

TEST(AutoPilotE2E, DrivesAndCollectsOnItsOwn) {
  TestGame game({.seed = 11, .registerContent = RegisterContent});
  ASSERT_TRUE(game.Load("Garbage"));
  ASSERT_TRUE(PlayOpening(game));
  ASSERT_TRUE(game.StepUntil(SceneReady, 600));
  Truck& truck = *Truck::instance;
  AutoPilot& pilot = *truck.autoPilot;
  CurrencyManager& cash = *CurrencyManager::instance;
  // Obstacles charge the truck that strikes them; this run counts collection alone.
  for (ObstacleScript* o : game.scene().FindObjectsOfType<ObstacleScript>(true))
    game.scene().Destroy(&o->gameObject());
  cash.AddCurrency(20000);
  game.Step();

  EXPECT_FALSE(pilot.Active()) << "every run starts with the automatic mode off";
  BuyToTop(UpgradeTypes::AutoDrive);
  BuyToTop(UpgradeTypes::AutoMagnet);
  EXPECT_FALSE(pilot.Active()) << "the automatic upgrades alone switch nothing on";
  BuyToTop(UpgradeTypes::ClawArm);
  ASSERT_TRUE(pilot.Active()) << "the claw's top level switches the automatic mode on";
  ASSERT_TRUE(pilot.DriveActive && pilot.CollectActive);
  GameObject* autoButton = game.scene().Find("AutoButton");
  ASSERT_NE(autoButton, nullptr);
  EXPECT_TRUE(autoButton->activeInHierarchy());

  // From here no finger touches the screen. Every piece is watched: which were collected, and
  // at what value; a piece paid twice would show as cash beyond their sum.
  const float startCash = cash.currency;
  const float startX = truck.transform().position().x;
  std::map<const Trash*, int> collected;  // keyed by the live object, read while it lives
  std::set<const BinGrab*> lifted, putBack;
  std::map<TruckStates, int> entered;
  TruckStates last = pilot.state;
  auto watch = [&] {
    for (Trash* t : game.scene().FindObjectsOfType<Trash>())
      if (t->collected) collected.emplace(t, t->trashValue);
    for (BinGrab* g : game.scene().FindObjectsOfType<BinGrab>()) {
      if (g->pickupPhase == PickupPhase::Lifted) lifted.insert(g);
      if (g->pickupPhase == PickupPhase::Dropped && lifted.count(g)) putBack.insert(g);
    }
    if (pilot.state != last) ++entered[last = pilot.state];
  };
  const int errorsBefore = game.log().Count(LogLevel::Error, "");
  for (int frame = 0; frame < 120 * 60; ++frame) {
    game.Step();
    watch();
  }

  const float driven = startX - truck.transform().position().x;
  int paid = 0;
  for (const auto& [piece, value] : collected) paid += value;
  std::printf(
      "[ figures  ] 120 s of automatic play: %.1f m driven, %zu bins lifted, %zu put back, "
      "%d cycles, %zu pieces collected for $%d, cash %+.0f\n",
      driven, lifted.size(), putBack.size(), entered[TruckStates::Lower], collected.size(), paid,
      cash.currency - startCash);

  EXPECT_GT(driven, 50) << "it drives along the street on its own";
  EXPECT_GE(entered[TruckStates::Lower], 5) << "and stops at bin after bin";
  EXPECT_GE(lifted.size(), 5u) << "lifting them over the hopper";
  EXPECT_GE(putBack.size(), 4u) << "and putting them back at the kerb";
  EXPECT_GE(collected.size(), 30u) << "their rubbish lands in the hopper";
  // Each piece paid once at its value on the first truck (x1): a bin that fell into the
  // hopper would be charged, and a TV tipped in would start a frenzy that pays double; either
  // shows here.
  EXPECT_EQ(cash.currency - startCash, static_cast<float>(paid));
  EXPECT_EQ(std::floor(cash.currency), cash.currency);
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), errorsBefore);
}

// The pilot holds the drive and the arm: the levers a player pushes meanwhile change nothing,
// and switched off with the HUD's auto button the truck is the player's again.
TEST(AutoPilotE2E, TheLeversWaitWhileItDrives) {
  TestGame game({.seed = 12, .registerContent = RegisterContent});
  ASSERT_TRUE(game.Load("Garbage"));
  ASSERT_TRUE(PlayOpening(game));
  ASSERT_TRUE(game.StepUntil(SceneReady, 600));
  Truck& truck = *Truck::instance;
  CurrencyManager::instance->AddCurrency(20000);
  BuyToTop(UpgradeTypes::ClawArm);
  ASSERT_TRUE(truck.autoPilot->Active());
  game.StepSeconds(3);

  LeverPlayer player(game);
  // The drive lever pulled back hard: the pilot still drives forward or creeps to a bin.
  player.Press(LeverControl::kDrive, {0, -400});
  bool backed = false;
  for (int i = 0; i < 60; ++i) {
    game.Step();
    backed |= truck.driveValue() < -60;
  }
  player.Release();
  EXPECT_FALSE(backed) << "the pilot's own input, never the lever's -100";

  // The pilot switched off: the truck rolls to a stop with no lever held, and the drive lever
  // drives it again.
  UpgradeManager::instance->PressedAuto();
  ASSERT_FALSE(truck.autoPilot->Active());
  game.StepSeconds(2);
  EXPECT_EQ(truck.driveValue(), 0) << "no lever held";
  const float x = truck.transform().position().x;
  player.Press(LeverControl::kDrive, {0, 400});
  game.StepSeconds(1.5);
  EXPECT_LT(truck.body()->velocity().x, -1) << "driving forward";
  player.Release();
  EXPECT_LT(truck.transform().position().x, x - 0.5f) << "forward under the lever";
}

}  // namespace
