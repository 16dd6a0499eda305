/*
 * Reads and writes the sound switch and volume directly in the preferences, keeping no cached
 * copy, and pushes the combined master volume to the audio service after either setter.
 */
#include "device/sound_settings.h"

#include <cmath>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace SoundSettings {

bool Enabled() {
  return Prefs::GetInt(prefkeys::kSoundOn, 1) != 0;
}

float Volume() {
  const float stored = Prefs::GetFloat(prefkeys::kSoundVolume, 1);
  return std::isnan(stored) ? 1.0f : Math::Clamp01(stored);
}

void SetEnabled(bool on) {
  Prefs::SetInt(prefkeys::kSoundOn, on ? 1 : 0);
  Apply();
}

void SetVolume(float volume) {
  Prefs::SetFloat(prefkeys::kSoundVolume, std::isnan(volume) ? 1.0f : Math::Clamp01(volume));
  Apply();
}

float MasterVolume() {
  return Enabled() ? Volume() : 0.0f;
}

void Apply() {
  // A bad stored volume is put right once, so it is reported once.
  const float stored = Prefs::GetFloat(prefkeys::kSoundVolume, 1);
  // Written as a negated range test because NaN fails both comparisons and so lands here too. A
  // stored 1.5 is replaced by 1, a stored -0.2 by 0.
  if (!(stored >= 0 && stored <= 1)) {
    LogWarning(Str("SoundSettings: the stored \"", prefkeys::kSoundVolume, "\" ", stored,
                   " is outside 0..1; using ", Volume()));
    Prefs::SetFloat(prefkeys::kSoundVolume, Volume());
  }
  if (Engine* engine = Engine::Current()) EnsureAudioService(*engine).SetMasterVolume(MasterVolume());
}

}  // namespace SoundSettings
