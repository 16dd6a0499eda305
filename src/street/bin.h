// A kerbside bin: a rigid body holding loose rubbish, with a hinged lid, a checker volume that
// tracks which pieces are still inside, a cannot-lift probe and a grab handle.
//
// Object layout the code relies on (see content/prefabs/bins.cpp):
//   root   Bin, BinLid, Rigidbody, HingeJoint (connected to the lid), layer "Bin"
//   "Lid"           the lid's own body
//   "Contents"      one child per piece of rubbish (Trash, Rigidbody, collider on "Rubbish")
//   "EmptyChecker"  trigger filling the inside, with EmptyChecker
//   a child trigger with BinStatus; the grab handle on the layer "BinGrab"
//
// Invariant: the body is kinematic exactly when the bin is not liftable, once the lid setup has
// finished; until then it is kinematic and a liftability change waits for the end.
#pragma once

#include <vector>

#include "core/types.h"
#include "engine/scene.h"

class Trash;

class Bin : public Component {
 public:
  static constexpr int kSpecialBinType = 10;  // starts a reward offer instead of holding rubbish

  // Called once by whoever places the bin, right after creating it.
  void Setup(int newBinType, bool isBonusIn);

  void MakeLiftable();
  void MakeUnLiftable();
  void ApplyLiftablePhysics();
  void CompleteLidSetup();

  void AddTrash(Trash* trash);
  void RemoveTrash(Trash* trash);
  // Fewer than a fifth of the pieces it started with are left; a bin that started empty is empty.
  bool CheckEmpty();

  // One push that knocks the bin over toward -z (the road), spinning it the same way.
  void Tip();
  // Fell into the hopper: the bin disappears a second later.
  void Eaten();
  void DestroySelf();

  void OnDestroy() override;

  // The value of each piece for a bin of this kind.
  static int TrashValueFor(int binType, bool isBonus);
  // Whether the arm lifts bins of `binType` at claw upgrade level `clawLevel`: kinds 0, 9 and 10
  // always, 1 from level 1, 2 from level 2, 3 from level 3, and 1 to 3 at any level while the
  // magnet is chosen; skips (4 to 8) never.
  static bool LiftableAt(int binType, int clawLevel, bool magnetChosen);
  // Makes every live bin of `bins` liftable or not by that rule.
  static void ApplyLiftableRule(const std::vector<Ref<Bin>>& bins, int clawLevel,
                                bool magnetChosen);

  int binType = 0;
  bool isBonus = false;
  SpecialBinTypes specialBinType = SpecialBinTypes::Frenzy;  // authored on special bins
  std::vector<Ref<Trash>> trashes;                           // the pieces inside now
  float totalTrashCount = 0;                                 // pieces held at Setup
  bool isFree = false;                                       // a special bin whose offer is free
  bool IsLidSetup = false;
  bool IsLiftable = false;

 private:
  void SetLiftable(bool value);
};
