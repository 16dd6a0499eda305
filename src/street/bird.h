// Bird: one of the birds that ride on the truck once the Birds upgrade is bought. It waits on its
// perch, picks a piece of rubbish lying near the truck that nobody else has claimed, flies out to
// it by way of a fly point, carries it back by way of another, lets it fall over the hopper
// (which collects it like any other piece) and returns to its perch:
//   Wait -> FlyToTrash -> BringBack -> Reset -> Wait.
//
// The component's own transform is the perch; `bird` is the body that flies. The state machine
// steps every physics step. A piece is marked `targeted` when a bird sets off for it, so no
// other bird (nor the vacuum) chooses it afterwards; a piece given up for a closer one keeps the
// mark. While carried, a piece collides with nothing.
//
// Birds the upgrade has not switched on are inactive objects and do nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene.h"

class Animator;
class Trash;

enum class BirdStates { Wait = 0, FlyToTrash = 1, BringBack = 2, Reset = 3 };

const char* ToName(BirdStates state);

class Bird : public Component {
 public:
  static constexpr float kNear = 0.1f;        // metres from a target that count as there
  static constexpr float kWaitJitter = 0.2f;  // seconds either way around waitTime

  // Gathers the fly points: birdFlyPoints and its active descendants, parent first.
  void Awake() override;
  void FixedUpdate() override;

  void SwitchState(BirdStates newState);
  // A random available piece within `radius` of the truck, or null.
  Trash* FindTrash() const;
  // The fly point nearest the midpoint between the body and `place` (the body itself with no
  // place); the first on ties. Null, with the error "No fly points were found!", without any.
  Transform* ClosestFlyPoint(const Transform* place) const;

  Ref<Transform> bird;  // the body that moves
  float waitTime = 1;   // seconds on the perch between searches
  float radius = 6;     // metres around the truck searched for rubbish
  uint32_t rubishMask = 0;
  Ref<Transform> grabPoint;  // where a carried piece is held
  Ref<Transform> dropPoint;  // where it is let go, over the hopper
  Ref<Transform> truck;
  Ref<Transform> birdFlyPoints;  // the truck's fly-point parent
  Ref<Animator> birdAnimator;    // has the bool "Fly"
  float rotSpeed = 1;            // turning rate
  float speed = 1;               // metres per second

  BirdStates currentState = BirdStates::Wait;
  float currentWaitTime = 0;
  float timer = 0;
  Ref<Trash> trash;  // the piece fetched or carried
  Ref<Transform> target;
  bool targetPositionReached = false;  // the first leg of the flight is done
  std::vector<Ref<Transform>> flyPoints;

  bool carrying() const { return holding_; }

 private:
  void Turn(float dt);
  // Moves the body straight toward the target; true once within kNear of it.
  bool MoveToTarget(float dt);
  void WaitStep(float dt);
  void FlyToTrashStep(float dt);
  void BringBackStep(float dt);
  void ResetStep(float dt);
  void TakeUp(Trash& piece);
  void LetFall();

  bool holding_ = false;
};
