// The countdown behind the HUD's cash button: 60 s (10 s with the debug switch quickCashReward)
// until the button lights up with its icon and glow; a press opens the prize track and starts
// the countdown again. The countdown pauses while the prize track is open and survives reloads
// through "PrizeTimer".
#pragma once

#include <string>

#include "engine/scene.h"

class Text;

namespace prefkeys {
inline constexpr const char* kPrizeTimer = "PrizeTimer";  // float: countdown left at unload
}  // namespace prefkeys

class CashRewardButton : public Component {
 public:
  static constexpr float kCooldown = 60;
  static constexpr float kQuickCooldown = 10;

  std::string readyString = "Watch";
  std::string readyRow;  // set: the string-table row that replaces readyString at Setup
  Ref<Text> timerText;
  Ref<GameObject> loadingCog;
  float cooldownTimer = 0;

  void Setup();
  void ResetTimer();
  void CashRewardOff();
  void CashRewardOn();
  void Update() override;
  void OnDestroy() override;

  // "59s" for 59.7 s left; readyString once the countdown has run out.
  std::string TimerString() const;

 private:
  float FullCooldown() const;
};
