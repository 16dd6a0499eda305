/*
 * Turns the authored upgrade assets into a checked list with at most one entry per type. ReadJson
 * fills and validates a single asset, and LoadUpgradeData then compares the assets with each
 * other. Problems within an asset fail its reader, while gaps and duplicates across assets are
 * logged and loading continues.
 */
#include "core/upgrade_data.h"

#include <algorithm>
#include <array>

#include "engine/json.h"
#include "engine/log.h"
#include "engine/resources.h"

bool ReadJson(JsonReader& reader, UpgradeData& data) {
  std::string type;
  reader.Required("upgradeType", type)
      .Optional("baseCost", data.baseCost)
      .Optional("icon", data.icon)
      .Required("nam", data.nam)
      .Optional("desc", data.desc)
      .Required("costs", data.costs)
      .Required("maxLevel", data.maxLevel)
      .Optional("maxSubLevels", data.maxSubLevels);
  // The checks below judge the values read, so they are pointless once a required field is missing
  // or malformed.
  if (!reader.ok()) return false;
  if (std::optional<UpgradeTypes> t = UpgradeTypeFromName(type)) {
    data.upgradeType = *t;
  } else {
    reader.Fail("upgradeType", Str("'", type, "' is not an upgrade type"));
  }
  // An unknown type does not skip this chain, so it can be reported along with the first broken
  // rule found here.
  if (data.costs.empty())
    reader.Fail("costs", "lists no price; at least the first level needs one");
  else if (std::any_of(data.costs.begin(), data.costs.end(), [](int c) { return c < 0; }))
    reader.Fail("costs", "holds a negative price");
  else if (data.maxLevel < 1)
    reader.Fail("maxLevel", "must be 1 or more");
  else if (data.maxSubLevels < 1)
    reader.Fail("maxSubLevels", "must be 1 or more");
  if (!reader.ok()) return false;
  // Levels past the list are priced 9999 a level: buyable, but surely not what was meant.
  if (static_cast<int>(data.costs.size()) < data.maxLevel)
    LogWarning(Str("Upgrades: '", data.nam, "' has ", data.costs.size(), " prices for ",
                   data.maxLevel, " levels; the levels past them cost 9999"));
  return true;
}

std::vector<UpgradeData> LoadUpgradeData() {
  std::vector<UpgradeData> kept;
  for (UpgradeData& data : Resources::LoadAll<UpgradeData>("Upgrades")) {
    auto same = std::find_if(kept.begin(), kept.end(), [&](const UpgradeData& k) {
      return k.upgradeType == data.upgradeType;
    });
    // The first asset in load order wins. `data` is still whole for the message because it is
    // moved from only at the push below.
    if (same != kept.end()) {
      LogError(Str("Upgrades: '", data.nam, "' is a second asset of type ",
                   ToName(data.upgradeType), "; the first, '", same->nam,
                   "', is used and this one skipped"));
      continue;
    }
    kept.push_back(std::move(data));
  }
  // Walking the types by number relies on UpgradeTypes running from 0 to kUpgradeTypeCount - 1
  // without gaps.
  for (int i = 0; i < kUpgradeTypeCount; ++i) {
    const auto type = static_cast<UpgradeTypes>(i);
    if (std::none_of(kept.begin(), kept.end(),
                     [type](const UpgradeData& d) { return d.upgradeType == type; }))
      LogWarning(Str("Upgrades: no asset of type ", ToName(type),
                     "; no truck has that upgrade and it cannot be bought"));
  }
  return kept;
}
