/*
 * Writes the chest button's label and switches its look between counting and ready. ChestControl
 * passes the seconds to UpdateTime and the state to EnableTimerDisplay. When the chest is ready it
 * calls them in that order, so the award text of the second call replaces the text of the first.
 */
#include "rewards/timed_chest.h"

#include <cmath>
#include <cstdio>

#include "economy/currency_manager.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "rewards/chest_control.h"
#include "ui/buttons.h"
#include "ui/currency_ui.h"
#include "ui/popup_texts.h"

void TimedChest::Awake() {
  if (!button) button = GetComponent<SuperButton>();
  if (!timerText) timerText = gameObject().GetComponentInChildren<Text>(true);
  if (!button || !timerText)
    LogError(Str("TimedChest '", gameObject().name(), "': needs a SuperButton and a label"));
}

std::string TimedChest::FormatCountdown(float seconds) {
  // For 5025 s: 1 hour leaves 1425 s, which is 23 minutes and 45 seconds, giving "1h 23m 45s ".
  const int hours = static_cast<int>(seconds) / 3600;
  const float rest = seconds - 3600.f * static_cast<float>(hours);
  const int minutes = static_cast<int>(rest) / 60;
  const float secs = std::fmod(rest, 60.f);
  char text[48];
  // %02.0f rounds, so a fractional 59.6 would print as "60s"; callers have to pass whole seconds.
  std::snprintf(text, sizeof text, "%dh %02dm %02.0fs ", hours, minutes, secs);
  return text;
}

void TimedChest::UpdateTime(float seconds) {
  std::string text;
  if (seconds < 1) {
    const CurrencyManager* cash = CurrencyManager::instance.get();
    text = popup_texts::Text("Chest_CollectAmount", {CurrencyUI::Format(cash ? cash->GetChestAmount() : 0)});
  } else {
    text = FormatCountdown(seconds);
  }
  // CollectChest shows this same text in its popup. The copy has to come before the move into the
  // label, which leaves text unspecified.
  if (ChestControl* control = ChestControl::instance.get()) control->timeLeftString = text;
  if (Text* label = timerText.get()) label->text = std::move(text);
}

void TimedChest::EnableTimerDisplay(bool counting) {
  // While counting, the label is left alone, because UpdateTime writes it.
  if (!counting) {
    const CurrencyManager* cash = CurrencyManager::instance.get();
    if (Text* label = timerText.get())
      label->text =
          popup_texts::Text("Chest_CollectAmount",
                            {CurrencyUI::Format(cash ? cash->GetCorrectChestAward() : 0)});
  }
  if (GameObject* look = inactiveTransform.get()) look->SetActive(counting);
  if (ReadyNotifier* badge = readyNotifier.get()) badge->SetNotification(!counting);
}
