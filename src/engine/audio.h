// Audio: clips of PCM samples synthesised in code (so the game ships no audio files), played by
// AudioSource components through SDL2_mixer.
//
// Conventions:
// - A source's playback position advances with the engine's unscaled frame time, so isPlaying
//   and clip lengths behave the same with a sound device, with the dummy driver and in headless
//   runs (where nothing is heard): a non-looping clip stops once its length (divided by pitch)
//   has passed.
// - Pitch is done by resampling: it changes speed and length together, and is read at Play.
// - Volumes are 0..1; values outside are clamped (with a warning for non-numbers).
// - Without a sound device (or headless) the AudioService logs one warning and plays silently.
// - The mix never clips: while the clips playing could together pass full scale (their peaks
//   times their volumes summed), every channel is turned down by the same factor at once, and
//   back up slowly once they fall quiet again (a limiter with an instant attack).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"

// [SECTION] Clips and synthesis

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1

  int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  float length() const {
    return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0;
  }
  float Peak() const;
};

enum class Waveform { Sine, Square, Triangle, Saw };

// A tone with an attack-decay-sustain-release envelope. The peak (end of the attack) is `volume`.
struct ToneDef {
  float frequency = 440;   // Hz at the start
  float endFrequency = 0;  // Hz at the end, gliding; 0: no glide
  float duration = 0.2f;   // seconds, release included
  float volume = 0.8f;     // peak amplitude, 0..1
  Waveform wave = Waveform::Sine;
  float attack = 0.01f;   // seconds to the peak
  float decay = 0.05f;    // seconds from the peak down to the sustain level
  float sustain = 0.7f;   // level after the decay, as a fraction of the peak
  float release = 0.05f;  // seconds of fade at the end
  int sampleRate = 44100;
};

// A burst of noise that rises over `attack` and dies away to silence at the end.
struct NoiseDef {
  float duration = 0.15f;  // seconds
  float volume = 0.6f;     // peak amplitude, 0..1
  float attack = 0.005f;   // seconds
  float smoothing = 0.0f;  // 0: white noise; towards 1: darker (a one-pole low-pass)
  uint32_t seed = 1;       // the same seed gives the same burst
  int sampleRate = 44100;
};

// A loopable engine hum: a fundamental with harmonics and a slow throb. Every partial completes
// a whole number of cycles over the clip, so the end runs into the start without a click.
struct HumDef {
  float frequency = 55;     // Hz of the fundamental (rounded to whole cycles per clip)
  float duration = 1.0f;    // seconds of one loop
  float volume = 0.5f;      // peak amplitude, 0..1
  int harmonics = 4;        // partials above the fundamental, each weaker
  float throbRate = 6;      // Hz of the amplitude throb (rounded to whole cycles)
  float throbDepth = 0.3f;  // 0..1
  int sampleRate = 44100;
};

// A loopable diesel engine: a knock per cylinder firing (a decaying resonance with a burst of
// clatter) over a low throb at the firing rate. The firing rate is rounded to whole cycles per
// loop and each knock has died away before the next, so the end runs into the start without a
// click.
struct DieselDef {
  float firingRate = 24;  // Hz: knocks per second (rpm / 30 for four cylinders)
  float body = 110;       // Hz of the knock's resonance
  float knock = 0.5f;     // 0..1: the clatter's share against the throb
  float duration = 1.0f;  // seconds of one loop
  float volume = 0.5f;    // peak amplitude, 0..1
  uint32_t seed = 7;      // the clatter's noise
  int sampleRate = 44100;
};

// One clip placed in a mix: from `at` seconds, scaled by `gain`.
struct ClipLayer {
  std::shared_ptr<AudioClip> clip;
  float at = 0;
  float gain = 1;
};

namespace AudioSynth {
std::shared_ptr<AudioClip> Tone(std::string name, const ToneDef& def);
std::shared_ptr<AudioClip> Noise(std::string name, const NoiseDef& def);
std::shared_ptr<AudioClip> EngineHum(std::string name, const HumDef& def);
std::shared_ptr<AudioClip> Diesel(std::string name, const DieselDef& def);
// The layers summed (mono, at the first layer's sample rate; other rates are left out with a
// warning). `length` > 0 cuts or pads the result to that many seconds; `peak` > 0 scales it so
// its loudest sample is `peak`.
std::shared_ptr<AudioClip> Mix(std::string name, const std::vector<ClipLayer>& layers,
                               float length = 0, float peak = 0);
// The clips one after another (they must share a sample rate and channel count; others are
// skipped with a warning).
std::shared_ptr<AudioClip> Concat(std::string name,
                                  const std::vector<std::shared_ptr<AudioClip>>& clips);
}  // namespace AudioSynth

// [SECTION] AudioSource

class AudioService;

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool playOnAwake = false;

  float volume() const { return volume_; }
  void SetVolume(float v);
  float pitch() const { return pitch_; }
  void SetPitch(float p);  // > 0; read when a clip starts

  // Plays `clip` from the start (restarting it if it plays). No clip: a warning, nothing plays.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  // True while the clip or any one-shot plays.
  bool isPlaying() const;
  // The clips playing now: the main clip and every one-shot.
  int voiceCount() const { return (hasMain_ ? 1 : 0) + static_cast<int>(oneShots_.size()); }
  // Plays another clip over whatever plays, once, at volume() * volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
  // Seconds into the clip (0 when stopped).
  float time() const;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioService;
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // seconds of the clip
    float rate = 1;       // pitch at start
    float volumeScale = 1;
    bool loop = false;
    int channel = -1;    // the mixer channel, -1 when silent
    uint64_t token = 0;  // proves the channel is still this voice's
  };
  void StartVoice(Voice voice, bool main);
  void EndVoice(Voice& voice);

  float volume_ = 1;
  float pitch_ = 1;
  bool hasMain_ = false;
  Voice main_;
  std::vector<Voice> oneShots_;
};

// [SECTION] AudioService

struct AudioConfig {
  bool openDevice = true;  // false: silent (headless runs)
  int channels = 32;       // mixer voices
};

// The mixed output as the device was given it: interleaved 16-bit frames and, for each block the
// mixer produced, its first frame and the steady clock's seconds when it was mixed.
struct AudioCapture {
  int sampleRate = 44100;
  int channels = 2;
  std::vector<int16_t> samples;
  struct Block {
    size_t firstFrame;
    double wallSeconds;
  };
  std::vector<Block> blocks;
  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Seconds on the steady clock, the clock AudioCapture's blocks are stamped with.
double AudioWallSeconds();

// Opens SDL2_mixer when asked and a device exists; otherwise a warning and silent playback.
class AudioService : public EngineService {
 public:
  explicit AudioService(AudioConfig config = {});
  ~AudioService() override;
  AudioService(const AudioService&) = delete;
  AudioService& operator=(const AudioService&) = delete;

  bool deviceOpen() const { return open_; }
  // Master volume, 0..1, over every source.
  float masterVolume() const { return master_; }
  void SetMasterVolume(float v);

  // The mixer volume (0..128) a source's clip plays at; -1 when it plays silently.
  int MixerVolumeOf(const AudioSource& source) const;
  // The limiter's factor over every channel now (1: nothing is turned down).
  float headroomGain() const { return gain_; }

  // Records the mixed output from the next block on, until TakeCapture. Only with a device.
  void StartCapture();
  AudioCapture TakeCapture();

  // A sound output went away (SDL reports which device it was, not whether it was the
  // mixer's): the mixer is reopened on the current default output and the looping clips go on;
  // with no output left the game plays silently. One line either way.
  void OnOutputDeviceRemoved();

  // Takes SDL's audio device events (the window leaves them in the queue for this service).
  void BeginFrame() override;
  void EndFrame() override;
  void Shutdown() override;

 private:
  friend class AudioSource;
  struct Converted;
  // Starts the voice's clip on a mixer channel (sets its channel and token); silent voices keep
  // channel -1.
  void StartChannel(AudioSource::Voice& voice);
  // Channels are reused, so a voice may only touch a channel its token still owns.
  bool Owns(const AudioSource::Voice& voice) const;
  void StopChannel(AudioSource::Voice& voice);
  void SetChannelVolume(const AudioSource::Voice& voice, float volume);
  Converted* ConvertedFor(const std::shared_ptr<AudioClip>& clip, float rate);
  bool OpenMixer();
  void CloseMixer();
  // The limiter's factor for the channels' volumes as they stand, at most `ceiling`.
  float GainFor(float ceiling) const;
  void ApplyVolumes();
  static void PostMix(void* self, uint8_t* stream, int bytes);

  struct Channel {
    uint64_t token = 0;  // the voice it plays, 0 when free
    float volume = 0;    // the voice's volume before the master and the limiter
    float peak = 0;      // the loudest sample of its clip
  };

  AudioConfig config_;
  bool open_ = false;
  bool subsystemStarted_ = false;
  bool voicesWarned_ = false;
  float master_ = 1;
  float gain_ = 1;
  int deviceRate_ = 44100;
  int deviceChannels_ = 2;
  std::vector<Channel> channels_;
  uint64_t nextToken_ = 1;
  std::vector<std::unique_ptr<Converted>> converted_;
  std::vector<AudioSource*> loopsToResume_;
  std::mutex captureMutex_;
  bool capturing_ = false;
  AudioCapture capture_;
};

// The engine's AudioService, added on first call (headless engines get a silent one).
AudioService& EnsureAudioService(Engine& engine);
