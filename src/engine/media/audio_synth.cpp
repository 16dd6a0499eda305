// Clip synthesis. Phases accumulate per sample (not t * f) so glides stay continuous.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio.h"
#include "engine/log.h"

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// All shapes span -1 to 1 over one cycle. The triangle rises from -1 at phase 0 to 1 at 0.5, then
// falls back, crossing 0 at 0.25 and 0.75.
float Wave(Waveform w, float phase) {  // phase in cycles, 0..1
  switch (w) {
    case Waveform::Sine:
      return std::sin(kTwoPi * phase);
    case Waveform::Square:
      return phase < 0.5f ? 1.0f : -1.0f;
    case Waveform::Triangle:
      return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case Waveform::Saw:
      return 2.0f * phase - 1.0f;
  }
  return 0;
}

// Rounds to the nearest frame: 0.01 s at 44100 Hz is 441 frames. Negative times give 0.
int FramesFor(float seconds, int rate) {
  return std::max(0, static_cast<int>(std::lround(seconds * static_cast<float>(rate))));
}

// Bad definitions are clamped to something playable, with a warning naming the clip.
int SafeRate(int rate, const std::string& name) {
  if (rate >= 8000 && rate <= 192000) return rate;
  LogWarning(Str("Audio: clip \"", name, "\" has sample rate ", rate, "; using 44100"));
  return 44100;
}

float SafeDuration(float seconds, const std::string& name) {
  // The finite test turns away NaN as well as infinities. With the 60 s limit and the highest rate
  // of 192000, a clip has at most 11,520,000 frames, well within an int.
  if (std::isfinite(seconds) && seconds >= 0 && seconds <= 60) return seconds;
  LogWarning(Str("Audio: clip \"", name, "\" has duration ", seconds, " s; using 0"));
  return 0;
}

std::shared_ptr<AudioClip> MakeClip(std::string name, int rate, int frames) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = rate;
  clip->channels = 1;
  clip->samples.assign(static_cast<size_t>(frames), 0.0f);
  return clip;
}

// Scales the clip so its largest sample is exactly `peak`.
void Normalise(AudioClip& clip, float peak) {
  const float current = clip.Peak();
  // A silent clip stays as it is; scaling it would divide by zero.
  if (current <= 0) return;
  for (float& s : clip.samples) s *= peak / current;
}

}  // namespace

float AudioClip::Peak() const {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

namespace AudioSynth {

std::shared_ptr<AudioClip> Tone(std::string name, const ToneDef& def) {
  const int rate = SafeRate(def.sampleRate, name);
  const float duration = SafeDuration(def.duration, name);
  // The name is moved away here, so the checks that print it have to run first.
  auto clip = MakeClip(std::move(name), rate, FramesFor(duration, rate));
  const int frames = clip->frames();
  const float volume = Math::Clamp01(def.volume);
  const float attack = std::max(0.0f, def.attack), decay = std::max(0.0f, def.decay);
  const float release = std::clamp(def.release, 0.0f, duration);
  const float sustain = Math::Clamp01(def.sustain);
  // An end frequency of 0 or less means no glide.
  const float endFrequency = def.endFrequency > 0 ? def.endFrequency : def.frequency;
  float phase = 0;
  for (int i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    float env = 1;
    // With an attack or decay of 0 its branch is never entered, so neither division sees a zero.
    // With attack 0.1, decay 0.2 and sustain 0.5, the level at 0.2 s is 1 - 0.5 * 0.1 / 0.2 =
    // 0.75.
    if (t < attack)
      env = t / attack;
    else if (t < attack + decay)
      env = 1 - (1 - sustain) * (t - attack) / decay;
    else
      env = sustain;
    // The release fades from wherever the envelope is to silence at the last sample.
    const float untilEnd = duration - t;
    if (untilEnd < release) env *= untilEnd / release;
    clip->samples[static_cast<size_t>(i)] = volume * env * Wave(def.wave, phase);
    const float progress = frames > 1 ? static_cast<float>(i) / static_cast<float>(frames - 1) : 0;
    // The frequency moves in a straight line from start to end: halfway through a glide from 440
    // to 880 Hz, the phase advances by 660 / rate.
    phase += (def.frequency + (endFrequency - def.frequency) * progress) / static_cast<float>(rate);
    // Keeps only the fraction, which holds the phase in the range Wave expects and stops a long
    // clip from losing float precision.
    phase -= std::floor(phase);
  }
  return clip;
}

std::shared_ptr<AudioClip> Noise(std::string name, const NoiseDef& def) {
  const int rate = SafeRate(def.sampleRate, name);
  const float duration = SafeDuration(def.duration, name);
  auto clip = MakeClip(std::move(name), rate, FramesFor(duration, rate));
  const int frames = clip->frames();
  // Each output keeps this share of the previous one, so higher values sound duller. At 1 no new
  // noise would get in and the clip would be silent, hence the cap.
  const float smoothing = std::clamp(def.smoothing, 0.0f, 0.99f);
  // Kept above 0 because the envelope divides by it, and the first sample would otherwise be 0 /
  // 0.
  const float attack = std::max(1e-4f, def.attack);
  // Zero is a fixed point of xorshift and would repeat for ever, so seed 0 becomes 1. Equal seeds
  // give equal clips.
  uint32_t state = def.seed ? def.seed : 1;  // xorshift32: its own stream, not the game's Random
  float filtered = 0;
  for (int i = 0; i < frames; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the 32-bit state onto -1 to 1.
    const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
    filtered = smoothing * filtered + (1 - smoothing) * white;
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float fall = frames > 1 ? 1 - static_cast<float>(i) / static_cast<float>(frames - 1) : 0;
    // Squaring the fall makes the sound drop early: halfway through it is at a quarter, and it
    // reaches 0 on the last sample.
    const float env = std::min(1.0f, t / attack) * fall * fall;
    clip->samples[static_cast<size_t>(i)] = filtered * env;
  }
  // Smoothing and the envelope both lower the level by an amount that depends on the noise, so the
  // volume is set at the end.
  Normalise(*clip, Math::Clamp01(def.volume));
  return clip;
}

std::shared_ptr<AudioClip> EngineHum(std::string name, const HumDef& def) {
  const int rate = SafeRate(def.sampleRate, name);
  float duration = SafeDuration(def.duration, name);
  // A loop needs some length, so a duration of 0 becomes one second.
  if (duration <= 0) duration = 1;
  auto clip = MakeClip(std::move(name), rate, FramesFor(duration, rate));
  const int frames = clip->frames();
  // Whole cycles over the exact clip length make sample `frames` equal sample 0.
  const double loopSeconds = static_cast<double>(frames) / rate;
  // Rounds to whole cycles, which shifts the pitch slightly: 55.3 Hz over 2 s is 110.6 cycles,
  // becomes 111 and sounds at 55.5 Hz. At least one cycle is kept.
  const auto cycles = [&](float hz) { return std::max(1.0, std::round(hz * loopSeconds)); };
  const double base = cycles(std::max(1.0f, def.frequency));
  const double throb = cycles(std::max(0.1f, def.throbRate));
  const float depth = Math::Clamp01(def.throbDepth);
  // The count excludes the fundamental: 3 harmonics give partials 1 to 4, the k-th at 1/k of the
  // strength.
  const int partials = std::clamp(def.harmonics, 0, 16) + 1;
  for (int i = 0; i < frames; ++i) {
    const double u = static_cast<double>(i) / frames;  // 0..1 over the loop
    double s = 0;
    for (int k = 1; k <= partials; ++k) s += std::sin(2 * std::numbers::pi * base * k * u) / k;
    // Dips from 1 to 1 - depth and back once per throb cycle, so it also matches at the loop
    // point.
    const double env = 1 - depth * 0.5 * (1 - std::cos(2 * std::numbers::pi * throb * u));
    clip->samples[static_cast<size_t>(i)] = static_cast<float>(s * env);
  }
  Normalise(*clip, Math::Clamp01(def.volume));
  return clip;
}

std::shared_ptr<AudioClip> Diesel(std::string name, const DieselDef& def) {
  const int rate = SafeRate(def.sampleRate, name);
  float duration = SafeDuration(def.duration, name);
  if (duration <= 0) duration = 1;
  auto clip = MakeClip(std::move(name), rate, FramesFor(duration, rate));
  const int frames = clip->frames();
  const double loopSeconds = static_cast<double>(frames) / rate;
  // A whole number of knocks fits the loop: 24.3 per second over 2 s is 48.6, which becomes 49.
  const double knocks = std::max(1.0, std::round(std::max(1.0f, def.firingRate) * loopSeconds));
  const double period = loopSeconds / knocks;  // seconds between knocks
  // Each knock fades to under 1% of its start before the next one.
  const double decay = period / 5;
  const double body = std::max(20.0f, def.body);
  const float knock = Math::Clamp01(def.knock);
  uint32_t state = def.seed ? def.seed : 1;
  float clatter = 0;
  for (int i = 0; i < frames; ++i) {
    const double u = static_cast<double>(i) / frames;  // 0..1 over the loop
    const double pulses = u * knocks;
    const auto index = static_cast<int>(pulses);
    // Time restarts at 0 with each knock, so the envelope and the ring begin afresh every period.
    const double t = (pulses - index) * period;  // seconds since this knock
    // Knocks differ a little in strength, as real firings do, by a fixed pattern per loop.
    const double strength = 0.8 + 0.2 * std::sin(2.3 * index + 0.7);
    // The 1.5 ms rise starts each knock from silence, avoiding a click. It also hides the loop
    // point, where the noise does not repeat but the envelope is close to 0.
    const double env = std::exp(-t / decay) * std::min(1.0, t / 0.0015);
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
    clatter = 0.6f * clatter + 0.4f * white;
    const double ring = std::sin(2 * std::numbers::pi * body * t);
    const double throb = 0.6 * std::sin(2 * std::numbers::pi * knocks * u) +
                         0.25 * std::sin(2 * std::numbers::pi * 2 * knocks * u + 0.5);
    // At knock 0 this is the full throb plus a pure ring; at 1 the throb is halved and noise
    // replaces the ring.
    const double s = throb * (1 - 0.5 * knock) +
                     strength * env * ((1 - knock) * ring + knock * 1.6 * clatter);
    clip->samples[static_cast<size_t>(i)] = static_cast<float>(s);
  }
  Normalise(*clip, Math::Clamp01(def.volume));
  return clip;
}

// The first layer with a clip sets the rate, and layers at another rate are left out because
// nothing is resampled here. A length above 0 cuts or pads the result; a peak of 0 or less leaves
// the sum unscaled.
std::shared_ptr<AudioClip> Mix(std::string name, const std::vector<ClipLayer>& layers,
                               float length, float peak) {
  auto out = std::make_shared<AudioClip>();
  out->name = std::move(name);
  bool first = true;
  for (const ClipLayer& layer : layers) {
    if (!layer.clip) continue;
    if (first) {
      out->sampleRate = layer.clip->sampleRate;
      first = false;
    } else if (layer.clip->sampleRate != out->sampleRate) {
      LogWarning(Str("Audio: \"", layer.clip->name, "\" does not match the rate of \"", out->name,
                     "\"; left out"));
      continue;
    }
    // A layer at 0.5 s in a 44100 Hz mix starts at frame 22050; negative times start at 0.
    const auto start = static_cast<size_t>(FramesFor(std::max(0.0f, layer.at), out->sampleRate));
    const AudioClip& c = *layer.clip;
    const auto frames = static_cast<size_t>(c.frames());
    if (out->samples.size() < start + frames) out->samples.resize(start + frames, 0.0f);
    // Stepping by the channel count takes just the first channel of each layer.
    for (size_t f = 0; f < frames; ++f)
      out->samples[start + f] += layer.gain * c.samples[f * static_cast<size_t>(c.channels)];
  }
  if (length > 0)
    out->samples.resize(static_cast<size_t>(FramesFor(SafeDuration(length, out->name),
                                                      out->sampleRate)),
                        0.0f);
  // Runs after the cut, so the peak is measured only on the samples that are kept.
  if (peak > 0) Normalise(*out, Math::Clamp01(peak));
  return out;
}

// Appends the samples as they are, so rate and channel count must match the first clip: stereo
// data added to a mono clip would be read as twice as many frames. Null entries are skipped.
std::shared_ptr<AudioClip> Concat(std::string name,
                                  const std::vector<std::shared_ptr<AudioClip>>& clips) {
  auto out = std::make_shared<AudioClip>();
  out->name = std::move(name);
  bool first = true;
  for (const auto& c : clips) {
    if (!c) continue;
    if (first) {
      out->sampleRate = c->sampleRate;
      out->channels = c->channels;
      first = false;
    } else if (c->sampleRate != out->sampleRate || c->channels != out->channels) {
      LogWarning(Str("Audio: \"", c->name, "\" does not match the format of \"", out->name,
                     "\"; left out"));
      continue;
    }
    out->samples.insert(out->samples.end(), c->samples.begin(), c->samples.end());
  }
  return out;
}

}  // namespace AudioSynth
