// Shared steps of the street end-to-end tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/prefabs/bins.h"
#include "content/prefabs/truck.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "rewards/ad_question.h"
#include "street/bin.h"
#include "street/trash.h"
#include "support/harness.h"
#include "truck/truck.h"
#include "ui/buttons.h"

namespace street_e2e {

// The kerb-side pavement where the truck's claw comes down when the arm is lowered. Not where
// the claw is now: when the levers open the arm rises from the kerb to the arm lever's middle,
// and a bin stood under the claw a few seconds later stands inside the arm's swing.
inline Vector3 KerbUnderTheLoweredClaw() {
  return Truck::instance->transform().TransformPoint(
      {kTruckArmX, kTruckClawGripHeight, kTruckClawReach});
}

// Whether a point is inside the hopper's open box, in the truck's frame.
inline bool InHopper(const Truck& truck, const Vector3& world) {
  const Vector3 p = truck.transform().InverseTransformPoint(world);
  return p.x > -1.55f && p.x < 0.25f && p.y > 0.7f && p.y < 2.1f && std::abs(p.z) < 1.15f;
}

// A liftable bin of `binType` stood on whatever lies under `at` (the kerb-side pavement where
// the lowered claw reaches), set up and listed with the controller as the street's bins are.
// Street bins (those the route generator put under a block) within the claw's reach of it are
// taken away first, so the claw, its guards included, finds this one alone; bins placed here
// stay, however close.
// `prefab` builds the bin and `binType` sets it up (Bin::kSpecialBinType for the TV and the
// briefcase).
inline Bin* PlaceBin(TestGame& game, const Vector3& at, const Prefab& prefab, int binType) {
  constexpr float kClawReach = 1.6f;  // along the kerb, either way: fingers, guards and a margin
  for (const Ref<Bin>& other : std::vector<Ref<Bin>>(M::conG->bins)) {
    if (!other || !other->transform().parent()) continue;
    const Vector3 d = other->transform().position() - at;
    if (std::abs(d.x) < kClawReach && std::abs(d.z) < 1) {
      other->gameObject().SetActive(false);  // out of the physics world at once
      game.scene().Destroy(&other->gameObject());
    }
  }
  RaycastHit hit;
  float ground = 0;
  if (Physics::Raycast({at.x, 10, at.z}, {0, -1, 0}, &hit, 20,
                       ~LayerMask::GetMask({"Truck", "Lever"}), QueryTriggerInteraction::Ignore))
    ground = hit.point.y;
  GameObject* g = game.scene().Instantiate(prefab, {at.x, ground, at.z}, Quaternion(1, 0, 0, 0));
  Bin* b = g->GetComponent<Bin>();
  b->Setup(binType, false);
  b->MakeLiftable();
  M::conG->bins.push_back(b);
  return b;
}

inline Bin* PlaceLiftableBin(TestGame& game, const Vector3& at, int binType) {
  return PlaceBin(game, at, Prefabs::Get(kBinPrefabs[binType]), binType);
}

// Taps the centre of a UI object with a finger, then lets its press play out and the buttons'
// shared lock after it (0.5 s) run down.
inline void TapUI(TestGame& game, GameObject& target) {
  const ScreenRect r = target.GetComponent<RectTransform>()->ScreenBounds();
  Finger(game).Tap({r.x + r.width / 2, r.y + r.height / 2});
  game.StepSeconds(0.6);
}

// The special bin's question is up: a finger takes its offer. False when no question is open.
inline bool AcceptOffer(TestGame& game) {
  AdQuestion* question = M::bon.get();
  if (!question || !question->IsOpen() || !question->yesButton) return false;
  TapUI(game, question->yesButton->gameObject());
  return !question->IsOpen();
}

// The special bin's question is up: a finger turns it down. False when no question is open.
inline bool DeclineOffer(TestGame& game) {
  AdQuestion* question = M::bon.get();
  Transform* no = question ? question->transform().FindDeep("NoButton") : nullptr;
  if (!question || !question->IsOpen() || !no) return false;
  TapUI(game, no->gameObject());
  return !question->IsOpen();
}

inline int CountCollected(const std::vector<Ref<Trash>>& pieces) {
  return static_cast<int>(std::count_if(pieces.begin(), pieces.end(),
                                        [](const Ref<Trash>& t) { return t && t->collected; }));
}

}  // namespace street_e2e
