#include "ui/settings_panel.h"

#include <cmath>

#include "device/sound_settings.h"
#include "engine/log.h"
#include "localisation/loc_ids.h"
#include "localisation/loc_labels.h"

void SettingsPanel::ToggleSound() {
  SoundSettings::SetEnabled(!SoundSettings::Enabled());
  Refresh();
}

void SettingsPanel::StepVolume(int direction) {
  // Whole steps, so repeated presses land on 0 % and 100 % exactly.
  const float steps = std::round(SoundSettings::Volume() / kVolumeStep) + (direction > 0 ? 1 : -1);
  SoundSettings::SetVolume(steps * kVolumeStep);
  Refresh();
}

void SettingsPanel::Refresh() {
  if (soundValue)
    soundValue->Set(SoundSettings::Enabled() ? Tamsor::LocIDs::Settings_On
                                             : Tamsor::LocIDs::Settings_Off);
  if (volumeValue)
    volumeValue->text = Str(std::lround(SoundSettings::Volume() * 100), "%");
}
