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
  // A piece being destroyed has no live Trash any more and is not "spilt".
  Trash* trash = other.gameObject().GetComponent<Trash>();
  if (!trash) return;
  trash->OnLeftBin();
  if (bin) bin->RemoveTrash(trash);
}
