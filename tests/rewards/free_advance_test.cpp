// The free-advance offer of the upgrade menu in the street scene: which upgrade it picks, when
// the pick is dropped, the cooldown between picks, and the marks it shows on the menu's rows
// and on the HUD's upgrade button.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/content.h"
#include "core/upgrade.h"
#include "economy/currency_manager.h"
#include "engine/ui.h"
#include "rewards/ad_advance_control.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/upgrade_manager.h"
#include "ui/hud.h"
#include "ui/upgrade_menu_ui.h"
#include "ui/upgrade_ui.h"

namespace {
class FreeAdvance : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<TestGame>(TestGame::Options{.registerContent = RegisterContent});
    ASSERT_TRUE(game->Load("Garbage"));
    ASSERT_TRUE(PlayOpening(*game));
    PassTutorial();
    game->StepSeconds(1.0);
    control = AdAdvanceControl::instance.get();
    ASSERT_TRUE(control && UpgradeManager::instance && CurrencyManager::instance);
    ASSERT_GE(Upgrades().size(), 3u);
  }
  static std::vector<std::shared_ptr<Upgrade>>& Upgrades() {
    return UpgradeManager::instance->upgrades;
  }
  static float Cost(const Upgrade& u) { return UpgradeManager::instance->GetSubLevelCost(u); }
  static void SetCash(float amount) { CurrencyManager::instance->currency = amount; }
  // Prices the upgrade's next step at `step` on the first truck.
  static void PriceStep(Upgrade& u, float step) { u.cost = step * u.subLevel.max; }
  static void Max(Upgrade& u) { u.level.SetValue(u.level.max); }
  // Every upgrade but the first three maxed, those three priced 80, 150 and 10000 a step.
  static void ThreeCandidates() {
    const float steps[] = {80, 150, 10000};
    for (size_t i = 0; i < Upgrades().size(); ++i) {
      Upgrade& u = *Upgrades()[i];
      u.level.SetValue(0);
      if (i < 3)
        PriceStep(u, steps[i]);
      else
        Max(u);
    }
  }
  // An offer of the second upgrade, priced 150 a step, with 100 in cash.
  void OfferSecond() {
    ThreeCandidates();
    SetCash(100);
    control->cooldown = 0;
    control->ChooseUpgrade();
    ASSERT_EQ(control->activeUpgrade(), Upgrades()[1].get());
  }
  void Tap(GameObject& target) {
    const ScreenRect r = target.GetComponent<RectTransform>()->ScreenBounds();
    Finger(*game).Tap({r.x + r.width / 2, r.y + r.height / 2});
    game->Step();
  }
  std::unique_ptr<TestGame> game;
  AdAdvanceControl* control = nullptr;
};

TEST_F(FreeAdvance, PicksOnlyAnUpgradeJustOutOfReachWithinTheBand) {
  // With 100 in cash: 80 is affordable, 10000 is past the band of 250; only 150 qualifies.
  OfferSecond();
  EXPECT_EQ(control->cooldown, AdAdvanceControl::kCooldown) << "a pick restarts the cooldown";

  // Several candidates: every pick is one of them, and the pick is not always the same one.
  for (size_t i = 0; i < 3; ++i) PriceStep(*Upgrades()[i], 120 + 40 * static_cast<float>(i));
  Max(*Upgrades()[1]);  // a maxed upgrade is never offered, however priced
  std::set<Upgrade*> picked;
  for (int round = 0; round < 60; ++round) {
    control->EmptyUpgrade();
    control->cooldown = 0;
    control->ChooseUpgrade();
    ASSERT_TRUE(control->activeUpgrade());
    picked.insert(control->activeUpgrade());
  }
  EXPECT_EQ(picked, (std::set<Upgrade*>{Upgrades()[0].get(), Upgrades()[2].get()}));

  // No candidate at all: nothing is offered and the cooldown is left as it was.
  control->EmptyUpgrade();
  control->cooldown = -3;
  SetCash(1000);
  control->ChooseUpgrade();
  EXPECT_FALSE(control->activeUpgrade());
  EXPECT_EQ(control->cooldown, -3);
}

TEST_F(FreeAdvance, AStandingOfferIsKeptOrDroppedAsTheUpgradeAndTheCashChange) {
  struct Case {
    std::string name;
    std::function<void(Upgrade& offered)> change;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](Upgrade&) {}, true},
      {"the cash still short by one", [](Upgrade&) { SetCash(149); }, true},
      {"the cash now covers the step", [](Upgrade&) { SetCash(150); }, false},
      {"the upgrade maxed", [](Upgrade& u) { Max(u); }, false},
      {"its step bought", [](Upgrade& u) { u.IncreaseSubLevel(); }, false},
      {"its level risen", [](Upgrade& u) { u.LevelUp(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control->EmptyUpgrade();
    OfferSecond();
    Upgrade& offered = *Upgrades()[1];
    c.change(offered);
    // A running cooldown keeps a dropped offer from being picked again at once.
    control->cooldown = 10;
    control->ChooseUpgrade();
    EXPECT_EQ(control->activeUpgrade(), c.kept ? &offered : nullptr);
  }
}

TEST_F(FreeAdvance, TheCooldownRunsOnlyWhileNothingIsOfferedAndNotWhenDisabled) {
  struct Case {
    std::string name;
    bool offer;
    bool disable;
    bool runs;
  };
  const std::vector<Case> cases = {
      {"no offer", false, false, true},
      {"an offer standing", true, false, false},
      {"disabled", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control->EmptyUpgrade();
    if (c.offer) OfferSecond();
    control->disable = c.disable;
    control->cooldown = 100;
    game->StepSeconds(2.0);
    if (c.runs) {
      EXPECT_NEAR(control->cooldown, 98, 0.1);
    } else {
      EXPECT_EQ(control->cooldown, 100);
    }
    control->disable = false;
  }
  // A cooldown that ran out lets the next opening of the menu pick.
  control->EmptyUpgrade();
  control->cooldown = 0.5f;
  game->StepSeconds(1.0);
  EXPECT_LE(control->cooldown, 0);
}

TEST_F(FreeAdvance, TheMarksShowExactlyWhileAnUpgradeIsOffered) {
  ASSERT_TRUE(control->freeAdvanceDisplay);
  EXPECT_FALSE(control->freeAdvanceDisplay->activeSelf()) << "nothing is offered at launch";
  ThreeCandidates();
  SetCash(100);
  control->cooldown = 0;
  UI_HUD* hud = game->scene().FindObjectOfType<UI_HUD>();
  ASSERT_TRUE(hud && hud->UpgradeButton);
  Tap(*hud->UpgradeButton);  // the menu opens on its first page, whose rows the offer sees
  game->StepSeconds(0.4);
  Ref<UpgradeMenuUI> menu = game->scene().FindObjectOfType<UpgradeMenuUI>(true);
  ASSERT_TRUE(menu && menu->gameObject().activeSelf());
  ASSERT_EQ(control->activeUpgrade(), Upgrades()[1].get());
  EXPECT_TRUE(control->freeAdvanceDisplay->activeSelf());
  // The page that lists the offered upgrade, opened by its tab.
  UpgradeUISelector* page = nullptr;
  for (const Ref<UpgradeUISelector>& tab : menu->upgradeSelectorUiList)
    for (Upgrade* u : tab->upgrades)
      if (u == Upgrades()[1].get()) page = tab.get();
  ASSERT_TRUE(page);
  Tap(page->gameObject());
  game->StepSeconds(0.2);
  UpgradeUI* offeredRow = nullptr;
  int marked = 0;
  for (const Ref<UpgradeUI>& ref : menu->upgradeUiList) {
    UpgradeUI* row = ref.get();
    ASSERT_TRUE(row && row->adAdvanceButton);
    if (!row->adAdvanceButton->activeSelf()) continue;
    ++marked;
    if (row->upgrade == Upgrades()[1].get()) offeredRow = row;
  }
  ASSERT_TRUE(offeredRow) << "the offered upgrade's row is marked";
  EXPECT_EQ(marked, 1) << "and no other";

  // Pressing the mark grants nothing.
  const float sub = Upgrades()[1]->subLevel.Current();
  Tap(*offeredRow->adAdvanceButton);
  game->StepSeconds(0.2);
  EXPECT_EQ(CurrencyManager::instance->currency, 100);
  EXPECT_EQ(Upgrades()[1]->subLevel.Current(), sub);
  EXPECT_EQ(control->activeUpgrade(), Upgrades()[1].get());

  // Once affordable, the next opening of a page drops the offer and every mark goes.
  SetCash(150);
  menu->OpenMenu(*page);
  game->Step();
  EXPECT_FALSE(control->activeUpgrade());
  for (const Ref<UpgradeUI>& ref : menu->upgradeUiList)
    EXPECT_FALSE(ref->adAdvanceButton->activeSelf());
  EXPECT_FALSE(control->freeAdvanceDisplay->activeSelf());
}
}  // namespace
