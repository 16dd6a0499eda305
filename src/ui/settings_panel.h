// The pause screen's settings: sound on or off and the volume in steps of a tenth
// (SoundSettings), and the graphics quality, automatic or a level (GraphicsSettings); stored in
// the preferences and applied at once. The labels show the stored values whenever the panel is
// shown.
#pragma once

#include "engine/scene.h"
#include "engine/ui.h"

namespace Tamsor {
class UILocLabelText;
}

class SettingsPanel : public Component {
 public:
  static constexpr float kVolumeStep = 0.1f;

  Ref<Tamsor::UILocLabelText> soundValue;  // "On" / "Off" in the current language
  Ref<Text> volumeValue;                   // "70%"
  Ref<Tamsor::UILocLabelText> qualityValue;  // "Auto", "Low", "Medium", "High"

  void ToggleSound();
  // One step up (+1) or down (-1), within 0..100 %.
  void StepVolume(int direction);
  // Automatic, Low, Medium, High, then automatic again.
  void NextQuality();
  void Refresh();

  void OnEnable() override { Refresh(); }
};
