/*
 * Connects the HUD to the managers: button presses become calls on whichever manager is present,
 * and two purchase badges follow the balance and the bought routes. Awake registers Setup as a
 * hook instead of running it. Setup then makes two signal connections that both lead to
 * RefreshIndicators. Managers are looked up at each use, so a scene without one gets a hidden
 * badge or a logged warning.
 */
#include "ui/hud.h"

#include "core/level_manager.h"
#include "core/manager_hooks.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/log.h"
#include "truck/upgrade_manager.h"
#include "ui/buttons.h"
#include "ui/panel.h"
#include "ui/warn_once.h"

void UI_HUD::Awake() {
  // A second HUD returns before registering, so its Setup is not hooked.
  if (instance && instance.get() != this) return;
  instance = this;
  ManagerHooks::Register(ManagerHook::Hud, *this, [this] { Setup(); });
}

void UI_HUD::OnDestroy() {
  // Both callbacks capture `this`, so they are cut before the component goes away.
  cashChanged_.Disconnect();
  routesChanged_.Disconnect();
}

void UI_HUD::Setup() {
  if (CurrencyManager* cash = CurrencyManager::instance.get())
    cashChanged_ = cash->onCurrencyUpdated.Connect([this] { RefreshIndicators(); });
  // A bought route moves the next price on before the cash changes again.
  if (LevelManager* levels = LevelManager::instance.get())
    routesChanged_ = levels->onMaxRouteLevelUpdated.Connect([this] { RefreshIndicators(); });
  // The signals report later changes only; this call shows the state that already holds.
  RefreshIndicators();
}

void UI_HUD::RefreshIndicators() {
  const UpgradeManager* upgrades = UpgradeManager::instance.get();
  if (!upgrades) WarnOnce("UI_HUD: no UpgradeManager in the scene; the upgrade badge stays hidden");
  if (upgradeReadyIndicator)
    upgradeReadyIndicator->SetNotification(upgrades && upgrades->UpgradeReady());
  // A missing cash manager counts as nothing affordable, which turns the badge off.
  const CurrencyManager* cash = CurrencyManager::instance.get();
  if (mapReadyIndicator)
    mapReadyIndicator->SetNotification(cash && cash->CanPurchaseLevelUpgrade());
}

void UI_HUD::PressedTimedChest() {
  if (onPressedTimedChest.empty())
    LogWarning("UI_HUD.PressedTimedChest: no chest in this scene; nothing opens");
  onPressedTimedChest.Emit();
}

void UI_HUD::Pause() {
  if (StreetController* control = M::street())
    control->Pause();
  else
    LogWarning("UI_HUD.Pause: no street game controller; nothing paused");
}

void UI_HUD::UpgradePressed() {
  // The street controller takes the press first; the panel is opened from here only without one.
  if (StreetController* control = M::street()) {
    control->PressedUpgradeButton();
    return;
  }
  // The menu builds its page when its panel comes on.
  if (PanelManager* panels = PanelManager::Instance.get())
    panels->Transition(PanelID::UpgradeMenu);
  else
    LogWarning("UI_HUD.UpgradePressed: no PanelManager; the upgrade menu does not open");
}

void UI_HUD::PressedAuto() {
  if (UpgradeManager* upgrades = UpgradeManager::instance.get())
    upgrades->PressedAuto();
  else
    LogWarning("UI_HUD.PressedAuto: no UpgradeManager; nothing toggled");
}

void UI_HUD::ArmToggle(int index) {
  if (UpgradeManager* upgrades = UpgradeManager::instance.get())
    upgrades->ArmToggle(index);
  else
    LogWarning("UI_HUD.ArmToggle: no UpgradeManager; no arm chosen");
}
