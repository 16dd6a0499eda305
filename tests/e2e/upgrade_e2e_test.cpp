// The upgrades as a player meets them, end to end in the street scene: cash given to the player
// buys every upgrade of the first truck one step at a time, and each level rise is shown through
// the real truck and physics (fingers on the levers where a player would use them): the truck
// drives faster under the same lever, the backboard catches rubbish flung across the hopper, the
// sucker pulls flying rubbish, the claw lifts the bin kinds it newly may, the magnet replaces the
// claw, holds as many bins as its level allows and tips a lifted bin into the hopper (a special
// bin it lets fall instead), the vacuum draws spilt pieces in. Then the
// game is saved and relaunched on the same data folder, and the levels, sub-levels and effects
// come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/prefabs/rubbish.h"
#include "content/prefabs/truck.h"
#include "control/control_garbage.h"
#include "core/level_manager.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/physics.h"
#include "persistence/save_handler.h"
#include "street/bin.h"
#include "street/bird.h"
#include "street/obstacle_script.h"
#include "street/trash.h"
#include "street_e2e.h"
#include "support/harness.h"
#include "support/opening.h"
#include "support/levers.h"
#include "truck/auto_pilot.h"
#include "truck/bin_grab.h"
#include "truck/claw_joints.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/magnet_arm.h"
#include "truck/sucker.h"
#include "truck/truck.h"
#include "truck/truck_run.h"
#include "truck/upgrade_manager.h"
#include "truck/vacuum.h"

namespace {

constexpr uint64_t kSeed = 5;
constexpr float kGivenCash = 100000;

UpgradeManager& Upgrades() {
  return *UpgradeManager::instance;
}
Truck& TheTruck() {
  return *Truck::instance;
}
Upgrade& Get(UpgradeTypes type) {
  return *Upgrades().GetUpgrade(type);
}

bool SceneReady() {
  return Truck::instance && truck_run::Levers() && M::conG && UpgradeManager::instance &&
         CurrencyManager::instance && LevelManager::instance && M::canInteract;
}

// A player's fingers on the lever handles.
class Player : public LeverPlayer {
 public:
  explicit Player(TestGame& g) : LeverPlayer(g), game(g) {}

  void LowerArm() { Drag(LeverControl::kArm, {0, -500}, 1.5); }
  // Over 3 s: a fast swing flings the rubbish across the truck.
  void RaiseArm() { Drag(LeverControl::kArm, {0, 500}, 3.0, 180); }
  void CloseClaw() { Drag(LeverControl::kClaw, {-500, 0}, 1.0); }
  void OpenClaw() { Drag(LeverControl::kClaw, {500, 0}, 1.5); }

  // The truck's speed along the street after the drive lever is held full forward for two
  // seconds from rest.
  float DriveSpeed() {
    Rigidbody* body = TheTruck().body();
    game.StepUntil([&] { return std::abs(body->velocity().x) < 0.05f; }, 20 * 60);
    Press(LeverControl::kDrive, {0, 400});
    game.StepSeconds(2);
    const float speed = -body->velocity().x;
    Release();
    game.StepUntil([&] { return std::abs(body->velocity().x) < 0.05f; }, 20 * 60);
    return speed;
  }

  TestGame& game;
};

// Buys one whole level of `type`: the steps before the last return 1, the last returns 2.
void BuyLevel(UpgradeTypes type) {
  Upgrade& u = Get(type);
  const float levelBefore = u.level.Current();
  const int steps = static_cast<int>(u.subLevel.max - u.subLevel.Current());
  for (int i = 1; i <= steps; ++i) {
    const float cash = CurrencyManager::instance->currency;
    const float price = Upgrades().GetSubLevelCost(u);
    ASSERT_EQ(Upgrades().AttemptUpgradePurchase(type, false), i < steps ? 1 : 2)
        << ToName(type) << " step " << i;
    ASSERT_EQ(CurrencyManager::instance->currency, cash - price);
  }
  ASSERT_EQ(u.level.Current(), levelBefore + 1);
  ASSERT_EQ(u.subLevel.Current(), 0);
}

// Clears the kerb around the truck: the street's own bins and obstacles would stand where the
// test places its own.
void ClearTheKerb(TestGame& game) {
  for (const Ref<Bin>& b : M::conG->bins)
    if (b) game.scene().Destroy(&b->gameObject());
  for (ObstacleScript* o : game.scene().FindObjectsOfType<ObstacleScript>(true))
    game.scene().Destroy(&o->gameObject());
  game.Step();
}

// A bin of `binType` at the kerb where the lowered claw grips, `along` metres along the street
// from it, its liftability decided by the upgrades as the route generator decides it for every
// new block.
Bin* PlaceBin(TestGame& game, int binType, float along = 0) {
  const Vector3 kerb =
      TheTruck().transform().TransformPoint({kTruckArmX + along, 0, kTruckClawReach});
  Bin* bin = street_e2e::PlaceLiftableBin(game, kerb, binType);
  Upgrades().ChangeBinMass();
  game.StepSeconds(1.5);  // the lid set up, the rubbish settled
  return bin;
}

// A loose piece of rubbish at `at`, with `velocity`.
Trash* ThrowPiece(TestGame& game, const Vector3& at, const Vector3& velocity, int variety = 0) {
  GameObject* g = nullptr;
  Prefab p{"E2EPiece", [&](Scene& s) { return g = BuildRubbish(s, RubbishVariety(variety)); }};
  game.scene().Instantiate(p, at, Quaternion(1, 0, 0, 0));
  g->GetComponent<Rigidbody>()->set_velocity(velocity);
  return g->GetComponent<Trash>();
}

// Whether a horizontal ray from the road side at `height` above the hopper's rim meets the
// backboard.
bool BoardBlocksAt(float height) {
  const Vector3 from = TheTruck().transform().TransformPoint({kTruckArmX, 2.0f + height, -5});
  RaycastHit hit;
  if (!Physics::Raycast(from, {0, 0, 1}, &hit, 4.5f, LayerMask::GetMask({"Truck"}),
                        QueryTriggerInteraction::Ignore))
    return false;
  return hit.collider->gameObject().name() == "Backboard";
}

// The vacuum collects a piece at its mouth and removes it; nothing else takes pieces from the
// kerb here.
int DrawnIn(const std::vector<Ref<Trash>>& pieces) {
  int n = 0;
  for (const Ref<Trash>& t : pieces) n += !t || t->collected;
  return n;
}

float Lifted(const Bin& bin) {
  return bin.transform().position().y;
}

// What a relaunch must bring back: each upgrade's level and sub-level.
struct Levels {
  std::vector<float> level, subLevel;
};
Levels ReadLevels() {
  Levels l;
  for (const std::shared_ptr<Upgrade>& u : Upgrades().upgrades) {
    l.level.push_back(u->level.Current());
    l.subLevel.push_back(u->subLevel.Current());
  }
  return l;
}

TEST(UpgradeE2E, EachUpgradeChangesThePlay) {
  const std::string dataDir = MakeScratchFolder("kerbside-upgrades");
  auto game = std::make_unique<TestGame>(
      TestGame::Options{.seed = kSeed, .registerContent = RegisterContent, .dataDir = dataDir});
  ASSERT_TRUE(game->Load("Garbage"));
  PlayOpening(*game);
  game->Step(2);
  ASSERT_TRUE(SceneReady());
  ASSERT_EQ(Upgrades().upgrades.size(), 9u) << "every type has its asset";
  CurrencyManager::instance->AddCurrency(kGivenCash);
  Player player(*game);

  // [Speed] The same full lever drives faster at every level.
  {
    SCOPED_TRACE("Speed");
    std::vector<float> speeds{player.DriveSpeed()};
    while (!Get(UpgradeTypes::Speed).IsMaxed()) {
      BuyLevel(UpgradeTypes::Speed);
      speeds.push_back(player.DriveSpeed());
      EXPECT_GT(speeds.back(), speeds[speeds.size() - 2] + 0.1f) << "level " << speeds.size() - 1;
    }
    ASSERT_EQ(speeds.size(), 6u);
    std::printf("[ figures  ] speed after 2 s of full lever, levels 0 to 5:");
    for (float s : speeds) std::printf(" %.2f", s);
    std::printf(" m/s\n");
    EXPECT_GT(speeds.back(), 1.6f * speeds.front()) << "twice the drive force at the top";
  }
  ClearTheKerb(*game);
  player.LowerArm();  // out of the way of the board's rays and the sucker's pieces

  // [Board] Hidden until bought; each level stands taller and stops higher throws; a piece
  // flung across the hopper flies over the far rim without it and drops in with it.
  {
    SCOPED_TRACE("Board");
    const Vector3 throwFrom = TheTruck().transform().TransformPoint({kTruckArmX, 3.0f, 0.6f});
    const Vector3 across{0, 1, -5};
    Trash* missed = ThrowPiece(*game, throwFrom, across);
    game->StepSeconds(2);
    EXPECT_FALSE(missed->collected) << "no board: the piece flies over the hopper";
    const float heights[] = {0.5f, 1.1f, 1.6f};
    for (float h : heights) EXPECT_FALSE(BoardBlocksAt(h)) << h;
    for (int level = 1; level <= 3; ++level) {
      BuyLevel(UpgradeTypes::Board);
      game->Step(2);
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(BoardBlocksAt(heights[i]), i < level) << "level " << level << ", " << heights[i];
      if (level == 1) {
        const float cash = CurrencyManager::instance->currency;
        Trash* caught = ThrowPiece(*game, throwFrom, across);
        game->StepSeconds(2);
        EXPECT_TRUE(caught->collected) << "the low board stops the same throw";
        EXPECT_GT(CurrencyManager::instance->currency, cash);
      }
    }
  }

  // [Sucker] Hidden until bought; then a piece falling beside it is drawn toward it, harder at
  // every level.
  {
    SCOPED_TRACE("Sucker");
    Sucker& sucker = *TheTruck().sucker;
    auto pull = [&] {
      const Vector3 s = sucker.transform().position();
      Trash* piece = ThrowPiece(*game, s + Vector3(0, 1.2f, -1.5f), {0, 0, 0}, 1);
      game->StepSeconds(0.4);
      const float drawn = piece->transform().position().z - (s.z - 1.5f);
      game->scene().Destroy(&piece->gameObject());
      return drawn;
    };
    EXPECT_FALSE(sucker.gameObject().activeInHierarchy());
    std::vector<float> drawn{pull()};
    EXPECT_NEAR(drawn[0], 0, 0.02f) << "nothing pulls before the sucker is fitted";
    for (int level = 1; level <= 3; ++level) {
      BuyLevel(UpgradeTypes::Sucker);
      EXPECT_TRUE(sucker.gameObject().activeInHierarchy());
      drawn.push_back(pull());
      EXPECT_GT(drawn.back(), drawn[drawn.size() - 2] + 0.05f) << "level " << level;
    }
    std::printf("[ figures  ] sucker draws a falling piece in 0.4 s: %.2f %.2f %.2f %.2f m\n",
                drawn[0], drawn[1], drawn[2], drawn[3]);
  }
  player.RaiseArm();

  // [MagnetArm] At claw level 0: the magnet replaces the claw and lifts a black bin the claw
  // may not; its level sets how many bins it holds.
  {
    SCOPED_TRACE("MagnetArm");
    MagnetArm& magnet = *TheTruck().magnetArm;
    BuyLevel(UpgradeTypes::MagnetArm);
    EXPECT_EQ(magnet.binLimit, 1);
    EXPECT_EQ(TheTruck().armType, ArmType::Claw) << "bought, but the claw stays until chosen";
    Upgrades().ArmToggle(1);
    EXPECT_EQ(TheTruck().armType, ArmType::Magnet);
    EXPECT_TRUE(magnet.gameObject().activeInHierarchy());
    for (const Ref<GameObject>& c : TheTruck().clawColliders) EXPECT_FALSE(c->activeSelf());

    player.LowerArm();
    const Ref<Bin> black = PlaceBin(*game, 3);
    const Ref<Bin> second = PlaceBin(*game, 1, 1.2f);
    ASSERT_TRUE(black && second);
    EXPECT_TRUE(black->IsLiftable) << "the magnet lifts every wheelie bin";
    game->StepSeconds(1);
    EXPECT_EQ(magnet.pickedUpBins.size(), 1u) << "level 1 holds one bin";
    BuyLevel(UpgradeTypes::MagnetArm);
    EXPECT_EQ(magnet.binLimit, 2);
    game->StepSeconds(1);
    EXPECT_EQ(magnet.pickedUpBins.size(), 2u) << "level 2 holds two";
    for (const Ref<BinGrab>& held : magnet.pickedUpBins) {
      ASSERT_TRUE(held);
      EXPECT_EQ(held->pickupPhase, PickupPhase::Grabbed) << "the magnet has taken it";
    }
    for (const Bin* b : {black.get(), second.get()})
      EXPECT_FALSE(b->GetComponent<Rigidbody>()->useGravity()) << "held without its weight";
    // One bin lifted at a time: the second is let go and stands on the kerb again.
    for (const Ref<BinGrab>& held : std::vector<Ref<BinGrab>>(magnet.pickedUpBins))
      if (held->transform().parent() != &black->transform()) magnet.DropBin(*held);
    ASSERT_EQ(magnet.pickedUpBins.size(), 1u);
    // A natural push of the arm lever carries the held bin up over the hopper, turns it over
    // above 3.8 m and tips most of its rubbish in.
    const std::vector<Ref<Trash>> inside = black->trashes;
    ASSERT_FALSE(inside.empty());
    std::vector<float> heights{Lifted(*black)};
    float highest = heights.front(), lowestUp = 1;
    player.Press(LeverControl::kArm, {0, 500}, 30);  // a 0.5 s push, held 1/3 s
    player.finger.Hold(20);
    player.finger.Release();
    for (int frame = 1; frame <= 3 * 60; ++frame) {
      game->Step();
      highest = std::max(highest, Lifted(*black));
      lowestUp = std::min(lowestUp, (black->transform().rotation() * Vector3(0, 1, 0)).y);
      if (frame % 15 == 0) heights.push_back(Lifted(*black));
    }
    std::printf("[ figures  ] a held black bin's height before the push, then every 0.25 s:");
    for (float h : heights) std::printf(" %.2f", h);
    const int tipped = street_e2e::CountCollected(inside);
    std::printf(" m; %d of %zu pieces in the hopper\n", tipped, inside.size());
    EXPECT_GT(highest, MagnetArm::kTipAboveY) << "lifted high enough to be turned";
    EXPECT_LT(lowestUp, -0.5f) << "turned over";
    EXPECT_GE(2 * tipped, static_cast<int>(inside.size())) << "most of its rubbish in the hopper";
    EXPECT_EQ(magnet.pickedUpBins.size(), 1u) << "still held";
    EXPECT_FALSE(black->GetComponent<Rigidbody>()->useGravity());
    player.LowerArm();
    EXPECT_TRUE(magnet.pickedUpBins.empty()) << "set down on the kerb, the emptied bin is let go";
    EXPECT_TRUE(black->GetComponent<Rigidbody>()->useGravity());

    Upgrades().ArmToggle(0);
    EXPECT_EQ(TheTruck().armType, ArmType::Claw);
    EXPECT_FALSE(magnet.gameObject().activeInHierarchy());
    for (const Bin* b : {black.get(), second.get()})
      EXPECT_TRUE(b->GetComponent<Rigidbody>()->useGravity()) << "the hidden magnet lets go";
    const Ref<Bin> again = PlaceBin(*game, 3, -1.5f);
    EXPECT_FALSE(again->IsLiftable) << "back on the level-0 claw, a black bin is too heavy";
    BuyLevel(UpgradeTypes::MagnetArm);
    EXPECT_EQ(TheTruck().armType, ArmType::Magnet) << "the top level chooses the magnet";
    EXPECT_EQ(magnet.binLimit, 2) << "at most two";
    EXPECT_TRUE(Upgrades().autoActive()) << "and its automatic mode";
    EXPECT_TRUE(TheTruck().autoPilot->CollectActive) << "the auto pilot works the arm";
    // The player presses the auto button to work the magnet with the levers again.
    Upgrades().PressedAuto();
    ASSERT_FALSE(Upgrades().autoActive());
    ClearTheKerb(*game);
    // A special bin is carried up but never turned over: past 3.8 m the magnet lets it fall.
    GameObject* tv = game->scene().Instantiate(
        Prefabs::Get(kBinPrefabs[Bin::kSpecialBinType]),
        TheTruck().transform().TransformPoint({kTruckArmX, 0, kTruckClawReach}), Math::Identity());
    ASSERT_NE(tv->name().find("TV"), std::string::npos);
    const Ref<Bin> special = tv->GetComponent<Bin>();
    special->Setup(Bin::kSpecialBinType, false);
    special->MakeLiftable();
    M::conG->bins.push_back(special.get());
    game->StepSeconds(1);
    ASSERT_EQ(magnet.pickedUpBins.size(), 1u) << "the magnet takes the special bin";
    float specialHighest = 0, specialLowestUp = 1;
    bool letGo = false;
    player.Press(LeverControl::kArm, {0, 500}, 30);
    player.finger.Hold(20);
    player.finger.Release();
    for (int frame = 0; frame < 3 * 60 && special; ++frame) {
      game->Step();
      if (!special) break;  // it fell into the hopper and was taken
      specialHighest = std::max(specialHighest, Lifted(*special));
      // Only while the magnet holds it: let fall, it may tumble into the hopper.
      if (!letGo)
        specialLowestUp =
            std::min(specialLowestUp, (special->transform().rotation() * Vector3(0, 1, 0)).y);
      if (!letGo && magnet.pickedUpBins.empty()) {
        letGo = true;
        EXPECT_TRUE(special->GetComponent<Rigidbody>()->useGravity()) << "let fall";
      }
    }
    EXPECT_GT(specialHighest, MagnetArm::kTipAboveY) << "carried up";
    EXPECT_TRUE(letGo) << "let go";
    EXPECT_GT(specialLowestUp, 0) << "never turned over while held";
    // Let fall over the truck, it may land in the hopper and ask its question, which shuts the
    // levers: the player says no.
    street_e2e::DeclineOffer(*game);
    player.LowerArm();
  }
  ClearTheKerb(*game);
  Upgrades().ArmToggle(0);
  player.LowerArm();
  player.OpenClaw();

  // [ClawArm] Each level lets the claw lift the next kind of bin, which it could not before.
  {
    SCOPED_TRACE("ClawArm");
    for (int kind = 1; kind <= 3; ++kind) {
      SCOPED_TRACE(kind);
      Bin* bin = PlaceBin(*game, kind);
      const float ground = Lifted(*bin);
      EXPECT_FALSE(bin->IsLiftable);
      player.CloseClaw();
      player.RaiseArm();
      EXPECT_LT(Lifted(*bin), ground + 0.2f) << "too heavy for the claw of level " << kind - 1;
      player.OpenClaw();  // before lowering, so the fingers come down beside the bin again
      player.LowerArm();

      BuyLevel(UpgradeTypes::ClawArm);
      EXPECT_TRUE(bin->IsLiftable) << "level " << kind;
      player.CloseClaw();
      ASSERT_EQ(TheTruck().arm->heldBin(), bin);
      player.RaiseArm();
      EXPECT_GT(Lifted(*bin), ground + 2) << "the claw of level " << kind << " lifts it";
      player.LowerArm();
      player.OpenClaw();
      game->scene().Destroy(&bin->gameObject());
      game->Step();
    }
    BuyLevel(UpgradeTypes::ClawArm);
    Bin* skip = PlaceBin(*game, 4, 2);
    EXPECT_FALSE(skip->IsLiftable) << "no claw lifts a skip";
    EXPECT_TRUE(Upgrades().IsAutoAvailable());
    EXPECT_TRUE(Upgrades().autoActive());
    EXPECT_TRUE(TheTruck().autoPilot->DriveActive) << "the auto pilot drives";
    Upgrades().PressedAuto();
    ASSERT_FALSE(Upgrades().autoActive());
  }
  ClearTheKerb(*game);

  // [Vacuum] Hidden until bought; then spilt pieces on the kerb are drawn in and paid, and
  // every level picks a little more often.
  {
    SCOPED_TRACE("Vacuum");
    Vacuum& vacuum = *Upgrades().vacuum;
    auto spill = [&](int count) {
      std::vector<Ref<Trash>> pieces;
      const Vector3 kerb = TheTruck().transform().TransformPoint({1.6f, 0.4f, 3.2f});
      for (int i = 0; i < count; ++i) {
        Trash* t = ThrowPiece(
            *game,
            kerb + Vector3(0.25f * static_cast<float>(i % 4), 0, 0.25f * static_cast<float>(i / 4)),
            {0, 0, 0}, i);
        t->OnLeftBin();  // as if tipped out of a bin
        pieces.push_back(t);
      }
      return pieces;
    };
    std::vector<Ref<Trash>> pieces = spill(8);
    game->StepSeconds(4);
    EXPECT_FALSE(vacuum.gameObject().activeInHierarchy());
    EXPECT_EQ(DrawnIn(pieces), 0) << "no vacuum, nothing drawn in";
    for (const Ref<Trash>& t : pieces)
      if (t) game->scene().Destroy(&t->gameObject());

    std::vector<int> collected;
    for (int level = 1; level <= 5; ++level) {
      BuyLevel(UpgradeTypes::Vacuum);
      EXPECT_TRUE(vacuum.gameObject().activeInHierarchy());
      EXPECT_NEAR(vacuum.vacuumInterval, 1.5f - 0.1f * static_cast<float>(level), 1e-5f);
      if (level != 1 && level != 5) continue;
      const float cash = CurrencyManager::instance->currency;
      pieces = spill(12);
      game->StepSeconds(7);
      collected.push_back(DrawnIn(pieces));
      EXPECT_GT(CurrencyManager::instance->currency, cash) << "what it draws in is paid";
      for (const Ref<Trash>& t : pieces)
        if (t) game->scene().Destroy(&t->gameObject());
    }
    std::printf("[ figures  ] the vacuum drew in %d pieces in 7 s at level 1, %d at level 5\n",
                collected[0], collected[1]);
    EXPECT_GE(collected[0], 3);
    EXPECT_GT(collected[1], collected[0]);
  }

  // [AutoDrive, AutoMagnet, Birds] Bought and kept; the first two change nothing themselves
  // (the automatic mode comes with the arm's top level); each Birds level shows a bird.
  BuyLevel(UpgradeTypes::AutoDrive);
  BuyLevel(UpgradeTypes::AutoMagnet);
  EXPECT_FALSE(Upgrades().autoActive());
  BuyLevel(UpgradeTypes::Birds);
  BuyLevel(UpgradeTypes::Birds);
  for (int i = 0; i < 4; ++i) Upgrades().AttemptUpgradePurchase(UpgradeTypes::Birds, false);
  int birdsShown = 0;
  for (const Ref<Bird>& b : TheTruck().birds) birdsShown += b->gameObject().activeSelf();
  EXPECT_EQ(birdsShown, 2) << "a bird per Birds level";
  EXPECT_EQ(game->log().Count(LogLevel::Error, ""), 0);

  // [Relaunch] Saved, quit, started again on the same data folder.
  const Levels saved = ReadLevels();
  EXPECT_EQ(saved.subLevel[static_cast<int>(UpgradeTypes::Birds)], 4);
  const float cash = CurrencyManager::instance->currency;
  SaveHandler::instance->SaveToJson();
  game.reset();
  game = std::make_unique<TestGame>(
      TestGame::Options{.seed = kSeed, .registerContent = RegisterContent, .dataDir = dataDir});
  ASSERT_TRUE(game->Load("Garbage"));
  PlayOpening(*game);
  game->Step(2);
  ASSERT_TRUE(SceneReady());
  Player again(*game);
  const Levels loaded = ReadLevels();
  EXPECT_EQ(loaded.level, saved.level);
  EXPECT_EQ(loaded.subLevel, saved.subLevel);
  EXPECT_EQ(CurrencyManager::instance->currency, cash);

  EXPECT_EQ(TheTruck().DriveForce, 4000);
  EXPECT_TRUE(BoardBlocksAt(1.6f)) << "the tallest board";
  EXPECT_TRUE(TheTruck().sucker->gameObject().activeInHierarchy());
  EXPECT_EQ(TheTruck().sucker->pullForce, 150);
  EXPECT_TRUE(Upgrades().vacuum->gameObject().activeInHierarchy());
  EXPECT_NEAR(Upgrades().vacuum->vacuumInterval, 1.0f, 1e-5f);
  EXPECT_EQ(TheTruck().magnetArm->binLimit, 2);
  EXPECT_EQ(TheTruck().armType, ArmType::Claw) << "every run starts with the claw";
  EXPECT_FALSE(Upgrades().autoActive()) << "and the automatic mode off";
  ClearTheKerb(*game);
  Bin* black = PlaceBin(*game, 3);
  EXPECT_TRUE(black->IsLiftable) << "the level-4 claw lifts black bins";
  EXPECT_GT(again.DriveSpeed(), 0) << "it drives";
  // The saved steps count: six more complete the third Birds level.
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(Upgrades().AttemptUpgradePurchase(UpgradeTypes::Birds, false), i < 6 ? 1 : 2);
  EXPECT_EQ(game->log().Count(LogLevel::Error, ""), 0);
  game.reset();
  std::filesystem::remove_all(dataDir);
}

}  // namespace
