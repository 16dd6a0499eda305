// The save files: the backup kept at each save, the way a load falls back from a missing,
// empty or unreadable file, file errors that never stop the game, and saves interrupted by a
// crash at any instant.
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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
  enum class From { Defaults, Save, Backup };
  // A file's content, a folder in its place (a file that exists but cannot be read), or none.
  struct File {
    std::optional<std::string> text;
    bool folder = false;
  };
  const File none{};
  const File folder{std::nullopt, true};
  struct Case {
    const char* label;
    File save;
    File backup;
    float cash;           // loaded
    From from;            // which file was loaded
    const char* logLine;  // a line the load writes
    LogLevel level;
    std::vector<const char*> keptAside;  // files moved to "<name>.corrupt"
    int maxRoute0 = 0;                   // the first truck's highest route, loaded
  };
  auto text = [](std::string t) { return File{std::move(t)}; };
  const std::string good = RecordWithCash(500);
  const File older = text(RecordWithCash(400));
  const std::string twoTrucks =
      R"({"dataVersion":1.0,"gameStages":[{"index":0,"maxRoute":2},{"index":1.0,"maxRoute":4}],"currency":500})";
  std::string deep = R"({"dataVersion":1,"currency":500,"x":)";
  deep += std::string(40, '[') + std::string(40, ']') + "}";
  std::string manyValues = R"({"dataVersion":1,"currency":500,"ownedTruckHats":[)";
  for (int i = 0; i < 120'000; ++i) manyValues += i ? ",0" : "0";
  manyValues += "]}";
  std::string manyKeys = R"({"dataVersion":1,"currency":500)";
  for (int i = 0; i < 100'000; ++i) manyKeys += Str(",\"", i, "\":0");
  manyKeys += "}";
  const std::string oversized = RecordWithCash(500).substr(0, RecordWithCash(500).size() - 1) +
                                R"(,"pad":")" + std::string(kMaxSaveBytes, ' ') + "\"}";
  const Case cases[] = {
      {"missing",
       none,
       none,
       0,
       From::Defaults,
       "Save file and backup do not exist",
       LogLevel::Info,
       {}},
      {"empty",
       text(""),
       older,
       400,
       From::Backup,
       "save file exists but is empty or null... attempting to load backup file",
       LogLevel::Info,
       {}},
      {"empty without backup",
       text(""),
       none,
       0,
       From::Defaults,
       "backup save file does not exist",
       LogLevel::Info,
       {}},
      {"backup only",
       none,
       older,
       400,
       From::Backup,
       "Save Folder does not exist, attempting to load from backup file",
       LogLevel::Info,
       {}},
      {"empty backup only",
       none,
       text(""),
       0,
       From::Defaults,
       "backup save file exists but is empty or null",
       LogLevel::Info,
       {}},
      {"both present", text(good), older, 500, From::Save, "Loaded From JSON", LogLevel::Info, {}},
      {"corrupt",
       text(R"({"dataVersion":1,"curr)"),
       older,
       400,
       From::Backup,
       "kept aside as 'save.txt.corrupt'",
       LogLevel::Error,
       {"save.txt"}},
      {"not a record",
       text("[1, 2, 3]"),
       older,
       400,
       From::Backup,
       "it is JSON but not a record",
       LogLevel::Error,
       {"save.txt"}},
      {"corrupt both",
       text("\x01\x02garbage"),
       text("{"),
       0,
       From::Defaults,
       "kept aside as 'save_backup.txt.corrupt'",
       LogLevel::Error,
       {"save.txt", "save_backup.txt"}},
      // Valid JSON that is not recognisably a save is no fresh game.
      {"an empty record",
       text("{}"),
       older,
       400,
       From::Backup,
       "has no dataVersion",
       LogLevel::Error,
       {"save.txt"}},
      {"a record of something else",
       text(R"({"x":1})"),
       older,
       400,
       From::Backup,
       "has no dataVersion",
       LogLevel::Error,
       {"save.txt"}},
      {"every field of the wrong type",
       text(
           R"({"dataVersion":1,"gameStages":{},"currentRouteLevel":"2","currency":"777","tutorialComplete":0})"),
       older,
       400,
       From::Backup,
       "none of its fields is of the type a save writes",
       LogLevel::Error,
       {"save.txt"}},
      // The version and the trucks' indices must be known whole numbers.
      {"version 1.0 is version 1",
       text(twoTrucks),
       older,
       500,
       From::Save,
       "Loaded From JSON",
       LogLevel::Info,
       {},
       2},
      {"version as text",
       text(R"({"dataVersion":"1","currency":500})"),
       older,
       400,
       From::Backup,
       "its dataVersion \"1\" is not a version",
       LogLevel::Error,
       {"save.txt"}},
      {"a negative version",
       text(R"({"dataVersion":-1,"currency":500})"),
       older,
       400,
       From::Backup,
       "its dataVersion -1 is not a version",
       LogLevel::Error,
       {"save.txt"}},
      {"a fractional version",
       text(R"({"dataVersion":0.5,"currency":500})"),
       older,
       400,
       From::Backup,
       "its dataVersion 0.5 is not a version",
       LogLevel::Error,
       {"save.txt"}},
      {"a version from a later build",
       text(R"({"dataVersion":2,"currency":500})"),
       older,
       400,
       From::Backup,
       "its dataVersion 2 is not a version",
       LogLevel::Error,
       {"save.txt"}},
      {"no version on a current record",
       text(R"({"gameStages":[{"index":0,"maxRoute":3}],"currency":500})"),
       older,
       400,
       From::Backup,
       "has no dataVersion",
       LogLevel::Error,
       {"save.txt"}},
      {"a truck without an index",
       text(R"({"dataVersion":1,"gameStages":[{"maxRoute":3}],"currency":500})"),
       older,
       400,
       From::Backup,
       "gameStages[0] has no truck index",
       LogLevel::Error,
       {"save.txt"}},
      {"a fractional truck index",
       text(R"({"dataVersion":1,"gameStages":[{"index":0.5,"maxRoute":3}],"currency":500})"),
       older,
       400,
       From::Backup,
       "gameStages[0] has no truck index",
       LogLevel::Error,
       {"save.txt"}},
      {"two records of one truck",
       text(
           R"({"dataVersion":1,"gameStages":[{"index":0,"maxRoute":3},{"index":0,"maxRoute":1}],"currency":500})"),
       older,
       400,
       From::Backup,
       "gameStages[1] repeats the truck index 0",
       LogLevel::Error,
       {"save.txt"}},
      // Beyond the bounds of a save: kept aside without being parsed at length.
      {"larger than a save can be",
       text(oversized),
       older,
       400,
       From::Backup,
       "more than the 1048576 allowed",
       LogLevel::Error,
       {"save.txt"}},
      {"nested deeper than a save",
       text(deep),
       older,
       400,
       From::Backup,
       "nested deeper than 16 levels",
       LogLevel::Error,
       {"save.txt"}},
      {"more values than a save",
       text(manyValues),
       older,
       400,
       From::Backup,
       "more than 100000 values",
       LogLevel::Error,
       {"save.txt"}},
      {"100,000 keys",
       text(manyKeys),
       older,
       400,
       From::Backup,
       "more than 100000 values",
       LogLevel::Error,
       {"save.txt"}},
      // A file that exists but cannot be read is never taken for missing, nor written over.
      {"an unreadable save",
       folder,
       older,
       400,
       From::Backup,
       "'save.txt' exists but cannot be read (it is a folder)",
       LogLevel::Error,
       {}},
      {"both unreadable",
       folder,
       folder,
       0,
       From::Defaults,
       "'save_backup.txt' exists but cannot be read",
       LogLevel::Error,
       {}},
      {"an unreadable backup",
       text(good),
       folder,
       500,
       From::Save,
       "Loaded From JSON",
       LogLevel::Info,
       {}},
  };
  auto put = [&](const char* name, const File& f) {
    if (f.folder) std::filesystem::create_directories(SaveFile(name) + "/inside");
    if (f.text) Write(name, *f.text);
  };
  auto unchanged = [&](const char* name, const File& f) {
    if (f.folder) return std::filesystem::is_directory(SaveFile(name) + "/inside");
    return !f.text || Read(name) == f.text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(dir + "/Saves");
    std::filesystem::create_directories(dir + "/Saves");
    put("save.txt", c.save);
    put("save_backup.txt", c.backup);
    Start();
    EXPECT_EQ(Cash().currency, c.cash);
    EXPECT_EQ(Levels().GetStage(0).maxRouteLevel, c.maxRoute0);
    EXPECT_EQ(log().Count(c.level, c.logLine), 1);
    EXPECT_EQ(log().Count(LogLevel::Info, "Loaded From JSON"), c.from == From::Defaults ? 0 : 1);
    for (const char* name : c.keptAside) {
      EXPECT_FALSE(Has(name)) << name;
      const File& original = std::string(name) == "save.txt" ? c.save : c.backup;
      EXPECT_EQ(Read(std::string(name) + ".corrupt"), original.text) << name << " kept as it was";
    }
    if (c.keptAside.empty() && c.level != LogLevel::Error) {
      EXPECT_EQ(log().Count(LogLevel::Error, ""), 0);
    }

    // The next save never writes over a file that could not be read, nor copies anything but
    // a good save over the backup.
    Cash().currency = 600;
    Saver().SaveToJson();
    if (c.save.folder) {
      EXPECT_EQ(log().Count(LogLevel::Info, "Saved To JSON"), 0);
      EXPECT_TRUE(unchanged("save.txt", c.save));
    } else {
      EXPECT_EQ(ReadJson("save.txt")["currency"], 600.0);
    }
    const bool backupKeptAside =
        std::find_if(c.keptAside.begin(), c.keptAside.end(), [](const char* n) {
          return std::string(n) == "save_backup.txt";
        }) != c.keptAside.end();
    if (c.from != From::Save && !backupKeptAside) {
      EXPECT_TRUE(unchanged("save_backup.txt", c.backup)) << "the backup was written over";
    }
    if (c.backup.folder) {
      EXPECT_TRUE(unchanged("save_backup.txt", c.backup));
    }
    Quit();
    if (c.save.folder) {
      EXPECT_TRUE(unchanged("save.txt", c.save)) << "nor at quit";
    }
  }
}

// Runs `body` as an unprivileged player would: here when the tests do not run as root, else in
// a child process as the user "nobody", owning the data folder. The result is `body`'s, or
// nullopt when the machine cannot arrange it. Assertions inside `body` do not reach the parent,
// so `body` returns what it found as a number: 0 when all is well.
std::optional<int> AsUnprivilegedPlayer(const std::string& folder,
                                        const std::function<int()>& body) {
  if (::geteuid() != 0) return body();
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) return std::nullopt;
  auto own = [&](const std::filesystem::path& p) {
    return ::chown(p.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
  };
  if (!own(folder)) return std::nullopt;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (!own(entry.path())) return std::nullopt;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    constexpr int kCannotDrop = 100;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
        ::setuid(nobody->pw_uid) != 0)
      ::_exit(kCannotDrop);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 100) return std::nullopt;
  return WEXITSTATUS(status);
}

TEST_F(SaveGame, FilesAnUnprivilegedPlayerCannotReadAreNeverWrittenOver) {
  using std::filesystem::perms;
  struct Case {
    const char* label;
    bool saveUnreadable;
    bool backupUnreadable;
    float cash;  // loaded
  };
  const Case cases[] = {
      {"a newer save that cannot be read", true, false, 400},
      {"both files unreadable", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(dir);
    Write("save.txt", RecordWithCash(1234));
    Write("save_backup.txt", RecordWithCash(400));
    if (c.saveUnreadable) std::filesystem::permissions(SaveFile("save.txt"), perms::none);
    if (c.backupUnreadable) std::filesystem::permissions(SaveFile("save_backup.txt"), perms::none);
    // Two runs, each saving during play and at quit.
    const std::optional<int> found = AsUnprivilegedPlayer(dir, [&] {
      int problems = 0;
      for (int run = 0; run < 2; ++run) {
        Start();
        if (Cash().currency != c.cash) problems |= 1;
        if (log().Count(LogLevel::Error, "exists but cannot be read (Permission denied)") < 1)
          problems |= 2;
        Cash().currency = 5;
        Saver().SaveToJson();
        if (log().Count(LogLevel::Info, "Saved To JSON") != 0) problems |= 4;
        Quit();
      }
      return problems;
    });
    if (!found) GTEST_SKIP() << "this machine cannot run the game as an unprivileged user";
    EXPECT_EQ(*found & 1, 0) << "loaded the wrong cash";
    EXPECT_EQ(*found & 2, 0) << "no error line named the unreadable file";
    EXPECT_EQ(*found & 4, 0) << "a save was written";
    for (const char* name : {"save.txt", "save_backup.txt"})
      std::filesystem::permissions(SaveFile(name), perms::owner_all);
    EXPECT_EQ(Read("save.txt"), RecordWithCash(1234)) << "the newer save was written over";
    EXPECT_EQ(Read("save_backup.txt"), RecordWithCash(400)) << "the backup was written over";
  }
}

// Kept apart, bounded in number, and honest when the folder refuses the move.
TEST_F(SaveGame, CorruptFilesAreKeptApartAndAFailedMoveIsNotCalledKeptAside) {
  for (int i = 1; i <= 3; ++i) {
    Write("save.txt", Str("broken ", i));
    Start();
    Quit();
  }
  EXPECT_EQ(Read("save.txt.corrupt"), "broken 1");
  EXPECT_EQ(Read("save.txt.corrupt-2"), "broken 2");
  EXPECT_EQ(Read("save.txt.corrupt-3"), "broken 3");

  // A Saves folder the player cannot write in.
  std::filesystem::remove_all(dir);
  Write("save.txt", "broken 4");
  Write("save_backup.txt", RecordWithCash(400));
  const std::optional<int> found = AsUnprivilegedPlayer(dir, [&] {
    std::filesystem::permissions(
        SaveFile(""), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Start();
    int problems = 0;
    if (Cash().currency != 400) problems |= 1;
    if (log().Count(LogLevel::Error, "it could not be moved aside") != 1) problems |= 2;
    if (log().Count(LogLevel::Error, "kept aside as") != 0) problems |= 4;
    Quit();
    std::filesystem::permissions(SaveFile(""), std::filesystem::perms::owner_all);
    return problems;
  });
  if (!found) GTEST_SKIP() << "this machine cannot run the game as an unprivileged user";
  EXPECT_EQ(*found & 1, 0) << "the backup was not loaded";
  EXPECT_EQ(*found & 2, 0) << "no line said the move failed";
  EXPECT_EQ(*found & 4, 0) << "a line claimed the file was kept aside";
  EXPECT_EQ(Read("save.txt"), "broken 4");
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
