// The cash balance and every formula that turns progress into an amount: the current truck's
// payment and cost factors, route prices, the prize-track and chest amounts, the briefcase.
// Every gain and cost of the game goes through AddCurrency and LoseCurrency.
//
// Invariant: after every change `currency` holds a whole number (rounded to nearest, halves to
// the even neighbour), and LoseCurrency never leaves it below 0. AddCurrency has no lower
// bound: purchases check affordability before passing minus the price.
//
// The formulas read S = the current truck (LevelManager.currentStage) and L = the current route
// level (LevelManager.currentLevel); without a LevelManager both are 0.
#pragma once

#include "engine/scene.h"
#include "engine/signal.h"

class FrenzyManager;

// What the root of a money popup template offers; the HUD's popup (UIPopup) implements it and
// shows "$" followed by the amount.
class MoneyPopupTarget {
 public:
  virtual ~MoneyPopupTarget() = default;
  virtual void SetupMoney(float amount) = 0;
};

// Rounds a cash amount to a whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float RoundCash(float amount);

class CurrencyManager : public Component {
 public:
  using OnCurrencyUpdated = Signal<>;

  // The first CurrencyManager of the scene; a later one does not replace it.
  static inline Ref<CurrencyManager> instance;

  void Awake() override;

  // Adds `amount` (negative spends) and rounds; a popup at `popupPos` when given.
  void AddCurrency(float amount, Transform* popupPos = nullptr);
  // Takes `amount` away, never below 0; a penalty popup of -amount at `popupPos` when given.
  void LoseCurrency(float amount, Transform* popupPos = nullptr);

  // Payment factor of the current truck: x5 on truck 1, x10 on truck 2, else x1.
  float GetTruckMultiplier(float amountToChange) const;
  // Cost factor of the current truck: x6 on truck 1, x12 on truck 2, else x1.
  float GetCostMultiplier(float amountToChange) const;
  // Base 300, 800, 1800, 3500 for routes 1 to 4, 1000 for any other index; times the cost factor.
  float GetRouteCost(int routeIndex) const;
  // The next route of the current truck exists (below 5) and is affordable.
  bool CanPurchaseLevelUpgrade() const;
  float GetMoneyButtonAmount() const;  // the prize track's cash prize
  float GetChestAmount() const;
  float GetFirstTimeChestAmount() const { return 25; }
  // The first-time amount until the first chest was collected, then GetChestAmount.
  float GetCorrectChestAward() const;
  // Draws and stores a new briefcase amount; the stored amount is what the offer pays.
  float SetBriefcaseAmount();
  float GetBriefcaseAmount() const { return briefcaseAmount; }
  // Pays the stored briefcase (drawing one first if none was offered).
  void BonusBriefcaseCash();
  void BonusAdCash(float prizeValue);
  // Pays for truck `truckIndex` (its authored stageCost), without a popup.
  void BuyTruck(int truckIndex);
  // Unless the debug switch noPopups is on, shows the popup template at `position`.
  void MoneyPopup(const Vector3& position, float amount);
  void PenaltyPopup(const Vector3& position, float amount);
  void DebugMoney(int amount) { AddCurrency(static_cast<float>(amount)); }

  bool FirstChestCollected() const { return firstChestCollected; }
  void SetFirstChest(bool value) { firstChestCollected = value; }

  Prefab moneyPopup;                        // popup template for gains (authored)
  Prefab penaltyPopup;                      // popup template for losses (authored)
  Ref<Transform> bonusMoneyPopupTransform;  // where bonus cash popups appear (authored)
  // The frenzy manager on the same object; it registers itself here when it is created.
  Ref<FrenzyManager> frenzyManager;
  bool firstChestCollected = false;
  OnCurrencyUpdated onCurrencyUpdated;  // after every change of the balance
  // First thing in BuyTruck, before the price is looked up: a new truck starts without the
  // frenzy, so the frenzy manager (in street/, above the cash) ends it here.
  Signal<> onBuyingTruck;
  float currency = 0;
  float briefcaseAmount = 0;  // 0 until first drawn

 private:
  // Amounts that are not finite would poison the balance (and the save); refused with an error.
  static bool AcceptAmount(float amount, const char* operation);
  void AfterChange();
  void ShowPopup(const Prefab& popup, const Vector3& position, float amount);
};
