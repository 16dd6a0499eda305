// Stages and route levels: the authored assets, lookups past the end, clamped indices, the
// route maximum that is never lowered, save records, and broken asset folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "street.h"
#include "support/opening.h"

namespace {
// Checks how LevelManager turns asset files into lists of routes and trucks, and how the current
// truck and route move within those lists. The fixture's tests use the authored assets, loaded by
// a real street scene. The broken-asset tests point the game at a scratch folder instead, which
// must be filled before the scene loads. The save-record test needs no scene and hands its records
// straight to a GameStage.
class Stages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Load("Garbage"));
    PlayOpening(game);
    game.Step();
    ASSERT_TRUE(LevelManager::instance);
  }
  TestGame game{{.registerContent = RegisterContent}};
};

// A scratch asset folder: Resources/<folder>/<file> with the given text.
class AssetFolder {
 public:
  AssetFolder() : root_(MakeScratchFolder("kerbside-assets")) {
    // Has to be set before the scene loads, as that is when the assets are read; the 1 replaces a
    // value already there.
    setenv("KERBSIDE_ASSETS", root_.c_str(), 1);
  }
  ~AssetFolder() {
    // The environment belongs to the whole process, so a variable left set would send later tests
    // to a folder that no longer exists.
    unsetenv("KERBSIDE_ASSETS");
    std::filesystem::remove_all(root_);
  }
  void Write(const std::string& folder, const std::string& file, const std::string& text) {
    const auto dir = std::filesystem::path(root_) / "Resources" / folder;
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game reads it.
    std::ofstream(dir / file) << text;
  }

 private:
  std::string root_;
};
}  // namespace

TEST_F(Stages, TheAuthoredRoutesAndTrucksLoadInIndexOrder) {
  const LevelManager& lm = Levels();
  ASSERT_EQ(lm.levels.size(), 5u);
  ASSERT_EQ(lm.stagesData.size(), 3u);
  ASSERT_EQ(lm.gameStages.size(), 3u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(lm.levels[i].index, i);
    EXPECT_FALSE(lm.levels[i].levelName.empty());
  }
  const float income[] = {1, 5, 10};
  const float cost[] = {1, 6, 12};
  for (int i = 0; i < 3; ++i) {
    const GameStage& stage = lm.gameStages[i];
    EXPECT_EQ(stage.gameStageData.index, i);
    EXPECT_EQ(stage.gameStageData.incomeMultiplier, income[i]);
    EXPECT_EQ(stage.gameStageData.costMultiplier, cost[i]);
    EXPECT_EQ(stage.maxRouteLevel, 0);
    // False for the first truck too: loading the assets does not set the flag, while SetStageLevel
    // does, as the clamping test shows.
    EXPECT_FALSE(stage.isUnlocked);
    EXPECT_EQ(stage.currentSkin, TruckSkinIDs::Green);
  }
  EXPECT_EQ(lm.stagesData[0].stageCost, 0) << "the first truck is the free starter";
  EXPECT_LT(lm.stagesData[1].stageCost, lm.stagesData[2].stageCost);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "LevelManager"), 0);
}

TEST_F(Stages, LookupsPastTheEndAnswerTheLastAndBadIndicesAreClamped) {
  LevelManager& lm = Levels();
  game.log().Clear();  // the scene's own start-up lines are not what this counts
  // Addresses are compared, not values, to show which entry answers: index 5 of three trucks gives
  // entry 2.
  EXPECT_EQ(&lm.GetStage(5), &lm.gameStages[2]);
  EXPECT_EQ(&lm.GetLevelInfo(9), &lm.levels[4]);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "LevelManager"), 0)
      << "past the end is an ordinary answer";

  struct Case {
    int requested;
    int stage;
  };
  for (const Case c : {Case{5, 2}, Case{-1, 0}, Case{1, 1}}) {
    SCOPED_TRACE(c.requested);
    // Clears the warnings of the previous row, so the count below belongs to this request alone.
    game.log().Clear();
    lm.SetStageLevel(c.requested);
    EXPECT_EQ(lm.currentStage, c.stage);
    EXPECT_TRUE(lm.GetStage(c.stage).isUnlocked);
    EXPECT_EQ(&lm.CurrentGameStage(), &lm.gameStages[c.stage]);
    // 5 becomes 2 and -1 becomes 0, each with one warning; 1 is in range and logs none.
    EXPECT_EQ(game.log().Count(LogLevel::Warning, "out of range"), c.requested == c.stage ? 0 : 1);
  }

  lm.SetStageLevel(0);
  lm.SetRouteLevel(7);
  EXPECT_EQ(lm.currentLevel, 4);
  lm.SetRouteLevel(-3);
  EXPECT_EQ(lm.currentLevel, 0);
  EXPECT_EQ(&lm.GetStage(-2), &lm.gameStages[0]);
  EXPECT_EQ(&lm.GetLevelInfo(-2), &lm.levels[0]);
}

TEST_F(Stages, TheRouteMaximumIsRaisedNeverLoweredAndKeptPerTruck) {
  LevelManager& lm = Levels();
  lm.SetStageLevel(0);
  lm.CurrentGameStage().maxRouteLevel = 3;
  lm.SetRouteLevel(1);
  EXPECT_EQ(lm.currentLevel, 1);
  EXPECT_EQ(lm.CurrentGameStage().maxRouteLevel, 3) << "going back never loses progress";
  lm.SetRouteLevel(4);
  EXPECT_EQ(lm.CurrentGameStage().maxRouteLevel, 4);
  // A value equal to the maximum leaves it as it is.
  lm.AttemptUpdateMaxLevel(4);
  EXPECT_EQ(lm.CurrentGameStage().maxRouteLevel, 4);

  lm.SetStageLevel(1);
  // The second truck starts at 0 although the first has reached 4.
  EXPECT_EQ(lm.CurrentGameStage().maxRouteLevel, 0);
  lm.SetRouteLevel(2);
  EXPECT_EQ(lm.GetStage(1).maxRouteLevel, 2);
  EXPECT_EQ(lm.GetStage(0).maxRouteLevel, 4);
}

TEST(GameStageRecord, LoadsASaveRecordAndSkipsWhatIsNoSkin) {
  LogCapture log;
  GameStage stage(GameStageData{.index = 1});
  // Gold is set beforehand to show that loading replaces the list: it is missing from the result
  // below.
  stage.skinsUnlocked = {TruckSkinIDs::Gold};
  stage.currentSkin = TruckSkinIDs::Red;
  stage.LoadGameStage(SerializedGameStage{.index = 1,
                                          .maxRoute = 3,
                                          .isUnlocked = true,
                                          .skinsUnlocked = {"Tron", "", "Plaid", "Blue"},
                                          .currentSkin = ""});
  EXPECT_EQ(stage.maxRouteLevel, 3);
  EXPECT_TRUE(stage.isUnlocked);
  EXPECT_EQ(stage.skinsUnlocked,
            (std::vector<TruckSkinIDs>{TruckSkinIDs::Tron, TruckSkinIDs::Blue}));
  EXPECT_EQ(stage.currentSkin, TruckSkinIDs::Green) << "an empty current skin is Green";
  EXPECT_EQ(log.Count(LogLevel::Warning, "'Plaid'"), 1);

  // Fields left out of the record take their defaults, so the skins loaded before are cleared, not
  // kept.
  stage.LoadGameStage(SerializedGameStage{.currentSkin = "Leopard"});
  EXPECT_EQ(stage.currentSkin, TruckSkinIDs::Leopard);
  EXPECT_TRUE(stage.skinsUnlocked.empty());
  stage.LoadGameStage(SerializedGameStage{.currentSkin = "Chrome"});
  EXPECT_EQ(stage.currentSkin, TruckSkinIDs::Green);
  EXPECT_EQ(log.Count(LogLevel::Warning, "'Chrome'"), 1);
}

TEST(BrokenAssets, BadFilesAreSkippedWithTheirNameAndEmptyFoldersFallBack) {
  // Declared before the game so that it is destroyed after it; the folder exists for as long as
  // the game runs.
  AssetFolder assets;
  assets.Write("Levels", "route_0.json", R"({"index": 0, "levelName": "First"})");
  // Cut off in the middle, so it does not parse at all, while the next file is valid JSON without
  // the required name.
  assets.Write("Levels", "route_1.json", R"({"index": 1, "levelName": )");
  assets.Write("Levels", "route_2.json", R"({"index": 2, "levelDescription": "no name"})");
  assets.Write("Levels", "route_3.json", R"({"index": 3, "levelName": "Fourth"})");
  assets.Write("Stages", "truck_0.json",
               R"({"index": 0, "stageCost": 0, "costMultiplier": 0, "incomeMultiplier": 1})");
  TestGame game({.registerContent = RegisterContent});
  ASSERT_TRUE(game.Load("Garbage"));
  PlayOpening(game);
  game.Step(3);

  const LevelManager& lm = Levels();
  ASSERT_EQ(lm.levels.size(), 2u);
  EXPECT_EQ(lm.levels[1].levelName, "Fourth");
  EXPECT_EQ(game.log().Count(LogLevel::Error, "route_1.json"), 1);
  EXPECT_EQ(game.log().Count(LogLevel::Error, "route_2.json: field 'levelName': missing"), 1);
  // Skipped files leave no gap: route_3 moves up to position 1 but still says index 3. That is
  // only a warning, and the entry is kept.
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "entry 1 has index 3"), 1);
  EXPECT_EQ(game.log().Count(LogLevel::Error, "truck_0.json: field 'costMultiplier'"), 1);
  EXPECT_EQ(game.log().Count(LogLevel::Error, "no trucks in Resources/Stages"), 1);

  // The run goes on with one default truck.
  ASSERT_EQ(lm.gameStages.size(), 1u);
  // The only truck file has a costMultiplier of 0 and is rejected whole, so a 1 here can come only
  // from the default truck.
  EXPECT_EQ(Levels().CurrentGameStage().gameStageData.costMultiplier, 1.f);
  EXPECT_TRUE(M::canInteract);
}

TEST(BrokenAssets, NoRouteLevelsGiveOneDefaultRoute) {
  AssetFolder assets;
  // A valid truck is written so that the missing routes are the only thing wrong with the folder.
  assets.Write("Stages", "truck_0.json",
               R"({"index": 0, "stageCost": 0, "costMultiplier": 1, "incomeMultiplier": 1})");
  TestGame game({.registerContent = RegisterContent});
  ASSERT_TRUE(game.Load("Garbage"));
  PlayOpening(game);
  game.Step();
  EXPECT_EQ(game.log().Count(LogLevel::Error, "no route levels"), 1);
  ASSERT_EQ(Levels().levels.size(), 1u);
  Levels().SetRouteLevel(2);
  // With a single route the only valid index is 0, so the requested 2 is clamped to it.
  EXPECT_EQ(Levels().currentLevel, 0);
}
