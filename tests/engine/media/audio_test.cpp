// Audio: synthesised clips, and AudioSource timing and volume, silent (headless) and on the
// real mixer over SDL's dummy driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio.h"
#include "support/harness.h"

namespace {

// Scans neighbouring samples for the largest absolute difference. The two loop tests use it as the
// yardstick for the wrap from the last sample to the first; that pair is not part of the scan, and
// a clip with fewer than two samples gives 0.
float MaxStep(const AudioClip& clip) {
  float step = 0;
  for (size_t i = 1; i < clip.samples.size(); ++i)
    step = std::max(step, std::abs(clip.samples[i] - clip.samples[i - 1]));
  return step;
}

}  // namespace

TEST(AudioSynth, ClipsHaveTheirLengthAndPeak) {
  // Fields a case leaves out keep the defaults of the definition struct, so each row states only
  // what it depends on.
  struct Case {
    std::shared_ptr<AudioClip> clip;
    float length, peak;
  } cases[] = {
      {AudioSynth::Tone("beep", {.frequency = 880, .duration = 0.25f, .volume = 0.5f}), 0.25f,
       0.5f},
      {AudioSynth::Tone(
           "square",
           {.frequency = 220, .duration = 0.1f, .volume = 0.9f, .wave = Waveform::Square}),
       0.1f, 0.9f},
      {AudioSynth::Tone("glide", {.frequency = 300,
                                  .endFrequency = 900,
                                  .duration = 0.4f,
                                  .volume = 0.7f,
                                  .wave = Waveform::Triangle}),
       0.4f, 0.7f},
      {AudioSynth::Noise("thud", {.duration = 0.15f, .volume = 0.6f, .smoothing = 0.8f}), 0.15f,
       0.6f},
      {AudioSynth::EngineHum("idle", {.frequency = 50, .duration = 0.5f, .volume = 0.4f}), 0.5f,
       0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip->name);
    // One frame of slack at 44100 Hz, because a clip holds a whole number of frames and the float
    // duration may round either way.
    EXPECT_NEAR(c.clip->length(), c.length, 1.0f / 44100);
    // The peak has a looser limit, as samples need not land exactly on the crest of a wave.
    EXPECT_NEAR(c.clip->Peak(), c.peak, 0.02f);
  }
  // Envelopes start and end in silence, so one-shots never click.
  for (const Case& c : cases) {
    // The hum is made to loop, so it may begin and end away from zero. Its seam has a test of its
    // own below.
    if (c.clip->name == "idle") continue;
    EXPECT_LT(std::abs(c.clip->samples.front()), 0.01f) << c.clip->name;
    EXPECT_LT(std::abs(c.clip->samples.back()), 0.02f) << c.clip->name;
  }
}

TEST(AudioSynth, ToneHasItsFrequency) {
  const auto tone =
      AudioSynth::Tone("a", {.frequency = 441, .duration = 1, .volume = 1, .release = 0});
  // The tone lasts one second, so the number of cycles counted equals the frequency in hertz.
  int crossings = 0;
  // Counts upward crossings only, one per cycle. Zero belongs to the upper side, so -0.1, 0, 0.1
  // counts once, at the 0. A cycle that begins at the very first sample has no negative sample
  // before it and is missed, which the tolerance of 2 allows for.
  for (size_t i = 1; i < tone->samples.size(); ++i)
    if (tone->samples[i - 1] < 0 && tone->samples[i] >= 0) ++crossings;
  EXPECT_NEAR(crossings, 441, 2);
}

TEST(AudioSynth, EngineHumLoopsWithoutAClick) {
  // The duration of 0.7 s holds 28 whole cycles at 40 Hz, but 38.5 at 55 Hz and 51.31 at 73.3 Hz,
  // so the last two would jump at the wrap if the hum were simply cut at its length.
  for (float hz : {40.0f, 55.0f, 73.3f}) {
    const auto hum = AudioSynth::EngineHum("hum", {.frequency = hz, .duration = 0.7f});
    const float seam = std::abs(hum->samples.front() - hum->samples.back());
    EXPECT_LE(seam, MaxStep(*hum) * 1.01f)
        << hz << " Hz: the wrap is no bigger than any step inside";
  }
}

TEST(AudioSynth, NoiseIsRepeatableBySeed) {
  // Only the seed differs between the three, so any difference in the samples comes from it.
  const auto a = AudioSynth::Noise("n", {.seed = 7});
  const auto b = AudioSynth::Noise("n", {.seed = 7});
  const auto c = AudioSynth::Noise("n", {.seed = 8});
  EXPECT_EQ(a->samples, b->samples);
  EXPECT_NE(a->samples, c->samples);
}

TEST(AudioSynth, BadDefinitionsAreClampedWithAWarning) {
  LogCapture log;
  // Two bad fields give two warnings that name the clip. The negative duration becomes an empty
  // clip and the sample rate falls back to 44100.
  const auto clip = AudioSynth::Tone("bad", {.duration = -3, .sampleRate = 5});
  EXPECT_EQ(clip->sampleRate, 44100);
  EXPECT_EQ(clip->frames(), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"bad\""), 2);
  // The null entry is skipped and adds no time: 0.1 + 0.2 = 0.3 s.
  const auto joined =
      AudioSynth::Concat("both", {AudioSynth::Tone("x", {.duration = 0.1f}), nullptr,
                                  AudioSynth::Tone("y", {.duration = 0.2f})});
  EXPECT_NEAR(joined->length(), 0.3f, 1e-3f);
}

// Runs each test twice: with false the service has no device, with true it mixes over a real SDL
// device. Timing and state must come out the same in both; only the mixer volumes and the log
// differ.
class AudioPlayback : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver that the environment already names. The variable has to
    // be set before the service opens its device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    service = GetParam() ? game.engine().AddService(
                               std::make_unique<AudioService>(AudioConfig{.openDevice = true}))
                         : &EnsureAudioService(game.engine());
    // The service exists before the scene does, so the source is created with the chosen device
    // setting already in force.
    game.Build(
        [this](Scene& s) { source = s.CreateObject("Speaker")->AddComponent<AudioSource>(); });
    game.Step();
  }
  TestGame game;
  AudioService* service = nullptr;
  AudioSource* source = nullptr;
  std::shared_ptr<AudioClip> half = AudioSynth::Tone("half", {.duration = 0.5f});
};

TEST_P(AudioPlayback, ServiceOpensTheDeviceOnlyWhenAsked) {
  EXPECT_EQ(service->deviceOpen(), GetParam());
  // A headless run is silent by design (a plain line); a missing or dummy device is a warning.
  EXPECT_EQ(game.log().Count(GetParam() ? LogLevel::Warning : LogLevel::Info, "silent"), 1);
}

TEST_P(AudioPlayback, ANonLoopingClipStopsAfterItsLength) {
  source->clip = half;
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // 0.45 s is just inside the 0.5 s clip, and the further 0.1 s takes it past the end. The 0.02 s
  // tolerance covers time advancing in whole frames.
  game.StepSeconds(0.45);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.45f, 0.02f);
  game.StepSeconds(0.1);
  EXPECT_FALSE(source->isPlaying());
  // A clip that has run out reports time 0, not its length.
  EXPECT_EQ(source->time(), 0);
}

TEST_P(AudioPlayback, PitchShortensTheClip) {
  source->clip = half;
  // At pitch 2 the 0.5 s clip lasts 0.25 s, so it still plays at 0.2 s and is over at 0.3 s.
  source->SetPitch(2);
  source->Play();
  game.StepSeconds(0.2);
  EXPECT_TRUE(source->isPlaying());
  game.StepSeconds(0.1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioPlayback, LoopsPlayUntilStopped) {
  source->clip = half;
  source->loop = true;
  source->Play();
  // 2.2 s is four full passes and 0.2 s of a fifth. The time is counted within the current pass,
  // so it stays below the clip's length.
  game.StepSeconds(2.2);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_LT(source->time(), 0.5f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioPlayback, OneShotsOverlapAndStopWithTheSource) {
  // One-shots need no clip on the source. Both start together, and after 0.2 s the 0.1 s one is
  // over while the other holds isPlaying() true.
  source->PlayOneShot(half);
  source->PlayOneShot(AudioSynth::Tone("short", {.duration = 0.1f}));
  EXPECT_TRUE(source->isPlaying());
  game.StepSeconds(0.2);
  EXPECT_TRUE(source->isPlaying()) << "the longer one-shot still plays";
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // A stopped source can play again, which gives the deactivation below something to stop.
  source->PlayOneShot(half);
  source->gameObject().SetActive(false);
  EXPECT_FALSE(source->isPlaying()) << "deactivating stops the sound";
}

TEST_P(AudioPlayback, PlayWithoutAClipWarns) {
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "has no clip"), 1);
}

TEST_P(AudioPlayback, VolumeReachesTheMixer) {
  source->clip = half;
  source->SetVolume(0.5f);
  source->Play();
  // SDL's mixer volume runs from 0 to 128, so 0.5 gives 64. With no device there is no mixer voice
  // to ask, and the answer is -1.
  const int expected = GetParam() ? 64 : -1;
  EXPECT_EQ(service->MixerVolumeOf(*source), expected);
  source->SetVolume(0.25f);
  EXPECT_EQ(service->MixerVolumeOf(*source), GetParam() ? 32 : -1);
  // The master volume multiplies the source's own, and a sound already playing follows at once:
  // 128 * 0.25 * 0.5 = 16.
  service->SetMasterVolume(0.5f);
  EXPECT_EQ(service->MixerVolumeOf(*source), GetParam() ? 16 : -1);
  // Volumes are clamped to the range 0 to 1. NaN has no nearest limit, so it becomes 0 and is
  // logged.
  source->SetVolume(3);
  EXPECT_EQ(source->volume(), 1);
  source->SetVolume(std::nanf(""));
  EXPECT_EQ(source->volume(), 0);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "volume is not a number"), 1);
  source->Stop();
  // Once stopped, the source holds no voice, so even the mixer case answers -1.
  EXPECT_EQ(service->MixerVolumeOf(*source), -1);
}

INSTANTIATE_TEST_SUITE_P(SilentAndMixer, AudioPlayback, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Mixer" : "Silent"; });

TEST(AudioSynth, DieselLoopsWithoutAClickAndFiresAtItsRate) {
  struct Case {
    DieselDef def;
  } cases[] = {{{.firingRate = 22, .body = 95, .knock = 0.55f, .volume = 0.3f}},
               {{.firingRate = 47, .body = 160, .knock = 0.4f, .volume = 0.3f, .seed = 11}},
               {{.firingRate = 30.4f, .knock = 1, .duration = 0.5f}}};
  for (const Case& c : cases) {
    const auto clip = AudioSynth::Diesel("diesel", c.def);
    SCOPED_TRACE(c.def.firingRate);
    // The clip is scaled so that its peak meets the volume, hence a much tighter limit than for
    // the tones above.
    EXPECT_NEAR(clip->Peak(), c.def.volume, 1e-3f);
    // The jump from the last sample back to the first is no bigger than the clip's own steps.
    const float wrap = std::abs(clip->samples.front() - clip->samples.back());
    EXPECT_LE(wrap, MaxStep(*clip));
    // Knocks can make the clip's own steps large, so the wrap also has a fixed limit.
    EXPECT_LT(wrap, 0.02f);
    // The throb sits at the firing rate, rounded to whole cycles of the loop.
    const double rate = std::round(c.def.firingRate * c.def.duration) / c.def.duration;
    // In the third case 30.4 * 0.5 = 15.2 rounds to 15 cycles, so the rate is 30 Hz. Correlating
    // with both cosine and sine finds the energy at that rate whatever the phase; the second pair
    // does the same at 0.73 of the rate, as a reference away from the throb.
    double re = 0, im = 0, off = 0, offIm = 0;
    for (size_t i = 0; i < clip->samples.size(); ++i) {
      const double t = static_cast<double>(i) / clip->sampleRate;
      re += clip->samples[i] * std::cos(2 * M_PI * rate * t);
      im += clip->samples[i] * std::sin(2 * M_PI * rate * t);
      off += clip->samples[i] * std::cos(2 * M_PI * rate * 0.73 * t);
      offIm += clip->samples[i] * std::sin(2 * M_PI * rate * 0.73 * t);
    }
    // These are squared sums, so a factor of 20 means about 4.5 times the amplitude.
    EXPECT_GT(re * re + im * im, 20 * (off * off + offIm * offIm));
  }
}

TEST(AudioSynth, MixPlacesLayersAndScalesToItsPeak) {
  const auto a = AudioSynth::Tone("a", {.duration = 0.1f, .volume = 0.5f});
  const auto b = AudioSynth::Tone("b", {.duration = 0.1f, .volume = 0.5f});
  // A layer is a clip, its start in seconds and its gain. The second starts at 0.25 s and lasts
  // 0.1 s, so the mix is 0.35 s long. With no peak given the samples are not rescaled.
  const auto mixed = AudioSynth::Mix("ab", {{a, 0, 1}, {b, 0.25f, 2}});
  EXPECT_NEAR(mixed->length(), 0.35f, 1e-3f);
  EXPECT_FLOAT_EQ(mixed->samples[100], a->samples[100]);
  // At 44100 Hz the second layer's start of 0.25 s is frame 11025.
  EXPECT_FLOAT_EQ(mixed->samples[11025 + 100], 2 * b->samples[100]);
  // The first layer ends at frame 4410 and the second starts at 11025, so frame 5000 has neither.
  EXPECT_EQ(mixed->samples[5000], 0) << "a gap between the layers is silent";
  // The last two arguments fix the length and the peak. The layers end at 0.15 s, so the rest of
  // the 0.5 s is padding.
  const auto cut = AudioSynth::Mix("cut", {{a, 0, 1}, {b, 0.05f, 1}}, 0.5f, 0.3f);
  EXPECT_NEAR(cut->length(), 0.5f, 1e-3f);
  EXPECT_NEAR(cut->Peak(), 0.3f, 1e-4f);
}

// [SECTION] The mixer under load and when its device goes

class MixerLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Sixteen channels are few enough for a test to use them all up.
    service = game.engine().AddService(
        std::make_unique<AudioService>(AudioConfig{.openDevice = true, .channels = 16}));
    game.Build([this](Scene& s) {
      for (int i = 0; i < 3; ++i)
        sources.push_back(s.CreateObject("Speaker")->AddComponent<AudioSource>());
    });
    game.Step();
    // A fatal failure here skips the test body, which would have no mixer voices to look at.
    ASSERT_TRUE(service->deviceOpen());
  }
  TestGame game;
  AudioService* service = nullptr;
  std::vector<AudioSource*> sources;
  std::shared_ptr<AudioClip> loud = AudioSynth::Tone("loud", {.duration = 2, .volume = 0.8f});
};

TEST_F(MixerLimits, ManyLoudClipsAreTurnedDownTogetherAndComeBackAfter) {
  sources[0]->clip = loud;
  sources[0]->loop = true;
  sources[0]->Play();
  EXPECT_EQ(service->headroomGain(), 1) << "one clip fits";
  EXPECT_EQ(service->MixerVolumeOf(*sources[0]), 128);
  // All five go on the second source, so a single Stop() removes them and leaves the loop playing.
  for (int i = 0; i < 5; ++i) sources[1]->PlayOneShot(loud);
  // Six clips of peak 0.8: together 4.8, so each is turned down to 0.9 / 4.8 before a block of
  // them is mixed.
  EXPECT_NEAR(service->headroomGain(), 0.9f / 4.8f, 1e-3f);
  // 128 * 0.9 / 4.8 = 24.
  EXPECT_EQ(service->MixerVolumeOf(*sources[0]), std::lround(128 * 0.9 / 4.8));
  sources[1]->Stop();
  game.StepSeconds(0.2);
  EXPECT_LT(service->headroomGain(), 1) << "it comes back slowly, not in one step";
  game.StepSeconds(1);
  // The gain must arrive at exactly 1, not just come close to it.
  EXPECT_EQ(service->headroomGain(), 1);
  EXPECT_EQ(service->MixerVolumeOf(*sources[0]), 128);
}

TEST_F(MixerLimits, HundredsOfSoundsInOneFrameWarnOnceAndPlayOn) {
  // Each source gets 100 one-shots within one frame, far more than the 16 channels can hold.
  for (int i = 0; i < 300; ++i) sources[i % 3]->PlayOneShot(loud);
  game.Step();
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "mixer voices are busy"), 1);
  EXPECT_GT(service->headroomGain(), 0);
  // Stopping the sources gives their voices back, so the Play() below can get one.
  for (AudioSource* s : sources) s->Stop();
  sources[0]->clip = loud;
  sources[0]->Play();
  EXPECT_GT(service->MixerVolumeOf(*sources[0]), 0) << "freed voices are used again";
}

TEST_F(MixerLimits, ALostDeviceReopensAndTheLoopsGoOn) {
  sources[0]->clip = loud;
  sources[0]->loop = true;
  sources[0]->SetVolume(0.5f);
  sources[0]->Play();
  sources[1]->PlayOneShot(loud);
  // SDL reports a removed output as an event; the service takes it at the next frame.
  SDL_Event removed{};
  removed.type = SDL_AUDIODEVICEREMOVED;
  // For a removal, SDL puts the id of an opened device here, and iscapture 0 marks it as an
  // output.
  removed.adevice.which = 2;
  removed.adevice.iscapture = 0;
  // SDL_PushEvent returns 1 only when the event was queued; without it the rest would test
  // nothing.
  ASSERT_EQ(SDL_PushEvent(&removed), 1);
  game.Step();
  EXPECT_EQ(game.log().Count(LogLevel::Info, "sound goes on"), 1);
  EXPECT_TRUE(service->deviceOpen());
  EXPECT_EQ(service->MixerVolumeOf(*sources[0]), 64) << "the loop plays again at its volume";
  EXPECT_TRUE(sources[1]->isPlaying()) << "the one-shot keeps its time, silently";
  // Together with the frame already stepped, this passes the one-shot's 2 s length.
  game.StepSeconds(2.1);
  EXPECT_FALSE(sources[1]->isPlaying());
}
