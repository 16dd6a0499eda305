/*
 * Keeps the cash balance and works out prizes and prices from the stage and level held by
 * LevelManager. A bonus or purchase settles its amount first, then passes it to AddCurrency or
 * LoseCurrency. These refuse non-finite amounts, round the new balance, emit onCurrencyUpdated and
 * only then show a popup, so listeners read the balance after the change. Sound, popups and the
 * level manager are optional here: when one is absent, its step is skipped or a default is used.
 */
#include "economy/currency_manager.h"

#include <cmath>

#include "core/level_manager.h"
#include "device/sfx_manager.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "engine/log.h"
#include "engine/random.h"

namespace {
int CurrentStage() {
  return LevelManager::instance ? LevelManager::instance->currentStage : 0;
}
int CurrentLevel() {
  return LevelManager::instance ? LevelManager::instance->currentLevel : 0;
}
}  // namespace

float RoundCash(float amount) {
  // nearbyint rounds in the current mode, which the game never changes from to-nearest-even.
  return std::nearbyint(amount);
}

void CurrencyManager::Awake() {
  if (instance) {
    LogWarning(
        "CurrencyManager: a second cash manager in the scene; the first one keeps the balance");
    return;
  }
  instance = this;
}

bool CurrencyManager::AcceptAmount(float amount, const char* operation) {
  if (std::isfinite(amount)) return true;
  LogError(Str("CurrencyManager.", operation, ": the amount ", amount,
               " is not a number; the balance stays ", "unchanged"));
  return false;
}

void CurrencyManager::AddCurrency(float amount, Transform* popupPos) {
  if (!AcceptAmount(amount, "AddCurrency")) return;
  // The sum is rounded, not the amount, so the same 2.5 turns a balance of 10 into 12 and a
  // balance of 11 into 14.
  currency = RoundCash(currency + amount);
  onCurrencyUpdated.Emit();
  if (popupPos) MoneyPopup(popupPos->position(), amount);
  AfterChange();
}

void CurrencyManager::LoseCurrency(float amount, Transform* popupPos) {
  if (!AcceptAmount(amount, "LoseCurrency")) return;
  currency = RoundCash(currency - amount);
  // The test includes equality because rounding -0.3 yields negative zero, which this turns into
  // plain 0.
  if (currency <= 0) currency = 0;
  onCurrencyUpdated.Emit();
  // The popup gets the full loss even when the balance could not cover it: losing 50 from 30
  // leaves 0 and shows -50.
  if (popupPos) PenaltyPopup(popupPos->position(), -amount);
  AfterChange();
}

void CurrencyManager::AfterChange() {
  // The HUD's upgrade-ready indicator (the upgrades' UpgradeReady) and map-ready indicator
  // (CanPurchaseLevelUpgrade) refresh here once the HUD and the upgrades exist.
}

float CurrencyManager::GetTruckMultiplier(float amountToChange) const {
  switch (CurrentStage()) {
    case 1:
      return amountToChange * 5;
    case 2:
      return amountToChange * 10;
    default:
      return amountToChange;
  }
}

float CurrencyManager::GetCostMultiplier(float amountToChange) const {
  switch (CurrentStage()) {
    case 1:
      return amountToChange * 6;
    case 2:
      return amountToChange * 12;
    default:
      return amountToChange;
  }
}

float CurrencyManager::GetRouteCost(int routeIndex) const {
  float base = 1000;
  switch (routeIndex) {
    case 1:
      base = 300;
      break;
    case 2:
      base = 800;
      break;
    case 3:
      base = 1800;
      break;
    case 4:
      base = 3500;
      break;
    default:
      break;
  }
  return GetCostMultiplier(base);
}

bool CurrencyManager::CanPurchaseLevelUpgrade() const {
  if (!LevelManager::instance) return false;
  const int next = LevelManager::instance->CurrentGameStage().maxRouteLevel + 1;
  // The bound on next matters because GetRouteCost prices an unknown index at base 1000. With
  // maxRouteLevel 4, next is 5 and the answer is false however much cash there is.
  return currency >= GetRouteCost(next) && next < 5;
}

float CurrencyManager::GetMoneyButtonAmount() const {
  // Levels count from 0, hence the + 1: level 2 on truck 1 gives 3 * 50 * 5 = 750.
  return GetTruckMultiplier(static_cast<float>((CurrentLevel() + 1) * 50));
}

float CurrencyManager::GetChestAmount() const {
  return GetTruckMultiplier(static_cast<float>((CurrentLevel() + 1) * 50 + 100));
}

float CurrencyManager::GetCorrectChestAward() const {
  // The flag is read from the registered manager, so a call on a second one follows the same chest
  // progress.
  const CurrencyManager* live = instance.get();
  return (live ? live : this)->firstChestCollected ? GetChestAmount() : GetFirstTimeChestAmount();
}

float CurrencyManager::SetBriefcaseAmount() {
  static constexpr int kOffsets[] = {-30, -15, 0, 15, 30};
  const int base = (CurrentLevel() + 1) * 50 + 50;
  // The offset is added before the truck factor, so the spread grows with it. At level 0 the base
  // is 100 and the draw is 70 to 130; on truck 1 that becomes 350 to 650.
  briefcaseAmount = GetTruckMultiplier(static_cast<float>(base + kOffsets[Random::Range(0, 5)]));
  return briefcaseAmount;
}

void CurrencyManager::BonusBriefcaseCash() {
  // From level 0 up a draw is at least 70, so 0 can only mean that nothing was drawn. Paying does
  // not clear the amount.
  if (briefcaseAmount == 0) SetBriefcaseAmount();
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayBonusFreeMoneySound();
  AddCurrency(briefcaseAmount, bonusMoneyPopupTransform.get());
}

void CurrencyManager::BonusAdCash(float prizeValue) {
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayBonusFreeMoneySound();
  AddCurrency(prizeValue, bonusMoneyPopupTransform.get());
}

void CurrencyManager::BuyTruck(int truckIndex) {
  onBuyingTruck.Emit();
  // The purchase is reported to analytics here once the analytics exist.
  if (!LevelManager::instance) {
    LogError(Str("CurrencyManager.BuyTruck: no LevelManager, so truck ", truckIndex,
                 " has no price; nothing paid"));
    return;
  }
  LoseCurrency(
      static_cast<float>(LevelManager::instance->GetStage(truckIndex).gameStageData.stageCost));
}

void CurrencyManager::MoneyPopup(const Vector3& position, float amount) {
  ShowPopup(moneyPopup, position, amount);
}

void CurrencyManager::PenaltyPopup(const Vector3& position, float amount) {
  ShowPopup(penaltyPopup, position, amount);
}

void CurrencyManager::ShowPopup(const Prefab& popup, const Vector3& position, float amount) {
  if (M::deb && M::deb->noPopups) return;
  // No template authored yet: the gain or loss simply shows no popup.
  if (!popup) return;
  GameObject* shown = scene().Instantiate(popup, position, Quaternion(1, 0, 0, 0));
  // A template whose root has no MoneyPopupTarget still appears, but receives no amount.
  if (auto* target = shown ? shown->GetComponent<MoneyPopupTarget>() : nullptr)
    target->SetupMoney(amount);
}
