// The street's sounds: the truck's engine loops, one shared source for every one-shot effect and
// the clips of the game's events. One per street scene; the first one created keeps `instance`.
//
// Collection sounds are rate-limited: after one plays, others asked for within `cooldown`
// seconds of game time are skipped, so a bin tipping twenty pieces at once is one thud, not
// twenty stacked copies.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/sequence.h"

class SFXManager : public Component {
 public:
  static inline Ref<SFXManager> instance;

  bool canPlaySFX = true;  // a collection sound may play now
  float cooldown = 0.1f;   // seconds of game time between collection sounds

  Ref<AudioSource> truckDrive;  // the engine under load, looping
  Ref<AudioSource> truckIdle;   // the engine ticking over, looping
  Ref<AudioSource> Collect;     // every one-shot below plays on it

  std::shared_ptr<AudioClip> upgradeSound, advanceSound, talkSound, unlockSound, frenzyFillSound,
      frenzyCompleteSound, buzzerSound;
  std::shared_ptr<AudioClip> frenzyAltMusic;  // the truck's frenzy music in the Balls bonus level
  std::vector<std::shared_ptr<AudioClip>> collectionSounds;

  void PlayUpgradeSound();
  // Bonus cash, chests and a bought route: the same clip as an upgrade.
  void PlayBonusFreeMoneySound();
  void PlayAdvanceSound();
  // The dialog's typing blip; cheap to call for every character shown.
  void PlayTalkSound();
  void PlayUnlockSound();
  void FrenzyFillSound();
  void FrenzyCompleteSound();
  void BuzzerSound();
  // collectionSounds[index], unless one played less than `cooldown` ago. A bad index is an
  // error line and nothing plays.
  void PlayCollectSound(int index);
  // A collection sound drawn uniformly from the list, rate-limited as above.
  void PlayRandomCollectSound();
  // The engine's blend: drive at `value`, idle at |1 - value| (0 at rest, 1 at full speed).
  void CrossFade(float value);

  void Awake() override;
  // The engine's loops start with the scene, ticking over.
  void Start() override;
  void OnDestroy() override;

 private:
  void PlayOnCollect(const std::shared_ptr<AudioClip>& clip, const char* what);
  Sequence CooldownRoutine();

  bool skipLogged_ = false;
};
