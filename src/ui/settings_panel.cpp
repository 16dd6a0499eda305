/*
 * Button handlers that change a stored sound or graphics setting and then call Refresh, which
 * reads every value back from the settings classes. The panel keeps no copy of its own, so the
 * labels show what was actually stored.
 */
#include "ui/settings_panel.h"

#include <cmath>

#include "device/graphics_settings.h"
#include "device/sound_settings.h"
#include "engine/log.h"
#include "localisation/loc_ids.h"
#include "localisation/loc_labels.h"

void SettingsPanel::ToggleSound() {
  SoundSettings::SetEnabled(!SoundSettings::Enabled());
  Refresh();
}

// Works on the step number rather than the volume: 0.7 becomes step 7, and a press up stores 8 *
// 0.1. Any direction that is not positive counts as down.
void SettingsPanel::StepVolume(int direction) {
  // Whole steps, so repeated presses land on 0 % and 100 % exactly.
  const float steps = std::round(SoundSettings::Volume() / kVolumeStep) + (direction > 0 ? 1 : -1);
  SoundSettings::SetVolume(steps * kVolumeStep);
  Refresh();
}

void SettingsPanel::NextQuality() {
  const std::optional<GraphicsQuality> now = GraphicsSettings::Choice();
  // No stored choice means automatic. High must be caught before the increment, which relies on
  // Low, Medium and High having consecutive values.
  if (!now)
    GraphicsSettings::SetChoice(GraphicsQuality::Low);
  else if (*now == GraphicsQuality::High)
    GraphicsSettings::SetChoice(std::nullopt);
  else
    GraphicsSettings::SetChoice(static_cast<GraphicsQuality>(static_cast<int>(*now) + 1));
  Refresh();
}

void SettingsPanel::Refresh() {
  if (qualityValue) {
    const std::optional<GraphicsQuality> choice = GraphicsSettings::Choice();
    qualityValue->Set(!choice                             ? Tamsor::LocIDs::Quality_Auto
                      : *choice == GraphicsQuality::Low    ? Tamsor::LocIDs::Quality_Low
                      : *choice == GraphicsQuality::Medium ? Tamsor::LocIDs::Quality_Medium
                                                           : Tamsor::LocIDs::Quality_High);
  }
  if (soundValue)
    soundValue->Set(SoundSettings::Enabled() ? Tamsor::LocIDs::Settings_On
                                             : Tamsor::LocIDs::Settings_Off);
  // Rounded, not truncated, because a tenth has no exact float value and could otherwise show one
  // percent too little.
  if (volumeValue)
    volumeValue->text = Str(std::lround(SoundSettings::Volume() * 100), "%");
}
