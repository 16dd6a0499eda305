// Picks the upgrade the upgrade menu marks for a free advance: one the player nearly can afford
// (a step dearer than the cash, yet within the cheap band of the truck), offered for as long as
// it stays out of reach. A new pick waits for a cooldown that runs only while nothing is offered.
// The mark grants nothing: pressing it reaches AdController::AdAdvance, which has no effect.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene.h"

class Upgrade;
class UpgradeUI;

class AdAdvanceControl : public Component {
 public:
  static constexpr float kCooldown = 240;
  // The price band of a candidate, in first-truck cash, scaled by the truck's cost factor.
  static constexpr float kCandidateBand = 250;

  static inline Ref<AdAdvanceControl> instance;  // the first one created

  bool disable = false;
  float cooldown = kCooldown;
  Ref<GameObject> freeAdvanceDisplay;  // shown exactly while an upgrade is offered
  // The upgrade shop, wired by the scene: the current truck's upgrades in the shop's order, and
  // the price of an upgrade's next step. Unset, nothing is offered.
  std::function<std::vector<std::shared_ptr<Upgrade>>()> upgrades;
  std::function<float(const Upgrade&)> subLevelCost;

  void Awake() override;
  void Update() override;

  void ResetCooldown() { cooldown = kCooldown; }
  // The upgrade menu opened a page: refresh the offer, then mark its row and unmark the others.
  void CheckForUI(const std::vector<Ref<UpgradeUI>>& upgradeButtons);
  void ChooseUpgrade();
  void EmptyUpgrade();
  void CheckFreeAdvanceDisplay();

  // The offered upgrade, or null when none is offered.
  Upgrade* activeUpgrade() const { return active_.lock().get(); }

 private:
  bool OfferStillStands(const Upgrade& u) const;

  // Weak: a truck change drops its upgrades, and with them the offer.
  std::weak_ptr<Upgrade> active_;
  // The step the offer was made at; a purchase of the offered upgrade moves it and ends the offer.
  float offeredLevel_ = 0, offeredSubLevel_ = 0;
};
