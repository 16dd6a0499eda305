/*
 * Adds a force toward this object to rubbish bodies in its trigger. Until Setup finds the layer,
 * trashLayer is -1 and nothing is pulled.
 */
#include "truck/sucker.h"

#include <glm/geometric.hpp>

#include "engine/log.h"
#include "engine/time.h"

void Sucker::Setup() {
  trashLayer = LayerMask::NameToLayer("Rubbish");
  if (trashLayer < 0)
    LogError("Sucker: the layer \"Rubbish\" is not defined; the sucker pulls nothing");
}

void Sucker::OnTriggerStay(Collider& other) {
  Rigidbody* body = other.attachedRigidbody();
  if (!body || trashLayer < 0 || body->gameObject().layer() != trashLayer) return;
  const Vector3 piece = other.transform().position();
  if (!CheckCanSuck(piece)) return;
  // CheckCanSuck has ensured a distance above 0.5, so the vector being normalized is never zero.
  const Vector3 toSucker = glm::normalize(transform().position() - piece);
  body->AddForce(toSucker * pullForce * Time::fixedDeltaTime(), ForceMode::Force);
}

bool Sucker::CheckCanSuck(const Vector3& rubbishPos) const {
  const Vector3 p = transform().position();
  return rubbishPos.y > p.y && glm::distance(rubbishPos, p) > 0.5f;
}
