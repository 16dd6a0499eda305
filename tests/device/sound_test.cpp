// The street's sound services on a silent (headless) audio service: SFXManager's one-shots, the
// collection cooldown and the engine's cross-fade; the sound table and its throw-away objects;
// the player's sound settings as the master volume.
#include <gtest/gtest.h>

#include <cmath>

#include "core/event_manager.h"
#include "device/audio_manager.h"
#include "device/destroy_object_soon.h"
#include "device/sfx_manager.h"
#include "device/sound_settings.h"
#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "support/harness.h"

namespace {

// Judges sound without hearing it: by voices on the Collect source, volumes of the truck's loops,
// objects named "Sound" in the scene, and log lines. SoundFixture and SoundTable each build a
// scene around one component and step once before the test body runs. The table's tests go through
// AudioManager's static calls, which find the clips in the AudioCollection of the scene. The
// settings tests build no scene and compare what Prefs holds with the service's master volume.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds = 0.3f) {
  return AudioSynth::Tone(name, {.duration = seconds});
}

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Build([this](Scene& s) {
      GameObject* root = s.CreateObject("SFXManager");
      sfx = root->AddComponent<SFXManager>();
      sfx->Collect = s.CreateObject("Collect", &root->transform())->AddComponent<AudioSource>();
      sfx->truckDrive = s.CreateObject("Drive", &root->transform())->AddComponent<AudioSource>();
      sfx->truckIdle = s.CreateObject("Idle", &root->transform())->AddComponent<AudioSource>();
      sfx->truckDrive->clip = Clip("drive", 1);
      sfx->truckIdle->clip = Clip("idle", 1);
      // Two clips make 0 and 1 the valid indexes; the bad-index test uses -1 and 2, just outside
      // them. No buzzer clip is set, and the missing-clip test relies on that.
      sfx->collectionSounds = {Clip("a"), Clip("b")};
      sfx->upgradeSound = Clip("upgrade");
    });
    game.Step();
  }
  int Playing() const { return sfx->Collect->voiceCount(); }

  TestGame game;
  SFXManager* sfx = nullptr;
};

TEST_F(SoundFixture, CollectionSoundsKeepTheirCooldown) {
  // Requests at these times (s); each says whether it is heard.
  struct Request {
    double at;
    // A skipped request does not restart the cooldown: 0.1 is heard though it comes only 0.05 s
    // after a skipped one, while 0.15, just as long after a heard one, is not.
    bool heard;
  } requests[] = {{0, true}, {0.02, false}, {0.05, false}, {0.1, true}, {0.15, false}, {0.3, true}};
  double now = 0;
  int heard = 0;
  for (const Request& r : requests) {
    game.StepSeconds(r.at - now);
    now = r.at;
    // Taken after the step, so that voices which ended meanwhile do not disturb the difference.
    const int before = Playing();
    sfx->PlayCollectSound(1);
    SCOPED_TRACE(r.at);
    EXPECT_EQ(Playing() - before, r.heard ? 1 : 0);
    heard += r.heard;
  }
  EXPECT_EQ(game.log().Count(LogLevel::Info, "are skipped"), 1) << "said once, not per skip";
  // A hundred in one frame once the cooldown is over: one sound, no stall, no more lines.
  game.StepSeconds(0.2);
  const int before = Playing();
  for (int i = 0; i < 100; ++i) sfx->PlayRandomCollectSound();
  EXPECT_EQ(Playing() - before, 1);
  EXPECT_EQ(game.log().Count(LogLevel::Info, "are skipped"), 1);
}

TEST_F(SoundFixture, TheCooldownRunsOnGameTime) {
  sfx->PlayCollectSound(0);
  Time::SetTimeScale(0);  // paused: the cooldown waits with the game
  game.StepSeconds(0.5);
  // Half a second is far beyond the cooldown, which 0.12 s of running time is enough to end below.
  EXPECT_FALSE(sfx->canPlaySFX);
  Time::SetTimeScale(1);
  game.StepSeconds(0.12);
  EXPECT_TRUE(sfx->canPlaySFX);
}

TEST_F(SoundFixture, ABadCollectionIndexIsAnErrorAndNothingPlays) {
  for (int index : {-1, 2}) {
    sfx->PlayCollectSound(index);
    EXPECT_EQ(Playing(), 0);
    EXPECT_TRUE(sfx->canPlaySFX) << "a failed request starts no cooldown";
  }
  EXPECT_EQ(game.log().Count(LogLevel::Error, "no collection sound"), 2);
}

TEST_F(SoundFixture, EventSoundsPlayOnTheSharedSourceAndAMissingClipWarns) {
  sfx->PlayUpgradeSound();
  sfx->PlayBonusFreeMoneySound();  // the same clip
  // Both voices sound at once: the second does not cut off the first, and no cooldown stands
  // between them.
  EXPECT_EQ(Playing(), 2);
  sfx->BuzzerSound();  // none authored here
  EXPECT_EQ(Playing(), 2);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "no buzzer clip"), 1);
}

TEST_F(SoundFixture, CrossFadeBlendsDriveAndIdle) {
  // The value is the drive loop's share and idle gets the rest, so 0.3 gives 0.3 and 0.7. Going
  // back from 1 to 0.5 shows that each call sets the volumes afresh.
  struct Case {
    float value, drive, idle;
  } cases[] = {{0, 0, 1}, {0.3f, 0.3f, 0.7f}, {1, 1, 0}, {0.5f, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    sfx->CrossFade(c.value);
    SCOPED_TRACE(c.value);
    EXPECT_NEAR(sfx->truckDrive->volume(), c.drive, 1e-6f);
    EXPECT_NEAR(sfx->truckIdle->volume(), c.idle, 1e-6f);
  }
  EXPECT_TRUE(sfx->truckDrive->isPlaying() && sfx->truckIdle->isPlaying())
      << "both loops run from the scene's start";
}

TEST(SFXManagerInstance, TheFirstOneKeepsItAndItEndsWithTheScene) {
  TestGame game;
  SFXManager *first = nullptr, *second = nullptr;
  game.Build([&](Scene& s) {
    first = s.CreateObject("A")->AddComponent<SFXManager>();
    second = s.CreateObject("B")->AddComponent<SFXManager>();
  });
  EXPECT_EQ(SFXManager::instance.get(), first);
  game.scene().Destroy(&first->gameObject());
  game.Step();
  // The instance is empty even though the second manager still lives: it is not handed on.
  EXPECT_FALSE(SFXManager::instance);
  (void)second;
}

// [SECTION] The sound table

class SoundTable : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Build([this](Scene& s) {
      table = s.CreateObject("Sounds")->AddComponent<AudioCollection>();
      // The fixture keeps its own pointer to the drive clip, so a lookup can be checked for the
      // very same object. Idle is left out and serves as the missing sound.
      table->soundAudioClipArray = {{Sound::Drive, drive}, {Sound::LevelComplete, Clip("done")}};
    });
    game.Step();
  }
  TestGame game;
  AudioCollection* table = nullptr;
  std::shared_ptr<AudioClip> drive = Clip("drive");
};

TEST_F(SoundTable, ClipsAreLookedUpBySoundAndAMissingOneIsAnError) {
  EXPECT_EQ(AudioManager::GetAudioClip(Sound::Drive), drive);
  EXPECT_EQ(AudioManager::GetAudioClip(Sound::Idle), nullptr);
  // Counted before PlayAudio asks for the same missing clip again.
  EXPECT_EQ(game.log().Count(LogLevel::Error, "Sound Idle not found!"), 1);
  AudioManager::PlayAudio(Sound::Idle);
  game.Step();
  EXPECT_EQ(game.scene().Find("Sound"), nullptr) << "nothing plays";
}

TEST_F(SoundTable, PlayedSoundsRemoveThemselvesAfterThreeSeconds) {
  AudioManager::PlayAudio(Sound::Drive, {4, 5, 6});
  game.Step();
  GameObject* sound = game.scene().Find("Sound");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->transform().position(), Vector3(4, 5, 6));
  EXPECT_TRUE(sound->GetComponent<AudioSource>()->isPlaying());
  // With the step above this comes to just over 2.9 s, short of the three; the next 0.2 s passes
  // them.
  game.StepSeconds(2.9);
  EXPECT_NE(game.scene().Find("Sound"), nullptr);
  game.StepSeconds(0.2);
  EXPECT_EQ(game.scene().Find("Sound"), nullptr);
}

TEST_F(SoundTable, AGameResetRemovesThemAtOnce) {
  AudioManager::PlayAudio(Sound::LevelComplete);
  game.Step();
  ASSERT_NE(game.scene().Find("Sound"), nullptr);
  EventManager::TriggerEvent(Events::ResetGame);
  // One step is enough here, so the removal does not wait for the three seconds.
  game.Step();
  EXPECT_EQ(game.scene().Find("Sound"), nullptr);
}

TEST_F(SoundTable, ASecondTableTakesOverWithAWarning) {
  auto* more = game.scene().CreateObject("More")->AddComponent<AudioCollection>();
  // The newest table wins, unlike SFXManager, where the first stays. It holds before any step, so
  // adding the component is what takes over.
  EXPECT_EQ(AudioCollection::instance.get(), more);
  EXPECT_NE(more, table);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "More than one AudioCollection"), 1);
}

// [SECTION] The player's sound settings

TEST(SoundSettings, StoredValuesBecomeTheMasterVolume) {
  // The switch gates the volume, so off with 0.4 stored gives 0. A stored volume out of range goes
  // to the nearer end: -0.5 to 0, 1.7 to 1.
  struct Case {
    int on;
    float stored;
    float master;   // the audio service's master volume
    bool warned;    // a bad stored volume is reported (once) and put right
  } cases[] = {
      {1, 1, 1, false},         {1, 0.4f, 0.4f, false}, {0, 0.4f, 0, false},
      {1, 0, 0, false},         {1, -0.5f, 0, true},    {1, 1.7f, 1, true},
      {1, -1e30f, 0, true},
  };
  for (const Case& c : cases) {
    TestGame game;
    Prefs::SetInt(prefkeys::kSoundOn, c.on);
    Prefs::SetFloat(prefkeys::kSoundVolume, c.stored);
    SoundSettings::Apply();
    // The second call finds the corrected value, so the warning count stays at one.
    SoundSettings::Apply();  // every scene applies them again
    SCOPED_TRACE(c.stored);
    EXPECT_FLOAT_EQ(EnsureAudioService(game.engine()).masterVolume(), c.master);
    EXPECT_EQ(game.log().Count(LogLevel::Warning, "SoundVolume"), c.warned ? 1 : 0);
    // The fallback of -9 is itself out of range, so a missing entry would fail the check too.
    const float kept = Prefs::GetFloat(prefkeys::kSoundVolume, -9);
    EXPECT_TRUE(kept >= 0 && kept <= 1) << "what is stored is in range";
  }
}

TEST(SoundSettings, ChangesAreStoredAndHeardAtOnce) {
  TestGame game;
  SoundSettings::SetVolume(0.25f);
  EXPECT_FLOAT_EQ(EnsureAudioService(game.engine()).masterVolume(), 0.25f);
  SoundSettings::SetEnabled(false);
  EXPECT_FLOAT_EQ(EnsureAudioService(game.engine()).masterVolume(), 0);
  EXPECT_FLOAT_EQ(SoundSettings::Volume(), 0.25f) << "muting keeps the volume";
  SoundSettings::SetEnabled(true);
  SoundSettings::SetVolume(-3);
  EXPECT_FLOAT_EQ(SoundSettings::Volume(), 0);
  // A volume of 0 is not the same as off: the switch keeps its own stored value.
  EXPECT_EQ(Prefs::GetInt(prefkeys::kSoundOn, -1), 1);
}

}  // namespace
