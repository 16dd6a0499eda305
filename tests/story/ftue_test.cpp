/*
 * Drives a tutorial manager through its chapters and a smaller hint component through its list,
 * checking what is shown, what is current and what is recorded as done. FtueRig builds the scene
 * and hands the tests the manager and both chapters. A test starts a chapter, reports sections
 * complete and then steps game time, because a report is recorded at once but the next section
 * takes over only when the completion has played, about 1.5 s later. The hint test builds its own
 * small scene and also reads the saved preference that marks a hint as seen.
 */
#include "story/ftue.h"

#include <gtest/gtest.h>

#include "core/registry.h"
#include "engine/animation.h"
#include "engine/prefs.h"
#include "story/mini_ftue.h"
#include "support/harness.h"

namespace {

// The tutorial's two chains on a panel: HowToPlay Drive -> Lower -> Claw -> Collect and
// Upgrading UpgradeMenu -> Advance -> Upgrade, each section an object with its animator.
struct FtueRig {
  TestGame game;
  FTUEManager* manager = nullptr;
  FTUECHAPTER* howToPlay = nullptr;
  FTUECHAPTER* upgrading = nullptr;

  // The chapters are wired into the panel inside the Build callback, so the links are complete
  // before the first frame is stepped. The pointers kept here are plain observers of objects the
  // scene holds, so they are usable only while the rig lives.
  FtueRig() {
    game.Build([&](Scene& s) {
      manager = s.CreateObject("FTUEManager")->AddComponent<FTUEManager>();
      GameObject* panel = s.CreateObject("FTUE");
      auto* ftue = panel->AddComponent<PNL_FTUE>();
      howToPlay = Chapter(
          s, *panel, FTUEChapters::HowToPlay,
          {FTUESections::Drive, FTUESections::Lower, FTUESections::Claw, FTUESections::Collect});
      upgrading =
          Chapter(s, *panel, FTUEChapters::Upgrading,
                  {FTUESections::UpgradeMenu, FTUESections::Advance, FTUESections::Upgrade});
      ftue->chapters = {howToPlay, upgrading};
    });
    game.Step();
  }

  // Links the sections in list order and leaves the chapter and its sections switched off, so a
  // section can be visible only after the manager has switched on both. The chain must not be
  // empty, since its front becomes the start section.
  static FTUECHAPTER* Chapter(Scene& s, GameObject& panel, FTUEChapters type,
                              std::vector<FTUESections> chain) {
    GameObject* g = s.CreateObject(std::string(ToName(type)), &panel.transform());
    auto* chapter = g->AddComponent<FTUECHAPTER>();
    chapter->chapterType = type;
    chapter->startSection = chain.front();
    for (size_t i = 0; i < chain.size(); ++i) {
      GameObject* o = s.CreateObject(std::string(ToName(chain[i])), &g->transform());
      o->AddComponent<Animator>()->AddState("Section_Complete", nullptr);
      auto* section = o->AddComponent<FTUESECTION>();
      section->sectionType = chain[i];
      // The last section points to None, which ends the chain. With three sections, i = 0 and 1
      // take the entries after them, while i = 2 fails 3 < 3 and gets None.
      section->nextSection = i + 1 < chain.size() ? chain[i + 1] : FTUESections::None;
      chapter->sections.push_back(section);
      o->SetActive(false);
    }
    g->SetActive(false);
    return chapter;
  }

  // Needs the section's chapter to be active as well as the section itself. The lookup result is
  // dereferenced unchecked, so ask only for sections the panel has.
  bool Shown(FTUESections s) const {
    return manager->GetSection(s)->gameObject().activeInHierarchy();
  }
  FTUESections Current() const {
    return manager->currentSection ? manager->currentSection->sectionType : FTUESections::None;
  }
};

TEST(FTUE, ARepeatedReportCompletesItsSectionOnceAndTheNextFollowsLater) {
  FtueRig rig;
  rig.manager->StartFTUEChapter(FTUEChapters::HowToPlay);
  ASSERT_TRUE(rig.Shown(FTUESections::Drive));
  for (int frame = 0; frame < 10; ++frame) {  // the drive lever held fully for several frames
    rig.manager->CompleteFTUESection(FTUESections::Drive);
    rig.game.Step();
  }
  // Comparing the whole list shows that ten reports left one entry, not merely that Drive is in
  // it.
  EXPECT_EQ(rig.manager->completedSections, std::vector<FTUESections>{FTUESections::Drive});
  EXPECT_FALSE(rig.Shown(FTUESections::Lower));
  // The ten frames took about 0.17 s, so this reaches roughly 1.27 s after the first report, still
  // short of 1.5 s. The 0.4 s step below reaches 1.67 s. Had each repeated report restarted the
  // wait, Drive would still be showing then.
  rig.game.StepSeconds(1.1);
  EXPECT_TRUE(rig.Shown(FTUESections::Drive)) << "its completion plays for sectionCompleteTime";
  rig.game.StepSeconds(0.4);
  EXPECT_FALSE(rig.Shown(FTUESections::Drive));
  EXPECT_TRUE(rig.Shown(FTUESections::Lower));
  EXPECT_EQ(rig.Current(), FTUESections::Lower);
}

TEST(FTUE, AReportOutOfOrderIsIgnoredAndLeavesItsSectionToDo) {
  FtueRig rig;
  rig.manager->StartFTUEChapter(FTUEChapters::HowToPlay);
  // Two kinds of wrong report: Claw is in the running chapter but two steps ahead, and UpgradeMenu
  // belongs to a chapter that was not started. Waiting 2 s outlasts a completion, so a wrongly
  // accepted report would have moved the current section by then.
  rig.manager->CompleteFTUESection(FTUESections::Claw);
  rig.manager->CompleteFTUESection(FTUESections::UpgradeMenu);
  rig.game.StepSeconds(2);
  EXPECT_TRUE(rig.manager->completedSections.empty());
  EXPECT_EQ(rig.Current(), FTUESections::Drive);
}

TEST(FTUE, AChainRunsToItsEndAndTheChapterNeverRestarts) {
  FtueRig rig;
  rig.manager->StartFTUEChapter(FTUEChapters::Upgrading);
  for (FTUESections s : {FTUESections::UpgradeMenu, FTUESections::Advance, FTUESections::Upgrade}) {
    ASSERT_EQ(rig.Current(), s);
    rig.manager->CompleteFTUESection(s);
    // Slightly longer than the 1.5 s completion, so the next section is current when the loop
    // asserts it. After the last one there is no successor and the chapter closes.
    rig.game.StepSeconds(1.6);
  }
  EXPECT_TRUE(rig.manager->IsChapterCompleted(FTUEChapters::Upgrading));
  EXPECT_FALSE(rig.upgrading->gameObject().activeSelf());
  rig.manager->StartFTUEChapter(FTUEChapters::Upgrading);
  EXPECT_FALSE(rig.upgrading->gameObject().activeSelf());
  EXPECT_EQ(rig.Current(), FTUESections::None);
}

// Tutorial point 1 while Lower is current: everything hides at once; the running completion
// still starts Claw 1.5 s later, inside the hidden chapter. A chapter started meanwhile keeps
// its own section.
TEST(FTUE, AutoCompleteEndsTheChapterAndALaterChapterKeepsItsSection) {
  FtueRig rig;
  rig.manager->StartFTUEChapter(FTUEChapters::HowToPlay);
  rig.manager->CompleteFTUESection(FTUESections::Drive);
  rig.game.StepSeconds(1.6);
  ASSERT_EQ(rig.Current(), FTUESections::Lower);
  rig.manager->AutoCompleteSections();
  EXPECT_FALSE(rig.howToPlay->gameObject().activeSelf());
  // Reads each section's own flag, because with the chapter off activeInHierarchy would be false
  // for all of them and prove nothing.
  for (const Ref<FTUESECTION>& s : rig.howToPlay->sections)
    EXPECT_FALSE(s->gameObject().activeSelf()) << ToName(s->sectionType);
  EXPECT_TRUE(rig.manager->IsChapterCompleted(FTUEChapters::HowToPlay));
  EXPECT_TRUE(rig.manager->IsSectionCompleted(FTUESections::Lower));
  rig.game.StepSeconds(1.6);
  EXPECT_EQ(rig.Current(), FTUESections::Claw);
  EXPECT_TRUE(rig.manager->GetSection(FTUESections::Claw)->gameObject().activeSelf());

  // Again, with the next chapter started before the completion ends.
  rig.manager->CompleteFTUESection(FTUESections::Claw);
  // Claw's completion is still running here and ends within the 1.6 s below. If it then moved the
  // chain on regardless, the current section would no longer be UpgradeMenu.
  rig.manager->StartFTUEChapter(FTUEChapters::Upgrading);
  rig.game.StepSeconds(1.6);
  EXPECT_EQ(rig.Current(), FTUESections::UpgradeMenu) << "the menu step is not skipped";
  EXPECT_TRUE(rig.Shown(FTUESections::UpgradeMenu));
}

TEST(FTUE, ALookupThePanelLacksIsAnAuthoringError) {
  FtueRig rig;
  // Removes Upgrade from the chapter's list while Advance still names it as its next section, so
  // the chain leads to a section the lookup cannot find.
  rig.upgrading->sections.pop_back();
  rig.manager->StartFTUEChapter(FTUEChapters::Upgrading);
  rig.manager->CompleteFTUESection(FTUESections::UpgradeMenu);
  rig.game.StepSeconds(1.6);
  rig.manager->CompleteFTUESection(FTUESections::Advance);
  rig.game.StepSeconds(1.6);
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error,
                                 "Attempting to get ftue section :(Upgrade), that does not exist"),
            1);
  EXPECT_TRUE(rig.manager->IsChapterCompleted(FTUEChapters::Upgrading)) << "the chain ends there";
  EXPECT_EQ(rig.manager->GetChapter(FTUEChapters::None), nullptr);
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, "ftue chapter :(None)"), 1);
}

TEST(FTUE, OutsideTheTutorialStartChapterDoesNothing) {
  FtueRig rig;
  M::controller = nullptr;  // no street controller: no tutorial run
  rig.manager->StartChapter(FTUEChapters::HowToPlay);
  EXPECT_FALSE(rig.howToPlay->gameObject().activeSelf());
  EXPECT_EQ(rig.manager->currentChapter.get(), nullptr);
}

TEST(MiniFTUE, EachHintShowsUntilDismissedAndNeverAgain) {
  TestGame game;
  MiniFTUE* mini = nullptr;
  GameObject* screen = nullptr;
  GameObject* hints = nullptr;
  std::vector<GameObject*> hint;
  game.Build([&](Scene& s) {
    screen = s.CreateObject("Menu");
    hints = s.CreateObject("Hints", &screen->transform());
    for (const char* name : {"First", "Second"})
      hint.push_back(s.CreateObject(name, &hints->transform()));
    mini = screen->AddComponent<MiniFTUE>();
    mini->ftueHierarchy = hints;
    mini->ftues = {hint[0], hint[1]};
  });
  game.Step();
  EXPECT_TRUE(hint[0]->activeSelf());
  EXPECT_FALSE(hint[1]->activeSelf()) << "one hint at a time, in list order";
  mini->MiniFTUEComplete();
  // The key ends in the hint's path through the hierarchy, so renaming or moving a hint object
  // gives it a new key and it counts as unseen.
  EXPECT_EQ(Prefs::GetInt("MiniFTUE_Shown_Menu/Hints/First", 0), 1);
  EXPECT_FALSE(hints->activeSelf());
  mini->MiniFTUEComplete();  // nothing is shown now
  EXPECT_EQ(game.log().Count(LogLevel::Error, "currentFTUEScreen is null"), 1);

  // Switching the screen off and on stands for reopening the menu. The first opening skips the
  // recorded first hint and shows the second, which is then dismissed; the second opening finds
  // both recorded and shows neither.
  for (int open = 0; open < 2; ++open) {
    screen->SetActive(false);
    screen->SetActive(true);
    EXPECT_FALSE(hint[0]->activeSelf());
    EXPECT_EQ(hint[1]->activeSelf(), open == 0);
    EXPECT_EQ(hints->activeSelf(), open == 0) << "no hint left: the holder stays hidden";
    if (open == 0) mini->MiniFTUEComplete();
  }
}

}  // namespace
