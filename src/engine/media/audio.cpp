// AudioSource playback bookkeeping and the SDL2_mixer service.
//
// [SECTION] AudioSource
// [SECTION] AudioService
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/time.h"

namespace {

// Null when no engine is current or it has no audio service. Callers then skip the mixer but keep
// their own bookkeeping.
AudioService* CurrentService() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetService<AudioService>() : nullptr;
}

// NaN has to be caught before the clamp: it fails both comparisons there and would come out
// unchanged. Infinities need no such care and end at 0 or 1.
float SafeUnit(float v, const char* what) {
  if (std::isnan(v)) {
    LogWarning(Str("Audio: ", what, " is not a number; using 0"));
    return 0;
  }
  return Math::Clamp01(v);
}

}  // namespace

// [SECTION] AudioSource

void AudioSource::SetVolume(float v) {
  volume_ = SafeUnit(v, "volume");
  if (AudioService* service = CurrentService()) {
    if (hasMain_) service->SetChannelVolume(main_, volume_ * main_.volumeScale);
    for (const Voice& v1 : oneShots_) service->SetChannelVolume(v1, volume_ * v1.volumeScale);
  }
}

void AudioSource::SetPitch(float p) {
  // Written as a negated test so that NaN is caught too, since NaN > 0 is false. A zero rate would
  // later be a divisor in the resampling.
  if (!(p > 0) || !std::isfinite(p)) {
    LogWarning(
        Str("Audio: pitch ", p, " on \"", gameObject().name(), "\" must be above 0; using 1"));
    p = 1;
  }
  // Reaches only voices started from now on, because a voice copies the pitch as its rate and its
  // samples are converted for that rate. At the cap of 4, a 2 s clip lasts 0.5 s.
  pitch_ = std::min(p, 4.0f);
}

void AudioSource::Awake() {
  if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
  if (!clip) {
    LogWarning(Str("Audio: Play on \"", gameObject().name(), "\" has no clip"));
    return;
  }
  if (hasMain_) EndVoice(main_);
  StartVoice({clip, 0, pitch_, 1, loop}, true);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) {
    LogWarning(Str("Audio: PlayOneShot on \"", gameObject().name(), "\" has no clip"));
    return;
  }
  StartVoice({oneShot, 0, pitch_, SafeUnit(volumeScale, "one-shot volume"), false}, false);
}

// Registers a voice and gives it a mixer channel if it can. The voice is kept even when no channel
// is found, so isPlaying and time behave the same with or without sound.
void AudioSource::StartVoice(Voice voice, bool main) {
  if (voice.clip->length() <= 0) return;  // nothing to hear, nothing to wait for
  if (!isActiveAndEnabled()) {
    LogWarning(Str("Audio: \"", gameObject().name(), "\" is inactive; its clip does not play"));
    return;
  }
  // Must come before the move below, because StartChannel writes the channel number and token into
  // the voice.
  if (AudioService* service = CurrentService()) service->StartChannel(voice);
  if (main) {
    main_ = std::move(voice);
    hasMain_ = true;
  } else {
    oneShots_.push_back(std::move(voice));
  }
  // The channel was started at volume 0, and this call makes it audible. It works on the stored
  // voice because the parameter may have been moved from.
  if (AudioService* service = CurrentService()) {
    const Voice& started = main ? main_ : oneShots_.back();
    service->SetChannelVolume(started, volume_ * started.volumeScale);
  }
}

void AudioSource::EndVoice(Voice& voice) {
  if (AudioService* service = CurrentService()) service->StopChannel(voice);
  voice = {};
}

void AudioSource::Stop() {
  if (hasMain_) EndVoice(main_);
  hasMain_ = false;
  for (Voice& v : oneShots_) EndVoice(v);
  oneShots_.clear();
}

// Answers from the bookkeeping and not from the mixer: a voice counts as playing until Update
// moves it past its end.
bool AudioSource::isPlaying() const {
  return hasMain_ || !oneShots_.empty();
}

// Seconds within the main clip, not seconds since Play: at pitch 2, half a second of playback
// reads 1. One-shots are not reported.
float AudioSource::time() const {
  return hasMain_ ? static_cast<float>(main_.position) : 0;
}

void AudioSource::Update() {
  // Playback follows real (unscaled) time like the mixer does, so a pause menu that stops game
  // time does not hold a sound forever.
  const double dt = Time::unscaledDeltaTime();
  // Moves a voice on and returns true once it has run out. A looping 1 s clip at 0.9 with a step
  // of 0.2 reaches 1.1 and wraps to 0.1; the remainder is kept so loops do not drift, even when a
  // frame lasts longer than the clip.
  const auto advance = [dt](Voice& v) {
    v.position += dt * v.rate;
    const double length = v.clip->length();
    if (v.position < length) return false;
    if (v.loop) {
      v.position = std::fmod(v.position, length);
      return false;
    }
    return true;
  };
  if (hasMain_ && advance(main_)) {
    EndVoice(main_);
    hasMain_ = false;
  }
  for (auto it = oneShots_.begin(); it != oneShots_.end();) {
    if (advance(*it)) {
      EndVoice(*it);
      // erase returns the following element, so the iterator is advanced by hand only when the
      // voice stays.
      it = oneShots_.erase(it);
    } else {
      ++it;
    }
  }
}

void AudioSource::OnDisable() {
  Stop();
}
void AudioSource::OnDestroy() {
  // May follow OnDisable: by then no voices are left and Stop has nothing to end.
  Stop();
}

// [SECTION] AudioService

namespace {
// The limiter keeps the sum of the playing clips' peaks below this, in full-scale units: a
// little under 1 leaves room for the mixer's rounding.
constexpr float kHeadroom = 0.9f;
// Once the clips fall quiet the factor comes back up by this share of full scale per second,
// so a loud moment does not leave the mix pumping.
constexpr float kGainRecoveryPerSecond = 1.5f;
}  // namespace

double AudioWallSeconds() {
  // A steady clock never steps backward, but its starting point is arbitrary, so only differences
  // between two readings mean anything.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A clip resampled to the device format at one rate, as a mixer chunk over our own buffer.
struct AudioService::Converted {
  // Weak, so the cache does not keep a clip alive. Together with rate it forms the cache key: one
  // clip played at two pitches has two entries.
  std::weak_ptr<AudioClip> clip;
  float rate = 1;
  float peak = 0;
  // The chunk points into this buffer without copying it, so the vector must not be resized or
  // freed while the chunk can still play.
  std::vector<int16_t> pcm;
  Mix_Chunk* chunk = nullptr;
};

// Each early return leaves open_ false. The channel calls then do nothing, and sources keep their
// timing in silence.
AudioService::AudioService(AudioConfig config) : config_(config) {
  if (!config_.openDevice) {
    Log("Audio: headless run; audio is silent");  // by design, not a problem
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
    LogWarning(Str("Audio: no sound device (", SDL_GetError(), "); audio is silent"));
    return;
  }
  // Set before the mixer is tried, so Shutdown gives the subsystem back even if OpenMixer fails.
  subsystemStarted_ = true;
  if (!OpenMixer()) {
    LogWarning(
        Str("Audio: the sound device does not open (", Mix_GetError(), "); audio is silent"));
    return;
  }
  if (const char* driver = SDL_GetCurrentAudioDriver();
      driver && std::string_view(driver) == "dummy")
    LogWarning("Audio: the dummy audio driver is in use; audio is silent");
}

AudioService::~AudioService() {
  Shutdown();
}

bool AudioService::OpenMixer() {
  // Blocks of 1024 frames last about 23 ms at 44100 Hz.
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return false;
  open_ = true;
  Uint16 format = 0;
  // The device may settle on another rate or channel count, so the real values are read back for
  // ConvertedFor to resample to.
  Mix_QuerySpec(&deviceRate_, &format, &deviceChannels_);
  Mix_AllocateChannels(std::max(1, config_.channels));
  // Passing -1 only asks for the channel count, which keeps this array matched index for index
  // with the mixer's channels.
  channels_.assign(static_cast<size_t>(Mix_AllocateChannels(-1)), Channel{});
  gain_ = 1;
  Mix_SetPostMix(&AudioService::PostMix, this);
  return true;
}

// The order matters: the hook goes first so the audio thread stops calling into this object, and
// channels are halted before the chunks they read from are freed.
void AudioService::CloseMixer() {
  if (!open_) return;
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (auto& c : converted_) Mix_FreeChunk(c->chunk);
  converted_.clear();
  channels_.clear();
  Mix_CloseAudio();
  open_ = false;
}

// A second call does nothing, as both steps check their own flag; the destructor can therefore
// follow an explicit call.
void AudioService::Shutdown() {
  CloseMixer();
  if (subsystemStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS);
    subsystemStarted_ = false;
  }
}

void AudioService::OnOutputDeviceRemoved() {
  if (!open_) return;
  CloseMixer();  // every voice's channel is gone with it; Owns() is false for all of them
  if (!OpenMixer()) {
    LogWarning(Str("Audio: the sound device was lost (", Mix_GetError(), "); audio is silent"));
    return;
  }
  Log("Audio: a sound device was removed; the sound goes on on the default output");
  Engine* engine = Engine::Current();
  if (!engine) return;
  for (AudioSource* source : engine->scene().FindObjectsOfType<AudioSource>(true)) {
    // Only looping main voices are started again, since they would otherwise stay silent until
    // stopped. Other voices run out their time without sound.
    if (!source->hasMain_ || !source->main_.loop) continue;
    StartChannel(source->main_);
    SetChannelVolume(source->main_, source->volume_ * source->main_.volumeScale);
  }
}

void AudioService::BeginFrame() {
  if (!subsystemStarted_) return;
  bool outputRemoved = false;
  SDL_Event e;
  // Drains the added and removed events together, so several removals in one frame cause a single
  // reopening. Losing a recording device is ignored.
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED) > 0)
    if (e.type == SDL_AUDIODEVICEREMOVED && !e.adevice.iscapture) outputRemoved = true;
  if (outputRemoved) OnOutputDeviceRemoved();
}

// Called by the mixer on its audio thread with the finished 16-bit mix. It touches only the
// capture state, and only under captureMutex_.
void AudioService::PostMix(void* self, uint8_t* stream, int bytes) {
  auto* service = static_cast<AudioService*>(self);
  std::lock_guard<std::mutex> lock(service->captureMutex_);
  if (!service->capturing_) return;
  AudioCapture& c = service->capture_;
  const auto* pcm = reinterpret_cast<const int16_t*>(stream);
  // Recorded before the samples are appended, so the entry holds the frame at which this block
  // begins.
  c.blocks.push_back({c.frames(), AudioWallSeconds()});
  c.samples.insert(c.samples.end(), pcm, pcm + bytes / static_cast<int>(sizeof(int16_t)));
}

void AudioService::StartCapture() {
  if (!open_) {
    LogWarning("Audio: no sound device; there is no mix to capture");
    return;
  }
  std::lock_guard<std::mutex> lock(captureMutex_);
  capture_ = AudioCapture{.sampleRate = deviceRate_, .channels = deviceChannels_};
  capturing_ = true;
}

AudioCapture AudioService::TakeCapture() {
  std::lock_guard<std::mutex> lock(captureMutex_);
  // Cleared under the same lock as the move, so PostMix cannot append to a capture that has been
  // handed over.
  capturing_ = false;
  return std::move(capture_);
}

void AudioService::SetMasterVolume(float v) {
  master_ = SafeUnit(v, "master volume");
  ApplyVolumes();
}

// Assumes the worst case, in which all peaks fall together. Two voices of peak 0.8 at full volume
// sum to 1.6, giving a factor of 0.9 / 1.6 = 0.5625; a single one at 0.8 leaves the ceiling as it
// is.
float AudioService::GainFor(float ceiling) const {
  float loudest = 0;
  for (const Channel& c : channels_)
    if (c.token) loudest += c.peak * c.volume * master_;
  return loudest > kHeadroom ? std::min(ceiling, kHeadroom / loudest) : ceiling;
}

// The mixer takes whole steps from 0 to 128: a voice at 0.5 with master 1 and gain 0.5625 is set
// to 36.
void AudioService::ApplyVolumes() {
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].token)
      Mix_Volume(static_cast<int>(i),
                 static_cast<int>(std::lround(channels_[i].volume * master_ * gain_ *
                                              MIX_MAX_VOLUME)));
}

void AudioService::EndFrame() {
  if (!open_) return;
  // Limits how fast the gain may rise: at 60 frames a second by 0.025 per frame, so going from
  // 0.5625 back to 1 takes about 0.3 s. GainFor can still hold it lower.
  const float ceiling =
      std::min(1.0f, gain_ + kGainRecoveryPerSecond * static_cast<float>(Time::unscaledDeltaTime()));
  const float next = GainFor(ceiling);
  if (next == gain_) return;
  gain_ = next;
  ApplyVolumes();
}

AudioService::Converted* AudioService::ConvertedFor(const std::shared_ptr<AudioClip>& clip,
                                                    float rate) {
  for (auto& c : converted_)
    if (c->rate == rate && c->clip.lock() == clip) return c.get();
  // Clips of finished scenes are freed here rather than kept for the whole run.
  std::erase_if(converted_, [](const std::unique_ptr<Converted>& c) {
    if (!c->clip.expired()) return false;
    // A voice shares ownership of its clip, so an expired clip has no voice left that could be
    // playing this chunk.
    Mix_FreeChunk(c->chunk);
    return true;
  });
  auto c = std::make_unique<Converted>();
  c->clip = clip;
  c->rate = rate;
  c->peak = clip->Peak();
  // Linear resampling to the device rate; the pitch shortens or stretches the clip with it.
  const double step = static_cast<double>(clip->sampleRate) * rate / deviceRate_;
  const int inFrames = clip->frames();
  // A 22050 Hz clip at rate 1 on a 44100 Hz device has a step of 0.5, so 1000 frames become 2000;
  // at rate 2 they stay 1000.
  const auto outFrames = static_cast<size_t>(std::max(1.0, std::floor(inFrames / step)));
  c->pcm.resize(outFrames * static_cast<size_t>(deviceChannels_));
  for (size_t f = 0; f < outFrames; ++f) {
    const double at = static_cast<double>(f) * step;
    const int i0 = std::min(static_cast<int>(at), inFrames - 1);
    // At the end the last frame is blended with itself: with 1000 input frames, position 999.5
    // uses frame 999 twice and does not read past the samples.
    const int i1 = std::min(i0 + 1, inFrames - 1);
    const auto frac = static_cast<float>(at - i0);
    for (int ch = 0; ch < deviceChannels_; ++ch) {
      // A mono clip feeds its one channel to all device channels; clip channels beyond the
      // device's are dropped.
      const int src = std::min(ch, clip->channels - 1);
      const float a = clip->samples[static_cast<size_t>(i0 * clip->channels + src)];
      const float b = clip->samples[static_cast<size_t>(i1 * clip->channels + src)];
      const float s = std::clamp(a + (b - a) * frac, -1.0f, 1.0f);
      c->pcm[f * static_cast<size_t>(deviceChannels_) + static_cast<size_t>(ch)] =
          static_cast<int16_t>(s * 32767);
    }
  }
  c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->pcm.data()),
                               static_cast<Uint32>(c->pcm.size() * sizeof(int16_t)));
  if (!c->chunk) {
    LogWarning(
        Str("Audio: clip \"", clip->name, "\" could not be prepared (", Mix_GetError(), ")"));
    return nullptr;
  }
  converted_.push_back(std::move(c));
  return converted_.back().get();
}

// Leaves voice.channel at -1 on any failure, which the other channel calls treat as nothing to do.
// The channel and token are filled in only once the sound has started.
void AudioService::StartChannel(AudioSource::Voice& voice) {
  voice.channel = -1;
  if (!open_) return;
  Converted* converted = ConvertedFor(voice.clip, voice.rate);
  if (!converted) return;
  // Our own pick of a free channel, so its volume is set before the first block mixes it.
  int channel = -1;
  // Both tests are needed: a voice keeps its token after the mixer has finished the sound, until
  // StopChannel clears it.
  for (size_t i = 0; i < channels_.size() && channel < 0; ++i)
    if (!channels_[i].token && !Mix_Playing(static_cast<int>(i))) channel = static_cast<int>(i);
  if (channel < 0) {
    if (!voicesWarned_)
      LogWarning(Str("Audio: all ", channels_.size(), " mixer voices are busy; \"",
                     voice.clip->name, "\" and later sounds past the limit play silently"));
    voicesWarned_ = true;
    return;
  }
  Channel& c = channels_[static_cast<size_t>(channel)];
  // A fresh number for each start lets Owns tell this sound from earlier ones on the same channel.
  c.token = nextToken_++;
  c.volume = 0;
  c.peak = converted->peak;
  Mix_Volume(channel, 0);  // the caller sets the voice's volume next
  if (Mix_PlayChannel(channel, converted->chunk, voice.loop ? -1 : 0) < 0) {
    c = {};
    LogWarning(Str("Audio: \"", voice.clip->name, "\" does not start (", Mix_GetError(), ")"));
    return;
  }
  voice.channel = channel;
  voice.token = c.token;
}

// The channel number alone is not enough, because channels are reused. A voice holding channel 3
// with token 7 no longer owns it once the channel carries token 9.
bool AudioService::Owns(const AudioSource::Voice& voice) const {
  return open_ && voice.channel >= 0 && static_cast<size_t>(voice.channel) < channels_.size() &&
         channels_[static_cast<size_t>(voice.channel)].token == voice.token;
}

void AudioService::StopChannel(AudioSource::Voice& voice) {
  if (Owns(voice)) {
    Mix_HaltChannel(voice.channel);
    channels_[static_cast<size_t>(voice.channel)] = {};
  }
  voice.channel = -1;
}

void AudioService::SetChannelVolume(const AudioSource::Voice& voice, float volume) {
  if (!Owns(voice)) return;
  // Stored before GainFor runs, so the limit already counts the new volume.
  channels_[static_cast<size_t>(voice.channel)].volume = volume;
  // Turning down happens before the louder voice is heard; turning up waits for EndFrame.
  const float limited = GainFor(gain_);
  if (limited < gain_) {
    gain_ = limited;
    ApplyVolumes();
  } else {
    Mix_Volume(voice.channel, static_cast<int>(std::lround(volume * master_ * gain_ *
                                                           MIX_MAX_VOLUME)));
  }
}

// Passing -1 to Mix_Volume reads the volume without changing it. The result is 0 to 128, or -1
// when the main voice has no channel.
int AudioService::MixerVolumeOf(const AudioSource& source) const {
  if (!source.hasMain_ || !Owns(source.main_)) return -1;
  return Mix_Volume(source.main_.channel, -1);
}

AudioService& EnsureAudioService(Engine& engine) {
  if (auto* existing = engine.GetService<AudioService>()) return *existing;
  return *engine.AddService(
      std::make_unique<AudioService>(AudioConfig{.openDevice = !engine.config().headless}));
}
