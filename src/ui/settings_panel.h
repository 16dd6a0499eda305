// The pause screen's settings: sound on or off and the volume in steps of a tenth, stored in the
// preferences (SoundSettings) and heard at once. The labels show the stored values whenever the
// panel is shown.
#pragma once

#include "engine/scene.h"
#include "engine/ui.h"

namespace settings_text {
// Shown to the player; kept here, in English, until they go through the string table.
inline constexpr const char* kSound = "Sound";
inline constexpr const char* kOn = "On";
inline constexpr const char* kOff = "Off";
inline constexpr const char* kVolume = "Volume";
}  // namespace settings_text

class SettingsPanel : public Component {
 public:
  static constexpr float kVolumeStep = 0.1f;

  Ref<Text> soundValue;   // "On" / "Off"
  Ref<Text> volumeValue;  // "70%"

  void ToggleSound();
  // One step up (+1) or down (-1), within 0..100 %.
  void StepVolume(int direction);
  void Refresh();

  void OnEnable() override { Refresh(); }
};
