/*
 * A timed sequence and the frame update share suckedRubbish. PickRoutine calls AttemptVacuum once
 * per interval, and that adds at most one piece; Update then pulls every listed piece toward the
 * mouth and collects it when it is near. Setting targeted at the choice keeps later picks from
 * taking the same piece.
 */
#include "truck/vacuum.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/log.h"
#include "engine/random.h"
#include "street/trash.h"

void Vacuum::Start() {
  if (!suckPoint) {
    LogError(Str("Vacuum on '", gameObject().name(), "': suckPoint is not set; it picks nothing"));
    return;
  }
  StartSequence(PickRoutine());
}

Sequence Vacuum::PickRoutine() {
  for (;;) {
    // Read before every wait: the upgrade may change it meanwhile.
    co_await WaitForSeconds{vacuumInterval};
    AttemptVacuum();
  }
}

void Vacuum::AttemptVacuum() {
  Transform* mouth = suckPoint.get();
  if (!mouth) return;
  const Vector3 m = mouth->position();
  std::vector<Trash*> candidates;
  for (Collider* c : Physics::OverlapSphere(m, radius, rubishMask)) {
    Trash* t = c->gameObject().GetComponentInParent<Trash>();
    if (!t || t->collected || !t->outOfBin || t->targeted) continue;
    if (t->transform().position().y >= m.y) continue;
    const bool drawn =
        std::any_of(suckedRubbish.begin(), suckedRubbish.end(),
                    [t](const Ref<Transform>& r) { return r.get() == &t->transform(); });
    // One piece can have several colliders in the sphere; without this test it would be listed
    // repeatedly and drawn more often than the others.
    if (drawn || std::find(candidates.begin(), candidates.end(), t) != candidates.end()) continue;
    candidates.push_back(t);
  }
  if (candidates.empty()) return;
  Trash* chosen = candidates[Random::Range(0, static_cast<int>(candidates.size()))];
  chosen->targeted = true;
  suckedRubbish.push_back(&chosen->transform());
}

void Vacuum::Update() {
  Transform* mouth = suckPoint.get();
  if (!mouth) return;
  const Vector3 m = mouth->position();
  // Erasing inside the loop would invalidate the range-for's iterators, so the erasing waits until
  // the loop is done.
  std::vector<Transform*> removal;
  for (const Ref<Transform>& ref : suckedRubbish) {
    Transform* piece = ref.get();
    if (!piece) continue;
    const Vector3 gap = m - piece->position();
    const float distance = glm::length(gap);
    // Speed is suctionPower / distance: with power 3, 1.5 at 2 m and 6 at 0.5 m. At distance 0 the
    // division has no direction to give.
    if (distance > 0)
      if (Rigidbody* rb = piece->gameObject().GetComponentInParent<Rigidbody>())
        rb->set_velocity(gap / distance * suctionPower / distance);
    if (distance < kCollectDistance) {
      removal.push_back(piece);
      if (Trash* t = piece->gameObject().GetComponentInParent<Trash>()) t->Collect();
      Destroy(&piece->gameObject());
    }
  }
  std::erase_if(suckedRubbish, [&removal](const Ref<Transform>& r) {
    return std::find(removal.begin(), removal.end(), r.get()) != removal.end();
  });
}
