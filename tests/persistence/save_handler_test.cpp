// The save record: what a save writes (keys in their fixed order), what a load restores, the
// version-0 upgrade path, bad fields, clearing, and the moments that save.
#include <initializer_list>
#include <string>
#include <vector>

#include "core/types.h"
#include "engine/prefs.h"
#include "save_fixture.h"

namespace {
// Drives the street through the SaveGame fixture: a test puts a record in save.txt or sets values
// on the live managers, then runs, pauses, restarts or quits the game and checks the managers or
// the file written back. Loading happens in the first frame, so tests that must act before it call
// Start(false) and then Step. Each Start builds a new TestGame on the same folder, so log counts
// begin again while files and preferences carry over. Keys and AllUpgrades supply the shapes
// compared with the parsed record.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// Compared as a whole vector, so a missing, extra or moved key fails. The order is not
// alphabetical, so Json has to iterate keys in the order they were written.
const std::vector<std::string> kRecordKeys = {
    "dataVersion",       "maxRouteLevel",    "upgrades",         "gameStages",
    "currentRouteLevel", "currentGameStage", "ownedTruckSkins",  "ownedTruckHats",
    "equippedHat",       "currency",         "tutorialComplete", "firstChestCollected"};
const std::vector<std::string> kStageKeys = {"index",      "maxRoute",      "upgrades",
                                             "isUnlocked", "skinsUnlocked", "currentSkin"};

// A truck's written upgrades: all nine types in order, at level.sub-level 0.0 except `set`.
struct SavedLevel {
  int id;
  float level;
  float subLevel;
};
// An id absent from `set` stays at 0/0, and if an id is given twice the last one wins. For
// example, {{1, 2, 1}} gives ID 1 level 2 and sub-level 1, and zeros for every other type.
Json AllUpgrades(std::initializer_list<SavedLevel> set) {
  Json list = Json::array();
  for (int id = 0; id < kUpgradeTypeCount; ++id) {
    SavedLevel entry{id, 0, 0};
    for (const SavedLevel& s : set)
      if (s.id == id) entry = s;
    list.push_back(Json{{"ID", id}, {"currentLevel", entry.level}, {"subLevel", entry.subLevel}});
  }
  return list;
}
}  // namespace

TEST_F(SaveGame, ARoundTripKeepsEveryValueAndTheKeyOrder) {
  Start();
  Levels().GetStage(0).maxRouteLevel = 3;
  Levels().GetStage(0).skinsUnlocked = {TruckSkinIDs::Green, TruckSkinIDs::Tron};
  Levels().SetStageLevel(1);
  // isUnlocked is never assigned in this test, yet after the reload truck 1 must be unlocked and
  // truck 2 still locked.
  Levels().GetStage(1).maxRouteLevel = 2;
  Levels().GetStage(1).currentSkin = TruckSkinIDs::Gold;
  Levels().GetStage(1).skinsUnlocked = {TruckSkinIDs::Gold};
  Levels().SetRouteLevel(1);
  Cash().currency = 4321;
  Cash().SetFirstChest(true);
  Controller().tutorialComplete = true;
  Saver().SaveToJson();
  EXPECT_EQ(log().Count(LogLevel::Info, "Saved To JSON"), 1);

  const std::string text = *Read("save.txt");
  EXPECT_EQ(text.find('\n'), std::string::npos) << "written compactly on one line";
  const Json record = ReadJson("save.txt");
  EXPECT_EQ(Keys(record), kRecordKeys);
  ASSERT_EQ(record["gameStages"].size(), 3u);
  for (const Json& stage : record["gameStages"]) EXPECT_EQ(Keys(stage), kStageKeys);
  EXPECT_EQ(record["dataVersion"], 1);
  // The first truck's highest route is 3 at this point, but it is stored in
  // gameStages[0].maxRoute; the top-level field stays 0.
  EXPECT_EQ(record["maxRouteLevel"], 0) << "version-0 fields are written empty";
  EXPECT_EQ(record["equippedHat"], "None") << "no hat equipped";
  EXPECT_EQ(record["gameStages"][0]["skinsUnlocked"], Json::parse(R"(["Green","Tron"])"));
  EXPECT_EQ(record["gameStages"][1]["currentSkin"], "Gold");

  Quit();
  Start();
  EXPECT_EQ(Levels().currentStage, 1);
  EXPECT_EQ(Levels().currentLevel, 1);
  EXPECT_EQ(Levels().GetStage(0).maxRouteLevel, 3);
  EXPECT_EQ(Levels().GetStage(1).maxRouteLevel, 2);
  EXPECT_TRUE(Levels().GetStage(1).isUnlocked);
  EXPECT_FALSE(Levels().GetStage(2).isUnlocked);
  EXPECT_EQ(Levels().GetStage(0).skinsUnlocked,
            (std::vector<TruckSkinIDs>{TruckSkinIDs::Green, TruckSkinIDs::Tron}));
  EXPECT_EQ(Levels().GetStage(1).currentSkin, TruckSkinIDs::Gold);
  // Only Gold was set before the save. Green is appended after it on load, and the vector
  // comparison checks that order as well.
  EXPECT_EQ(Levels().GetStage(1).skinsUnlocked,
            (std::vector<TruckSkinIDs>{TruckSkinIDs::Gold, TruckSkinIDs::Green}))
      << "Green is owned on the current truck";
  EXPECT_EQ(Cash().currency, 4321);
  EXPECT_TRUE(Cash().FirstChestCollected());
  EXPECT_TRUE(Controller().tutorialComplete);
  EXPECT_FALSE(Controller().tutorial);
  // This is the second game's own log, so the count covers just the load after the restart.
  EXPECT_EQ(log().Count(LogLevel::Info, "Loaded From JSON"), 1);
}

TEST_F(SaveGame, ProgressNoLiveManagerHoldsIsWrittenBackAsLoaded) {
  // Hats and a truck this build does not have (index 7) are written back as loaded; the
  // upgrades are applied to the truck's own and written back from it.
  Write("save.txt", R"({"dataVersion":1,"gameStages":[
      {"index":0,"maxRoute":1,"upgrades":[{"ID":0,"currentLevel":3,"subLevel":2},{"ID":5,"currentLevel":1,"subLevel":0}],
       "isUnlocked":true,"skinsUnlocked":["Green"],"currentSkin":"Green"},
      {"index":7,"maxRoute":4,"upgrades":[],"isUnlocked":true,"skinsUnlocked":[],"currentSkin":"Red"}],
      "currentRouteLevel":1,"currentGameStage":0,"ownedTruckHats":["Cap","","Crown"],"equippedHat":"Crown",
      "currency":10,"tutorialComplete":true,"firstChestCollected":false})");
  Start();
  EXPECT_EQ(log().Count(LogLevel::Warning, "saved truck 7 matches no truck"), 1);
  Saver().SaveToJson();
  const Json record = ReadJson("save.txt");
  // The file named two upgrade types for this truck; the save writes the full list, with the
  // unnamed ones at zero.
  EXPECT_EQ(record["gameStages"][0]["upgrades"], AllUpgrades({{0, 3, 2}, {5, 1, 0}}));
  // Four entries are the three trucks of this build plus the unmatched one, which is carried over
  // at the end with its own index rather than its position.
  ASSERT_EQ(record["gameStages"].size(), 4u);
  EXPECT_EQ(record["gameStages"][3]["index"], 7);
  EXPECT_EQ(record["gameStages"][3]["maxRoute"], 4);
  EXPECT_EQ(record["ownedTruckHats"], Json::parse(R"(["Cap","Crown","None"])"))
      << "empty names skipped, None owned";
  EXPECT_EQ(record["equippedHat"], "Crown");
}

TEST_F(SaveGame, SavedCashLoadsRoundedHalvesToEvenAndNotifies) {
  struct Case {
    const char* saved;
    float loaded;
  };
  const Case cases[] = {{"12.5", 12}, {"13.5", 14}, {"99.4", 99}, {"0", 0}, {"250", 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    Write("save.txt", Str(R"({"dataVersion":1,"currency":)", c.saved, "}"));
    // The first frame is held back so the listener is connected before the load sets the currency;
    // a full Start would notify with no one listening.
    Start(false);
    int notified = 0;
    Connection conn = Cash().onCurrencyUpdated.Connect([&] { ++notified; });
    game->Step();
    EXPECT_EQ(Cash().currency, c.loaded);
    // One notification is expected in every case, including a saved 0, where the amount is no
    // different from that of a fresh game.
    EXPECT_EQ(notified, 1);
    game.reset();  // quitting saves the loaded value back
  }
}

TEST_F(SaveGame, AVersionZeroRecordIsUpgradedOntoTheFirstTruck) {
  Write("save.txt", R"({"maxRouteLevel":2,"upgrades":[{"ID":1,"currentLevel":2,"subLevel":1}],
      "currentRouteLevel":2,"currentGameStage":2,"ownedTruckSkins":["Red","","Pink","Plaid"],
      "ownedTruckHats":["Cap"],"equippedHat":"Cap","currency":77.5,"tutorialComplete":true,
      "firstChestCollected":true})");
  {
    // The inner block destroys this game before Start builds the next one on the same folder, so
    // the skin key is already stored when the old record is upgraded.
    TestGame prefsOnly({.dataDir = dir});  // the old build kept the equipped skin in a key
    Prefs::SetString("Equipped Skin", "Pink");
  }
  Start();
  GameStage& first = Levels().GetStage(0);
  EXPECT_EQ(Levels().currentStage, 0) << "the current truck is not taken from an old record";
  EXPECT_EQ(first.maxRouteLevel, 2);
  // The old route is taken because it does not exceed the old highest route, 2. The record's
  // currentGameStage is also 2, but the current truck stays 0.
  EXPECT_EQ(Levels().currentLevel, 2);
  // Green comes first: the cosmetics grant it before the save is read.
  EXPECT_EQ(first.skinsUnlocked, (std::vector<TruckSkinIDs>{TruckSkinIDs::Green, TruckSkinIDs::Red,
                                                            TruckSkinIDs::Pink}));
  EXPECT_EQ(first.currentSkin, TruckSkinIDs::Pink);
  // 77.5 lies halfway between 77 and 78 and goes to the even one.
  EXPECT_EQ(Cash().currency, 78);
  EXPECT_FALSE(Cash().FirstChestCollected()) << "the first-chest flag is not taken either";
  EXPECT_TRUE(Controller().tutorialComplete);
  EXPECT_EQ(log().Count(LogLevel::Warning, "'Plaid' is not a skin"), 1);

  Saver().SaveToJson();
  const Json record = ReadJson("save.txt");
  EXPECT_EQ(record["dataVersion"], 1) << "the next save writes the current version";
  // The old top-level lists are emptied once their contents belong to the first truck, so progress
  // is stored in one place.
  EXPECT_EQ(record["upgrades"], Json::array());
  EXPECT_EQ(record["ownedTruckSkins"], Json::array());
  EXPECT_EQ(record["ownedTruckHats"], Json::parse(R"(["None"])"))
      << "hats are not taken from an old record: only the bare roof is owned";
  EXPECT_EQ(record["equippedHat"], "None");
  EXPECT_EQ(record["gameStages"][0]["upgrades"], AllUpgrades({{1, 2, 1}}));
  EXPECT_EQ(record["gameStages"][0]["maxRoute"], 2);
}

TEST_F(SaveGame, BadFieldsFallBackToDefaultsWithAWarningNamingThem) {
  Write("save.txt", R"({"dataVersion":1,"gameStages":[
      {"index":0,"maxRoute":-3,"upgrades":[{"ID":42,"currentLevel":1,"subLevel":0},{"ID":2,"currentLevel":"x","subLevel":1}],
       "isUnlocked":"yes","skinsUnlocked":["Blue",5],"currentSkin":"Blue"},
      {"index":1,"maxRoute":2,"isUnlocked":true},
      "not a stage"],
      "currentRouteLevel":1.5,"currentGameStage":1,"ownedTruckHats":"Cap","equippedHat":3,
      "currency":-40,"tutorialComplete":1,"firstChestCollected":true})");
  Start();
  // Each warning must appear exactly once and carry the full path with list positions, so a bad
  // value can be found in the file.
  for (const char* field :
       {"'gameStages[0].maxRoute' is out of range",
        "'gameStages[0].upgrades[0].ID' is not an upgrade type",
        "'gameStages[0].upgrades[1].currentLevel' is not a number",
        "'gameStages[0].isUnlocked' is not true or false",
        "'gameStages[0].skinsUnlocked[1]' is not text", "'gameStages[2]' is not a record",
        "'currentRouteLevel' is not a whole number", "'ownedTruckHats' is not a list",
        "'equippedHat' is not text", "'currency' is out of range",
        "'tutorialComplete' is not true or false"}) {
    EXPECT_EQ(log().Count(LogLevel::Warning, field), 1) << field;
  }
  // What was valid is loaded.
  EXPECT_EQ(Levels().GetStage(0).maxRouteLevel, 0);
  EXPECT_EQ(Levels().GetStage(0).skinsUnlocked, std::vector<TruckSkinIDs>{TruckSkinIDs::Blue});
  EXPECT_EQ(Levels().GetStage(0).currentSkin, TruckSkinIDs::Blue);
  // The bad route does not spoil its neighbours: currentGameStage 1 is valid and is kept, while
  // 1.5 leaves the route at 0 instead of being cut to 1.
  EXPECT_EQ(Levels().currentStage, 1);
  EXPECT_EQ(Levels().GetStage(1).maxRouteLevel, 2);
  EXPECT_EQ(Levels().currentLevel, 0);
  EXPECT_EQ(Cash().currency, 0);
  EXPECT_TRUE(Cash().FirstChestCollected());
  EXPECT_EQ(log().Count(LogLevel::Error, ""), 0);
  Saver().SaveToJson();
  // ID 42 is dropped entirely. ID 2 has an unreadable level but a valid sub-level, so it is saved
  // as level 0, sub-level 1.
  EXPECT_EQ(ReadJson("save.txt")["gameStages"][0]["upgrades"], AllUpgrades({{2, 0, 1}}))
      << "the readable upgrade stays, with its bad level at the default";
}

TEST_F(SaveGame, SavedRoutesAreKeptToTheAuthoredAndTheUnlockedOnes) {
  struct Case {
    const char* label;
    std::string record;
    int maxRoute;  // the first truck's, loaded and saved again
    int route;     // driven
  };
  auto current = [](const char* maxRoute, int route) {
    return Str(R"({"dataVersion":1,"gameStages":[{"index":0,"maxRoute":)", maxRoute,
               R"(}],"currentRouteLevel":)", route, R"(,"currency":5})");
  };
  // The highest route is capped at the last authored index, then the driven route at that result.
  // With five routes, 99 becomes 4 and a route of 2 stays 2; with a highest route of 1, a route of
  // 3 becomes 1. 2147483647 is the largest 32-bit int, so adding one to it before capping would
  // overflow.
  const Case cases[] = {
      {"a route past the last unlocks nothing", current("0", 9), 0, 0},
      {"a route beyond the unlocked ones", current("1", 3), 1, 1},
      {"a highest route of 99", current("99", 2), 4, 2},
      {"the largest highest route", current("2147483647", 4), 4, 4},
      {"an old save's highest route of 99",
       R"({"maxRouteLevel":99,"upgrades":[],"currentRouteLevel":7,"ownedTruckSkins":[]})", 4, 4},
      {"an old save's route beyond its highest",
       R"({"maxRouteLevel":1,"upgrades":[],"currentRouteLevel":3,"ownedTruckSkins":[]})", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts without the save or backup that the previous one left when it quit.
    std::filesystem::remove_all(dir + "/Saves");
    Write("save.txt", c.record);
    Start();
    // The expected 4s in the table are the last index of five routes, so a different number of
    // authored routes must stop the test here.
    ASSERT_EQ(Levels().levels.size(), 5u);
    EXPECT_EQ(Levels().GetStage(0).maxRouteLevel, c.maxRoute);
    EXPECT_EQ(Levels().currentLevel, c.route);
    Quit();
    // Quitting saves the capped values, so the out-of-range numbers do not survive in the file.
    EXPECT_EQ(ReadJson("save.txt")["gameStages"][0]["maxRoute"], c.maxRoute);
    EXPECT_EQ(ReadJson("save.txt")["currentRouteLevel"], c.route);
  }
}

TEST_F(SaveGame, PausingSavesResumingAndEarlyQuitsDoNot) {
  Start(false);  // the street exists but its first frame has not loaded the save yet
  Write("save.txt", R"({"dataVersion":1,"currency":900})");
  // Saving now would replace the stored 900 with the currency of a game that has not loaded it, so
  // the pause must warn and leave the file alone.
  game->engine().SetApplicationPaused(true);
  EXPECT_EQ(ReadJson("save.txt")["currency"], 900) << "nothing is written before the load";
  EXPECT_EQ(log().Count(LogLevel::Warning, "was not loaded in this run yet"), 1);
  game->Step();
  EXPECT_EQ(Cash().currency, 900);

  // Changing the amount in memory between the steps shows which of them writes: the file stays at
  // 900 on resume, then takes 950 on pause and 975 on quit.
  Cash().currency = 950;
  game->engine().SetApplicationPaused(false);
  EXPECT_EQ(ReadJson("save.txt")["currency"], 900) << "resuming writes nothing";
  game->engine().SetApplicationPaused(true);
  EXPECT_EQ(ReadJson("save.txt")["currency"], 950);
  Cash().currency = 975;
  Quit();
  EXPECT_EQ(ReadJson("save.txt")["currency"], 975) << "quitting saves";
}

TEST_F(SaveGame, RestartingSavesAndTheNextRunRestoresTheProgress) {
  Start();
  Cash().AddCurrency(640);
  Levels().GetStage(0).maxRouteLevel = 2;
  Levels().SetRouteLevel(2);
  Controller().RestartLevel();
  // The frames let the restart finish and the new run load. Cash() and Levels() look up the
  // current instance at each call, so the checks below read whichever managers are live after it.
  game->Step(2);
  EXPECT_EQ(Cash().currency, 640);
  EXPECT_EQ(Levels().currentLevel, 2);
  EXPECT_FALSE(Controller().tutorial);
  EXPECT_EQ(log().Count(LogLevel::Error, ""), 0);
}

TEST_F(SaveGame, ClearingProgressDeletesWhatItsKindNames) {
  struct Case {
    CleanPorgressTypes type;
    bool keysRemain;
    bool cashRemains;  // in the run after the reload
    bool filesAfterPause;
  };
  // None leaves everything, All removes keys and files, Json removes just the files and
  // Playerprefs just the keys. Cash follows the files, not the keys.
  const Case cases[] = {
      {CleanPorgressTypes::None, true, true, true},
      {CleanPorgressTypes::All, false, false, false},
      {CleanPorgressTypes::Json, true, false, false},
      {CleanPorgressTypes::Playerprefs, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    std::filesystem::remove_all(dir + "/Saves");
    Start();
    // Set again in each round, because an earlier round may have deleted the preference keys.
    Prefs::SetInt("AskedToRate", 1);
    Cash().currency = 300;
    Saver().SaveToJson();
    Saver().SaveToJson();  // a backup exists too
    // The backup matters for All and Json: if clearing left it behind, the next load would fall
    // back to it and bring the 300 back.
    ASSERT_TRUE(Has("save_backup.txt"));

    Saver().ClearProgress(c.type);
    // A pause during the reload writes nothing after All or Json.
    game->engine().SetApplicationPaused(true);
    EXPECT_EQ(Has("save.txt"), c.filesAfterPause);
    EXPECT_EQ(Prefs::HasKey("AskedToRate"), c.keysRemain);
    // The reload completes here, so the cash checked next comes from the files that clearing left,
    // or is the default 0.
    game->Step(2);
    EXPECT_EQ(Cash().currency, c.cashRemains ? 300 : 0);
    EXPECT_FALSE(Saver().clearingJson) << "the next run starts with the flag cleared";
    Quit();
  }
}

TEST_F(SaveGame, SavedCashEndsATutorialThatWasNeverCompleted) {
  struct Case {
    const char* record;
    bool tutorial;
  };
  const Case cases[] = {
      {R"({"dataVersion":1,"currency":0,"tutorialComplete":false})", true},
      {R"({"dataVersion":1,"currency":5,"tutorialComplete":false})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    Write("save.txt", c.record);
    Start();
    EXPECT_EQ(Controller().tutorial, c.tutorial);
    // With 5 in cash the load turns the record's false into true, so the tutorial counts as
    // completed; with 0 it stays false and the tutorial runs.
    EXPECT_EQ(Controller().tutorialComplete, !c.tutorial);
    Quit();
  }
}
