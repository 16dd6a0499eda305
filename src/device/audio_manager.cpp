/*
 * Plays a Sound by looking up its clip in the current AudioCollection and giving it an object of
 * its own. Both PlayAudio forms meet in PlayOn, where a null position means the sound has no
 * place. A missing clip or engine ends the call before an object is created.
 */
#include "device/audio_manager.h"

#include "device/destroy_object_soon.h"
#include "engine/engine.h"
#include "engine/log.h"

std::string_view ToName(Sound sound) {
  switch (sound) {
    case Sound::LevelComplete:
      return "LevelComplete";
    case Sound::Drive:
      return "Drive";
    case Sound::Idle:
      return "Idle";
  }
  return "?";
}

void AudioCollection::Awake() {
  if (instance) LogWarning("More than one AudioCollection found; the newest one is used");
  instance = this;
}

namespace AudioManager {

void Initialize() {}

bool CanPlaySound(Sound /*sound*/) {
  return true;
}

std::shared_ptr<AudioClip> GetAudioClip(Sound sound) {
  // Without a collection the search is skipped and ends in the same error as an unlisted sound.
  if (AudioCollection* table = AudioCollection::instance.get())
    for (const SoundAudioClip& entry : table->soundAudioClipArray)
      if (entry.sound == sound) return entry.audioClip;
  LogError(Str("Sound ", ToName(sound), " not found!"));
  return nullptr;
}

namespace {
void PlayOn(Sound sound, const Vector3* position) {
  if (!CanPlaySound(sound)) return;
  std::shared_ptr<AudioClip> clip = GetAudioClip(sound);
  if (!clip) return;
  Engine* engine = Engine::Current();
  if (!engine) return;
  GameObject* object = engine->scene().CreateObject("Sound");
  if (position) object->transform().SetPosition(*position);
  auto* source = object->AddComponent<AudioSource>();
  if (position) {
    source->clip = clip;
    source->Play();
  } else {
    source->PlayOneShot(clip);
  }
  // Nothing here keeps the object; this component removes it after its default 3 seconds or on a
  // game reset.
  object->AddComponent<DestroyObjectSoon>();
}
}  // namespace

void PlayAudio(Sound sound) {
  PlayOn(sound, nullptr);
}

void PlayAudio(Sound sound, const Vector3& position) {
  PlayOn(sound, &position);
}

}  // namespace AudioManager
