/*
 * Moves a truck's progress between its save record and live objects. The constructor builds the
 * upgrades first, because loading only sets values on upgrades it finds by type and adds none.
 * Records that match nothing go to a side list, which serializing appends again, so they survive a
 * load and save.
 */
#include "core/game_stage.h"

#include <utility>

#include "engine/log.h"

GameStage::GameStage(GameStageData data, const std::vector<UpgradeData>& upgradeAssets)
    : gameStageData(std::move(data)) {
  for (const UpgradeData& asset : upgradeAssets) {
    auto u = std::make_shared<Upgrade>();
    u->Init(asset);
    upgrades.push_back(std::move(u));
  }
}

// The stage keeps ownership of the result; with two upgrades of one type, the first in list order
// is returned.
Upgrade* GameStage::FindUpgrade(UpgradeTypes type) const {
  for (const std::shared_ptr<Upgrade>& u : upgrades)
    if (u->upgradeType == type) return u.get();
  return nullptr;
}

void GameStage::LoadGameStage(const SerializedGameStage& saveData) {
  maxRouteLevel = saveData.maxRoute;
  LoadUpgrades(saveData.upgrades);
  isUnlocked = saveData.isUnlocked;

  // Emptied first so that a second load does not list skins twice.
  skinsUnlocked.clear();
  for (const std::string& name : saveData.skinsUnlocked) {
    if (name.empty()) continue;
    if (auto skin = TruckSkinFromName(name)) {
      skinsUnlocked.push_back(*skin);
    } else {
      LogWarning(Str("GameStage ", gameStageData.index, ": saved skin '", name,
                     "' is not a skin; skipped"));
    }
  }

  // Set before the name is read, so an empty or unknown name ends on Green instead of the skin
  // worn before the load.
  currentSkin = TruckSkinIDs::Green;
  if (!saveData.currentSkin.empty()) {
    if (auto skin = TruckSkinFromName(saveData.currentSkin)) {
      currentSkin = *skin;
    } else {
      LogWarning(Str("GameStage ", gameStageData.index, ": saved current skin '",
                     saveData.currentSkin, "' is not a skin; wearing Green"));
    }
  }
}

namespace {
// Sets `r` to `saved`, clamped into its range with a warning naming what was clamped.
void SetSaved(EasyResources::Resource& r, float saved, const GameStage& stage, UpgradeTypes type,
              const char* what) {
  r.SetValue(saved);
  // A changed value shows that it was clamped: with a max of 10, a saved 12 reads back as 10 and
  // warns.
  if (r.Current() != saved)
    LogWarning(Str("GameStage ", stage.gameStageData.index, ": saved ", what, " ", saved, " of ",
                   ToName(type), " is outside 0 to ", r.max, "; loaded as ", r.Current()));
}
}  // namespace

void GameStage::LoadUpgrades(const std::vector<SerializedUpgrade>& saved) {
  carriedUpgrades.clear();
  for (const SerializedUpgrade& r : saved) {
    bool matched = false;
    for (const std::shared_ptr<Upgrade>& u : upgrades) {
      if (u->upgradeType != r.ID) continue;
      // The scan goes on after a match; if two records share a type, the later one wins. An
      // upgrade without a record keeps its present level.
      matched = true;
      SetSaved(u->level, r.currentLevel, *this, r.ID, "level");
      SetSaved(u->subLevel, r.subLevel, *this, r.ID, "sub-level");
      // Comes after both values are set, so the cost is not worked out from a half-loaded upgrade.
      u->UpdateCost();
    }
    if (!matched) {
      LogWarning(Str("GameStage ", gameStageData.index, ": the saved upgrade ", ToName(r.ID),
                     " has no asset in this build; it is kept in the save as it was"));
      carriedUpgrades.push_back(r);
    }
  }
}

std::vector<SerializedUpgrade> GameStage::SerializeUpgrades() const {
  std::vector<SerializedUpgrade> out;
  for (const std::shared_ptr<Upgrade>& u : upgrades)
    out.push_back({.ID = u->upgradeType,
                   .currentLevel = u->level.Current(),
                   .subLevel = u->subLevel.Current()});
  // Three upgrades and one carried record give four records, the carried one last.
  out.insert(out.end(), carriedUpgrades.begin(), carriedUpgrades.end());
  return out;
}
