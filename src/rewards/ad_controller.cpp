/*
 * Turns accepted offers into rewards by passing them to the managers that own the cash, the frenzy
 * and the prize track. Awake registers two hooks, through which the cash button is set up and the
 * street restarted. Managers are looked up at each call, and a missing one skips its part.
 */
#include "rewards/ad_controller.h"

#include "core/manager_hooks.h"
#include "core/registry.h"
#include "device/sfx_manager.h"
#include "economy/currency_manager.h"
#include "engine/log.h"
#include "rewards/cash_reward_button.h"
#include "rewards/chest_control.h"
#include "rewards/prize_menu.h"
#include "street/frenzy_manager.h"
#include "ui/canvas_switching.h"
#include "ui/panel.h"

void AdController::Awake() {
  // Assigned without a check, so the controller that wakes last is the one others reach.
  instance = this;
  ManagerHooks::Register(ManagerHook::Offers, *this, [this] { Setup(); });
  ManagerHooks::Register(ManagerHook::RouteComplete, *this, [this] { NextRouteComplete(); });
}

void AdController::Setup() {
  if (CashRewardButton* button = cashRewardButton.get())
    button->Setup();
  else
    LogWarning("AdController.Setup: no cash reward button; the HUD's cash offer never comes");
}

void AdController::StartFrenzy() {
  CurrencyManager* cash = CurrencyManager::instance.get();
  if (FrenzyManager* frenzy = cash ? cash->frenzyManager.get() : nullptr)
    frenzy->ActivateFrenzy(true);
  else
    LogWarning("AdController.StartFrenzy: no FrenzyManager beside the cash manager; no frenzy");
}

void AdController::BriefcaseReward() {
  if (CurrencyManager* cash = CurrencyManager::instance.get())
    cash->BonusBriefcaseCash();
  else
    LogWarning("AdController.BriefcaseReward: no CurrencyManager; the briefcase pays nothing");
}

void AdController::AdPrizeButton() {
  // The button is switched off before the grant, so this happens even when no prize track is
  // found.
  if (CashRewardButton* button = cashRewardButton.get()) button->CashRewardOff();
  GetPrizeReward();
}

void AdController::GetPrizeReward() {
  ::PopupManager* popups = UIManager::PopupManager();
  // The cast gives null for a missing popup and for one of another type, so one check covers both.
  auto* menu = popups ? dynamic_cast<PrizeMenu*>(popups->PrizeMenu()) : nullptr;
  if (!menu) {
    LogWarning("AdController.GetPrizeReward: no prize track in the scene; nothing granted");
    return;
  }
  if (menu->progressCount == 0) menu->ShowPopup();
  menu->GetPrize();
}

void AdController::ChestReward() {
  if (ChestControl* chest = ChestControl::instance.get()) chest->SaveTime();
  if (CurrencyManager* cash = CurrencyManager::instance.get()) {
    // Read once, so the log and the payment use the same figure: an award of 50 pays 100.
    const float award = cash->GetCorrectChestAward();
    Log(Str("AdController: reward paid, the chest's ", award, " twice"));
    cash->AddCurrency(2 * award, cash->bonusMoneyPopupTransform.get());
    cash->SetFirstChest(true);
  }
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayBonusFreeMoneySound();
  // Outside the cash check, so the popup closes even when nothing could be paid.
  if (PanelManager* panels = PanelManager::Instance.get()) panels->DisableScreen(PanelID::Popups);
}

void AdController::AdAdvance() {
  Log("AdController.AdAdvance: a free advance has no effect; nothing granted");
}

void AdController::CrossedMidPoint() {
  Log("AdController: crossed a midpoint");
}

void AdController::NextRouteComplete() {
  if (StreetController* street = M::street())
    street->RestartLevel();
  else
    LogWarning("AdController.NextRouteComplete: no street game controller; nothing reloads");
}
