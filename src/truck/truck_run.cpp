/*
 * Answers the truck's questions about the current run by looking the managers up afresh on each
 * call; where one is missing, the answer is None, false or null instead of a failure.
 */
#include "truck/truck_run.h"

#include "core/registry.h"
#include "economy/currency_manager.h"
#include "street/frenzy_manager.h"
#include "truck/lever_control.h"

namespace truck_run {
BonusLevel CurrentBonusLevel() {
  return M::street() ? M::street()->CurrentBonusLevel() : BonusLevel::None;
}

bool SpeedBoost() {
  const CurrencyManager* cash = CurrencyManager::instance.get();
  const FrenzyManager* frenzy = cash ? cash->frenzyManager.get() : nullptr;
  return frenzy && frenzy->CheckForSpeedBoost();
}

LeverControl* Levers() {
  return M::controller ? M::controller->GetComponent<LeverControl>() : nullptr;
}
}  // namespace truck_run
