// A generic table of sounds by name, played on throw-away objects: AudioManager plays the clip
// that the scene's AudioCollection lists for a Sound, on a new object "Sound" that removes
// itself (DestroyObjectSoon) once the clip has had its time.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/math.h"
#include "engine/scene.h"

enum class Sound { LevelComplete = 0, Drive = 1, Idle = 2 };

std::string_view ToName(Sound sound);

struct SoundAudioClip {
  Sound sound = Sound::LevelComplete;
  std::shared_ptr<AudioClip> audioClip;
};

// The table; one per scene. A second one takes over, with a warning.
class AudioCollection : public Component {
 public:
  static inline Ref<AudioCollection> instance;
  std::vector<SoundAudioClip> soundAudioClipArray;

  void Awake() override;
};

namespace AudioManager {
// Nothing to prepare: the table is read when a sound is asked for.
void Initialize();
// Every sound may play; there is no per-sound limit.
bool CanPlaySound(Sound sound);
// The first clip listed for `sound`; none (and an error line) when the table has none.
std::shared_ptr<AudioClip> GetAudioClip(Sound sound);
// Plays the clip once on a new object "Sound" (at `position`, or at the origin).
void PlayAudio(Sound sound);
void PlayAudio(Sound sound, const Vector3& position);
}  // namespace AudioManager
