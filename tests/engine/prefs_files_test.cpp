// Preferences round trips and corruption; atomic file writes surviving a crash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "support/harness.h"

namespace fs = std::filesystem;

// The inner block matters: the first game has to be destroyed, and so have saved, before the
// second opens the same folder. No call to Save is made, so everything read below went through the
// shutdown path.
TEST(Prefs, TypedValuesSurviveARestart) {
  const std::string dir = MakeScratchFolder();
  {
    TestGame game({.dataDir = dir});
    Prefs::SetInt("level", 3);
    Prefs::SetFloat("volume", 3.0f);  // a float that looks whole must stay a float
    Prefs::SetString("language", "العربية");
    Prefs::SetInt("gone", 1);
    Prefs::DeleteKey("gone");
  }  // shutdown saves
  TestGame game({.dataDir = dir});
  EXPECT_EQ(Prefs::GetInt("level"), 3);
  EXPECT_EQ(Prefs::GetFloat("volume", -1), 3.0f);
  EXPECT_EQ(Prefs::GetInt("volume", -1), -1) << "a float read as an int gives the default";
  EXPECT_EQ(Prefs::GetString("language"), "العربية");
  EXPECT_FALSE(Prefs::HasKey("gone"));
  EXPECT_EQ(Prefs::GetInt("missing", 42), 42);
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("level"));
  fs::remove_all(dir);
}

// The game is still running when the file is read, and Save is never called, so only the 61 frames
// themselves can have written it.
TEST(Prefs, UnsavedChangesReachDiskWithinASecondOfFrames) {
  TestGame game;
  Prefs::SetInt("coins", 5);
  game.Step(61);
  const auto text = Files::ReadText(game.dataDir() + "/prefs.json");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\"coins\""), std::string::npos);
}

TEST(Prefs, CorruptFileIsKeptAsideAndDefaultsUsed) {
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  std::string manyEntries = "{\"version\": 1, \"values\": {";
  // The loop includes 10'000 itself, so it writes 10,001 entries, k0 to k10000. The comma goes
  // before each entry but the first, which keeps the text well-formed, leaving the count as the
  // only thing to object to.
  for (int i = 0; i <= 10'000; ++i) manyEntries += Str(i ? "," : "", "\"k", i, "\": {\"int\": 1}");
  manyEntries += "}}";
  // The value alone is kMaxFileBytes long, so the record around it pushes the file over the limit.
  const std::string oversized = "{\"version\": 1, \"values\": {\"a\": {\"text\": \"" +
                                std::string(PreferencesStore::kMaxFileBytes, 'x') + "\"}}}";
  const std::string cases[] = {
      "{\"version\": 1, \"values\": {\"a\": {\"int\": 3}",  // cut short
      "[1, 2, 3]",                                          // not a record
      "{\"version\": 1}",                                   // a record without values
      "",                                                   // empty
      deep,                                                 // nested beyond the bounds
      manyEntries,                                          // more entries than the bounds
      oversized,                                            // larger than the bounds
      "{\"version\": 1, \"values\": {\"a\": {\"int\": 3}, \"a\": {\"int\": 4}}}",  // repeated key
  };
  for (const std::string& text : cases) {
    // The trace is cut to 60 characters because some of these texts are huge.
    SCOPED_TRACE(text.substr(0, 60));
    const std::string dir = MakeScratchFolder();
    ASSERT_TRUE(Files::WriteText(dir + "/prefs.json", text));
    {
      TestGame game({.dataDir = dir});
      // The first and last cases do hold an int for "a". Getting 7 shows that nothing is salvaged
      // from a corrupt file, neither the 3 before the cut nor either value of the repeated key.
      EXPECT_EQ(Prefs::GetInt("a", 7), 7);
      EXPECT_EQ(game.log().Count(LogLevel::Warning, "is corrupt"), 1);
      const auto aside = Files::ReadText(dir + "/prefs.json.corrupt");
      ASSERT_TRUE(aside);
      // Comparing inside EXPECT_TRUE keeps a failure from printing both texts, which EXPECT_EQ
      // would do.
      EXPECT_TRUE(*aside == text) << "the corrupt file is kept as it was";
      Prefs::SetInt("a", 1);
      EXPECT_TRUE(Prefs::Save());
    }
    TestGame again({.dataDir = dir});
    EXPECT_EQ(Prefs::GetInt("a"), 1) << "the store works again after the corruption";
    fs::remove_all(dir);
  }
}

// Unlike the corrupt files above, this one is sound as a whole, so the damage stays with the
// single entry: the bad ones are dropped with a warning each and the file is not set aside.
TEST(Prefs, OneMalformedEntryIsSkippedAndTheOthersKept) {
  const std::string dir = MakeScratchFolder();
  // Each bad entry fails in its own way: "word" holds text as an int, 1e300 is beyond a float's
  // largest value of about 3.4e38, 99999999999 is beyond a 32-bit int's 2147483647, "flag" names
  // another kind, "list" is not a record, and "two" gives two kinds at once.
  ASSERT_TRUE(Files::WriteText(dir + "/prefs.json", R"({"version": 1, "values": {
      "coins": {"int": 3}, "word": {"int": "x"}, "huge": {"float": 1e300},
      "wide": {"int": 99999999999}, "volume": {"float": 0.5}, "whole": {"int": 4.0},
      "name": {"text": "Kim"}, "flag": {"bool": true}, "list": [1], "two": {"int": 1, "text": "a"}}})"));
  {
    TestGame game({.dataDir = dir});
    EXPECT_EQ(Prefs::GetInt("coins"), 3);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(Prefs::GetInt("whole"), 4) << "a whole number written as 4.0";
    EXPECT_EQ(Prefs::GetString("name"), "Kim");
    for (const char* bad : {"word", "huge", "wide", "flag", "list", "two"}) {
      EXPECT_FALSE(Prefs::HasKey(bad)) << bad;
      EXPECT_EQ(game.log().Count(LogLevel::Warning, Str("the stored value of '", bad, "'")), 1)
          << bad;
    }
    EXPECT_EQ(game.log().Count(LogLevel::Warning, "is corrupt"), 0);
    EXPECT_FALSE(Files::Exists(dir + "/prefs.json.corrupt"));

    // A value that would not read back is never stored.
    Prefs::SetFloat("volume", std::numeric_limits<float>::infinity());
    Prefs::SetFloat("gain", std::nanf(""));
    // A refused value leaves the key as it was: "volume" keeps the 0.5 from the file, and "gain",
    // which never had a value, stays absent.
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.5f);
    EXPECT_FALSE(Prefs::HasKey("gain"));
    EXPECT_EQ(game.log().Count(LogLevel::Warning, "is not a number the store can keep"), 2);
    Prefs::SetInt("coins", 4);
  }
  TestGame again({.dataDir = dir});
  EXPECT_EQ(Prefs::GetInt("coins"), 4);
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.5f);
  EXPECT_EQ(again.log().Count(LogLevel::Warning, ""), 0) << "what was written reads back whole";
  fs::remove_all(dir);
}

TEST(Prefs, EachCorruptFileIsKeptApartAndTheirNumberIsBounded) {
  const std::string dir = MakeScratchFolder();
  // Collects the contents of the kept files, not their names, so the final check does not depend
  // on which suffix holds which text. The rfind at position 0 is a prefix test, matching the plain
  // name and the numbered ones alike.
  auto keptTexts = [&] {
    std::set<std::string> texts;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("prefs.json.corrupt", 0) == 0)
        texts.insert(Files::ReadText(e.path().string()).value_or(""));
    return texts;
  };
  // Two rounds more than the limit, so the first two kept files have to give way. The set expected
  // at the end, "broken 3" to "broken 7", fits a limit of 5 and has to change with it.
  for (int i = 1; i <= Files::kKeptAsideLimit + 2; ++i) {
    ASSERT_TRUE(Files::WriteText(dir + "/prefs.json", Str("broken ", i)));
    // A minute apart, whatever the file system's clock resolution.
    fs::last_write_time(dir + "/prefs.json",
                        fs::file_time_type::clock::now() + std::chrono::minutes(i));
    // Starting the game is what sets the file aside. The time must be stamped before this, and
    // after the write, which would set it to the present.
    TestGame game({.dataDir = dir});
    if (i == 2) {
      EXPECT_EQ(Files::ReadText(dir + "/prefs.json.corrupt").value_or(""), "broken 1");
      EXPECT_EQ(Files::ReadText(dir + "/prefs.json.corrupt-2").value_or(""), "broken 2")
          << "the second is kept beside the first";
    }
  }
  // With every place taken the oldest make way for the newest.
  EXPECT_EQ(keptTexts(),
            (std::set<std::string>{"broken 3", "broken 4", "broken 5", "broken 6", "broken 7"}));
  fs::remove_all(dir);
}

TEST(Prefs, AFileThatCannotBeReadIsNeverWrittenOver) {
  // A folder where the file should be: unreadable whoever runs the test.
  const std::string dir = MakeScratchFolder();
  // The inner folder is there to be found again at the end, which shows that neither the saves nor
  // the shutdown replaced its parent.
  fs::create_directories(dir + "/prefs.json/inside");
  {
    TestGame game({.dataDir = dir});
    EXPECT_EQ(game.log().Count(LogLevel::Error, "exists but cannot be read"), 1);
    Prefs::SetInt("coins", 9);
    EXPECT_EQ(Prefs::GetInt("coins"), 9) << "play goes on from defaults";
    // Both saves must return false, yet the log gets the error once: the caller learns of each
    // failure without the log filling up.
    EXPECT_FALSE(Prefs::Save());
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(game.log().Count(LogLevel::Error, "Preferences: not saved"), 1) << "said once";
  }
  EXPECT_TRUE(fs::is_directory(dir + "/prefs.json/inside"));
  // Unreadable is not the same as corrupt, so nothing is moved aside.
  EXPECT_FALSE(Files::Exists(dir + "/prefs.json.corrupt"));
  fs::remove_all(dir);
}

// A leftover is named after its target, followed by .tmp-, a process id, a dash and a number. The
// names to keep each break one part of that pattern or carry the id of a process still running.
TEST(Files, OnlyOurOwnLeftoverTemporaryFilesAreRemoved) {
  const std::string dir = MakeScratchFolder();
  const std::string target = dir + "/save.txt";
  const std::string others[] = {dir + "/notes.tmp-1-2", dir + "/save.txt.tmp-old",
                                dir + "/save.txt.tmp-12-x", dir + "/my.tmp-file",
                                Str(target, ".tmp-", ::getppid(), "-0")};  // a live process's
  for (const std::string& p : others) ASSERT_TRUE(Files::WriteText(p, "keep"));
  // The first id is higher than Linux hands out, so no live process can own it. The second is this
  // process's own id, which counts as a leftover although the process is running.
  const std::string leftovers[] = {target + ".tmp-999999999-3",
                                   Str(target, ".tmp-", ::getpid(), "-7")};
  for (const std::string& p : leftovers) ASSERT_TRUE(Files::WriteText(p, "half a save"));
  Files::RemoveLeftoverTemporaries(target);
  for (const std::string& p : others) EXPECT_TRUE(Files::Exists(p)) << p;
  for (const std::string& p : leftovers) EXPECT_FALSE(Files::Exists(p)) << p;
  fs::remove_all(dir);
}

TEST(Files, AtomicWriteSurvivesACrashBeforeTheRename) {
  const std::string dir = MakeScratchFolder();
  const std::string path = dir + "/Saves/save.txt";
  ASSERT_TRUE(Files::WriteText(path, "old save")) << "the folder is created on demand";
  {
    // The writer's scope ends before the file is read, so its destructor is covered too: after
    // Abandon it must not complete the rename.
    AtomicFileWriter w(path);
    ASSERT_TRUE(w.Write("new save, never renamed"));
    w.Abandon();  // the process dies here
  }
  EXPECT_EQ(Files::ReadText(path).value_or(""), "old save");
  ASSERT_TRUE(Files::WriteText(path, "next save"))
      << "a leftover temporary file does not block writes";
  EXPECT_EQ(Files::ReadText(path).value_or(""), "next save");

  ASSERT_TRUE(Files::Copy(path, dir + "/Saves/save_backup.txt"));
  EXPECT_EQ(Files::ReadText(dir + "/Saves/save_backup.txt").value_or(""), "next save");
  EXPECT_TRUE(Files::Delete(path));
  EXPECT_FALSE(Files::Exists(path));
  // A missing file gives an empty optional, which callers can tell from a file that exists with no
  // text in it.
  EXPECT_FALSE(Files::ReadText(path));
  fs::remove_all(dir);
}

TEST(Files, FailuresAreReportedNotHidden) {
  LogCapture log;
  // Linux refuses new files in /proc even to root, so this fails whoever runs the test.
  EXPECT_FALSE(Files::WriteText("/proc/kerbside-cannot-write-here", "x"));
  EXPECT_FALSE(Files::Copy("/nonexistent/a", "/tmp/b"));
  EXPECT_EQ(log.Count(LogLevel::Error, "Files: cannot"), 2);
}

TEST(Files, DataPathFollowsXdgOrTheFlag) {
  TestGame game;
  EXPECT_EQ(Files::DataPath(), game.dataDir());
  const char* old = std::getenv("XDG_DATA_HOME");
  // The text is copied because setenv may invalidate the pointer from getenv. After that, old only
  // tells whether the variable was set at all.
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-kerbside", 1);
  EXPECT_EQ(Files::DefaultDataPath(), "/tmp/xdg-kerbside/kerbside");
  // The environment is shared by the whole process, so later tests need it back as it was,
  // including unset if it was unset.
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}
