/*
 * Compares the pile with a snapshot from the last check and puts its bodies to sleep together.
 * Bodies gathers them in a fixed order, which lets Update match them by index.
 */
#include "street/pile_rest.h"

#include <algorithm>

#include "engine/time.h"
#include "street/bin.h"
#include "street/trash.h"

std::vector<Rigidbody*> PileRest::Bodies() const {
  std::vector<Rigidbody*> out;
  auto add = [&out](Rigidbody* rb) {
    if (rb && rb->isActiveAndEnabled() && !rb->isKinematic()) out.push_back(rb);
  };
  add(GetComponent<Rigidbody>());
  if (Transform* lid = transform().Find("Lid")) add(lid->gameObject().GetComponent<Rigidbody>());
  if (const Bin* bin = GetComponent<Bin>())
    for (const Ref<Trash>& piece : bin->trashes)
      if (piece) add(piece->GetComponent<Rigidbody>());
  return out;
}

void PileRest::Update() {
  if (Time::time() < nextCheck_) return;
  nextCheck_ = Time::time() + kCheckSeconds;
  const std::vector<Rigidbody*> bodies = Bodies();
  bool awake = false;
  // A changed count makes this false, and the && below then keeps seen_[i] from being read out of
  // range.
  bool still = bodies.size() == seen_.size() && transform().up().y >= kUprightCos;
  for (size_t i = 0; i < bodies.size(); ++i) {
    awake = awake || !bodies[i]->IsSleeping();
    still = still && seen_[i].body.get() == bodies[i] &&
            glm::distance(seen_[i].position, bodies[i]->position()) <= kRestDistance;
  }
  if (awake && still)
    for (Rigidbody* rb : bodies) rb->Sleep();
  // Replaced at every check, so the limit is a speed: 0.0075 m in 0.25 s is 0.03 m/s.
  seen_.clear();
  for (Rigidbody* rb : bodies) seen_.push_back({rb, rb->position()});
}
