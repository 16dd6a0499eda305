// What the truck's components read about the current run from the street controller.
#pragma once

#include "core/types.h"

class LeverControl;

namespace truck_run {
// The run's bonus level; None while no street controller is registered.
BonusLevel CurrentBonusLevel();
inline bool IsBonusLevel(BonusLevel level) {
  return CurrentBonusLevel() == level;
}
// A frenzy (or the Balls level's look of one) boosts the drive force.
bool SpeedBoost();
// The lever input: the LeverControl on the street controller's object, or null.
LeverControl* Levers();
}  // namespace truck_run
