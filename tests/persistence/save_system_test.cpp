// The save files: the backup kept at each save, the way a load falls back from a missing,
// empty or unreadable file, file errors that never stop the game, and saves interrupted by a
// crash at any instant.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "save_fixture.h"

namespace {
std::string RecordWithCash(int cash) {
  return Str(R"({"dataVersion":1,"currency":)", cash, "}");
}
}  // namespace

TEST_F(SaveGame, TheFirstSaveHasNoBackupAndEachLaterSaveKeepsThePreviousOne) {
  Start();
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/Saves")) << "a first start creates the folder";
  EXPECT_EQ(log().Count(LogLevel::Info, "Save file and backup do not exist"), 1);
  EXPECT_EQ(
      log().Count(LogLevel::Info, "Failed to load From JSON (save file string was null or empty"),
      1);

  Cash().currency = 1;
  Saver().SaveToJson();
  EXPECT_TRUE(Has("save.txt"));
  EXPECT_FALSE(Has("save_backup.txt"));
  Cash().currency = 2;
  Saver().SaveToJson();
  EXPECT_EQ(ReadJson("save_backup.txt")["currency"], 1.0);
  EXPECT_EQ(ReadJson("save.txt")["currency"], 2.0);
}

TEST_F(SaveGame, EachFailureCaseLoadsTheBestFileThereIs) {
  struct Case {
    const char* label;
    std::optional<std::string> save;    // content of save.txt, or absent
    std::optional<std::string> backup;  // content of save_backup.txt, or absent
    float cash;                         // loaded
    const char* logLine;                // a line the load writes
    LogLevel level;
    std::vector<const char*> keptAside;  // files moved to "<name>.corrupt"
  };
  const std::string good = RecordWithCash(500);
  const std::string older = RecordWithCash(400);
  const Case cases[] = {
      {"missing",
       std::nullopt,
       std::nullopt,
       0,
       "Save file and backup do not exist",
       LogLevel::Info,
       {}},
      {"empty",
       "",
       older,
       400,
       "save file exists but is empty or null... attempting to load backup file",
       LogLevel::Info,
       {}},
      {"empty without backup",
       "",
       std::nullopt,
       0,
       "backup save file does not exist",
       LogLevel::Info,
       {}},
      {"backup only",
       std::nullopt,
       older,
       400,
       "Save Folder does not exist, attempting to load from backup file",
       LogLevel::Info,
       {}},
      {"empty backup only",
       std::nullopt,
       "",
       0,
       "backup save file exists but is empty or null",
       LogLevel::Info,
       {}},
      {"both present", good, older, 500, "Loaded From JSON", LogLevel::Info, {}},
      {"corrupt",
       R"({"dataVersion":1,"curr)",
       older,
       400,
       "kept aside as 'save.txt.corrupt'",
       LogLevel::Error,
       {"save.txt"}},
      {"not a record",
       "[1, 2, 3]",
       older,
       400,
       "it is JSON but not a record",
       LogLevel::Error,
       {"save.txt"}},
      {"corrupt both",
       "\x01\x02garbage",
       "{",
       0,
       "kept aside as 'save_backup.txt.corrupt'",
       LogLevel::Error,
       {"save.txt", "save_backup.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(dir + "/Saves");
    if (c.save) Write("save.txt", *c.save);
    if (c.backup) Write("save_backup.txt", *c.backup);
    Start();
    EXPECT_EQ(Cash().currency, c.cash);
    EXPECT_EQ(log().Count(c.level, c.logLine), 1);
    for (const char* name : c.keptAside) {
      EXPECT_FALSE(Has(name)) << name;
      EXPECT_TRUE(Has(std::string(name) + ".corrupt")) << name;
    }
    if (c.keptAside.empty()) {
      EXPECT_EQ(log().Count(LogLevel::Error, ""), 0);
    }

    // The next save never copies an unreadable file over the backup.
    Cash().currency = 600;
    Saver().SaveToJson();
    EXPECT_EQ(ReadJson("save.txt")["currency"], 600.0);
    if (c.backup == older && c.save != good) {
      EXPECT_EQ(*Read("save_backup.txt"), older);
    }
    Quit();
  }
}

TEST_F(SaveGame, AFileThatWentBadAfterTheLoadIsNotCopiedOverTheBackup) {
  Write("save.txt", RecordWithCash(10));
  Write("save_backup.txt", RecordWithCash(5));
  Start();
  Write("save.txt", "");
  Cash().currency = 20;
  Saver().SaveToJson();
  EXPECT_EQ(*Read("save_backup.txt"), RecordWithCash(5));
  EXPECT_EQ(ReadJson("save.txt")["currency"], 20.0);
  EXPECT_EQ(log().Count(LogLevel::Warning, "the backup keeps the last good save"), 1);
}

TEST_F(SaveGame, FileErrorsAreLoggedAndTheGameGoesOn) {
  // A backup that cannot be replaced: the copy fails, the save itself still goes ahead.
  Write("save.txt", RecordWithCash(10));
  std::filesystem::create_directories(SaveFile("save_backup.txt") + "/blocked");
  Start();
  Cash().currency = 30;
  Saver().SaveToJson();
  EXPECT_EQ(log().Count(LogLevel::Error, "Copy file to backup gave Error of Type: "), 1);
  EXPECT_EQ(ReadJson("save.txt")["currency"], 30.0);
  Quit();

  // A folder that cannot be written: every save fails with a line, nothing claims success.
  std::filesystem::remove_all(dir + "/Saves");
  ASSERT_TRUE(Files::WriteText(dir + "/Saves", "a file where the folder should be"));
  Start();
  EXPECT_EQ(Cash().currency, 0);
  Cash().currency = 70;
  Saver().SaveToJson();
  Controller().RestartLevel();
  game->Step(3);
  EXPECT_EQ(log().Count(LogLevel::Error, "Save File gave Error of Type: "), 2);
  EXPECT_EQ(log().Count(LogLevel::Info, "Saved To JSON"), 0);
  EXPECT_TRUE(M::conG) << "the run went on";
  EXPECT_EQ(*Files::ReadText(dir + "/Saves"), "a file where the folder should be");
}

// A child process saves in a loop, reporting each completed save, and is killed at a random
// instant; then the parent loads. Over many kills the crash lands before, inside and after each
// file step (backup copy, temporary write, flush, rename).
TEST_F(SaveGame, AKilledSaveNeverLosesMoreThanTheSaveInFlight) {
  Start();
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayMicros(0, 6000);
  // A first completed save: a child killed before it ever ran must still leave one to load.
  ASSERT_TRUE(SaveSystem::Save(RecordWithCash(0)));
  int lastLoaded = 0;
  int killedInsideAWrite = 0;  // a temporary file was left behind
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      for (int cash = lastLoaded + 1;; ++cash) {
        if (!SaveSystem::Save(RecordWithCash(cash))) {
          // Tell the parent why before leaving: its assertion prints our stderr.
          for (const LogEntry& e : log().entries())
            if (e.level == LogLevel::Error) std::fprintf(stderr, "child: %s\n", e.text.c_str());
          ::_exit(2);
        }
        if (::write(report[1], &cash, sizeof cash) != sizeof cash) ::_exit(3);
      }
    }
    ::close(report[1]);
    int completed = lastLoaded;
    // Most rounds let the child finish one save first, so the run makes progress however slow
    // the disk is; every fifth may kill it before its first save is done.
    if (round % 5 != 0) {
      int cash = 0;
      if (::read(report[0], &cash, sizeof cash) == sizeof cash) completed = cash;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "the child stopped by itself (exit " << WEXITSTATUS(status) << "): a save failed";
    for (int cash = 0; ::read(report[0], &cash, sizeof cash) == sizeof cash;) completed = cash;
    ::close(report[0]);

    for (const auto& entry : std::filesystem::directory_iterator(dir + "/Saves"))
      killedInsideAWrite += entry.path().filename().string().find(".tmp-") != std::string::npos;
    SaveSystem::Init();  // the next start clears the crash's temporary files
    std::optional<std::string> text = SaveSystem::Load();
    ASSERT_TRUE(text.has_value());
    std::optional<Json> record = ParseJson(*text);
    ASSERT_TRUE(record.has_value()) << *text;
    const int loaded = (*record)["currency"].get<int>();
    EXPECT_GE(loaded, completed) << "a completed save was lost";
    EXPECT_LE(loaded, completed + 1)
        << "only the save in flight may be there beyond the last report";
    lastLoaded = loaded;
  }
  EXPECT_EQ(log().Count(LogLevel::Error, ""), 0);
  for (const auto& entry : std::filesystem::directory_iterator(dir + "/Saves"))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  EXPECT_GE(lastLoaded, 120) << "the children really saved";
  EXPECT_GT(killedInsideAWrite, 0) << "no kill landed inside a write, so no crash point was tried";
}
