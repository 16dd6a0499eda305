/*
 * Copies the target's x and z, or stays put without one.
 */
#include "street/shadow.h"

void Shadow::Update() {
  Transform* t = target.get();
  if (!t) return;
  const Vector3 own = transform().position();
  const Vector3 at = t->position();
  transform().SetPosition({at.x, own.y, at.z});
}
