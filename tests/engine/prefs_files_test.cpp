// Preferences round trips and corruption; atomic file writes surviving a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/files.h"
#include "support/harness.h"

namespace fs = std::filesystem;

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

TEST(Prefs, UnsavedChangesReachDiskWithinASecondOfFrames) {
  TestGame game;
  Prefs::SetInt("coins", 5);
  game.Step(61);
  const auto text = Files::ReadText(game.dataDir() + "/prefs.json");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\"coins\""), std::string::npos);
}

TEST(Prefs, CorruptFileIsKeptAsideAndDefaultsUsed) {
  const char* cases[] = {
      "{\"version\": 1, \"values\": {\"a\": {\"int\": 3}",        // cut short
      "[1, 2, 3]",                                                // not a record
      "{\"version\": 1, \"values\": {\"a\": {\"int\": \"x\"}}}",  // wrong type
      "",                                                         // empty
  };
  for (const char* text : cases) {
    const std::string dir = MakeScratchFolder();
    ASSERT_TRUE(Files::WriteText(dir + "/prefs.json", text));
    {
      TestGame game({.dataDir = dir});
      EXPECT_EQ(Prefs::GetInt("a", 7), 7) << text;
      EXPECT_EQ(game.log().Count(LogLevel::Warning, "is corrupt"), 1) << text;
      const auto aside = Files::ReadText(dir + "/prefs.json.corrupt");
      ASSERT_TRUE(aside) << text;
      EXPECT_EQ(*aside, text) << "the corrupt file is kept as it was";
      Prefs::SetInt("a", 1);
      EXPECT_TRUE(Prefs::Save());
    }
    TestGame again({.dataDir = dir});
    EXPECT_EQ(Prefs::GetInt("a"), 1) << "the store works again after the corruption";
    fs::remove_all(dir);
  }
}

TEST(Files, AtomicWriteSurvivesACrashBeforeTheRename) {
  const std::string dir = MakeScratchFolder();
  const std::string path = dir + "/Saves/save.txt";
  ASSERT_TRUE(Files::WriteText(path, "old save")) << "the folder is created on demand";
  {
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
  EXPECT_FALSE(Files::ReadText(path));
  fs::remove_all(dir);
}

TEST(Files, FailuresAreReportedNotHidden) {
  LogCapture log;
  EXPECT_FALSE(Files::WriteText("/proc/kerbside-cannot-write-here", "x"));
  EXPECT_FALSE(Files::Copy("/nonexistent/a", "/tmp/b"));
  EXPECT_EQ(log.Count(LogLevel::Error, "Files: cannot"), 2);
}

TEST(Files, DataPathFollowsXdgOrTheFlag) {
  TestGame game;
  EXPECT_EQ(Files::DataPath(), game.dataDir());
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-kerbside", 1);
  EXPECT_EQ(Files::DefaultDataPath(), "/tmp/xdg-kerbside/kerbside");
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}
