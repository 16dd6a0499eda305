// A UI element's sound trigger. The UI's sounds are heard through the game's own calls
// (SFXManager); the trigger keeps its kind and its interactable state for the element and
// plays nothing of its own.
#pragma once

#include <string>

#include "engine/scene.h"

enum class UIAudioTriggerTypes { In = 0, Out = 1, Tick = 2, Off = 3, Purchase = 4, Start = 5, Custom = 6, NotSure = 7 };

class TamsorAudioUITrigger : public Component {
 public:
  bool ignore = false;
  UIAudioTriggerTypes type = UIAudioTriggerTypes::In;
  std::string customString;
  bool disabled = false;

  void PlayAudio() {}
  void StopAudio(const std::string& /*name*/) {}
  void OnSetButtonInteractable(bool interactable) { disabled = !interactable; }
};
