// The route generator: builds the street block by block while the truck drives.
//
// At the start of a run Setup picks the one block template this route level (or bonus level)
// uses; SetupBlock then places a block at the end point of the previous one (the first at
// kFirstBlockPosition), fills its spawn points with bins, keeps a random third of its obstacles
// and swaps some bins for special bins. Every random choice goes through the engine's Random,
// so one seed replays the same street.
//
// Block template layout the code relies on (see content/prefabs/street_blocks.cpp):
//   "EndPoint"   where the next block starts
//   "Bins"       one child per bin spawn point, each with a BinSpawner
//   "Obstacles"  one child per obstacle, each with an ObstacleScript
//   trigger points (MidPoint, IntersectionPoint, TutPoint) wherever the design wants them;
//   spawn points of the tutorial block may be named "StartBin": the first block of a
//   tutorial run holds exactly their bins, all of kind 0.
//
// Invariant: at most two blocks exist after a placement's deferred destroys have run; the
// oldest is removed, with its bins and obstacles, just before a new one is placed.
#pragma once

#include <vector>

#include "core/types.h"
#include "engine/scene.h"
#include "rewards/ad_question.h"

class Bin;
class ControlGarbage;

// The route generator reads "FirstFreeBriefcase" (rewards/ad_question.h): 0, briefcases are free.

// A bin spawn point: the bin type to place there, an index into LevelGenerator::binPrefabs.
class BinSpawner : public Component {
 public:
  int index = 0;
};

class LevelGenerator : public Component {
 public:
  static constexpr Vector3 kFirstBlockPosition{23, 0, 0};
  static constexpr int kMoreBinsCount = 35;  // bins per block with the debug switch moreBins
  static constexpr int kSpecialBinTypeTV = 0;
  static constexpr int kSpecialBinTypeBriefcase = 1;
  static constexpr int kSpecialBinTypeFreeTV = 2;
  // One in this many frenzy special bins is free once the first one has been eaten.
  static constexpr int kTVFreeGap = 5;

  // Takes the controller's Route place: Setup for the current route level, then SetupBlock.
  void Awake() override;

  // Chooses the run's block template: route level modulo the number of templates, or the bonus
  // level's block. In a bonus run the truck's arm goes back to the claw.
  void Setup(int routeLevel);
  // Places the next block and its bins (once only in SkeeBall and BasketBall runs).
  void SetupBlock();

  // A random element of possibleBlocks; an empty prefab when there is none.
  Prefab GetLevelChunkPrefab();
  // Where the next block goes: kFirstBlockPosition, then the newest block's "EndPoint".
  Vector3 GetSpawnPoint() const;
  // The arena of that bonus level is authored.
  bool HasBonusBlock(BonusLevel level) const;
  // Bins per block in a bonus run: 4 for Balls and Eggs, 0 for the others.
  int GetBonusLevelCount() const;

  // Each returns the new bin, or null when the spawn point or bin is already gone or no template
  // is authored for it (the latter with an error line).
  Bin* SpawnBin(Ref<BinSpawner> b, bool firstSpawn);
  Bin* ReplaceBinWithSpecificBin(Ref<Bin> binToReplace);
  Bin* ReplaceWithSpecialBin(Ref<Bin> binToReplace, int specialBinIndex);
  // Take one bin out of newBins for a special bin, as their counters allow.
  void AddTV(std::vector<Ref<Bin>>& newBins);
  void AddBriefcase(std::vector<Ref<Bin>>& newBins);
  // Is this special bin free: briefcases until the free one was taken; frenzy bins until one
  // was eaten, then one in kTVFreeGap. Advances the frenzy gap counter in the preferences.
  bool CheckForFreeSpecial(int specialBinIndex);

  // Authored templates.
  std::vector<Prefab> levelBlockPrefabs;  // one per route level, by route level modulo the size
  std::vector<Prefab> bonusBlockPrefabs;  // Balls, Eggs, SkeeBall, BasketBall
  std::vector<Prefab> binPrefabs;         // ordinary bins; the index is the bin type
  std::vector<Prefab> specialBinPrefabs;  // TV, briefcase, free TV
  std::vector<Prefab> bonusBinPrefabs;    // the Balls bin, the Eggs bin
  // Where special bins stand: every one at the kerb line, whatever the spawn point of the bin
  // it replaces, turned by specialBinEuler (degrees). Authored to match the street's layout.
  float specialBinHeight = 0.75f;
  float specialBinZ = -0.2f;
  Vector3 specialBinEuler{0, 180, 0};

  // Run state.
  std::vector<Prefab> possibleBlocks;        // the templates this run draws from
  std::vector<Ref<GameObject>> levelBlocks;  // placed blocks, oldest first
  Ref<Transform> binHolder;                  // the newest block's "Bins"
  int specialAdBinCount = 0;                 // stays 0: every ordinary block gets a TV
  int specialBriefcaseCount = 0;             // alternates 1, 0, 1, ...: every other block
  bool hasSpawnedOneBlock = false;

 private:
  ControlGarbage* Controller() const;
  bool IsBonusRun() const;
  BonusLevel RunBonusLevel() const;
  // Random count bins on distinct spawn points of the candidate list; fewer, with a warning,
  // when the block offers fewer.
  std::vector<Ref<Bin>> SpawnRandomBins(std::vector<Ref<BinSpawner>>& candidates, int count,
                                        const GameObject& block);
  void SetupObstacles(GameObject& block, const std::vector<Ref<Bin>>& bins);
  static bool BesideABin(const Transform& obstacle, const std::vector<Ref<Bin>>& bins);
  // Records a new bin with the controller and under binHolder.
  void Adopt(Bin& bin);
  // Swaps `old` for `replacement` in the controller's bins and destroys `old`.
  void Retire(Bin& old, Bin& replacement);
  Bin* CreateBin(const Prefab& prefab, const Vector3& position, const Quaternion& rotation);
};
