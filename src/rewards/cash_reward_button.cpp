/*
 * Keeps the cash button's countdown as one float that Update lowers by the frame time, lighting
 * the HUD button when it reaches zero. The lit cash icon is itself the ready state: while it
 * shows, Update stops counting, and CashRewardOff hides it and refills the timer. Setup must run
 * before the first Update, because the timer's initial 0 would light the button at once. Setup and
 * OnDestroy carry the remaining time from one load to the next through the preferences.
 */
#include "rewards/cash_reward_button.h"

#include <cmath>
#include <string>

#include "core/registry.h"
#include "debug/debug_control.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "ui/buttons.h"
#include "ui/canvas_switching.h"
#include "ui/hud.h"
#include "ui/popup_manager.h"
#include "ui/popup_texts.h"

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* g = object.get()) g->SetActive(shown);
}

bool CashIconShown() {
  const UI_HUD* hud = UI_HUD::instance.get();
  return hud && hud->cashIcon && hud->cashIcon->activeSelf();
}

bool PrizeMenuOpen() {
  const ::PopupManager* popups = UIManager::PopupManager();
  const Popup_Default* menu = popups ? popups->PrizeMenu() : nullptr;
  return menu && menu->gameObject().activeInHierarchy();
}
}  // namespace

float CashRewardButton::FullCooldown() const {
  return M::deb && M::deb->quickCashReward ? kQuickCooldown : kCooldown;
}

void CashRewardButton::Setup() {
  if (!readyRow.empty()) readyString = popup_texts::Row(readyRow);
  CashRewardOff();
  cooldownTimer = Prefs::GetFloat(prefkeys::kPrizeTimer, 0);
  // The stored value is used up by reading it. Until OnDestroy writes a new one, another Setup
  // reads 0 and begins a full countdown.
  Prefs::SetFloat(prefkeys::kPrizeTimer, 0);
  if (cooldownTimer > kCooldown) {
    LogWarning(Str("CashRewardButton: the stored \"PrizeTimer\" ", cooldownTimer,
                   " s is longer than a countdown; starting a fresh one"));
    cooldownTimer = 0;
  }
  if (cooldownTimer <= 0) ResetTimer();
  Show(loadingCog, false);
}

void CashRewardButton::ResetTimer() {
  cooldownTimer = FullCooldown();
}

void CashRewardButton::CashRewardOff() {
  ResetTimer();
  UI_HUD* hud = UI_HUD::instance.get();
  if (!hud) return;
  Show(hud->cashIcon, false);
  Show(hud->glow, false);
  if (SuperButton* button = hud->cashRewardButton.get()) button->SetInteractable(false);
}

void CashRewardButton::CashRewardOn() {
  UI_HUD* hud = UI_HUD::instance.get();
  if (!hud) return;
  Show(hud->cashIcon, true);
  Show(hud->glow, true);
  if (SuperButton* button = hud->cashRewardButton.get()) button->SetInteractable(true);
}

std::string CashRewardButton::TimerString() const {
  if (cooldownTimer <= 0) return readyString;
  // The cast drops the fraction, so 0.4 s left still reads "0s"; readyString waits until the timer
  // reaches zero.
  return std::to_string(static_cast<int>(cooldownTimer)) + "s";
}

void CashRewardButton::Update() {
  if (Text* text = timerText.get()) text->text = TimerString();
  // The label is written before this return, so it stays current while the countdown is paused.
  if (CashIconShown() || PrizeMenuOpen()) return;
  cooldownTimer -= Time::deltaTime();
  if (cooldownTimer <= 0) {
    CashRewardOn();
    Show(loadingCog, false);
  }
}

void CashRewardButton::OnDestroy() {
  Prefs::SetFloat(prefkeys::kPrizeTimer, cooldownTimer);
  Prefs::Save();
}
