// The first run of a new player, played through the real street with fingers on the levers and
// the buttons: the opening and its dialog, the tutorial's hints one after the other, the first
// crossing's dialog and its fifty, the upgrade menu, and a relaunch that shows none of it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/ui.h"
#include "story/cutscene_control.h"
#include "story/dialog.h"
#include "story/ftue.h"
#include "story/mini_ftue.h"
#include "street/bin.h"
#include "support/harness.h"
#include "support/levers.h"
#include "support/opening.h"
#include "truck/claw_joints.h"
#include "truck/truck.h"
#include "truck/upgrade_manager.h"
#include "ui/hud.h"
#include "ui/upgrade_menu_ui.h"
#include "ui/upgrade_ui.h"

namespace {

constexpr int kSeed = 3;

// The new player's hands and eyes.
class NewPlayer {
 public:
  explicit NewPlayer(TestGame& game) : game_(game), levers_(game) {}

  FTUEManager& ftue() const { return *FTUEManager::instance; }
  FTUESections Current() const {
    const FTUEManager* m = FTUEManager::instance.get();
    return m && m->currentSection ? m->currentSection->sectionType : FTUESections::None;
  }
  // The hint of `section` is on the screen.
  bool HintShown(FTUESections section) const {
    return Current() == section && ftue().currentSection->gameObject().activeInHierarchy();
  }
  bool AnyHintShown() const {
    for (FTUECHAPTER* c : game_.scene().FindObjectsOfType<FTUECHAPTER>(true))
      if (c->gameObject().activeInHierarchy()) return true;
    return false;
  }
  bool WaitForHint(FTUESections section, double seconds = 6) {
    return game_.StepUntil([&] { return HintShown(section); }, static_cast<int>(seconds * 60));
  }

  // Waits for the dialog box, reads it to its end with taps; the block read, or -1.
  int ReadDialog(double seconds = 10) {
    if (!game_.StepUntil([&] { return opening::ShownDialog(game_) != nullptr; },
                         static_cast<int>(seconds * 60)))
      return -1;
    const int block = opening::ShownDialog(game_)->currentBlockIndex;
    Finger finger(game_, 5);
    for (int taps = 0; taps < 60 && opening::ShownDialog(game_); ++taps) {
      finger.Tap({Screen::width() * 0.5f, Screen::height() * 0.6f});
      game_.StepSeconds(0.2);
    }
    return opening::ShownDialog(game_) ? -1 : block;
  }

  void Tap(GameObject& target) {
    const ScreenRect r = target.GetComponent<RectTransform>()->ScreenBounds();
    Finger(game_, 6).Tap({r.x + r.width / 2, r.y + r.height / 2});
    game_.StepSeconds(0.1);
  }

  // Lever gestures of 0.2 to 1 s at 1/60 s frames.
  void DriveFor(double seconds, float push = 300) {
    levers_.Press(LeverControl::kDrive, {0, push}, 20);
    game_.StepSeconds(seconds);
    levers_.Release();
  }
  void LowerArm() { levers_.Drag(LeverControl::kArm, {0, -500}, 1.2, 15); }
  void RaiseArmGently() { levers_.Drag(LeverControl::kArm, {0, 500}, 3, 60); }
  void CloseClaw() { levers_.Drag(LeverControl::kClaw, {-500, 0}, 1, 12); }
  void OpenClaw() { levers_.Drag(LeverControl::kClaw, {500, 0}, 1, 12); }

  // Where the lowered claw reaches along the street, from the truck; measured with the arm down.
  void MeasureReach() {
    lowered_ = Truck::instance->arm->ClawTransform->position().x -
               Truck::instance->transform().position().x;
  }
  float LoweredClawX() const { return Truck::instance->transform().position().x + lowered_; }

  // Drives up to the nearest bin ahead until it stands where the lowered claw comes down, in
  // short pushes.
  bool DriveToNextBin() {
    Bin* bin = nullptr;
    for (const Ref<Bin>& b : M::conG->bins)
      if (b && b->transform().position().x < LoweredClawX() + 0.3f &&
          (!bin || b->transform().position().x > bin->transform().position().x))
        bin = b.get();
    if (!bin) return false;
    for (int push = 0; push < 40; ++push) {
      const float gap = LoweredClawX() - bin->transform().position().x;
      if (gap < 0.3f) return gap > -0.5f;
      DriveFor(gap > 3 ? 0.6 : 0.2, gap > 3 ? 300.f : 100.f);
      game_.StepSeconds(0.8);
    }
    return false;
  }

  // Grabs the bin at the claw, tips it over the hopper, lets it go again.
  void TipBinAtTheClaw() {
    LowerArm();
    CloseClaw();

    RaiseArmGently();
    game_.StepSeconds(1.5);
    LowerArm();
    OpenClaw();
  }

  UpgradeMenuUI& Menu() { return *game_.scene().FindObjectOfType<UpgradeMenuUI>(true); }
  UpgradeUI* Row(UpgradeTypes type) {
    for (const Ref<UpgradeUI>& row : Menu().upgradeUiList)
      if (row && row->upgrade->upgradeType == type) return row.get();
    return nullptr;
  }
  void TapTab(const std::string& caption) {
    for (const Ref<UpgradeUISelector>& tab : Menu().upgradeSelectorUiList)
      if (tab->nameText->text == caption) return Tap(tab->gameObject());
    ADD_FAILURE() << "no tab " << caption;
  }
  GameObject* UpgradeButton() const {
    UI_HUD* hud = UI_HUD::instance.get();
    return hud ? hud->UpgradeButton.get() : nullptr;
  }

 private:
  TestGame& game_;
  LeverPlayer levers_;
  float lowered_ = 0;
};

// Plays the first run until `stopAt` is the hint on the screen (None: to the tutorial's end).
// Every step checks what the player sees.
void PlayTutorial(TestGame& game, FTUESections stopAt) {
  NewPlayer p(game);
  ASSERT_TRUE(M::conG && M::conG->tutorial) << "an empty store starts the tutorial";
  EXPECT_FALSE(M::canInteract) << "the opening owns the screen";
  ASSERT_EQ(p.ReadDialog(), CutsceneControl::kTutorialOpeningBlock);
  ASSERT_TRUE(game.StepUntil([] { return M::canInteract; }, 5 * 60))
      << "the levers are handed over";

  auto reached = [&](FTUESections s) {
    EXPECT_TRUE(p.WaitForHint(s)) << "the hint " << ToName(s) << " comes up";
    return s == stopAt;
  };
  if (reached(FTUESections::Drive)) return;
  p.DriveFor(0.5);
  EXPECT_TRUE(p.ftue().IsSectionCompleted(FTUESections::Drive));
  if (reached(FTUESections::Lower)) return;
  p.LowerArm();
  EXPECT_TRUE(p.ftue().IsSectionCompleted(FTUESections::Lower));
  p.MeasureReach();
  if (reached(FTUESections::Claw)) return;
  p.CloseClaw();
  p.OpenClaw();
  EXPECT_TRUE(p.ftue().IsSectionCompleted(FTUESections::Claw));
  if (reached(FTUESections::Collect)) return;
  p.RaiseArmGently();
  ASSERT_TRUE(p.DriveToNextBin()) << "the claw stands at a bin";
  p.TipBinAtTheClaw();
  ASSERT_TRUE(p.ftue().IsSectionCompleted(FTUESections::Collect)) << "rubbish reached the hopper";
  EXPECT_GT(CurrencyManager::instance->currency, 0);
  game.StepSeconds(1.6);
  EXPECT_TRUE(p.ftue().IsChapterCompleted(FTUEChapters::HowToPlay));
  EXPECT_FALSE(p.AnyHintShown()) << "the chapter's last hint has gone";

  // On to the crossing: the truck stops for Gus's dialog and the fifty.
  p.RaiseArmGently();
  const float cashBefore = CurrencyManager::instance->currency;
  for (int push = 0; push < 30 && M::canInteract; ++push) p.DriveFor(1);
  ASSERT_FALSE(M::canInteract) << "the first crossing's dialog stops the truck";
  ASSERT_EQ(p.ReadDialog(), CutsceneControl::kFirstIntersectionBlock);
  game.StepSeconds(1.2);
  EXPECT_EQ(CurrencyManager::instance->currency, cashBefore + 50);
  if (reached(FTUESections::UpgradeMenu)) return;
  ASSERT_TRUE(p.UpgradeButton() && p.UpgradeButton()->activeInHierarchy());
  p.Tap(*p.UpgradeButton());
  game.StepSeconds(0.5);
  EXPECT_TRUE(p.ftue().IsSectionCompleted(FTUESections::UpgradeMenu));
  ASSERT_TRUE(p.Menu().gameObject().activeSelf());
  // The workshop's hint banner, shown the first time the menu opens.
  MiniFTUE* hint = p.Menu().GetComponent<MiniFTUE>();
  ASSERT_TRUE(hint && hint->currentFTUE) << "the menu's hint shows on its first opening";
  p.Tap(hint->currentFTUE->transform().Find("OkButton")->gameObject());
  EXPECT_FALSE(hint->ftueHierarchy->activeSelf());
  if (reached(FTUESections::Advance)) return;
  p.TapTab("TRUCK");
  UpgradeUI* speed = p.Row(UpgradeTypes::Speed);
  ASSERT_TRUE(speed);
  p.Tap(*speed->buyButton);
  EXPECT_TRUE(p.ftue().IsSectionCompleted(FTUESections::Advance));
  if (reached(FTUESections::Upgrade)) return;
  // Steps until the level rises, as far as the cash goes.
  const int level = speed->upgrade->Level();
  for (int i = 0; i < 12 && speed->upgrade->Level() == level &&
                  CurrencyManager::instance->currency >=
                      UpgradeManager::instance->GetSubLevelCost(*speed->upgrade);
       ++i)
    p.Tap(*speed->buyButton);
  EXPECT_EQ(p.ftue().IsSectionCompleted(FTUESections::Upgrade), speed->upgrade->Level() > level);
  p.Tap(p.Menu().transform().Find("Card/CloseButton")->gameObject());
  game.StepSeconds(1);
  EXPECT_FALSE(M::conG->tutorial);
  EXPECT_TRUE(M::conG->tutorialComplete);
  EXPECT_TRUE(M::canInteract);
}

std::unique_ptr<TestGame> Launch(const std::string& dir) {
  auto game = std::make_unique<TestGame>(
      TestGame::Options{.seed = kSeed, .registerContent = RegisterContent, .dataDir = dir});
  EXPECT_TRUE(game->Load("Garbage"));
  game->Step(2);  // the controller's setup, then the opening
  return game;
}

TEST(TutorialE2E, NewPlayerFinishesHowToPlay) {
  const std::string dir = MakeScratchFolder("kerbside-tutorial");
  auto game = Launch(dir);
  PlayTutorial(*game, FTUESections::None);
  if (HasFatalFailure()) return;
  NewPlayer p(*game);
  const std::vector<FTUESections> order(p.ftue().completedSections);
  ASSERT_GE(order.size(), 6u);
  const std::vector<FTUESections> chain{
      FTUESections::Drive,       FTUESections::Lower,   FTUESections::Claw,   FTUESections::Collect,
      FTUESections::UpgradeMenu, FTUESections::Advance, FTUESections::Upgrade};
  EXPECT_TRUE(std::equal(order.begin(), order.end(), chain.begin())) << "every step in order";
  game->StepSeconds(2);
  EXPECT_FALSE(p.AnyHintShown()) << "the hints are gone";
  EXPECT_EQ(game->log().Count(LogLevel::Error, ""), 0);

  // The next day: the route's own short opening, no tutorial, no hints, no menu banner.
  game.reset();
  game = Launch(dir);
  NewPlayer again(*game);
  EXPECT_FALSE(M::conG->tutorial);
  EXPECT_EQ(again.ReadDialog(), CutsceneControl::kFirstRouteBlock);
  ASSERT_TRUE(game->StepUntil([] { return opening::ShownChestPopup() != nullptr; }, 5 * 60))
      << "the chest, never collected, is ready and the opening offers it";
  ASSERT_TRUE(PlayOpening(*game)) << "closing the chest popup opens the levers";
  game->StepSeconds(3);
  EXPECT_FALSE(again.AnyHintShown());
  ASSERT_TRUE(again.UpgradeButton()->activeInHierarchy()) << "the whole HUD is up";
  again.Tap(*again.UpgradeButton());
  game->StepSeconds(0.5);
  ASSERT_TRUE(again.Menu().gameObject().activeSelf());
  EXPECT_FALSE(again.Menu().GetComponent<MiniFTUE>()->currentFTUE) << "the banner was dismissed";
  EXPECT_EQ(game->log().Count(LogLevel::Error, ""), 0);
  game.reset();
  std::filesystem::remove_all(dir);
}

// Quitting while each hint is up, then launching again: the player can always go on. Before the
// first crossing nothing was earned, so the tutorial starts again; after it the cash saved at
// quitting makes an ordinary run with the whole HUD.
TEST(TutorialE2E, QuitDuringEverySectionResumesSanely) {
  struct Case {
    FTUESections quitAt;
    bool tutorialAgain;
  };
  const Case cases[] = {{FTUESections::Drive, true},        {FTUESections::Lower, true},
                        {FTUESections::Claw, true},         {FTUESections::Collect, true},
                        {FTUESections::UpgradeMenu, false}, {FTUESections::Advance, false},
                        {FTUESections::Upgrade, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToName(c.quitAt));
    const std::string dir = MakeScratchFolder("kerbside-tutorial-quit");
    auto game = Launch(dir);
    PlayTutorial(*game, c.quitAt);
    if (HasFatalFailure()) return;
    game.reset();  // quit

    game = Launch(dir);
    NewPlayer p(*game);
    EXPECT_EQ(M::conG->tutorial, c.tutorialAgain);
    EXPECT_EQ(p.ReadDialog(), c.tutorialAgain ? CutsceneControl::kTutorialOpeningBlock
                                              : CutsceneControl::kFirstRouteBlock);
    // PlayOpening also closes the chest popup an ordinary run's opening brings up.
    ASSERT_TRUE(PlayOpening(*game, 5)) << "the levers come back";
    if (c.tutorialAgain) {
      EXPECT_TRUE(p.WaitForHint(FTUESections::Drive)) << "the tutorial starts from its first hint";
    } else {
      game->StepSeconds(3);
      EXPECT_FALSE(p.AnyHintShown());
      EXPECT_TRUE(p.UpgradeButton()->activeInHierarchy());
    }
    // The levers work: the drive lever moves the truck.
    const float x = Truck::instance->transform().position().x;
    p.DriveFor(1);
    game->StepSeconds(0.5);
    EXPECT_LT(Truck::instance->transform().position().x, x - 0.5f) << "the truck drives";
    EXPECT_EQ(game->log().Count(LogLevel::Error, ""), 0);
    game.reset();
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
