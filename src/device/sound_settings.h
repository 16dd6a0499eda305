// The player's sound settings, kept in the preferences: sound on or off and a volume, applied
// as the audio service's master volume. Read again at every street scene, so a change made in
// the pause screen holds for the next runs and the next launch.
//
// A stored volume out of range (negative, over full, not a number) is clamped, with one warning
// naming the key, and the clamped value is stored in its place.
#pragma once

namespace prefkeys {
inline constexpr const char* kSoundOn = "SoundOn";          // int, 1: sounds are heard
inline constexpr const char* kSoundVolume = "SoundVolume";  // float, 1: master volume 0..1
}  // namespace prefkeys

namespace SoundSettings {
bool Enabled();
float Volume();  // 0..1
void SetEnabled(bool on);
void SetVolume(float volume);  // clamped to 0..1
// The master volume the settings give: the volume when on, else 0.
float MasterVolume();
// Sets the running engine's audio master volume from the preferences.
void Apply();
}  // namespace SoundSettings
