#include "core/upgrade.h"

void Upgrade::Init(const UpgradeData& data) {
  upgradeData = data;
  level.SetMax(static_cast<float>(data.maxLevel));
  subLevel.SetMax(static_cast<float>(data.maxSubLevels));
  upgradeType = data.upgradeType;
}

void Upgrade::UpdateCost() {
  const int i = Level();
  const auto& costs = upgradeData.costs;
  cost = i >= 0 && i < static_cast<int>(costs.size()) ? static_cast<float>(costs[i]) : kNoPrice;
}

void Upgrade::IncreaseSubLevel() {
  subLevel.AdjustValue(1);
}

void Upgrade::LevelUp() {
  if (!IsMaxed()) {
    subLevel.SetValue(0);
    level.AdjustValue(1);
    UpdateCost();
  }
  onUpgraded.Emit(*this);
}
