/*
 * Holds at most one upgrade on offer and keeps the menu's marks and the display in step with it.
 * Opening a menu page goes through CheckForUI, which renews the offer before marking rows; Update
 * only runs the cooldown and the display. The offer is a weak reference, so it can turn null
 * between calls.
 */
#include "rewards/ad_advance_control.h"

#include "core/upgrade.h"
#include "economy/currency_manager.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "ui/upgrade_ui.h"

void AdAdvanceControl::Awake() {
  if (!instance) instance = this;
}

void AdAdvanceControl::Update() {
  if (disable) return;
  if (!activeUpgrade()) cooldown -= Time::deltaTime();
  CheckFreeAdvanceDisplay();
}

bool AdAdvanceControl::OfferStillStands(const Upgrade& u) const {
  const CurrencyManager* cash = CurrencyManager::instance.get();
  if (!subLevelCost || !cash) return false;
  // Cash equal to the price already ends the offer, matching the strict comparison in
  // ChooseUpgrade.
  if (subLevelCost(u) <= cash->currency) return false;
  // A maxed upgrade has nothing left to advance, and a bought step is no longer the one offered.
  if (u.IsMaxed()) return false;
  return u.level.Current() == offeredLevel_ && u.subLevel.Current() == offeredSubLevel_;
}

void AdAdvanceControl::ChooseUpgrade() {
  // Dropping a stale offer brings no new one at once: the cooldown was refilled at the pick and
  // stood still since.
  if (const Upgrade* offered = activeUpgrade(); offered && !OfferStillStands(*offered))
    EmptyUpgrade();
  if (activeUpgrade() || cooldown > 0) return;
  const CurrencyManager* cash = CurrencyManager::instance.get();
  if (!upgrades || !subLevelCost || !cash) {
    LogWarning("AdAdvanceControl: no upgrade shop or cash manager; no free advance is offered");
    return;
  }
  const float ceiling = cash->GetCostMultiplier(kCandidateBand);
  std::vector<std::shared_ptr<Upgrade>> candidates;
  for (const std::shared_ptr<Upgrade>& u : upgrades()) {
    if (!u || u->IsMaxed()) continue;
    const float cost = subLevelCost(*u);
    // With a ceiling of 250 and cash of 100, a step at 180 qualifies; those at 100 and 300 do not.
    if (cost <= ceiling && cost > cash->currency) candidates.push_back(u);
  }
  if (candidates.empty()) return;
  const std::shared_ptr<Upgrade>& pick =
      candidates[Random::Range(0, static_cast<int>(candidates.size()))];
  active_ = pick;
  offeredLevel_ = pick->level.Current();
  offeredSubLevel_ = pick->subLevel.Current();
  ResetCooldown();
}

void AdAdvanceControl::EmptyUpgrade() {
  active_.reset();
}

void AdAdvanceControl::CheckForUI(const std::vector<Ref<UpgradeUI>>& upgradeButtons) {
  ChooseUpgrade();
  const Upgrade* offered = activeUpgrade();
  for (const Ref<UpgradeUI>& button : upgradeButtons) {
    UpgradeUI* row = button.get();
    if (!row) continue;
    if (offered && row->upgrade == offered)
      row->ShowAdAdvance();
    else
      row->HideAdAdvance();
  }
  CheckFreeAdvanceDisplay();
}

void AdAdvanceControl::CheckFreeAdvanceDisplay() {
  GameObject* display = freeAdvanceDisplay.get();
  const bool offered = activeUpgrade() != nullptr;
  // Acts only on a difference, so the per-frame call does not set the same state repeatedly.
  if (display && display->activeSelf() != offered) display->SetActive(offered);
}
