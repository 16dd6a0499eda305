#include "story/dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text.h"
#include "engine/time.h"
#include "localisation/loc_fixture.h"
#include "story_rig.h"

namespace {

Block OneLine(const std::string& text, int speaker = 1) {
  return {"test", {{speaker, text}}};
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
  std::vector<Block> blocks = StoryRig::Blocks(3, {"b", {{1, "3a"}, {1, "bcdefghij"}}});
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
  StoryRig rig(StoryRig::Blocks(8, {"hat", {{0, "2First line here."}, {1, "2Second."}}}));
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

// A skip before a pause and a speed mark: the whole line shows at once without them, and the
// speed mark still holds for the lines after it.
TEST(Dialog, ASkippedLineShowsNoMarksAndKeepsTheirSpeed) {
  StoryRig rig(StoryRig::Blocks(4, OneLine("2Hello there.~ Slow3 now.")));
  rig.dialog->textSpeed = 0.05f;
  rig.dialog->Open(4);
  rig.game.StepSeconds(0.2);
  ASSERT_TRUE(rig.dialog->playingText);
  rig.dialog->SkipText();
  ASSERT_TRUE(rig.TypeOut(0.2));
  EXPECT_EQ(rig.dialog->VisibleText(), "Hello there. Slow now.");
  EXPECT_EQ(rig.label->text, "Hello there. Slow now.");
  EXPECT_FLOAT_EQ(rig.dialog->textSpeed, 0.01f);
}

TEST(Dialog, PortraitsAndIllustrationsFollowTheBlockAndLine) {
  Block second{"first intersection", {{1, "3One."}, {0, "3Two."}, {0, "3Three."}, {1, "3Four."}}};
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

// [SECTION] Typing every script

// Every frame of a typed line: the label's text is whole UTF-8, the shown part is the start of
// the finished line and never ends inside a written character (a Thai vowel or tone mark, an
// Arabic haraka, a combining accent stays with its letter; a Thai vowel written before its
// consonant waits for it).
struct ScriptCase {
  const char* name;
  const char* line;
  const char* shown;  // the whole line once typed
};

class DialogScripts : public testing::TestWithParam<ScriptCase> {};

bool IsWholeUtf8(const std::string& text) {
  return Utf8Of(CodePointsOf(text)) == text &&
         CodePointsOf(text).find(U'\uFFFD') == std::u32string::npos;
}

TEST_P(DialogScripts, TypingNeverCutsACharacter) {
  const ScriptCase& c = GetParam();
  StoryRig rig(StoryRig::Blocks(3, OneLine(c.line)));
  rig.dialog->textSpeed = 0.01f;
  rig.dialog->Open(3);
  const std::u32string whole = CodePointsOf(c.shown);
  size_t frames = 0, grew = 0, last = 0;
  while (rig.dialog->playingText && frames++ < 2000) {
    const std::string visible = rig.dialog->VisibleText();
    ASSERT_TRUE(IsWholeUtf8(visible)) << "frame " << frames;
    ASSERT_TRUE(IsWholeUtf8(rig.label->text)) << "frame " << frames;
    const std::u32string typed = CodePointsOf(visible);
    ASSERT_EQ(whole.substr(0, typed.size()), typed) << "frame " << frames << ": " << visible;
    EXPECT_FALSE(SplitsCharacter(whole, typed.size()))
        << "frame " << frames << " ends inside a character: " << visible;
    if (typed.size() > last) ++grew;
    last = typed.size();
    rig.game.Step();
  }
  EXPECT_FALSE(rig.dialog->playingText);
  EXPECT_EQ(rig.dialog->VisibleText(), c.shown);
  EXPECT_EQ(rig.label->text, c.shown);
  EXPECT_GT(grew, whole.size() / 3) << "the line typed a few characters at a time";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DialogScripts,
    testing::Values(
        ScriptCase{"Thai", "2เอาไปห้าสิบก่อน~ แตะ อัปเกรด แล้วใช้ซะ!",
                   "เอาไปห้าสิบก่อน แตะ อัปเกรด แล้วใช้ซะ!"},
        ScriptCase{"Arabic", "2إليك خمسين لتبدأ.~ دلّل نفسك!", "إليك خمسين لتبدأ. دلّل نفسك!"},
        ScriptCase{"Japanese", "2まずは五十ドル。~「強化」をタップ！",
                   "まずは五十ドル。「強化」をタップ！"},
        ScriptCase{"Korean", "2어이, 신입!~ 모자가 필요하지.", "어이, 신입! 모자가 필요하지."},
        // A decomposed accent and a character of four bytes.
        ScriptCase{"Marks", "2Cafe\u0301 \U0001F3A9!", "Cafe\u0301 \U0001F3A9!"}),
    [](const testing::TestParamInfo<ScriptCase>& p) { return std::string(p.param.name); });

// [SECTION] Lines from the string table

using loc_test::Header;
using loc_test::Row;
using Tamsor::LocIDs;
using Tamsor::LocLanguages;
using Tamsor::LocManager;

// The rig with a LocManager over a small table: row 2 (Confirm_Yes) a line with marks, row 3
// (Confirm_No) English only.
struct TableRig : StoryRig {
  LocManager* loc = nullptr;
  explicit TableRig(std::vector<Block> blocks) : StoryRig(std::move(blocks)) {
    loc = game.scene().CreateObject("LocManager")->AddComponent<LocManager>();
    game.Step();
    std::string englishOnly = "Confirm_No\tTwo~ words.";
    for (int i = 1; i < 13; ++i) englishOnly += "\t";
    loc->allText = LocManager::ParseLanguageStrings(Header() + Row("Confirm_Yes", "2Hi~ there.") +
                                                    englishOnly + "\n");
  }
};

Block RowLines() {
  return {"rows",
          {{1, "", LocIDs::Confirm_Yes}, {0, "", LocIDs::Confirm_No}, {1, "", LocIDs::Dialog_8_3}}};
}

// A line is its row in the current language; a change of language types the line on screen
// again in the new one, Arabic right to left; a language without the row's text reads English.
TEST(DialogRows, ALineReadsItsRowAndFollowsTheLanguage) {
  TableRig rig(StoryRig::Blocks(2, RowLines()));
  Dialog& d = *rig.dialog;
  d.Open(2);
  ASSERT_TRUE(rig.TypeOut());
  EXPECT_EQ(d.VisibleText(), "Hi there.") << "the marks were read, not shown";

  rig.loc->SetLanguage(LocLanguages::German);
  EXPECT_TRUE(d.playingText) << "the line starts over";
  ASSERT_TRUE(rig.TypeOut());
  EXPECT_EQ(d.VisibleText(), "Hi there.@German");
  EXPECT_EQ(d.currentLineIndex, 0);

  rig.loc->SetLanguage(LocLanguages::Arabic);
  ASSERT_TRUE(rig.TypeOut());
  EXPECT_EQ(d.VisibleText(), "Hi there.@Arabic");
  EXPECT_EQ(rig.label->style.direction, TextDirection::RightToLeft);

  d.Pressed();
  ASSERT_TRUE(rig.TypeOut());
  EXPECT_EQ(d.VisibleText(), "Two words.") << "English where the language has no text";
  rig.loc->SetLanguage(LocLanguages::English);
  ASSERT_TRUE(rig.TypeOut());
  EXPECT_EQ(rig.label->style.direction, TextDirection::LeftToRight);
  EXPECT_EQ(d.VisibleText(), "Two words.");

  // Hidden, the box follows no language; shown again it retypes no old line.
  d.Close();
  rig.loc->SetLanguage(LocLanguages::French);
  d.gameObject().SetActive(true);
  EXPECT_FALSE(d.playingText);
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, ""), 0);
}

// A row the table lacks types "MISSING!" with an error naming the block, the line and the row,
// and the block reads on; so does a row when there is no table at all.
TEST(DialogRows, ARowTheTableLacksShowsMissingNeverAnEmptyBox) {
  TableRig rig(StoryRig::Blocks(2, RowLines()));
  Dialog& d = *rig.dialog;
  d.Open(2);
  for (int line = 0; line < 2; ++line) {
    ASSERT_TRUE(rig.TypeOut());
    d.Pressed();
  }
  ASSERT_TRUE(rig.TypeOut());
  EXPECT_EQ(d.VisibleText(), "MISSING!");
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error,
                                 "Dialog: block 2 line 2 reads row " +
                                     std::to_string(static_cast<int>(LocIDs::Dialog_8_3))),
            1);

  rig.loc->allText.clear();  // the table failed to load
  d.Open(2);
  ASSERT_TRUE(rig.TypeOut());
  EXPECT_EQ(d.VisibleText(), "MISSING!");
}

}  // namespace
