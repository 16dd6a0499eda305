// PileRest: on a bin's root, beside its Bin. Puts the bin's pile (its body, its lid and the pieces
// it holds) to sleep once the pile has stopped moving. The physics sleeps a body only once it has
// also stopped turning, and a round piece lying in a still pile keeps spinning in place (its
// contact points turn with it), so an untouched bin kept its whole pile awake for as long as it
// stood at the kerb, and every block the truck drove past added ten or so bodies to each step.
// Whatever touches a sleeping pile (a finger of the claw, the truck, a falling piece) wakes it.
//
// At rest means: checked every kCheckSeconds, the bin stands upright and no body of the pile has
// moved more than kRestDistance since the last check while at least one of them was awake. A bin
// tipped by the arm is never upright, so a slow pour over the hopper is never stopped.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/physics.h"
#include "engine/scene.h"

class PileRest : public Component {
 public:
  static constexpr float kCheckSeconds = 0.25f;
  static constexpr float kRestDistance = 0.0075f;  // metres
  static constexpr float kUprightCos = 0.9f;       // the bin's up within 25 degrees of the world's

  void Update() override;

 private:
  // The pile's dynamic bodies now: the bin's own body while liftable, the lid, the pieces inside.
  std::vector<Rigidbody*> Bodies() const;

  struct Seen {
    Ref<Rigidbody> body;
    Vector3 position;
  };
  std::vector<Seen> seen_;  // the pile at the last check
  double nextCheck_ = 0;
};
