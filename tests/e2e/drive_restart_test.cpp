// A run of the street as a player plays it, end to end: the truck driven ten blocks by a finger
// on its drive lever, a bin at the kerb grabbed and tipped into the hopper at one stop, every
// intersection saving, then the run restarted and the game relaunched on the same data folder.
// What the save and the preferences keep must come back exactly; what is per run must not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/prefabs/bins.h"
#include "content/prefabs/street_blocks.h"
#include "control/control_garbage.h"
#include "control/level_generator.h"
#include "core/level_manager.h"
#include "core/registry.h"
#include "core/types.h"
#include "economy/currency_manager.h"
#include "engine/camera.h"
#include "engine/files.h"
#include "engine/json.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/ui_text.h"
#include "persistence/save_system.h"
#include "persistence/saved_data.h"
#include "street/bin.h"
#include "street/trash.h"
#include "street_e2e.h"
#include "support/harness.h"
#include "support/opening.h"
#include "support/levers.h"
#include "truck/claw_joints.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/truck.h"
#include "truck/truck_run.h"
#include "ui/currency_ui.h"

namespace {

constexpr uint64_t kSeed = 21;
constexpr int kBlocks = 10;
constexpr int kCollectAtBlock = 3;  // the stop where the claw works a bin
constexpr int kBinType = 9;         // the gold bin: each piece pays 5 on the first truck
constexpr float kPiecePay = 5;
constexpr int kRoute = 1;  // travelled to before the drive, so a lost route reads as 0
// About 96 m at about 4 m/s is 24 s a block; twice that before a block counts as not crossed.
constexpr int kFramesPerBlockLimit = 48 * 60;

// What a restart or a relaunch must bring back.
struct Kept {
  float cash = 0;
  int route = 0;
  int stage = 0;
  int tvEaten = 0;
  int tvGap = 0;
  bool tutorialComplete = false;
};

Kept Read() {
  Kept k;
  k.cash = CurrencyManager::instance->currency;
  k.route = LevelManager::instance->currentLevel;
  k.stage = LevelManager::instance->currentStage;
  k.tvEaten = Prefs::GetInt(prefkeys::kTVEatenCount, -1);
  k.tvGap = Prefs::GetInt(prefkeys::kTVSpawnGapCount, -1);
  k.tutorialComplete = M::conG->tutorialComplete;
  return k;
}

// The frenzy bins on the street now, paid and free. Each one placed moved the gap counter: a paid
// one counts one more, a free one starts it again.
struct FrenzyBins {
  int paid = 0;
  int free = 0;
};
FrenzyBins CountFrenzyBins() {
  FrenzyBins n;
  for (const Ref<Bin>& b : M::conG->bins) {
    if (!b || b->binType != Bin::kSpecialBinType) continue;
    if (b->specialBinType != SpecialBinTypes::Frenzy) continue;
    (b->isFree ? n.free : n.paid) += 1;
  }
  return n;
}

// `want` as kept before the reload; the fresh first block's frenzy bins then count on from it.
void ExpectKept(Kept want, const char* when) {
  const FrenzyBins placed = CountFrenzyBins();
  // With a free one among them the order decides the gap; this seed's first block has none.
  EXPECT_EQ(placed.free, 0) << when;
  want.tvGap += placed.paid;
  SCOPED_TRACE(when);
  const Kept got = Read();
  EXPECT_EQ(got.cash, want.cash);
  EXPECT_EQ(got.route, want.route);
  EXPECT_EQ(got.stage, want.stage);
  EXPECT_EQ(got.tvEaten, want.tvEaten);
  EXPECT_EQ(got.tvGap, want.tvGap);
  EXPECT_EQ(got.tutorialComplete, want.tutorialComplete);
}

std::optional<SavedData> ReadSaveFile() {
  const std::optional<std::string> text = Files::ReadText(SaveSystem::SavePath());
  if (!text) return std::nullopt;
  const std::optional<Json> json = ParseJson(*text);
  if (!json || !json->is_object()) return std::nullopt;
  return SavedDataFromJson(*json);
}

bool SceneReady() {
  return Truck::instance && truck_run::Levers() && M::conG && M::levelGen &&
         CurrencyManager::instance && LevelManager::instance && M::canInteract;
}

using street_e2e::CountCollected;

TEST(StreetE2E, DriveTenBlocksCollectAndRestart) {
  const std::string dataDir = MakeScratchFolder("kerbside-drive");
  auto game = std::make_unique<TestGame>(
      TestGame::Options{.seed = kSeed, .registerContent = RegisterContent, .dataDir = dataDir});
  ASSERT_TRUE(game->Load("Garbage"));
  PlayOpening(*game);
  game->Step(2);
  ASSERT_TRUE(SceneReady());

  // A player who ate a frenzy bin before: from now on every frenzy bin the street places counts
  // toward the next free one, so the gap counter moves during the drive.
  Prefs::SetInt(prefkeys::kTVEatenCount, 1);
  Prefs::SetInt(prefkeys::kTVSpawnGapCount, 0);
  // ... and who has seen the hat dialog, so the drive goes on past the first midpoint.
  Prefs::SetInt(prefkeys::kSeenHatDialog, 1);
  // Route 1, unlocked and travelled to the way the route buttons do it (finish, save, reload).
  LevelManager::instance->AttemptUpdateMaxLevel(kRoute);
  const int loads = game->engine().sceneLoadCount();
  M::conG->PressedNextRouteButton(kRoute);
  ASSERT_TRUE(game->StepUntil([&] { return game->engine().sceneLoadCount() > loads; }, 600))
      << "the finish sequence ends in the reload";
  ASSERT_TRUE(PlayOpening(*game)) << "route 1's opening, with its dialog";
  ASSERT_TRUE(SceneReady());
  ASSERT_EQ(LevelManager::instance->currentLevel, kRoute);
  ASSERT_EQ(M::conG->intersectionsCrossed, 0);

  LeverPlayer player(*game);
  const float startX = Truck::instance->transform().position().x;
  const std::string savePath = SaveSystem::SavePath();
  int collected = 0;
  float paidForCollected = 0;

  player.Press(LeverControl::kDrive, {0, 400});
  for (int block = 1; block <= kBlocks; ++block) {
    SCOPED_TRACE(testing::Message() << "block " << block);
    // Past this block's end by as much as the stand-in drive of the route tests goes: every
    // block from the second brings one side road.
    const float target = 23 - kStreetBlockLength * static_cast<float>(block) + 20;
    const int crossedBefore = M::conG->intersectionsCrossed;
    std::filesystem::remove(savePath);
    ASSERT_TRUE(game->StepUntil([&] { return Truck::instance->transform().position().x <= target; },
                                kFramesPerBlockLimit))
        << "the truck stopped at x " << Truck::instance->transform().position().x;
    EXPECT_LE(M::levelGen->levelBlocks.size(), 2u);
    // The camera came along: the truck is still in the middle part of the view.
    const Vector3 seen =
        Camera::main()->WorldToViewportPoint(Truck::instance->transform().position());
    EXPECT_TRUE(seen.z > 0 && seen.x > 0.1f && seen.x < 0.9f && seen.y > 0.2f && seen.y < 0.9f)
        << "the truck is at " << seen.x << ", " << seen.y << " of the view";
    const int crossed = M::conG->intersectionsCrossed - crossedBefore;
    EXPECT_EQ(crossed, block == 1 ? 0 : 1);
    if (crossed > 0) {
      const std::optional<SavedData> saved = ReadSaveFile();
      ASSERT_TRUE(saved) << "the intersection wrote no readable " << savePath;
      EXPECT_EQ(saved->currentRouteLevel, kRoute);
      // Nothing is paid or charged between the intersection and here but obstacle hits, which
      // only take cash away.
      EXPECT_GE(saved->currency, CurrencyManager::instance->currency);
    }

    if (block == kCollectAtBlock) {
      // Stop: let go of the drive lever and roll to a halt.
      player.Release();
      ASSERT_TRUE(game->StepUntil(
          [&] { return glm::length(Truck::instance->body()->velocity()) < 0.05f; }, 600));
      // Where the lowered claw reaches; the bin goes there while the arm is up out of its way.
      player.Drag(LeverControl::kArm, {0, -500}, 1.5);
      const Vector3 reach = Truck::instance->arm->ClawTransform->position();
      player.Drag(LeverControl::kArm, {0, 500}, 1.5);
      Bin* bin = street_e2e::PlaceLiftableBin(*game, reach, kBinType);
      const std::vector<Ref<Trash>> pieces = bin->trashes;
      ASSERT_FALSE(pieces.empty());
      game->StepSeconds(1.5);  // the lid set up and the rubbish settled
      const float before = CurrencyManager::instance->currency;
      player.Drag(LeverControl::kArm, {0, -500}, 1.5);   // down to the kerb
      player.Drag(LeverControl::kClaw, {-500, 0}, 1.0);  // closed on the bin
      ASSERT_EQ(Truck::instance->arm->heldBin(), bin);
      player.Drag(LeverControl::kArm, {0, 500}, 4.0, 180);  // gently over the hopper
      collected = CountCollected(pieces);
      paidForCollected = CurrencyManager::instance->currency - before;
      EXPECT_GE(collected, 1) << "the tipped bin emptied partly into the hopper";
      EXPECT_EQ(paidForCollected, kPiecePay * static_cast<float>(collected))
          << "each collected piece paid once through the cash manager";
      // Put the bin back down, let go and lift the empty claw clear of the kerb.
      player.Drag(LeverControl::kArm, {0, -500}, 1.5);
      player.Drag(LeverControl::kClaw, {500, 0}, 1.5);
      EXPECT_EQ(Truck::instance->arm->heldBin(), nullptr);
      player.Drag(LeverControl::kArm, {0, 500}, 1.0);
      player.Press(LeverControl::kDrive, {0, 400});
    }
  }
  player.Release();
  EXPECT_EQ(M::conG->intersectionsCrossed, kBlocks - 1);
  EXPECT_NEAR(Truck::instance->transform().position().x - startX, -kBlocks * kStreetBlockLength,
              kStreetBlockLength);
  EXPECT_GT(collected, 0);
  EXPECT_GT(CurrencyManager::instance->currency, 0) << "the cash earned survived the drive";
  GameObject* shown = game->scene().Find("HUDCanvas/HUD/CashPlate/CashAmount/CashText");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetComponent<Text>()->text,
            CurrencyUI::Format(CurrencyManager::instance->currency))
      << "the counter on screen shows the balance";
  EXPECT_GT(Prefs::GetInt(prefkeys::kTVSpawnGapCount, 0), 0) << "frenzy bins were placed";

  // Restart the run: it saves, then reloads the scene at the end of the frame.
  const Kept beforeRestart = Read();
  std::printf(
      "[ figures  ] %d pieces paid %.0f; before the restart: cash %.0f, route %d, truck %d, "
      "TVEatenCount %d, TVSpawnGapCount %d\n",
      collected, paidForCollected, beforeRestart.cash, beforeRestart.route, beforeRestart.stage,
      beforeRestart.tvEaten, beforeRestart.tvGap);
  const Ref<Truck> oldTruck = Truck::instance;
  std::filesystem::remove(savePath);
  M::conG->RestartLevel();
  game->Step(3);
  ASSERT_FALSE(oldTruck) << "the scene was not reloaded";
  ASSERT_TRUE(PlayOpening(*game));
  ASSERT_TRUE(SceneReady());
  ASSERT_TRUE(Files::Exists(savePath)) << "the restart did not save";
  EXPECT_EQ(M::conG->intersectionsCrossed, 0) << "intersections are counted per run";
  EXPECT_EQ(M::levelGen->levelBlocks.size(), 1u) << "the street starts again";
  ExpectKept(beforeRestart, "after the restart");
  const std::optional<SavedData> saved = ReadSaveFile();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->currency, beforeRestart.cash);
  EXPECT_EQ(saved->currentRouteLevel, beforeRestart.route);
  EXPECT_EQ(saved->currentGameStage, beforeRestart.stage);

  // The player's next launch: a new engine on the same data folder loads the same progress.
  const Kept beforeRelaunch = Read();
  game.reset();
  ASSERT_TRUE(Files::Exists(dataDir + "/Saves/save.txt"));
  game = std::make_unique<TestGame>(
      TestGame::Options{.seed = kSeed, .registerContent = RegisterContent, .dataDir = dataDir});
  ASSERT_TRUE(game->Load("Garbage"));
  PlayOpening(*game);
  game->Step(2);
  ASSERT_TRUE(SceneReady());
  EXPECT_EQ(M::conG->intersectionsCrossed, 0);
  ExpectKept(beforeRelaunch, "after the relaunch");
  EXPECT_EQ(game->log().Count(LogLevel::Error, ""), 0);

  game.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}

}  // namespace
