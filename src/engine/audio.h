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
#pragma once

#include <cstdint>
#include <memory>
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

namespace AudioSynth {
std::shared_ptr<AudioClip> Tone(std::string name, const ToneDef& def);
std::shared_ptr<AudioClip> Noise(std::string name, const NoiseDef& def);
std::shared_ptr<AudioClip> EngineHum(std::string name, const HumDef& def);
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

  AudioConfig config_;
  bool open_ = false;
  bool subsystemStarted_ = false;
  float master_ = 1;
  int deviceRate_ = 44100;
  int deviceChannels_ = 2;
  std::vector<uint64_t> owners_;  // per channel: the token of the voice it plays
  uint64_t nextToken_ = 1;
  std::vector<std::unique_ptr<Converted>> converted_;
};

// The engine's AudioService, added on first call (headless engines get a silent one).
AudioService& EnsureAudioService(Engine& engine);
