#include "story/dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/time.h"
#include "story_rig.h"

namespace {

Block OneLine(const std::string& text, int speaker = 1) {
  return {"test", {{speaker, text, ""}}};
}

// The ten-character line at 0.1 s a character: every letter waits the speed, the comma 0.3 s,
// the full stop ends the typing at once; nine blips, none for the full stop.
TEST(Dialog, TypesEachCharacterAfterThePauseOfTheOneBefore) {
  StoryRig rig(StoryRig::Blocks(4, OneLine("ab, cdefg.")));
  int blips = 0;
  ScopedConnection c = rig.dialog->onTalkBlip.Connect([&] { ++blips; });
  rig.dialog->textSpeed = 0.1f;
  rig.dialog->Open(4);
  const double start = Time::time();
  auto visibleAt = [&](double t) {
    rig.game.StepUntil([&] { return Time::time() - start >= t; }, 600);
    return rig.dialog->VisibleText();
  };
  EXPECT_EQ(visibleAt(0.05), "");
  EXPECT_EQ(visibleAt(0.15), "a");
  EXPECT_EQ(visibleAt(0.25), "ab");
  EXPECT_EQ(visibleAt(0.35), "ab,");
  EXPECT_EQ(visibleAt(0.55), "ab,") << "a comma holds the next character 0.3 s";
  EXPECT_EQ(visibleAt(0.65), "ab, ");
  ASSERT_TRUE(rig.TypeOut());
  EXPECT_EQ(rig.dialog->VisibleText(), "ab, cdefg.");
  EXPECT_NEAR(Time::time() - start, 1.2, 0.2) << "nine waits of 0.1 s and the comma's 0.3 s";
  EXPECT_EQ(blips, 9);
}

struct MarkCase {
  const char* name;
  const char* line;
  const char* shown;  // the whole line once typed
  float speedAfter;
  double minSeconds;  // typing takes at least this long at 0.01 s a character
};

class DialogMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(DialogMarks, AreRemovedWhenReachedAndActOnTheTyping) {
  const MarkCase& m = GetParam();
  StoryRig rig(StoryRig::Blocks(5, OneLine(m.line)));
  rig.dialog->textSpeed = 0.01f;
  rig.dialog->Open(5);
  const double start = Time::time();
  ASSERT_TRUE(rig.TypeOut());
  EXPECT_EQ(rig.dialog->VisibleText(), m.shown);
  EXPECT_FLOAT_EQ(rig.dialog->textSpeed, m.speedAfter);
  EXPECT_GE(Time::time() - start, m.minSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, DialogMarks,
    testing::Values(MarkCase{"Pause", "Hi~ there", "Hi there", 0.01f, 1.0},
                    MarkCase{"Speed", "1Slow", "Slow", 0.09f, 4 * 0.09},
                    // The second mark moves into the position already looked at: it stays text.
                    MarkCase{"TwoInARow", "x12y", "x2y", 0.09f, 0},
                    MarkCase{"Empty", "", "", 0.01f, 0}),
    [](const testing::TestParamInfo<MarkCase>& p) { return std::string(p.param.name); });

TEST(Dialog, ASpeedMarkHoldsForLaterLinesAndBlocks) {
  std::vector<Block> blocks = StoryRig::Blocks(3, {"b", {{1, "3a", ""}, {1, "bcdefghij", ""}}});
  StoryRig rig(blocks);
  rig.dialog->Open(3);
  ASSERT_TRUE(rig.TypeOut());
  rig.dialog->Pressed();
  const double start = Time::time();
  ASSERT_TRUE(rig.TypeOut());
  EXPECT_LT(Time::time() - start, 0.5) << "the next line types at 0.01 s a character";
  EXPECT_FLOAT_EQ(rig.dialog->textSpeed, 0.01f);
}

// A press while typing does nothing; a skip shows the whole line at the next step and the
// next press moves on; after the last line the director hears which block ended.
TEST(Dialog, PressesSkipAndHandTheBlockBack) {
  StoryRig rig(StoryRig::Blocks(8, {"hat", {{0, "2First line here.", ""}, {1, "2Second.", ""}}}));
  M::canInteract = false;
  rig.dialog->textSpeed = 0.05f;
  rig.dialog->Open(8);
  rig.game.Step(3);
  ASSERT_TRUE(rig.dialog->playingText);
  rig.dialog->Pressed();
  EXPECT_EQ(rig.dialog->currentLineIndex, 0) << "ignored while typing";
  rig.dialog->SkipText();
  rig.game.StepSeconds(0.1);  // the next step of the typing
  EXPECT_FALSE(rig.dialog->playingText);
  EXPECT_EQ(rig.dialog->VisibleText(), "First line here.");
  rig.dialog->Pressed();
  EXPECT_EQ(rig.dialog->currentLineIndex, 1);
  ASSERT_TRUE(rig.TypeOut());
  rig.dialog->Pressed();  // the last line: block 8 goes back to the director
  rig.game.StepSeconds(0.3);
  EXPECT_TRUE(M::canInteract) << "the hat dialog's follow-up opens the gate 0.2 s later";
  EXPECT_FALSE(rig.dialog->gameObject().activeSelf()) << "and closes the box";
}

TEST(Dialog, PortraitsAndIllustrationsFollowTheBlockAndLine) {
  Block second{"first intersection",
               {{1, "3One.", ""}, {0, "3Two.", ""}, {0, "3Three.", ""}, {1, "3Four.", ""}}};
  StoryRig rig(StoryRig::Blocks(2, second));
  Dialog& d = *rig.dialog;
  d.Open(2);
  EXPECT_TRUE(rig.portraits[0]->gameObject().activeSelf()) << "the second character is in block 2";
  EXPECT_EQ(rig.portraits[1]->color, Color(1, 1, 1, 1)) << "the speaker in full colour";
  EXPECT_EQ(rig.portraits[0]->color, Color(0.5f, 0.5f, 0.5f, 1)) << "the listener greyed";
  for (int line = 1; line <= 3; ++line) {
    ASSERT_TRUE(rig.TypeOut());
    d.Pressed();
    EXPECT_EQ(rig.videos[0]->activeSelf(), line == 2) << "line " << line;
  }
  EXPECT_FALSE(rig.videos[1]->activeSelf());

  d.Open(1);  // any other block hides the second character, though a line names it
  d.DisplayCharacter(0);
  EXPECT_FALSE(rig.portraits[0]->gameObject().activeSelf());
}

TEST(Dialog, AMissingBlockIsAnErrorAndTheStoryGoesOn) {
  StoryRig rig(StoryRig::Blocks(6, Block{"empty", {}}));
  M::canInteract = false;
  rig.dialog->Open(6);
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, "block 6 has no lines"), 1);
  EXPECT_FALSE(rig.dialog->playingText);
  rig.game.StepSeconds(3);
  EXPECT_TRUE(M::canInteract) << "the director went on as after the block's last line";

  rig.dialog->Open(42);  // past the authored blocks
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, "block 42 has no lines"), 1);
}

TEST(Dialog, ALineTooLongToTypeStopsAtTheFailsafe) {
  StoryRig rig(StoryRig::Blocks(7, OneLine(std::string(1200, 'x'))));
  rig.dialog->textSpeed = 0.001f;
  rig.dialog->Open(7);
  ASSERT_TRUE(rig.TypeOut(60));
  EXPECT_EQ(rig.game.log().Count(LogLevel::Info, "failsafe"), 1);
  EXPECT_EQ(rig.dialog->VisibleText().size(), 998u);
  rig.dialog->Pressed();
  EXPECT_EQ(rig.dialog->currentLineIndex, 1) << "the box takes a press as after a finished line";
}

}  // namespace
