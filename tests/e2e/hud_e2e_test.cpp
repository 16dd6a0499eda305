// The HUD over the real street, as a player sees it: rubbish tipped into the hopper raises money
// popups and the cash counter, a frenzy bin shows the frenzy bar and tipping rubbish fills it,
// the upgrade badge follows the balance, and the pause button pauses and the pause screen
// resumes, through taps on the screen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/content.h"
#include "content/prefabs/bins.h"
#include "content/prefabs/truck.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "street/bin.h"
#include "street/frenzy_manager.h"
#include "street_e2e.h"
#include "support/harness.h"
#include "support/opening.h"
#include "support/levers.h"
#include "truck/claw_joints.h"
#include "truck/truck.h"
#include "truck/truck_run.h"
#include "ui/buttons.h"
#include "ui/currency_ui.h"
#include "ui/hud.h"
#include "ui/popups.h"
#include "ui/ui_bar.h"

namespace {
// Notes every money popup that appears, with its text and colour as first shown.
class PopupWatcher : public Component {
 public:
  void LateUpdate() override {
    for (UIPopup* p : scene().FindObjectsOfType<UIPopup>()) {
      if (!p->textDisplay || !seen.insert(p->gameObject().serial()).second) continue;
      texts.push_back(p->textDisplay->text);
      if (p->textDisplay->color == UIPopup::kFrenzyColor) ++yellow;
    }
  }
  std::set<uint64_t> seen;
  std::vector<std::string> texts;
  int yellow = 0;
};

// The claw lowered at the kerb, a liftable bin placed in it, the bin lifted over the hopper and
// tipped, then let go of, as the claw-and-hopper test plays it.
void TipABin(TestGame& game, LeverPlayer& levers) {
  levers.Drag(LeverControl::kArm, {0, -500}, 1.5);
  Bin* bin = street_e2e::PlaceLiftableBin(game, Truck::instance->arm->ClawTransform->position(), 2);
  const Ref<GameObject> placed = &bin->gameObject();
  game.StepSeconds(1.5);
  levers.Drag(LeverControl::kClaw, {-500, 0}, 1.0);
  levers.Drag(LeverControl::kArm, {0, 500}, 3.0, 180);
  levers.Drag(LeverControl::kArm, {0, -500}, 1.5);
  levers.Drag(LeverControl::kClaw, {500, 0}, 0);
  levers.Drag(LeverControl::kArm, {0, 500}, 1.0);
  if (placed) game.scene().Destroy(placed.get());
}

Vector2 CentreOf(GameObject& g) {
  const ScreenRect r = g.GetComponent<RectTransform>()->ScreenBounds();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST(HudE2E, PlayerSeesCashFrenzyAndPopups) {
  TestGame game({.seed = 5, .registerContent = RegisterContent});
  game.engine().input().SetScreenSize(540, 960);
  ASSERT_TRUE(game.Load("Garbage"));
  PlayOpening(game);
  auto* watcher = game.scene().CreateObject("PopupWatcher")->AddComponent<PopupWatcher>();
  game.StepSeconds(1.2);
  ASSERT_TRUE(M::canInteract && UI_HUD::instance && CurrencyManager::instance &&
              CurrencyManager::instance->frenzyManager && truck_run::Levers());
  UI_HUD& hud = *UI_HUD::instance;
  CurrencyManager& cash = *CurrencyManager::instance;
  FrenzyManager& frenzy = *cash.frenzyManager;
  GameObject* counter = game.scene().Find("HUDCanvas/HUD/CashPlate/CashAmount/CashText");
  ASSERT_NE(counter, nullptr);
  LeverPlayer levers(game);

  // Collected pieces: a popup per piece, "$" and its pay, and the counter shows the balance.
  TipABin(game, levers);
  ASSERT_GT(cash.currency, 0) << "the tipped rubbish paid";
  ASSERT_FALSE(watcher->texts.empty()) << "each collected piece shows a money popup";
  for (const std::string& t : watcher->texts) EXPECT_EQ(t.rfind("$", 0), 0u) << t;
  EXPECT_EQ(watcher->yellow, 0) << "no frenzy yet";
  EXPECT_EQ(counter->GetComponent<Text>()->text, CurrencyUI::Format(cash.currency));

  // A frenzy bin dropped into the hopper asks its question, and taking the offer starts the
  // frenzy: the bar shows, and tipped rubbish
  // fills it; the popups of frenzy pay are yellow.
  ASSERT_FALSE(hud.frenzyBar->gameObject().activeInHierarchy());
  GameObject* tv = game.scene().Instantiate(
      Prefabs::Get(kBinPrefabs[Bin::kSpecialBinType]),
      Truck::instance->transform().TransformPoint({kTruckArmX, 2.6f, 0}), Math::Identity());
  tv->GetComponent<Bin>()->Setup(Bin::kSpecialBinType, false);
  game.StepSeconds(1.0);
  ASSERT_TRUE(street_e2e::AcceptOffer(game)) << "the TV asks its question";
  ASSERT_TRUE(frenzy.frenzyMode);
  EXPECT_TRUE(hud.frenzyBar->gameObject().activeInHierarchy());
  const size_t before = watcher->texts.size();
  TipABin(game, levers);
  ASSERT_GT(frenzy.frenzyBonus.Current(), 0);
  EXPECT_NEAR(hud.frenzyBar->fill->fillAmount(), frenzy.frenzyBonus.Percentage(), 1e-4f);
  EXPECT_GT(hud.frenzyBar->fill->fillAmount(), 0);
  EXPECT_GT(watcher->texts.size(), before);
  EXPECT_GT(watcher->yellow, 0);

  // The upgrade badge follows the balance both ways.
  cash.AddCurrency(1e6f);
  EXPECT_TRUE(hud.upgradeReadyIndicator->IsShowing());
  EXPECT_TRUE(hud.mapReadyIndicator->IsShowing());
  cash.LoseCurrency(cash.currency);
  EXPECT_FALSE(hud.upgradeReadyIndicator->IsShowing());
  EXPECT_FALSE(hud.mapReadyIndicator->IsShowing());

  // A tap on the pause button pauses once its press has played; a tap on the pause screen
  // (where the pause button was) resumes.
  GameObject* pauseButton = game.scene().Find("HUDCanvas/HUD/PauseButton");
  ASSERT_NE(pauseButton, nullptr);
  const Vector2 at = CentreOf(*pauseButton);
  EXPECT_GT(at.x, 0);
  EXPECT_GT(at.y, 0);
  Finger finger(game);
  finger.Tap(at);
  game.StepSeconds(0.4);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_FALSE(M::canInteract);
  ASSERT_TRUE(M::conG->pauseScreen->activeInHierarchy());
  const Vector3 truckAt = Truck::instance->transform().position();
  game.StepSeconds(0.5);
  EXPECT_EQ(Truck::instance->transform().position(), truckAt) << "the street stands still";
  finger.Tap(at);
  game.StepSeconds(0.4);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(M::canInteract);
  EXPECT_FALSE(M::conG->pauseScreen->activeInHierarchy());
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
}
}  // namespace
