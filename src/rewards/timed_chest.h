// The HUD's chest button: "1h 23m 45s " while counting down, with the counting look; the award
// ("COLLECT $25") and the badge once the chest is ready.
#pragma once

#include <string>

#include "engine/scene.h"
#include "engine/ui.h"
#include "ui/buttons.h"

class TimedChest : public Component {
 public:
  Ref<SuperButton> button;  // on its own object
  Ref<Text> timerText;      // the first label among its children
  Ref<GameObject> inactiveTransform;  // the look shown while counting down
  Ref<ReadyNotifier> readyNotifier;   // the badge shown when ready
  Ref<GameObject> timerDisplay;       // authored, not driven

  void Awake() override;

  // counting: the counting look without the badge; ready: the award text, the badge.
  void EnableTimerDisplay(bool counting);
  // Writes the countdown of `seconds` (or, under one second, the regular chest amount).
  void UpdateTime(float seconds);
  SuperButton* Button() const { return button.get(); }
  Text* TimerText() const { return timerText.get(); }

  // h + "h " + mm + "m " + ss + "s ", from whole seconds.
  static std::string FormatCountdown(float seconds);
};
