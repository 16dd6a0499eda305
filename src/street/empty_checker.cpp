#include "street/empty_checker.h"

#include "engine/physics.h"
#include "street/bin.h"
#include "street/trash.h"

void EmptyChecker::Start() {
  Invoke(
      "MakeActive", [this] { MakeActive(); }, 1);
}

void EmptyChecker::OnTriggerEnter(Collider& other) {
  Trash* trash = other.gameObject().GetComponent<Trash>();
  if (!trash) return;
  trash->OnEnteredBin();
  if (bin) bin->AddTrash(trash);
}

void EmptyChecker::OnTriggerExit(Collider& other) {
  if (!active) return;
  // A piece being destroyed or switched off (with its bin, or the bin's checker) has not been
  // spilt: it starts no out-of-bin timer.
  Trash* trash = other.gameObject().GetComponent<Trash>();
  if (!trash || !trash->isActiveAndEnabled() || trash->destroyed()) return;
  trash->OnLeftBin();
  if (bin) bin->RemoveTrash(trash);
}
