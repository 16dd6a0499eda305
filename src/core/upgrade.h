// One upgrade of one truck: its level and, below it, the purchase steps bought in that level.
// Built by the stage model from the upgrade's authored data; the upgrade manager buys the steps
// and applies the level's effect to the truck when onUpgraded is raised.
//
// Invariants: 0 <= level <= maxLevel and 0 <= subLevel <= maxSubLevels (both Resources clamp);
// `cost` is the price of the current level step before the truck's cost factor, kNoPrice once
// the level is past the authored prices.
#pragma once

#include "core/resource.h"
#include "core/upgrade_data.h"
#include "engine/signal.h"

class Upgrade {
 public:
  static constexpr float kNoPrice = 9999;

  Upgrade() = default;
  Upgrade(const Upgrade&) = delete;
  Upgrade& operator=(const Upgrade&) = delete;

  void Init(const UpgradeData& data);
  void UpdateCost();
  // One step more, clamped at maxSubLevels.
  void IncreaseSubLevel();
  // Below the maximum: subLevel back to 0, one level more, re-priced. At the maximum nothing
  // changes. Either way onUpgraded is raised once.
  void LevelUp();

  int Level() const { return static_cast<int>(level.Current()); }
  bool IsMaxed() const { return level.Current() >= level.max; }

  UpgradeData upgradeData;
  Signal<Upgrade&> onUpgraded;
  UpgradeTypes upgradeType = UpgradeTypes::Speed;
  EasyResources::Resource level;     // max = maxLevel
  EasyResources::Resource subLevel;  // max = maxSubLevels
  float cost = kNoPrice;
};
