// The authored description of one upgrade, read from the resource folder "Upgrades" (one JSON
// file per upgrade type). A file refused here is an error line naming the file and the field,
// and the game goes on without it.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

class JsonReader;

struct UpgradeData {
  UpgradeTypes upgradeType = UpgradeTypes::Speed;  // authored by member name, "Speed"
  float baseCost = 0;                              // kept for the authors; prices come from `costs`
  std::string icon;                                // sprite name in the upgrade menu
  std::string nam;                // the name reported with the analytics upgrade event
  std::vector<std::string> desc;  // one per level; the menu shows entry min(level, count - 1)
  // Price of each level step before the truck's cost factor, indexed by the current level:
  // entry 0 buys level 1. At least one entry, none negative.
  std::vector<int> costs;
  int maxLevel = 1;       // the highest level, 1 or more
  int maxSubLevels = 10;  // purchase steps per level, 1 or more
};

bool ReadJson(JsonReader& reader, UpgradeData& data);

// Every asset of "Upgrades" in file-name order, at most one per type: a second asset of a type
// already read is skipped with an error, and a type without an asset is a warning (no truck
// then has that upgrade). The stages build their upgrades from this list.
std::vector<UpgradeData> LoadUpgradeData();
