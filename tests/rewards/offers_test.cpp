// The prize track, the special bins' question and the HUD's cash offer in the street scene,
// worked through their components: what each pays, when, and that nothing pays twice.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "content/content.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "economy/currency_manager.h"
#include "economy/customisation_manager.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "rewards/ad_controller.h"
#include "rewards/ad_question.h"
#include "rewards/cash_reward_button.h"
#include "rewards/chest_control.h"
#include "rewards/prize_menu.h"
#include "street/frenzy_manager.h"
#include "support/harness.h"
#include "ui/buttons.h"
#include "ui/canvas_switching.h"
#include "ui/hud.h"
#include "ui/panel.h"
#include "ui/popup_manager.h"
#include "engine/time.h"
#include "support/opening.h"

namespace {
// Runs the reward components in a freshly loaded street and compares cash, frenzy state,
// preferences and visible widgets after each action. A test calls Launch first, since the game and
// the prize menu do not exist before it; table tests call it again for each row, so no row
// inherits another's cash or stored keys. The tests then call the component methods directly
// instead of tapping, and step the game where a popup or countdown needs time. Interaction is
// gated by one shared flag, which an open track or question clears and closing it sets again.
class StreetOffers : public ::testing::Test {
 protected:
  // The callback runs after the new engine exists and before the street loads, so preferences and
  // overrides written there are present when the scene's components start.
  void Launch(const std::function<void()>& before = {}) {
    // This lock is static and holds a time on the previous game's clock; left alone, it could
    // block buttons in a game whose clock starts over.
    SuperButton::cooldownEndTime = 0;
    game.reset();  // one engine at a time
    game = std::make_unique<TestGame>(TestGame::Options{.registerContent = RegisterContent});
    if (before) before();
    ASSERT_TRUE(game->Load("Garbage"));
    // Taken before the opening plays, so a test can subtract however long the opening lasted from
    // a countdown that began with the scene.
    loadedAt = Time::time();
    PlayOpening(*game);
    game->StepSeconds(1.5);
    ASSERT_TRUE(M::canInteract && M::bon && M::ad);
    menu = dynamic_cast<PrizeMenu*>(UIManager::PopupManager()->PrizeMenu());
    ASSERT_TRUE(menu);
  }
  static float Cash() { return CurrencyManager::instance->currency; }
  static bool Frenzy() { return CurrencyManager::instance->frenzyManager->frenzyMode; }
  static bool PopupsOn() { return PanelManager::Instance->IsScreenEnabled(PanelID::Popups); }
  // Fills the unlocked list directly, skipping hats already owned so that none is entered twice.
  // With no hat left to win, the track's third prize is cash.
  static void OwnEveryHat() {
    CustomisationManager* c = CustomisationManager::instance.get();
    for (const TruckHat& hat : c->truckHats)
      if (!c->OwnsHat(hat.id)) c->unlockedHats.push_back(hat.id);
  }
  std::unique_ptr<TestGame> game;
  double loadedAt = 0;  // game time at the street's load
  // Belongs to the current game's scene, so a pointer kept from before another Launch must not be
  // used.
  PrizeMenu* menu = nullptr;
};

TEST_F(StreetOffers, ATrackOfCashPaysItsThreePrizesOnceAndAnnouncesTheLast) {
  Launch();
  OwnEveryHat();  // the third prize stays cash
  // The base amount sets the whole track: 50, then 60, then 1.5 x 50 = 75, so the balance goes 50,
  // 110, 185.
  const float a = CurrencyManager::instance->GetMoneyButtonAmount();
  ASSERT_EQ(a, 50);
  M::ad->AdPrizeButton();  // the HUD's cash button: opens the track with its first prize
  game->StepSeconds(0.5);
  EXPECT_TRUE(PopupsOn());
  EXPECT_FALSE(M::canInteract);
  EXPECT_EQ(menu->prizes[2].prizeType, PrizeType::Cash);
  EXPECT_EQ(Cash(), 50);
  EXPECT_EQ(menu->progressCount, 1);
  ASSERT_EQ(menu->prizeDisplays.size(), 3u);
  EXPECT_EQ(menu->prizeDisplays[0]->costDisplay->text, "$50");
  EXPECT_EQ(menu->prizeDisplays[1]->costDisplay->text, "$60");
  EXPECT_EQ(menu->prizeDisplays[2]->costDisplay->text, "") << "the mystery slot shows no amount";
  EXPECT_TRUE(menu->prizeDisplays[0]->claimedDisplay->activeSelf());
  EXPECT_FALSE(menu->prizeDisplays[1]->claimedDisplay->activeSelf());

  menu->ConfirmAction();
  EXPECT_EQ(Cash(), 110);
  menu->ConfirmAction();
  EXPECT_EQ(Cash(), 185) << "a third prize of 1.5 x 50";
  EXPECT_EQ(menu->progressCount, 0) << "the track closes after the third";
  // The item reward appears some frames after the track closes, so the test gives it time before
  // looking.
  game->StepSeconds(0.6);
  Popup_ItemReward* reward = UIManager::PopupManager()->ItemReward();
  ASSERT_TRUE(reward->gameObject().activeInHierarchy()) << "the item reward follows";
  EXPECT_EQ(reward->message->text, "$75");
  EXPECT_EQ(reward->message2->text, "You have earnt bonus cash!");

}

TEST_F(StreetOffers, TheFirstTracksOfferAHatAndAFinishedTrackGrantsNoMore) {
  Launch();
  M::ad->AdPrizeButton();
  ASSERT_EQ(menu->prizes[2].prizeType, PrizeType::TruckHat) << "the first three tracks: a hat";
  const TruckHatIDs hat = menu->prizes[2].truckHatId;
  EXPECT_EQ(Prefs::GetInt(prefkeys::kFirstTimeHat), 1);
  // The first prize was paid when the track opened. These two calls claim the second cash prize,
  // 50 + 60 = 110, and then the hat, which adds no cash.
  menu->ConfirmAction();
  menu->ConfirmAction();
  EXPECT_TRUE(CustomisationManager::instance->OwnsHat(hat));
  EXPECT_EQ(Cash(), 110) << "two cash prizes and the hat";
  game->StepSeconds(0.6);
  Popup_ItemReward* reward = UIManager::PopupManager()->ItemReward();
  EXPECT_TRUE(reward->gameObject().activeInHierarchy());
  EXPECT_EQ(reward->message->text, "You have unlocked a Hat!");

  // A track left after one prize forfeits the rest; the next one is drawn afresh and counted.
  reward->ConfirmAction();
  game->StepSeconds(0.6);
  M::ad->AdPrizeButton();
  game->StepSeconds(0.5);
  // Leaving early reopens the gate, and the abandoned track still counts: the stored counter goes
  // from 1 to 2.
  menu->CancelAction();
  EXPECT_TRUE(M::canInteract);
  EXPECT_EQ(Prefs::GetInt(prefkeys::kFirstTimeHat), 2);

  // The three prizes have indexes 0 to 2, so 3 points at none of them; GetPrize must notice this
  // and log it once.
  menu->progressCount = 3;  // a track somehow past its end
  menu->GetPrize();
  EXPECT_EQ(game->log().Count(LogLevel::Warning, "past its end"), 1);
}

TEST_F(StreetOffers, QuestionsPayOnceShowTheirLookAndKeepTheirKeys) {
  struct Case {
    const char* name;
    SpecialBinTypes type;
    bool free;
    int answer;
    const char* text;  // the question's start
    int look;
    bool paysCash, startsFrenzy;
    int freeBriefcaseKey, freeFrenzyKey;
  };
  // Look 1 belongs to the free rows and look 0 to the regular ones. A first-free key becomes 1
  // only where a free offer is accepted; declining it leaves the key at 0.
  const Case cases[] = {
      {"a free briefcase taken", SpecialBinTypes::Cash, true, 1, "Secret Mafia stash.\n Take the $",
       1, true, false, 1, 0},
      {"a free briefcase declined", SpecialBinTypes::Cash, true, 0, "Secret Mafia", 1, false, false,
       0, 0},
      {"a regular briefcase taken", SpecialBinTypes::Cash, false, 1, "Secret Mafia", 0, true, false,
       0, 0},
      {"a regular frenzy taken", SpecialBinTypes::Frenzy, false, 1, "Double Cash Booster?", 0,
       false, true, 0, 0},
      {"a free frenzy taken", SpecialBinTypes::Frenzy, true, 1, "Double Cash Booster?", 1, false,
       true, 0, 1},
      {"a frenzy declined", SpecialBinTypes::Frenzy, false, 0, "Double Cash", 0, false, false, 0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launch();
    AdQuestion* q = M::bon.get();
    q->AteSpecialBin(c.type, c.free);
    game->StepSeconds(0.3);
    EXPECT_FALSE(M::canInteract) << "the question holds the levers";
    EXPECT_TRUE(q->menuItems->activeSelf());
    // rfind with position 0 can match only at the start, so this is a prefix test; the briefcase
    // text goes on with an amount that the table does not hold.
    EXPECT_EQ(q->textDisplay->text.rfind(c.text, 0), 0u) << q->textDisplay->text;
    EXPECT_TRUE(q->yesButtons[static_cast<size_t>(c.look)]->activeSelf());
    EXPECT_FALSE(q->yesButtons[static_cast<size_t>(1 - c.look)]->activeSelf());
    // Read before the answer, so the payout is compared with the amount on offer while the
    // question was open.
    const float drawn = CurrencyManager::instance->GetBriefcaseAmount();
    q->PressedOption(c.answer);
    q->PressedOption(c.answer);  // a second press while it closes
    game->StepSeconds(0.3);
    EXPECT_TRUE(M::canInteract);
    EXPECT_FALSE(q->menuItems->activeSelf());
    EXPECT_EQ(Cash(), c.paysCash ? drawn : 0);
    if (c.paysCash) {
      EXPECT_GT(drawn, 0);
    }
    EXPECT_EQ(Frenzy(), c.startsFrenzy);
    EXPECT_EQ(Prefs::GetInt(prefkeys::kFirstFreeBriefcase), c.freeBriefcaseKey);
    EXPECT_EQ(Prefs::GetInt(prefkeys::kFirstFreeFrenzy), c.freeFrenzyKey);
    EXPECT_FALSE(q->isFree);
  }
}

TEST_F(StreetOffers, ABinEatenWhileAQuestionIsOpenIsAskedNext) {
  Launch();
  AdQuestion* q = M::bon.get();
  q->AteSpecialBin(SpecialBinTypes::Frenzy, false);
  // The second bin must not replace the open question. It waits, and answering the first question
  // brings it up within the same call, with no frame stepped between.
  q->AteSpecialBin(SpecialBinTypes::Cash, true);
  EXPECT_EQ(q->questionIndex, AdQuestion::kFrenzyQuestion);
  q->PressedOption(1);
  EXPECT_TRUE(Frenzy());
  EXPECT_TRUE(q->IsOpen());
  EXPECT_EQ(q->questionIndex, AdQuestion::kBriefcaseQuestion);
  EXPECT_TRUE(q->isFree) << "the waiting bin keeps its own free flag";
  q->PressedOption(1);
  EXPECT_EQ(Cash(), CurrencyManager::instance->GetBriefcaseAmount());
  EXPECT_FALSE(q->IsOpen());
}

// The cash button's countdown from the stored "PrizeTimer".
TEST_F(StreetOffers, TheCashButtonComesBackOnItsCountdown) {
  struct Case {
    const char* name;
    float stored;
    bool quick;
    float readyAfter;
  };
  // A stored value within the countdown is resumed, so 25 stays 25. Zero, negative and overlong
  // values start a full 60 seconds, or 10 under the quick switch.
  const Case cases[] = {
      {"25 s left at the last unload", 25, false, 25},
      {"none left", 0, false, 60},
      {"a negative value", -3, false, 60},
      {"longer than a countdown", 1e9f, false, 60},
      {"the quick switch", 0, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launch([&] {
      Prefs::SetFloat(prefkeys::kPrizeTimer, c.stored);
      std::string error;
      if (c.quick) {
        ASSERT_TRUE(DebugControl::AddOverride("quickCashReward", "true", error));
      }
    });
    // Overrides are cleared once the scene is up so that the next row starts without them; the
    // quick row still expects its 10 seconds.
    DebugControl::ClearOverrides();
    UI_HUD* hud = UI_HUD::instance.get();
    // The opening and 1.5 s have passed since the scene started.
    game->StepSeconds(c.readyAfter - (Time::time() - loadedAt) - 0.2);
    EXPECT_FALSE(hud->cashIcon->activeSelf());
    EXPECT_FALSE(hud->cashRewardButton->interactable);
    // The previous step stopped 0.2 s short of the expected moment and this one ends 0.2 s past
    // it: for the 25 s row the checks fall at 24.8 s and 25.2 s after the load.
    game->StepSeconds(0.4);
    EXPECT_TRUE(hud->cashIcon->activeSelf());
    EXPECT_TRUE(hud->glow->activeSelf());
    EXPECT_TRUE(hud->cashRewardButton->interactable);
  }
}

TEST_F(StreetOffers, TheCashButtonOpensNothingWhileTheGateIsClosedAndRestartsAfterAPress) {
  Launch([] { Prefs::SetFloat(prefkeys::kPrizeTimer, 2); });
  // Launch already ran 1.5 s after the opening, so one more second takes the stored 2 s countdown
  // past its end.
  game->StepSeconds(1);
  UI_HUD* hud = UI_HUD::instance.get();
  ASSERT_TRUE(hud->cashIcon->activeSelf());
  M::canInteract = false;
  M::bon->PressedMoneyButton();
  EXPECT_EQ(Cash(), 0);
  EXPECT_FALSE(PopupsOn());
  M::canInteract = true;
  M::bon->PressedMoneyButton();
  EXPECT_EQ(Cash(), 50);
  EXPECT_FALSE(hud->cashIcon->activeSelf());
  CashRewardButton* button = M::ad->cashRewardButton.get();
  // The press has already restarted the countdown. Exact equality after five seconds shows that no
  // frame took anything off it while the track was open.
  const float left = button->cooldownTimer;
  game->StepSeconds(5);
  EXPECT_EQ(button->cooldownTimer, left) << "the countdown waits while the track is open";
  menu->CancelAction();
  game->StepSeconds(1);
  EXPECT_LT(button->cooldownTimer, left);
  // The label drops the fraction instead of rounding: 58.7 seconds would read 58s.
  EXPECT_EQ(button->TimerString(), std::to_string(static_cast<int>(button->cooldownTimer)) + "s");
}
}  // namespace
