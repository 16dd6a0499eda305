/*
 * Flies a bird body from its perch to a piece of rubbish and back, one step per FixedUpdate.
 * SwitchState does the work of entering a state, chiefly choosing `target`; the step methods then
 * move toward it and switch on arrival. Both the trip out and the carrying trip have two legs,
 * first to a fly point and then to the real goal, told apart by targetPositionReached. If the
 * piece or target vanishes on either trip, the bird goes to Reset, where `holding_` tells whether
 * there is a grip to release.
 */
#include "street/bird.h"

#include <algorithm>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "street/trash.h"

const char* ToName(BirdStates state) {
  switch (state) {
    case BirdStates::Wait:
      return "Wait";
    case BirdStates::FlyToTrash:
      return "FlyToTrash";
    case BirdStates::BringBack:
      return "BringBack";
    case BirdStates::Reset:
      return "Reset";
  }
  return "?";
}

void Bird::Awake() {
  flyPoints.clear();
  if (Transform* root = birdFlyPoints.get())
    for (Transform* t : root->gameObject().GetComponentsInChildren<Transform>(false))
      flyPoints.push_back(t);
}

// [SECTION] The physics step

void Bird::FixedUpdate() {
  if (!bird) return;
  const float dt = Time::fixedDeltaTime();
  Turn(dt);
  if (Trash* piece = trash.get()) {
    // A carried piece is handled here and skips the distance check, so it is not swapped for
    // another in mid-flight.
    if (currentState == BirdStates::BringBack) {
      BringBackStep(dt);
      return;
    }
    // A piece rolled out of reach is swapped for one still near, when there is one.
    if (truck && glm::distance(piece->transform().position(), truck->position()) > radius)
      if (Trash* other = FindTrash()) {
        trash = other;
        SwitchState(BirdStates::FlyToTrash);
      }
  }
  // BringBack gets this far only when the carried piece no longer exists; its step then switches
  // to Reset.
  switch (currentState) {
    case BirdStates::Wait:
      WaitStep(dt);
      break;
    case BirdStates::FlyToTrash:
      FlyToTrashStep(dt);
      break;
    case BirdStates::BringBack:
      BringBackStep(dt);
      break;
    case BirdStates::Reset:
      ResetStep(dt);
      break;
  }
}

void Bird::Turn(float dt) {
  const Transform* to = target.get();
  if (!to) return;
  const Vector3 dir = to->position() - bird->position();
  const Vector3 up{0, 1, 0};
  // Straight up or down has no heading to turn to.
  if (glm::length(glm::cross(dir, up)) < 1e-4f) return;
  const Quaternion look = glm::quatLookAtLH(glm::normalize(dir), up);
  // Covers a share of the remaining angle, so the turn slows as it closes in: with rotSpeed 1 and
  // a 0.02 s step, 2 % each time. The clamp stops a large product from turning past the target.
  bird->SetRotation(glm::slerp(bird->rotation(), look, Math::Clamp01(rotSpeed * dt)));
}

// Callers must make sure `target` is set. With speed 1 and a 0.02 s step, a body 0.11 m away moves
// to 0.09 m and has arrived.
bool Bird::MoveToTarget(float dt) {
  const Vector3 at = bird->position();
  const Vector3 gap = target->position() - at;
  const float distance = glm::length(gap);
  const float step = speed * dt;
  // Landing on the target when it is within one step prevents overshooting, and with a gap of 0 it
  // avoids the division.
  bird->SetPosition(distance <= step ? target->position() : at + gap / distance * step);
  return glm::distance(bird->position(), target->position()) <= kNear;
}

// [SECTION] Searching

Trash* Bird::FindTrash() const {
  if (!truck) return nullptr;
  std::vector<Trash*> candidates;
  for (Collider* c : Physics::OverlapSphere(truck->position(), radius, rubishMask)) {
    // Several colliders may lead to the same piece; listing it once keeps the draw even between
    // pieces.
    Trash* t = c->gameObject().GetComponentInParent<Trash>();
    if (t && t->AvailableForCollection() &&
        std::find(candidates.begin(), candidates.end(), t) == candidates.end())
      candidates.push_back(t);
  }
  if (candidates.empty()) return nullptr;
  return candidates[Random::Range(0, static_cast<int>(candidates.size()))];
}

Transform* Bird::ClosestFlyPoint(const Transform* place) const {
  const Vector3 body = bird ? bird->position() : transform().position();
  const Vector3 from = place ? (body + place->position()) * 0.5f : body;
  Transform* best = nullptr;
  float bestDistance = 0;
  for (const Ref<Transform>& ref : flyPoints) {
    Transform* point = ref.get();
    if (!point) continue;
    const float d = glm::distance(point->position(), from);
    if (!best || d < bestDistance) {
      best = point;
      bestDistance = d;
    }
  }
  if (!best) LogError("No fly points were found!");
  return best;
}

// [SECTION] States

void Bird::SwitchState(BirdStates newState) {
  currentState = newState;
  switch (newState) {
    case BirdStates::Wait:
      target = nullptr;
      currentWaitTime = waitTime + Random::Range(-kWaitJitter, kWaitJitter);
      if (bird) {
        bird->SetParent(&transform(), true);
        bird->SetLocalRotation(Math::Identity());
      }
      if (birdAnimator) birdAnimator->SetBool("Fly", false);
      timer = 0;
      break;
    case BirdStates::FlyToTrash:
      targetPositionReached = false;
      if (Trash* piece = trash.get()) {
        piece->targeted = true;
        target = ClosestFlyPoint(&piece->transform());
      }
      // Taken off the perch, so that the perch's own movement no longer carries the body along.
      if (bird) bird->SetParent(nullptr, true);
      if (birdAnimator) birdAnimator->SetBool("Fly", true);
      break;
    case BirdStates::BringBack:
      targetPositionReached = false;
      if (Trash* piece = trash.get()) TakeUp(*piece);
      target = ClosestFlyPoint(dropPoint.get());
      break;
    case BirdStates::Reset:
      target = &transform();
      // Reset is also entered with nothing in the grip, for example when the piece vanished on the
      // way out.
      if (holding_) LetFall();
      break;
  }
}

void Bird::TakeUp(Trash& piece) {
  Rigidbody* body = piece.gameObject().GetComponentInParent<Rigidbody>();
  piece.transform().SetParent(grabPoint.get(), true);
  piece.transform().SetLocalPosition({0, 0, 0});
  for (Collider* c : piece.gameObject().GetComponentsInChildren<Collider>(true))
    c->set_isTrigger(true);
  if (body) body->set_isKinematic(true);
  holding_ = true;
}

void Bird::LetFall() {
  // Cleared even when the piece was destroyed in flight; otherwise carrying() would stay true on
  // the perch.
  holding_ = false;
  Trash* piece = trash.get();
  trash = nullptr;
  if (!piece) return;
  for (Collider* c : piece->gameObject().GetComponentsInChildren<Collider>(true))
    c->set_isTrigger(false);
  if (Rigidbody* body = piece->gameObject().GetComponentInParent<Rigidbody>())
    body->set_isKinematic(false);
  piece->transform().SetParent(nullptr, true);
}

void Bird::WaitStep(float dt) {
  timer += dt;
  if (timer < currentWaitTime) return;
  // A miss sets the timer to waitTime and keeps currentWaitTime. With 1 and 1.15 the next search
  // comes 0.15 s later; with a drawn wait below 1 it comes on the next step.
  if (Trash* piece = FindTrash()) {
    trash = piece;
    SwitchState(BirdStates::FlyToTrash);
  } else {
    // The next search follows within the jitter of the wait.
    timer = waitTime;
  }
}

void Bird::FlyToTrashStep(float dt) {
  if (!trash || !target) {
    SwitchState(BirdStates::Reset);
    return;
  }
  if (!MoveToTarget(dt)) return;
  if (!targetPositionReached) {
    // The second leg aims at the piece's own transform, so the flight follows it if it rolls.
    target = &trash->transform();
    targetPositionReached = true;
  } else {
    SwitchState(BirdStates::BringBack);
  }
}

void Bird::BringBackStep(float dt) {
  if (!trash || !target) {
    SwitchState(BirdStates::Reset);
    return;
  }
  if (!MoveToTarget(dt)) return;
  if (!targetPositionReached) {
    target = dropPoint;
    targetPositionReached = true;
  } else {
    SwitchState(BirdStates::Reset);
  }
}

void Bird::ResetStep(float dt) {
  if (MoveToTarget(dt)) SwitchState(BirdStates::Wait);
}
