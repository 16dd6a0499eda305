/*
 * Plays the street's one-shot effects through the shared Collect source and blends the truck's two
 * engine loops by volume. The event methods all end in PlayOnCollect, which warns and plays
 * nothing if the clip or the source is missing. Collection sounds first pass the canPlaySFX gate,
 * which CooldownRoutine closes and reopens.
 */
#include "device/sfx_manager.h"

#include <cmath>

#include "device/sound_settings.h"
#include "engine/log.h"
#include "engine/random.h"

void SFXManager::Awake() {
  if (!instance) instance = this;
  SoundSettings::Apply();
}

void SFXManager::Start() {
  for (AudioSource* loop : {truckDrive.get(), truckIdle.get()})
    if (loop && loop->clip && !loop->isPlaying()) {
      loop->loop = true;
      loop->Play();
    }
  // Starts at rest: drive silent, idle at full volume.
  CrossFade(0);
}

void SFXManager::OnDestroy() {
  // A later manager never took over `instance`, so its destruction must not clear the first one's.
  if (instance.get() == this) instance = {};
}

void SFXManager::PlayOnCollect(const std::shared_ptr<AudioClip>& clip, const char* what) {
  if (!clip) {
    LogWarning(Str("SFXManager: no ", what, " clip is authored; nothing plays"));
    return;
  }
  if (!Collect) {
    LogWarning(Str("SFXManager: no Collect source; the ", what, " sound is not played"));
    return;
  }
  Collect->PlayOneShot(clip);
}

void SFXManager::PlayUpgradeSound() {
  PlayOnCollect(upgradeSound, "upgrade");
}
void SFXManager::PlayBonusFreeMoneySound() {
  PlayOnCollect(upgradeSound, "upgrade");
}
void SFXManager::PlayAdvanceSound() {
  PlayOnCollect(advanceSound, "advance");
}
void SFXManager::PlayTalkSound() {
  PlayOnCollect(talkSound, "talk");
}
void SFXManager::PlayUnlockSound() {
  PlayOnCollect(unlockSound, "unlock");
}
void SFXManager::FrenzyFillSound() {
  PlayOnCollect(frenzyFillSound, "frenzy fill");
}
void SFXManager::FrenzyCompleteSound() {
  PlayOnCollect(frenzyCompleteSound, "frenzy complete");
}
void SFXManager::BuzzerSound() {
  PlayOnCollect(buzzerSound, "buzzer");
}

void SFXManager::PlayCollectSound(int index) {
  if (!canPlaySFX) {
    // The flag is never reset, so each manager logs skipping once, however many sounds it drops.
    if (!skipLogged_)
      Log(Str("SFXManager: collection sounds closer than ", cooldown,
              " s to the last one are skipped"));
    skipLogged_ = true;
    return;
  }
  // A refused index returns before the cooldown starts, so it does not hold back the next valid
  // sound.
  if (index < 0 || index >= static_cast<int>(collectionSounds.size())) {
    LogError(Str("SFXManager.PlayCollectSound: no collection sound ", index, " (there are ",
                 collectionSounds.size(), ")"));
    return;
  }
  PlayOnCollect(collectionSounds[static_cast<size_t>(index)], "collection");
  StartSequence(CooldownRoutine());
}

void SFXManager::PlayRandomCollectSound() {
  if (collectionSounds.empty()) {
    PlayCollectSound(0);  // the error line
    return;
  }
  PlayCollectSound(Random::Range(0, static_cast<int>(collectionSounds.size())));
}

Sequence SFXManager::CooldownRoutine() {
  canPlaySFX = false;
  co_await WaitForSeconds{cooldown};
  canPlaySFX = true;
}

void SFXManager::CrossFade(float value) {
  if (truckDrive) truckDrive->SetVolume(value);
  // A value of 0.25 gives drive 0.25 and idle 0.75. Above 1 the absolute value keeps the volume
  // from going negative: 1.5 gives idle 0.5.
  if (truckIdle) truckIdle->SetVolume(std::abs(1 - value));
}
