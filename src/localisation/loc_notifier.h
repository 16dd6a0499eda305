// LocNotifier: the language chooser's buttons. Each step switches every label at once and
// stores the choice under "CurrentLanguage"; the steps wrap around the thirteen languages.
#pragma once

#include "engine/scene.h"

namespace Tamsor {

class LocNotifier : public Component {
 public:
  void ChangeToNextLanguage() { ChangeLanguage(true); }
  void ChangeToPreviousLanguage() { ChangeLanguage(false); }
  void ChangeLanguage(bool increase);
  // 13 and above wrap to 0, below 0 to 12.
  void ChangeLanguage(int language);
};

}  // namespace Tamsor
