/*
 * Shows the chest award and pays it in one of two ways. Update rewrites the text and both buttons
 * from ChestControl's state, so a popup opened too early turns into the award as soon as the
 * countdown ends. Both actions test readiness again before doing anything: declining pays here and
 * restarts the clock, while confirming hands over to AdController. ShowPopup shuts the levers
 * through M::canInteract, and the three ways out open them again.
 */
#include "rewards/collect_chest.h"

#include "core/registry.h"
#include "device/sfx_manager.h"
#include "economy/currency_manager.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "rewards/ad_controller.h"
#include "rewards/chest_control.h"
#include "ui/buttons.h"
#include "ui/currency_ui.h"
#include "ui/panel.h"
#include "ui/popup_texts.h"

namespace {
bool ChestReady() {
  const ChestControl* chest = ChestControl::instance.get();
  // Without a ChestControl the chest counts as not ready, so neither action pays.
  return chest && chest->IsChestReady();
}

std::string Award() {
  const CurrencyManager* cash = CurrencyManager::instance.get();
  return CurrencyUI::Format(cash ? cash->GetCorrectChestAward() : 0);
}

void SetInteractable(const Ref<SuperButton>& button, bool on) {
  if (SuperButton* b = button.get()) b->SetInteractable(on);
}
}  // namespace

bool CollectChest::ShowPopup() {
  M::canInteract = false;
  messageSubstrings = {Award()};
  confirmSubstrings = {"2"};
  // Set when the popup is requested, not when it appears, so a popup still waiting in the queue
  // also blocks a second request.
  pending_ = true;
  return Popup_Default::ShowPopup();
}

void CollectChest::Update() {
  if (ChestReady()) {
    CheckAdLoadStatus();
    if (Text* m = messageText.get()) m->text = popup_texts::Text("Chest_Earnt", {Award()});
    SetInteractable(denyButton, true);
    return;
  }
  if (GameObject* loading = loadingIcon.get()) loading->SetActive(false);
  const ChestControl* chest = ChestControl::instance.get();
  if (Text* m = messageText.get())
    m->text = popup_texts::Text("Chest_ComeBackIn", {chest ? chest->timeLeftString : std::string()});
  SetInteractable(confirmButton, false);
  SetInteractable(denyButton, false);
}

void CollectChest::CheckAdLoadStatus() {
  const AdController* ad = AdController::instance.get();
  // A missing AdController reads as not ready: confirm stays off and the loading icon on, while
  // the deny button still works.
  const bool ready = ad && ad->CheckRewardAdReady();
  SetInteractable(confirmButton, ready);
  if (GameObject* loading = loadingIcon.get()) loading->SetActive(!ready);
}

void CollectChest::ConfirmAction() {
  pending_ = false;
  if (ChestReady()) {
    if (AdController* ad = AdController::instance.get())
      ad->ShowChestAd();
    else
      LogWarning("CollectChest: no AdController in the scene; the double collection pays nothing");
  }
  M::canInteract = true;
}

void CollectChest::CancelAction() {
  pending_ = false;
  if (ChestReady()) {
    // Readiness was tested before this call, so restarting the clock first does not cancel the
    // payment below.
    if (ChestControl* chest = ChestControl::instance.get()) chest->SaveTime();
    if (CurrencyManager* cash = CurrencyManager::instance.get()) {
      const float award = cash->GetCorrectChestAward();
      Log(Str("CollectChest: reward paid, the chest's ", award));
      cash->AddCurrency(award, cash->bonusMoneyPopupTransform.get());
      cash->SetFirstChest(true);
    }
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayBonusFreeMoneySound();
  }
  M::canInteract = true;
}

void CollectChest::OnBackPressed() {
  // Leaving this way neither pays nor calls SaveTime, so a ready chest can still be collected
  // later.
  pending_ = false;
  M::canInteract = true;
  if (PanelManager* panels = PanelManager::Instance.get()) panels->DisableScreen(PanelID::Popups);
}
