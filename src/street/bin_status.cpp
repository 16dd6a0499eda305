#include "street/bin_status.h"

#include "core/registry.h"
#include "engine/physics.h"
#include "street/bin.h"

void BinStatus::Awake() {
  bin = gameObject().GetComponentInParent<Bin>();
}

void BinStatus::OnTriggerEnter(Collider& other) {
  if (other.gameObject().name().find("ClawCol") == std::string::npos) return;
  Collider* own = GetComponent<Collider>();
  // Both fingers may arrive in the same step; messages of that step are already queued.
  if (!own || !own->enabled()) return;
  own->set_enabled(false);
  StreetController* controller = M::street();
  if (bin && !bin->IsLiftable && controller) controller->MessagePopup(transform().position());
}
