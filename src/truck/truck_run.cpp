#include "truck/truck_run.h"

#include "core/control_garbage.h"
#include "core/registry.h"
#include "truck/lever_control.h"

namespace truck_run {
BonusLevel CurrentBonusLevel() {
  return M::conG ? M::conG->bonusLevel : BonusLevel::None;
}

LeverControl* Levers() {
  return M::conG ? M::conG->GetComponent<LeverControl>() : nullptr;
}
}  // namespace truck_run
