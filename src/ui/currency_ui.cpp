/*
 * Writes the cash into a label, once at start and again at each onCurrencyUpdated signal.
 */
#include "ui/currency_ui.h"

#include <cstdio>

#include "economy/currency_manager.h"
#include "engine/log.h"
#include "engine/ui_text.h"

void CurrencyUI::Start() {
  if (CurrencyManager* cash = CurrencyManager::instance.get())
    subscription_ = cash->onCurrencyUpdated.Connect([this] { Refresh(); });
  else
    LogWarning(Str("CurrencyUI on '", gameObject().name(), "': no cash manager; shows 0"));
  Refresh();
}

void CurrencyUI::Refresh() {
  Text* label = currencyText.get();
  if (!label) return;
  const CurrencyManager* cash = CurrencyManager::instance.get();
  label->text = Format(cash ? cash->currency : 0);
}

std::string CurrencyUI::Format(float cash) {
  char buffer[32];
  // Seven significant digits without trailing zeros: 1234.5 stays "1234.5", while 12345678 turns
  // into "1.234568E+07". Both forms fit the buffer easily.
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(cash));
  return buffer;
}
