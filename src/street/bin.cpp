/*
 * Keeps a bin's rubbish count, its liftable state and its removal. Setup fills `trashes` from the
 * children and fixes totalTrashCount, against which CheckEmpty later measures what is left.
 * Liftability is stored in IsLiftable at once but reaches the rigid body only after
 * CompleteLidSetup. Eaten leads through a delayed DestroySelf to OnDestroy, which reports the
 * removal to the street controller.
 */
#include "street/bin.h"

#include <algorithm>

#include "core/registry.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "street/empty_checker.h"
#include "street/trash.h"

int Bin::TrashValueFor(int type, bool bonus) {
  // Bonus wins over the type: a bonus bin of type 3 gives 2 per piece, an ordinary one 4. Types
  // without a value of their own give 1.
  if (bonus) return 2;
  if (type >= 0 && type <= 3) return type + 1;
  if (type == 9) return 5;
  return 1;
}

bool Bin::LiftableAt(int binType, int clawLevel, bool magnetChosen) {
  if (binType == 0 || binType == 9 || binType == kSpecialBinType) return true;
  if (binType >= 1 && binType <= 3) return magnetChosen || clawLevel >= binType;
  return false;
}

void Bin::ApplyLiftableRule(const std::vector<Ref<Bin>>& bins, int clawLevel, bool magnetChosen) {
  for (const Ref<Bin>& ref : bins) {
    Bin* bin = ref.get();
    if (!bin) continue;
    if (LiftableAt(bin->binType, clawLevel, magnetChosen))
      bin->MakeLiftable();
    else
      bin->MakeUnLiftable();
  }
}

void Bin::Setup(int newBinType, bool isBonusIn) {
  binType = newBinType;
  isBonus = isBonusIn;
  gameObject().set_tag("Bin");
  // Special bins stay liftable from here on, since SetLiftable ignores them. They return before
  // any rubbish is counted, so totalTrashCount keeps its initial 0.
  if (binType == kSpecialBinType) {
    IsLiftable = true;
    return;
  }
  Transform* contents = transform().Find("Contents");
  Transform* checker = transform().Find("EmptyChecker");
  if (checker && checker->gameObject().GetComponent<EmptyChecker>()) {
    checker->gameObject().GetComponent<EmptyChecker>()->bin = this;
  } else {
    LogError(
        Str("Bin.Setup: '", gameObject().name(),
            "' has no \"EmptyChecker\" child with an EmptyChecker; spilt rubbish is not tracked"));
  }
  if (!contents) {
    LogError(Str("Bin.Setup: '", gameObject().name(),
                 "' has no \"Contents\" child; it holds no rubbish"));
    totalTrashCount = 0;
    return;
  }
  const int value = TrashValueFor(binType, isBonus);
  for (Transform* child : contents->children()) {
    Trash* trash = child->gameObject().GetComponent<Trash>();
    if (!trash) trash = child->gameObject().AddComponent<Trash>();
    trash->Setup(value);
    AddTrash(trash);
  }
  // RemoveTrash shrinks only the list and leaves this total alone, which is what makes the share
  // in CheckEmpty fall.
  totalTrashCount = static_cast<float>(trashes.size());
}

void Bin::MakeLiftable() {
  SetLiftable(true);
}

void Bin::MakeUnLiftable() {
  SetLiftable(false);
}

void Bin::SetLiftable(bool value) {
  if (binType == kSpecialBinType) return;
  IsLiftable = value;
  // Before the lid setup ends only the flag changes; CompleteLidSetup then applies the latest
  // value.
  if (IsLidSetup) ApplyLiftablePhysics();
}

void Bin::ApplyLiftablePhysics() {
  if (Rigidbody* body = GetComponent<Rigidbody>()) body->set_isKinematic(!IsLiftable);
}

void Bin::CompleteLidSetup() {
  IsLidSetup = true;
  ApplyLiftablePhysics();
}

void Bin::AddTrash(Trash* trash) {
  if (!trash) return;
  // A piece added twice must count once, or the bin would seem fuller than it is.
  if (std::find(trashes.begin(), trashes.end(), trash) == trashes.end()) trashes.push_back(trash);
}

void Bin::RemoveTrash(Trash* trash) {
  std::erase_if(trashes, [&](const Ref<Trash>& t) { return t == trash; });
}

bool Bin::CheckEmpty() {
  // Pieces destroyed while inside (fallen out of the world) no longer count as inside.
  std::erase_if(trashes, [](const Ref<Trash>& t) { return !t; });
  // Also keeps the line below from dividing by zero.
  if (totalTrashCount <= 0) return true;
  // Of 10 pieces, 2 left give 0.2 and the bin is not yet empty; 1 left gives 0.1 and it is.
  return static_cast<float>(trashes.size()) / totalTrashCount < 0.2f;
}

void Bin::Tip() {
  Rigidbody* body = GetComponent<Rigidbody>();
  if (!body) {
    LogError(Str("Bin.Tip: '", gameObject().name(), "' has no Rigidbody"));
    return;
  }
  body->AddForce({0, 500, -5000});
  body->AddTorque({0, 500, -5000});
}

void Bin::Eaten() {
  // One handle per bin, but a second report must not schedule a second destroy.
  if (IsInvoking("DestroySelf")) return;
  Invoke(
      "DestroySelf", [this] { DestroySelf(); }, 1);
}

void Bin::DestroySelf() {
  scene().Destroy(&gameObject());
}

void Bin::OnDestroy() {
  if (StreetController* controller = M::street()) controller->RemoveBin(this);
}
