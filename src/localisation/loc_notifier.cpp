/*
 * Steps or sets the current language, refreshes the labels and then stores the choice; without a
 * LocManager neither call does anything.
 */
#include "localisation/loc_notifier.h"

#include "engine/log.h"
#include "localisation/loc_manager.h"

namespace Tamsor {

void LocNotifier::ChangeLanguage(bool increase) {
  LocManager* loc = LocManager::Instance();
  if (!loc) return;
  ChangeLanguage(static_cast<int>(loc->currentLanguage) + (increase ? 1 : -1));
}

void LocNotifier::ChangeLanguage(int language) {
  LocManager* loc = LocManager::Instance();
  if (!loc) return;
  // A step on from Thai gives 13 and lands on 0, Arabic.
  if (language >= kLanguageCount) language = 0;
  if (language < 0) language = kLanguageCount - 1;
  loc->currentLanguage = static_cast<LocLanguages>(language);
  loc->RefreshAllLocalizedText();
  loc->SaveLanguageSelection();
}

}  // namespace Tamsor
