/*
 * Builds the street one block at a time and fills each block with bins and obstacles. Setup puts a
 * block template into possibleBlocks; SetupBlock then draws from that pool, joins the new block to
 * the end of the newest one and drops the oldest. Spawn points become bins through SpawnBin, and
 * some bins are then swapped for bonus or special ones. Live bins are kept in the controller's
 * list, which the swaps and the liftable rule depend on. The controller's bonus level and tutorial
 * flag must be decided before Setup and SetupBlock run, as both choose by them.
 */
#include "control/level_generator.h"

#include <cmath>
#include <string>
#include <utility>

#include "control/control_garbage.h"
#include "core/level_manager.h"
#include "core/manager_hooks.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "street/bin.h"
#include "street/obstacle_script.h"
#include "truck/truck.h"
#include "truck/upgrade_manager.h"

namespace {
// Removes and returns a uniformly random element.
template <typename T>
T TakeRandom(std::vector<T>& list) {
  // The list must not be empty, as there would be no element to index; callers check first. The
  // upper bound is exclusive, so each index from 0 to size - 1 can come up.
  const int i = Random::Range(0, static_cast<int>(list.size()));
  T taken = std::move(list[static_cast<size_t>(i)]);
  list.erase(list.begin() + i);
  return taken;
}

// True for a null pointer as well as for an object marked destroyed, so callers need only this one
// test.
bool Gone(const GameObject* g) {
  return !g || g->destroyed();
}

const DebugSwitches& Switches() {
  // Static, so the returned reference stays valid when there is no debug manager.
  static const DebugSwitches kRelease;
  return M::deb ? static_cast<const DebugSwitches&>(*M::deb) : kRelease;
}
}  // namespace

void LevelGenerator::Awake() {
  // Setup has to come first: SetupBlock finds no template while possibleBlocks is empty. This call
  // also places the run's first block.
  ManagerHooks::Register(ManagerHook::Route, *this, [this] {
    Setup(LevelManager::instance ? LevelManager::instance->currentLevel : 0);
    SetupBlock();
  });
}

// A controller on the same object wins over the registry's, so the generator uses its neighbour
// even when M::conG is not filled.
ControlGarbage* LevelGenerator::Controller() const {
  if (ControlGarbage* own = GetComponent<ControlGarbage>()) return own;
  return M::conG.get();
}

BonusLevel LevelGenerator::RunBonusLevel() const {
  const ControlGarbage* con = Controller();
  return con ? con->bonusLevel : BonusLevel::None;
}

bool LevelGenerator::IsBonusRun() const {
  return RunBonusLevel() != BonusLevel::None;
}

void LevelGenerator::Setup(int routeLevel) {
  if (levelBlockPrefabs.empty()) {
    LogError("LevelGenerator.Setup: no street-block templates are authored; no street is built");
    return;
  }
  const int count = static_cast<int>(levelBlockPrefabs.size());
  // Routes beyond the authored templates wrap round: with 3 templates, route level 4 uses element
  // 1. A negative level uses element 0.
  const int i = routeLevel >= 0 ? routeLevel % count : 0;
  const BonusLevel bonus = RunBonusLevel();
  if (bonus == BonusLevel::None) {
    // The pool is added to and not cleared, so a second Setup would mix another template into the
    // street.
    possibleBlocks.push_back(levelBlockPrefabs[static_cast<size_t>(i)]);
    return;
  }
  // Balls, Eggs, SkeeBall and BasketBall are elements 0 to 3; anything else plays Balls.
  int bonusIndex = static_cast<int>(bonus) - static_cast<int>(BonusLevel::Balls);
  if (bonusIndex < 0 || bonusIndex > 3) bonusIndex = 0;
  if (static_cast<size_t>(bonusIndex) < bonusBlockPrefabs.size() &&
      bonusBlockPrefabs[static_cast<size_t>(bonusIndex)]) {
    possibleBlocks.push_back(bonusBlockPrefabs[static_cast<size_t>(bonusIndex)]);
  } else {
    // The bonus arenas are authored with the bonus levels; until then a bonus run drives the
    // route's street.
    LogWarning(Str("LevelGenerator.Setup: no bonus block for ", ToName(bonus),
                   "; the route's street block is used"));
    possibleBlocks.push_back(levelBlockPrefabs[static_cast<size_t>(i)]);
  }
  // After the upgrades equipped theirs: bonus levels are played with the claw.
  if (Truck::instance) Truck::instance->ChangeArmType(ArmType::Claw);
}

Prefab LevelGenerator::GetLevelChunkPrefab() {
  // An empty Prefab tells SetupBlock that there is nothing to place.
  if (possibleBlocks.empty()) return {};
  return possibleBlocks[static_cast<size_t>(
      Random::Range(0, static_cast<int>(possibleBlocks.size())))];
}

// The next block starts at the newest block's "EndPoint", so SetupBlock must ask before it adds
// the new block to levelBlocks. With no block to follow, the street starts at kFirstBlockPosition.
Vector3 LevelGenerator::GetSpawnPoint() const {
  if (levelBlocks.empty()) return kFirstBlockPosition;
  const GameObject* newest = levelBlocks.back().get();
  if (!newest) return kFirstBlockPosition;
  if (const Transform* end = newest->transform().Find("EndPoint")) return end->position();
  LogError(Str("LevelGenerator: block '", newest->name(),
               "' has no \"EndPoint\"; the next block starts where it starts"));
  return newest->transform().position();
}

// Unlike Setup, this does not fall back to Balls: a level outside the authored templates simply
// gives false.
bool LevelGenerator::HasBonusBlock(BonusLevel level) const {
  const int index = static_cast<int>(level) - static_cast<int>(BonusLevel::Balls);
  return index >= 0 && static_cast<size_t>(index) < bonusBlockPrefabs.size() &&
         bonusBlockPrefabs[static_cast<size_t>(index)];
}

// Only Balls and Eggs place bins, 4 to a block. The other bonus levels get 0, which makes
// SetupBlock clear all their spawn points.
int LevelGenerator::GetBonusLevelCount() const {
  const BonusLevel bonus = RunBonusLevel();
  return bonus == BonusLevel::Balls || bonus == BonusLevel::Eggs ? 4 : 0;
}

void LevelGenerator::SetupBlock() {
  const BonusLevel bonus = RunBonusLevel();
  // These two levels are played in a single block, so later calls leave it standing. The flag is
  // set only at the end of a successful build, so a failed first attempt can be repeated.
  if ((bonus == BonusLevel::SkeeBall || bonus == BonusLevel::BasketBall) && hasSpawnedOneBlock)
    return;
  const ControlGarbage* con = Controller();
  const bool tutorial = con && con->tutorial;
  // The tutorial's first block holds only bins from points named "StartBin". In other blocks such
  // points are ordinary candidates.
  const bool first = tutorial && !hasSpawnedOneBlock;

  // Blocks destroyed by anything else no longer count.
  std::erase_if(levelBlocks, [](const Ref<GameObject>& b) { return Gone(b.get()); });
  // One old block stays because the new one attaches to it, so at most two stand at once: A, then
  // A and B, then B and C.
  while (levelBlocks.size() > 1) {
    scene().Destroy(levelBlocks.front().get());
    levelBlocks.erase(levelBlocks.begin());
  }

  const Prefab prefab = GetLevelChunkPrefab();
  if (!prefab) {
    LogError("LevelGenerator.SetupBlock: no block template for this run; no block placed");
    return;
  }
  GameObject* block = scene().Instantiate(prefab, GetSpawnPoint(), Math::Identity());
  levelBlocks.push_back(block);
  // Must point at the new block before any bin is spawned, since Adopt parents bins to it.
  binHolder = block->transform().Find("Bins");
  if (!binHolder)
    LogError(Str("LevelGenerator.SetupBlock: block '", block->name(),
                 "' has no \"Bins\" child; it holds no bins"));

  // Drawn whatever overrides it, so a switch or a bonus run leaves the rest of the street's
  // random sequence as it was.
  int count = Random::Range(7, 9);
  // The draw above gives 7 or 8, as the upper end is excluded. The bonus count is applied last and
  // so beats moreBins.
  if (Switches().moreBins) count = kMoreBinsCount;
  if (IsBonusRun()) count = GetBonusLevelCount();

  std::vector<Ref<BinSpawner>> candidates;
  std::vector<Ref<Bin>> startBins;
  if (binHolder) {
    // A copy: spawning destroys spawn points under the holder.
    const std::vector<Transform*> points = binHolder->children();
    for (Transform* point : points) {
      BinSpawner* spawner = point->gameObject().GetComponent<BinSpawner>();
      if (!spawner) continue;
      if (first && point->gameObject().name() == "StartBin") {
        if (Bin* bin = SpawnBin(spawner, true)) startBins.push_back(bin);
      } else {
        candidates.push_back(spawner);
      }
    }
  }
  std::vector<Ref<Bin>> newBins;
  if (!first) newBins = SpawnRandomBins(candidates, count, *block);
  // SpawnRandomBins took the points it used out of candidates; what is left would otherwise stay
  // in the block as unused markers. In the tutorial's first block that is every point except the
  // start bins'.
  for (const Ref<BinSpawner>& spare : candidates)
    if (spare) scene().Destroy(&spare->gameObject());

  // Obstacles keep clear of every bin placed here, the start bins too; only newBins may later
  // be swapped for special bins.
  std::vector<Ref<Bin>> placed = startBins;
  placed.insert(placed.end(), newBins.begin(), newBins.end());
  SetupObstacles(*block, placed);

  // A debug bin or a bonus run replaces every random bin, and no TV or briefcase is added.
  // Otherwise AddTV takes its pick out of newBins, so AddBriefcase cannot choose the same bin
  // again.
  if (Switches().debugBin || IsBonusRun()) {
    for (const Ref<Bin>& b : newBins) ReplaceBinWithSpecificBin(b);
  } else {
    AddTV(newBins);
    AddBriefcase(newBins);
  }
  // Which bins the arm can lift follows the claw's upgrade level and the arm chosen. A street
  // without upgrades has the unupgraded claw, level 0.
  if (UpgradeManager* upgrades = UpgradeManager::instance.get()) {
    // Runs after all swaps, so that the replacement bins get their liftable state too.
    upgrades->ChangeBinMass();
  } else if (M::conG) {
    const bool magnet = Truck::instance && Truck::instance->armType == ArmType::Magnet;
    Bin::ApplyLiftableRule(M::conG->bins, 0, magnet);
  }
  hasSpawnedOneBlock = true;
}

// Draws without putting back, so no spawn point is used twice. A failed spawn still uses up its
// turn, so the result may hold fewer than count; 5 candidates for a count of 8 give at most 5
// bins.
std::vector<Ref<Bin>> LevelGenerator::SpawnRandomBins(std::vector<Ref<BinSpawner>>& candidates,
                                                      int count, const GameObject& block) {
  if (static_cast<int>(candidates.size()) < count)
    LogWarning(Str("LevelGenerator.SetupBlock: block '", block.name(), "' has ", candidates.size(),
                   " spawn points for ", count, " bins; every one is used"));
  std::vector<Ref<Bin>> newBins;
  for (int n = 0; n < count && !candidates.empty(); ++n) {
    const Ref<BinSpawner> candidate = TakeRandom(candidates);
    if (Bin* bin = SpawnBin(candidate, false)) newBins.push_back(bin);
  }
  return newBins;
}

// An obstacle candidate next to a bin's spot would be touched by the bin's handle and count as
// knocked over the moment the block is built.
bool LevelGenerator::BesideABin(const Transform& obstacle, const std::vector<Ref<Bin>>& bins) {
  // Only the distance along x counts, whatever the depth. An obstacle at x 10 is beside a bin at
  // 11.4, but not beside one at 11.5, because the comparison is strict.
  constexpr float kBinClearance = 1.5f;
  for (const Ref<Bin>& bin : bins)
    if (bin && std::abs(bin->transform().position().x - obstacle.position().x) < kBinClearance)
      return true;
  return false;
}

void LevelGenerator::SetupObstacles(GameObject& block, const std::vector<Ref<Bin>>& bins) {
  const Transform* obstacles = block.transform().Find("Obstacles");
  if (!obstacles) return;
  // Copied, because the loop destroys some of these children.
  const std::vector<Transform*> children = obstacles->children();
  // No obstacle stands where the truck already is: one under its arm at the start of a run
  // would charge the player before they touched a lever.
  constexpr float kTruckClearance = 10;
  const bool truckKnown = static_cast<bool>(Truck::instance);
  const float truckX = truckKnown ? Truck::instance->transform().position().x : 0;
  for (Transform* child : children) {
    // Two in three go before the truck ever reaches them (drawn for every candidate, so the
    // street replays by seed wherever the truck is).
    const bool thinned = Random::Range(0, 3) != 0;
    // With the truck at x 40, obstacles between 30 and 50 go. Without a truck the placeholder x of
    // 0 is ignored, so nothing is cleared around the origin.
    const bool underTruck = truckKnown && std::abs(child->position().x - truckX) < kTruckClearance;
    if (thinned || underTruck || BesideABin(*child, bins)) {
      scene().Destroy(&child->gameObject());
    } else if (ObstacleScript* obstacle = child->gameObject().GetComponent<ObstacleScript>()) {
      obstacle->Setup();
    } else {
      LogWarning(Str("LevelGenerator: obstacle '", child->gameObject().name(),
                     "' has no ObstacleScript; it stands but never charges"));
    }
  }
}

// Returns a bin that is neither set up nor registered; the caller must call Setup and then Adopt
// or Retire. On null, the created object has already been destroyed.
Bin* LevelGenerator::CreateBin(const Prefab& prefab, const Vector3& position,
                               const Quaternion& rotation) {
  GameObject* g = scene().Instantiate(prefab, position, rotation);
  Bin* bin = g->GetComponent<Bin>();
  if (!bin) {
    LogError(Str("LevelGenerator: bin template '", prefab.name, "' has no Bin; it is removed"));
    scene().Destroy(g);
  }
  return bin;
}

// Every bin placed here passes through this, directly or by way of Retire; one left out would be
// missed by whatever scans the controller's bins. The parent is the newest block's holder.
void LevelGenerator::Adopt(Bin& bin) {
  if (ControlGarbage* con = Controller()) con->bins.push_back(&bin);
  bin.transform().SetParent(binHolder.get(), true);
}

// The old bin leaves the list at once instead of waiting for its own destruction, so the liftable
// pass that follows does not meet it.
void LevelGenerator::Retire(Bin& old, Bin& replacement) {
  if (ControlGarbage* con = Controller()) con->RemoveBin(&old);
  scene().Destroy(&old.gameObject());
  Adopt(replacement);
}

Bin* LevelGenerator::SpawnBin(Ref<BinSpawner> b, bool firstSpawn) {
  if (!b || Gone(&b->gameObject())) return nullptr;
  // Start bins ignore the point's own index and use type 0.
  int type = firstSpawn ? 0 : b->index;
  if (type < 0 || static_cast<size_t>(type) >= binPrefabs.size() ||
      !binPrefabs[static_cast<size_t>(type)]) {
    LogError(Str("LevelGenerator.SpawnBin: no bin template of type ", type, " at '",
                 b->gameObject().name(), "'; the type 0 bin is placed"));
    // Setup below receives the type really placed, not the one asked for. If type 0 is missing as
    // well, nothing is spawned and the spawn point stays.
    type = 0;
    if (binPrefabs.empty() || !binPrefabs[0]) return nullptr;
  }
  Bin* bin =
      CreateBin(binPrefabs[static_cast<size_t>(type)], b->transform().position(), Math::Identity());
  if (!bin) return nullptr;
  bin->Setup(type, false);
  Adopt(*bin);
  // Last, because the point's position is needed to create the bin.
  scene().Destroy(&b->gameObject());
  return bin;
}

// The debug bin comes before the bonus templates, of which Eggs uses element 1 and all other
// levels element 0. The replacement takes over the old bin's position and rotation, and the old
// bin is retired only once the new one exists.
Bin* LevelGenerator::ReplaceBinWithSpecificBin(Ref<Bin> binToReplace) {
  Prefab prefab = Switches().debugBin;
  if (!prefab) {
    const size_t k = RunBonusLevel() == BonusLevel::Eggs ? 1 : 0;
    if (k < bonusBinPrefabs.size()) prefab = bonusBinPrefabs[k];
  }
  if (!binToReplace || Gone(&binToReplace->gameObject())) return nullptr;
  if (!prefab) {
    LogWarning(Str("LevelGenerator: no bonus bin for ", ToName(RunBonusLevel()),
                   "; the ordinary bin stays"));
    return nullptr;
  }
  Bin* bin =
      CreateBin(prefab, binToReplace->transform().position(), binToReplace->transform().rotation());
  if (!bin) return nullptr;
  bin->Setup(bin->binType, true);
  Retire(*binToReplace, *bin);
  return bin;
}

// A negative count holds the TV back: from -2, two blocks pass without one and the third gets it.
// Once at 0 the count stays there, so each later block with random bins gets a TV. Tutorial blocks
// get none but still move the count.
void LevelGenerator::AddTV(std::vector<Ref<Bin>>& newBins) {
  const ControlGarbage* con = Controller();
  const bool tutorial = con && con->tutorial;
  if (!tutorial && specialAdBinCount == 0 && !newBins.empty())
    ReplaceWithSpecialBin(TakeRandom(newBins), kSpecialBinTypeTV);
  specialAdBinCount = specialAdBinCount + 1 < 0 ? specialAdBinCount + 1 : 0;
}

void LevelGenerator::AddBriefcase(std::vector<Ref<Bin>>& newBins) {
  const ControlGarbage* con = Controller();
  const bool tutorial = con && con->tutorial;
  if (!tutorial && specialBriefcaseCount == 0 && !newBins.empty())
    ReplaceWithSpecialBin(TakeRandom(newBins), kSpecialBinTypeBriefcase);
  // The count goes 0, 1, 0, 1, so every second block is due a briefcase. It moves on even when the
  // tutorial or an empty list prevented the swap.
  specialBriefcaseCount = specialBriefcaseCount + 1 > 1 ? 0 : specialBriefcaseCount + 1;
}

Bin* LevelGenerator::ReplaceWithSpecialBin(Ref<Bin> binToReplace, int specialBinIndex) {
  if (!binToReplace || Gone(&binToReplace->gameObject())) return nullptr;
  auto authored = [this](int k) {
    return k >= 0 && static_cast<size_t>(k) < specialBinPrefabs.size() &&
           specialBinPrefabs[static_cast<size_t>(k)];
  };
  // Checked before CheckForFreeSpecial, which may change the stored gap; a missing template must
  // not use up a step towards the next free TV.
  if (!authored(specialBinIndex)) {
    LogError(Str("LevelGenerator: no special bin template ", specialBinIndex,
                 "; the ordinary bin stays"));
    return nullptr;
  }
  // Only x is taken from the old bin. Height, depth and rotation come from the special bin
  // settings.
  const float x = binToReplace->transform().position().x;
  const bool free = CheckForFreeSpecial(specialBinIndex);
  int templateIndex = specialBinIndex;
  if (specialBinIndex == kSpecialBinTypeTV && free) {
    if (authored(kSpecialBinTypeFreeTV)) {
      templateIndex = kSpecialBinTypeFreeTV;
    } else {
      LogWarning("LevelGenerator: no free TV template; the free TV looks like a paid one");
    }
  }
  Bin* bin = CreateBin(specialBinPrefabs[static_cast<size_t>(templateIndex)],
                       {x, specialBinHeight, specialBinZ}, Math::Euler(specialBinEuler));
  if (!bin) return nullptr;
  bin->Setup(Bin::kSpecialBinType, false);
  bin->isFree = free;
  Retire(*binToReplace, *bin);
  return bin;
}

// Not a plain query: for a TV it may advance or reset the stored gap, so call it once per bin
// placed. A briefcase is free for as long as its stored flag is 0.
bool LevelGenerator::CheckForFreeSpecial(int specialBinIndex) {
  if (specialBinIndex == kSpecialBinTypeBriefcase)
    return Prefs::GetInt(prefkeys::kFirstFreeBriefcase, 0) == 0;
  if (specialBinIndex != kSpecialBinTypeTV) return false;
  // Until a first TV has been eaten each one is free, and the gap is left alone.
  if (Prefs::GetInt(prefkeys::kTVEatenCount, 0) == 0) return true;
  const int gap = Prefs::GetInt(prefkeys::kTVSpawnGapCount, 0);
  // A stored gap outside 0..kTVFreeGap-1 counts as due, so a bad value cannot stop free bins.
  if (gap >= 0 && gap < kTVFreeGap - 1) {
    Prefs::SetInt(prefkeys::kTVSpawnGapCount, gap + 1);
    return false;
  }
  Prefs::SetInt(prefkeys::kTVSpawnGapCount, 0);
  return true;
}
