// The reward-offer controller, on the scene object "AdController" (the registry's ad). Every
// offer of the game goes through it: the special bins' frenzy and briefcase, the HUD's cash
// button and the prize track, the chest's doubled collection. There is no advertising network:
// an accepted offer is granted at once, so every offer is ready the moment it is shown.
#pragma once

#include "engine/scene.h"

class CashRewardButton;

class AdController : public Component {
 public:
  static inline Ref<AdController> instance;

  Ref<CashRewardButton> cashRewardButton;

  void Awake() override;

  void Setup();
  void TVReward() { StartFrenzy(); }
  void StartFrenzy();
  void AdBriefcaseReward() { BriefcaseReward(); }
  void BriefcaseReward();
  // The HUD's cash button and the prize track's accept: restarts the cash button's countdown
  // and grants the track's next prize, opening the track first when it is not under way.
  void AdPrizeButton();
  void GetPrizeReward();
  // The chest popup's confirm: collects the chest twice.
  void ShowChestAd() { ChestReward(); }
  void ChestReward();
  // A free advance has no effect.
  void AdAdvance();
  void AdAdvanceAction() {}
  void CrossedMidPoint();
  void CrossedIntersection() {}
  void NextRouteLoad() {}
  // The end of the finish sequence: save and reload the street.
  void NextRouteComplete();
  void OpenUpgradeMenu() {}
  void ClosedUpgradeMenu() {}
  bool CheckRewardAdReady() const { return true; }
};
