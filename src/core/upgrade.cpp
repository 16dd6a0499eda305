/*
 * Tracks one upgrade's level, purchase steps and price, and tells the tutorial when a step or
 * level is gained.
 */
#include "core/upgrade.h"

#include "core/registry.h"
#include "core/tutorial_reports.h"

// Leaves `cost` as it was, so UpdateCost has to follow before the price is read.
void Upgrade::Init(const UpgradeData& data) {
  upgradeData = data;
  level.SetMax(static_cast<float>(data.maxLevel));
  subLevel.SetMax(static_cast<float>(data.maxSubLevels));
  upgradeType = data.upgradeType;
}

void Upgrade::UpdateCost() {
  const int i = Level();
  const auto& costs = upgradeData.costs;
  // With costs {50, 80}, level 1 costs 80; level 2 has no entry and gets kNoPrice.
  cost = i >= 0 && i < static_cast<int>(costs.size()) ? static_cast<float>(costs[i]) : kNoPrice;
}

void Upgrade::IncreaseSubLevel() {
  subLevel.AdjustValue(1);
  if (const StreetController* street = M::street(); street && street->InTutorial())
    Tutorial::CompleteSection(FTUESections::Advance);
}

void Upgrade::LevelUp() {
  if (!IsMaxed()) {
    subLevel.SetValue(0);
    level.AdjustValue(1);
    Tutorial::CompleteSection(FTUESections::Upgrade);
    UpdateCost();
  }
  onUpgraded.Emit(*this);
}
