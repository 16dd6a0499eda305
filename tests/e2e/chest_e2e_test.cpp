// The timed chest played with a finger in the real street, on a wall clock the test turns: a
// first chest is ready at once and pays once through "Collect"; pressed early it only tells the
// time left; two hours later it is ready again and pays twice through its offer; a relaunch keeps
// the countdown.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "content/content.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "economy/currency_manager.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "rewards/chest_control.h"
#include "rewards/collect_chest.h"
#include "rewards/timed_chest.h"
#include "story/cutscene_control.h"
#include "street_e2e.h"
#include "support/harness.h"
#include "support/opening.h"
#include "ui/canvas_switching.h"
#include "ui/hud.h"
#include "ui/panel.h"
#include "ui/popup_manager.h"

namespace {
constexpr int64_t kSecond = Time::TicksPerSecond;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kTen = 639'159'048'000'000'000;  // 2026-06-01 10:00:00 local time
int64_t gNow = kTen;

class ChestE2E : public ::testing::Test {
 protected:
  ~ChestE2E() override { DebugControl::ClearOverrides(); }
  void Launch() {
    game.reset();
    game = std::make_unique<TestGame>(
        TestGame::Options{.registerContent = RegisterContent, .dataDir = dir});
    game->engine().time().clockOverride = [] { return gNow; };
    ASSERT_TRUE(game->Load("Garbage"));
    PlayOpening(*game);
    game->StepSeconds(1.5);
    ASSERT_TRUE(M::canInteract);
    chest = ChestControl::instance.get();
    popup = dynamic_cast<CollectChest*>(UIManager::PopupManager()->CollectChest());
    ASSERT_TRUE(chest && popup);
  }
  void Tap(GameObject& target) { street_e2e::TapUI(*game, target); }
  void TapChestButton() { Tap(*UI_HUD::instance->timedChest); }
  std::string ButtonText() const { return chest->timedChest->TimerText()->text; }
  bool PopupShown() const { return popup->gameObject().activeInHierarchy(); }
  bool PopupsPanelOn() const { return PanelManager::Instance->IsScreenEnabled(PanelID::Popups); }
  static float Cash() { return CurrencyManager::instance->currency; }

  std::string dir = MakeScratchFolder("kerbside-chest-e2e");
  std::unique_ptr<TestGame> game;
  ChestControl* chest = nullptr;
  CollectChest* popup = nullptr;
};

TEST_F(ChestE2E, ChestCountsDownAndPaysOnceOrTwice) {
  gNow = kTen;
  Launch();
  // Never opened: ready at once with the first chest's award and the badge.
  ASSERT_TRUE(chest->IsChestReady());
  EXPECT_EQ(ButtonText(), "COLLECT $25");
  EXPECT_TRUE(chest->timedChest->readyNotifier->IsShowing());

  TapChestButton();
  ASSERT_TRUE(PopupShown());
  EXPECT_FALSE(M::canInteract) << "the popup holds the levers";
  EXPECT_EQ(popup->messageText->text, "You've earnt $25");
  Tap(popup->denyButton->gameObject());  // "Collect": once
  EXPECT_EQ(Cash(), 25);
  EXPECT_TRUE(M::canInteract);
  game->StepSeconds(0.5);
  EXPECT_FALSE(PopupsPanelOn());
  EXPECT_EQ(ButtonText(), "2h 00m 00s ");
  EXPECT_FALSE(chest->timedChest->readyNotifier->IsShowing());

  // Pressed early: the time left, no collection, only the close button answers.
  gNow += 30 * kMinute;
  TapChestButton();
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(popup->messageText->text, "Come back in \n1h 30m 00s ");
  EXPECT_FALSE(popup->confirmButton->interactable);
  EXPECT_FALSE(popup->denyButton->interactable);
  Tap(popup->confirmButton->gameObject());
  Tap(popup->denyButton->gameObject());
  EXPECT_EQ(Cash(), 25);
  Transform* close = popup->transform().Find("Card/Paper/CloseButton");
  ASSERT_TRUE(close);
  Tap(close->gameObject());
  game->StepSeconds(0.5);
  EXPECT_FALSE(PopupsPanelOn());
  EXPECT_TRUE(M::canInteract);

  // A relaunch an hour on keeps the countdown.
  gNow += kHour;
  Launch();
  EXPECT_FALSE(chest->IsChestReady());
  EXPECT_EQ(ButtonText(), "0h 30m 00s ");
  EXPECT_EQ(Cash(), 25);

  // Ready again after its two hours: the regular amount, twice through the offer.
  gNow = kTen + 2 * kHour;
  game->Step();
  ASSERT_TRUE(chest->IsChestReady());
  const float award = CurrencyManager::instance->GetChestAmount();
  ASSERT_EQ(award, 150);
  EXPECT_EQ(ButtonText(), "COLLECT $150") << "the first chest was collected before the relaunch";
  TapChestButton();
  TapChestButton();  // a second press while the popup is up adds no second popup
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(popup->messageText->text, "You've earnt $150");
  GameObject& twice = popup->confirmButton->gameObject();
  Tap(twice);
  Tap(twice);  // the popup is closing: the press lands on nothing that pays
  game->StepSeconds(1);
  EXPECT_EQ(Cash(), 25 + 2 * award);
  EXPECT_FALSE(PopupsPanelOn()) << "one popup, gone";
  EXPECT_FALSE(popup->pending());
  EXPECT_EQ(ButtonText(), "2h 00m 00s ");
  EXPECT_EQ(game->log().Count(LogLevel::Error, ""), 0);
}

// A returning player past the tutorial whose chest is ready: the opening presses it for them
// 2.6 s in, the levers stay shut under the popup, and collecting opens them.
TEST_F(ChestE2E, OpeningPressesAReadyChestAndHoldsTheLevers) {
  gNow = kTen;
  std::string error;
  DebugControl::AddOverride("neverShowTutorial", "true", error);
  game = std::make_unique<TestGame>(
      TestGame::Options{.registerContent = RegisterContent, .dataDir = dir});
  game->engine().time().clockOverride = [] { return gNow; };
  Prefs::SetInt(prefkeys::kSeenDialog, 1);
  ASSERT_TRUE(game->Load("Garbage"));
  popup = dynamic_cast<CollectChest*>(UIManager::PopupManager()->CollectChest());
  ASSERT_TRUE(popup);

  double shownAt = -1;
  bool gateOpenedEarly = false;
  for (int frame = 0; frame < 6 * 60 && shownAt < 0; ++frame) {
    game->Step();
    if (PopupShown())
      shownAt = (frame + 1) / 60.0;
    else
      gateOpenedEarly = gateOpenedEarly || M::canInteract;
  }
  ASSERT_GT(shownAt, 0) << "the ready chest's popup never came up";
  EXPECT_NEAR(shownAt, 2.6, 0.1);
  EXPECT_FALSE(gateOpenedEarly) << "the levers opened before the opening ended";
  game->StepSeconds(2);
  EXPECT_FALSE(M::canInteract) << "the levers stay shut under the popup";

  Tap(popup->denyButton->gameObject());  // "Collect"
  EXPECT_EQ(Cash(), 25);
  EXPECT_TRUE(M::canInteract);
  EXPECT_FALSE(ChestControl::instance->IsChestReady());
}
}  // namespace
