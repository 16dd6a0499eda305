// The HUD: the panel over the street while the truck drives. UI_HUD holds the references other
// code uses to reach the HUD's widgets and forwards the HUD's button presses to the game.
#pragma once

#include "engine/scene.h"
#include "engine/signal.h"

class ReadyNotifier;
class SuperButton;
class UIBar;

class UI_HUD : public Component {
 public:
  // The first HUD created keeps it; later ones do not replace it.
  static inline Ref<UI_HUD> instance;

  Ref<GameObject> UpgradeButton;  // with its "UBEntry", "UBIdle" and "UBOff" states
  Ref<GameObject> cashIcon;       // shown while a cash reward offer is available
  Ref<GameObject> glow;           // behind the cash reward button, shown with cashIcon
  Ref<GameObject> timedChest;     // the chest button with its countdown
  Ref<SuperButton> cashRewardButton;
  Ref<ReadyNotifier> upgradeReadyIndicator;  // some upgrade is affordable
  Ref<ReadyNotifier> mapReadyIndicator;      // the next route can be bought
  Ref<UIBar> frenzyBar;
  // The chest button's press; the chest's clock (above the HUD) listens.
  Signal<> onPressedTimedChest;

  void Awake() override;
  void OnDestroy() override;

  // Shows each badge when its purchase is affordable; the controller's set-up calls it once, and
  // every change of the balance calls it again.
  void Setup();
  void RefreshIndicators();
  void PressedTimedChest();
  void Pause();
  void UpgradePressed();
  void PressedAuto();
  void ArmToggle(int index);

 private:
  ScopedConnection cashChanged_;
  ScopedConnection routesChanged_;
};
