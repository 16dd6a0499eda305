// Buying upgrade steps in the street: the price of a step on each truck (cost factors 1, 6, 12,
// rounded to a whole number with halves to even), the three results, exact and short cash, free
// steps, the maximum level; and the bad assets and saves the upgrades must survive.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/control_garbage.h"
#include "core/level_manager.h"
#include "core/registry.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/json.h"
#include "engine/prefs.h"
#include "persistence/save_handler.h"
#include "truck/truck.h"
#include "upgrade_fixture.h"

namespace {
constexpr const char* kSpeed = R"({"upgradeType": "Speed", "nam": "Engine",
    "costs": [100, 45, 35, 25], "maxLevel": 4, "maxSubLevels": 10})";
constexpr const char* kBoard = R"({"upgradeType": "Board", "nam": "Board",
    "costs": [10], "maxLevel": 1, "maxSubLevels": 1})";

class Purchases : public UpgradeStreet {
 protected:
  void SetUp() override {
    WriteUpgrade("0_Speed.json", kSpeed);
    WriteUpgrade("1_Board.json", kBoard);
    Start();
  }
  // Drives truck `stage` and lets the manager take its upgrades, as a new run would.
  void OnTruck(int stage) {
    LevelManager::instance->currentStage = stage;
    Upgrades().Setup();
  }
};

TEST_F(Purchases, EachCaseChargesThePriceOfOneStepOrNothing) {
  struct Case {
    const char* what;
    int stage;
    int level;
    int subLevel;
    float cash;
    bool free;
    int result;
    float paid;
  };
  const Case cases[] = {
      {"a step of a 100 level is a tenth, paid with exactly that", 0, 0, 0, 10, false, 1, 10},
      {"one below the price buys nothing", 0, 0, 0, 9, false, 0, 0},
      {"the second truck pays x6", 1, 0, 0, 60, false, 1, 60},
      {"the third truck pays x12", 2, 0, 0, 120, false, 1, 120},
      {"the third truck one short", 2, 0, 0, 119, false, 0, 0},
      {"45 a level: 4.5 a step rounds to 4", 0, 1, 0, 100, false, 1, 4},
      {"45 a level on the second truck: 27", 1, 1, 0, 100, false, 1, 27},
      {"45 a level on the third truck: 54", 2, 1, 0, 100, false, 1, 54},
      {"35 a level: 3.5 a step rounds to 4", 0, 2, 0, 100, false, 1, 4},
      {"25 a level: 2.5 a step rounds to 2", 0, 3, 0, 100, false, 1, 2},
      {"a free step needs no cash", 0, 0, 0, 0, true, 1, 0},
      {"a free step on the third truck", 2, 1, 3, 0, true, 1, 0},
      {"the tenth step raises the level", 0, 0, 9, 10, false, 2, 10},
      {"the last step of the last level", 1, 3, 9, 15, false, 2, 15},
      {"nothing is sold past the maximum level", 0, 4, 0, 10000, false, 0, 0},
      {"not even free", 0, 4, 0, 10000, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OnTruck(c.stage);
    Upgrade* speed = Upgrades().GetUpgrade(UpgradeTypes::Speed);
    Upgrade* board = Upgrades().GetUpgrade(UpgradeTypes::Board);
    ASSERT_TRUE(speed && board);
    speed->level.SetValue(static_cast<float>(c.level));
    speed->UpdateCost();
    speed->subLevel.SetValue(static_cast<float>(c.subLevel));
    board->level.SetValue(0);
    board->subLevel.SetValue(0);
    Cash() = c.cash;
    int rises = 0;
    Connection counted = Upgrades().onUpgraded.Connect([&](Upgrade&) { ++rises; });

    EXPECT_EQ(Upgrades().AttemptUpgradePurchase(UpgradeTypes::Speed, c.free), c.result);
    EXPECT_EQ(Cash(), c.cash - c.paid);
    const int level = c.level + (c.result == 2 ? 1 : 0);
    const int sub = c.result == 1 ? c.subLevel + 1 : c.result == 2 ? 0 : c.subLevel;
    EXPECT_EQ(speed->level.Current(), level);
    EXPECT_EQ(speed->subLevel.Current(), sub);
    EXPECT_EQ(rises, c.result == 2 ? 1 : 0);
    EXPECT_EQ(board->level.Current(), 0) << "another upgrade is untouched";
    EXPECT_EQ(board->subLevel.Current(), 0);
    // The level rise re-prices: the next level's entry, 9999 past the list.
    const float nextCost = level < 4 ? std::vector<float>{100, 45, 35, 25}[level] : 9999;
    EXPECT_EQ(speed->cost, nextCost);
    counted.Disconnect();
  }
  EXPECT_EQ(log().Count(LogLevel::Info, "nothing bought"), 4) << "every refusal says why";
  EXPECT_EQ(log().Count(LogLevel::Error, ""), 0);
}

TEST_F(Purchases, TenStepsMakeALevelAndTheEffectComesWithTheRise) {
  Cash() = 1000;
  Upgrade& speed = *Upgrades().GetUpgrade(UpgradeTypes::Speed);
  ASSERT_TRUE(Upgrades().truck);
  const float before = Upgrades().truck->DriveForce;
  EXPECT_EQ(before, 2000) << "level 0 of 4";
  std::vector<int> results;
  for (int i = 0; i < 10; ++i)
    results.push_back(Upgrades().AttemptUpgradePurchase(UpgradeTypes::Speed, false));
  EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(Cash(), 900);
  EXPECT_EQ(speed.level.Current(), 1);
  EXPECT_EQ(Upgrades().truck->DriveForce, 2500) << "a quarter of the way to 4000";
  EXPECT_TRUE(M::conG->hasPurchased) << "closing the menu then saves";

  // Ready: the balance covers some level price (before the truck's factor) below the maximum.
  struct Ready {
    float cash;
    int boardLevel;
    bool ready;
  };
  for (const Ready r :
       {Ready{9, 0, false}, Ready{10, 0, true}, Ready{44, 1, false}, Ready{45, 1, true}}) {
    SCOPED_TRACE(r.cash);
    Upgrade& board = *Upgrades().GetUpgrade(UpgradeTypes::Board);
    board.level.SetValue(static_cast<float>(r.boardLevel));
    board.UpdateCost();
    Cash() = r.cash;
    EXPECT_EQ(Upgrades().UpgradeReady(), r.ready);
  }
}
}  // namespace

namespace {
// Broken assets and a save that no longer fits them: each is a clear log line, the upgrade
// clamped or skipped, the rest of the progress and the cash untouched.
TEST_F(UpgradeStreet, BadAssetsAndSavesAreClampedOrSkippedAndNothingElseIsLost) {
  WriteUpgrade("0_Speed.json", R"({"upgradeType": "Speed", "nam": "Engine",
      "costs": [100, 200, 300], "maxLevel": 3})");
  WriteUpgrade("1_Board.json", R"({"nam": "Board without a type", "costs": [10], "maxLevel": 1})");
  WriteUpgrade("2_Sucker.json", R"({"upgradeType": "Sucker", "nam": "Sucker",
      "costs": [], "maxLevel": 2})");
  WriteUpgrade("3_ClawArm.json", R"({"upgradeType": "ClawArm", "nam": "Claw",
      "costs": [150, 400, 900, 2000], "maxLevel": 4})");
  WriteUpgrade("3_ClawArm_copy.json", R"({"upgradeType": "ClawArm", "nam": "Claw again",
      "costs": [1, 1, 1, 1], "maxLevel": 4})");
  WriteUpgrade("4_Wings.json", R"({"upgradeType": "Wings", "nam": "Wings",
      "costs": [5], "maxLevel": 1})");
  // Speed saved past the maximum of this build, ClawArm with too many steps, Birds (an asset
  // this build lacks) with progress of its own.
  WriteSave(R"({"dataVersion":1,"gameStages":[{"index":0,"maxRoute":2,"upgrades":[
      {"ID":0,"currentLevel":5,"subLevel":1},{"ID":3,"currentLevel":1,"subLevel":14},
      {"ID":8,"currentLevel":2,"subLevel":3}],"isUnlocked":true,"skinsUnlocked":["Green"],
      "currentSkin":"Green"}],"currentRouteLevel":2,"currentGameStage":0,"currency":500,
      "tutorialComplete":true})");
  Start();

  for (const char* line : {"1_Board.json: field 'upgradeType': missing",
                           "2_Sucker.json: field 'costs': lists no price",
                           "4_Wings.json: field 'upgradeType': 'Wings' is not an upgrade type",
                           "'Claw again' is a second asset of type ClawArm; the first, 'Claw'"})
    EXPECT_EQ(log().Count(LogLevel::Error, line), 1) << line;
  for (const char* line : {"no asset of type Board", "no asset of type Sucker",
                           "saved level 5 of Speed is outside 0 to 3; loaded as 3",
                           "saved sub-level 14 of ClawArm is outside 0 to 10; loaded as 10",
                           "saved upgrade Birds has no asset in this build"})
    EXPECT_EQ(log().Count(LogLevel::Warning, line), 1) << line;

  const std::vector<std::shared_ptr<Upgrade>>& list = Upgrades().upgrades;
  ASSERT_EQ(list.size(), 2u) << "Speed and the first ClawArm";
  EXPECT_EQ(list[0]->upgradeType, UpgradeTypes::Speed);
  EXPECT_EQ(list[1]->upgradeData.nam, "Claw");
  EXPECT_EQ(list[0]->level.Current(), 3);
  EXPECT_EQ(list[1]->level.Current(), 1);
  EXPECT_EQ(Cash(), 500);
  EXPECT_EQ(LevelManager::instance->currentLevel, 2) << "the rest of the save is loaded";

  // Buying what cannot be bought changes nothing.
  log().Clear();
  for (UpgradeTypes t : {UpgradeTypes::Board, UpgradeTypes::Sucker, UpgradeTypes::Speed})
    EXPECT_EQ(Upgrades().AttemptUpgradePurchase(t, false), UpgradeManager::kNotBought);
  EXPECT_EQ(log().Count(LogLevel::Error, "this truck has no Board upgrade"), 1);
  EXPECT_EQ(log().Count(LogLevel::Error, "this truck has no Sucker upgrade"), 1);
  EXPECT_EQ(log().Count(LogLevel::Info, "Speed is at its maximum level 3; nothing bought"), 1);
  EXPECT_EQ(Cash(), 500);
  // The full ClawArm level completes with the next step: the claw rises to level 2.
  EXPECT_EQ(Upgrades().AttemptUpgradePurchase(UpgradeTypes::ClawArm, false),
            UpgradeManager::kLevelRose);
  EXPECT_EQ(Cash(), 460);
  EXPECT_EQ(list[0]->level.Current(), 3) << "the other upgrade is untouched";

  // The save keeps every upgrade, the one without an asset as it was.
  SaveHandler::instance->SaveToJson();
  const std::optional<std::string> text = Files::ReadText(dir + "/Saves/save.txt");
  ASSERT_TRUE(text);
  const Json saved = ParseJson(*text).value_or(Json())["gameStages"][0]["upgrades"];
  EXPECT_EQ(saved, Json::parse(R"([{"ID":0,"currentLevel":3.0,"subLevel":1.0},
      {"ID":3,"currentLevel":2.0,"subLevel":0.0},{"ID":8,"currentLevel":2.0,"subLevel":3.0}])"));
}
}  // namespace

namespace {
// The arm choice, the automatic mode, the HUD's buttons, the developer keys, the backboard in
// the basketball arena and the reset, on arm upgrades of one step a level.
class ArmModes : public UpgradeStreet {
 protected:
  void SetUp() override {
    WriteUpgrade("1_Board.json", R"({"upgradeType": "Board", "nam": "Board",
        "costs": [1, 1, 1], "maxLevel": 3, "maxSubLevels": 1})");
    WriteUpgrade("3_ClawArm.json", R"({"upgradeType": "ClawArm", "nam": "Claw",
        "costs": [1, 1, 1, 1], "maxLevel": 4, "maxSubLevels": 1})");
    WriteUpgrade("4_MagnetArm.json", R"({"upgradeType": "MagnetArm", "nam": "Magnet",
        "costs": [1, 1, 1], "maxLevel": 3, "maxSubLevels": 1})");
    Start();
    Cash() = 100;
    // Stand-ins for the HUD's buttons and the auto button's two images.
    Scene& s = game->scene();
    Upgrades().clawButton = s.CreateObject("ArmButtonClaw");
    Upgrades().magnetButton = s.CreateObject("ArmButtonMagnet");
    Upgrades().autoButton = s.CreateObject("AutoButton");
    Upgrades().autoImages = {s.CreateObject("AutoOn"), s.CreateObject("AutoOff")};
    Upgrades().SetupButtons();
  }
  void Press(KeyCode key) {
    game->engine().input().Key(key, true);
    game->Step();
    game->engine().input().Key(key, false);
    game->Step();
  }
  bool Shown(const Ref<GameObject>& g) const { return g && g->activeSelf(); }
  ArmType Arm() const { return Upgrades().truck->armType; }
};

TEST_F(ArmModes, TheArmsModesAndButtonsFollowTheLevels) {
  UpgradeManager& up = Upgrades();
  EXPECT_FALSE(Shown(up.clawButton) || Shown(up.magnetButton) || Shown(up.autoButton))
      << "no magnet bought: no arm buttons";
  EXPECT_EQ(up.AttemptUpgradePurchase(UpgradeTypes::MagnetArm, false), 2);
  EXPECT_TRUE(Shown(up.clawButton) && Shown(up.magnetButton));
  EXPECT_FALSE(Shown(up.autoButton));

  // The developer keys choose the arm as the HUD's buttons do; EquippedArm remembers it.
  Press(KeyCode::U);
  EXPECT_EQ(Arm(), ArmType::Magnet);
  EXPECT_EQ(Prefs::GetInt("EquippedArm", -1), 1);
  Press(KeyCode::Y);
  EXPECT_EQ(Arm(), ArmType::Claw);
  EXPECT_EQ(Prefs::GetInt("EquippedArm", -1), 0);

  // The claw's last level, reached with the magnet chosen, brings back the claw in its
  // automatic mode.
  up.ArmToggle(1);
  for (int i = 0; i < 3; ++i) up.AttemptUpgradePurchase(UpgradeTypes::ClawArm, false);
  EXPECT_EQ(Arm(), ArmType::Magnet);
  EXPECT_FALSE(up.IsAutoAvailable()) << "the magnet is not at its top level";
  EXPECT_EQ(up.AttemptUpgradePurchase(UpgradeTypes::ClawArm, false), 2);
  EXPECT_EQ(Arm(), ArmType::Claw);
  EXPECT_TRUE(up.IsAutoAvailable());
  EXPECT_TRUE(up.autoActive());
  EXPECT_TRUE(Shown(up.autoButton));
  EXPECT_TRUE(Shown(up.autoImages[0]) && !Shown(up.autoImages[1])) << "the 'on' image";
  up.PressedAuto();
  EXPECT_FALSE(up.autoActive());
  EXPECT_TRUE(!Shown(up.autoImages[0]) && Shown(up.autoImages[1]));
  up.ArmToggle(1);
  EXPECT_FALSE(Shown(up.autoButton)) << "the magnet's mode is not available yet";
  up.PressedAuto();
  EXPECT_FALSE(up.autoActive()) << "pressing it does nothing then";

  // Key 2 at the claw's maximum: the level stays, the rise is still announced.
  int rises = 0;
  Connection counted = up.onUpgraded.Connect([&](Upgrade&) { ++rises; });
  Press(KeyCode::Alpha2);
  EXPECT_EQ(rises, 1);
  EXPECT_EQ(up.GetUpgrade(UpgradeTypes::ClawArm)->level.Current(), 4);
  // Key 1 raises the magnet; its last level chooses it, in its automatic mode.
  up.ArmToggle(0);
  Press(KeyCode::Alpha1);
  Press(KeyCode::Alpha1);
  EXPECT_EQ(up.GetUpgrade(UpgradeTypes::MagnetArm)->level.Current(), 3);
  EXPECT_EQ(Arm(), ArmType::Magnet);
  EXPECT_TRUE(up.autoActive());
  counted.Disconnect();

  // The backboard: shown from its first level, never in the basketball arena.
  Upgrade& board = *up.GetUpgrade(UpgradeTypes::Board);
  EXPECT_FALSE(up.backboard->gameObject().activeSelf());
  up.AttemptUpgradePurchase(UpgradeTypes::Board, false);
  EXPECT_TRUE(up.backboard->gameObject().activeSelf());
  EXPECT_NEAR(up.backboard->localScale().y, 0.6f, 1e-5f) << "0.3 to 1.2 over three levels";
  M::conG->bonusLevel = BonusLevel::BasketBall;
  up.UpgradeEffect(board, false);
  EXPECT_FALSE(up.backboard->gameObject().activeSelf());
  M::conG->bonusLevel = BonusLevel::None;

  // The reset writes 0 under each type's key, keeps the levels and chooses the claw.
  for (const char* key : {"Board", "ClawArm", "MagnetArm"}) Prefs::SetInt(key, 7);
  up.ResetUpgrades();
  for (const char* key : {"Board", "ClawArm", "MagnetArm"}) EXPECT_EQ(Prefs::GetInt(key, -1), 0);
  EXPECT_EQ(board.level.Current(), 1);
  EXPECT_TRUE(up.backboard->gameObject().activeSelf()) << "effects re-applied";
  EXPECT_EQ(Arm(), ArmType::Claw);
  EXPECT_FALSE(up.autoActive());
  EXPECT_EQ(log().Count(LogLevel::Error, ""), 0);
}
}  // namespace
