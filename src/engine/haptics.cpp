/*
 * Turns a haptic kind into a short list of timed motor strengths and plays it on a rumble device,
 * one step at a time. Play copies the pattern and starts its first step; BeginFrame then counts
 * that step down in real time and starts the next one when it runs out. The device is looked up
 * when a pattern is asked for, kept while it answers and dropped when a Rumble call reports it
 * gone.
 */
#include "engine/haptics.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/time.h"

const char* ToName(HapticKind kind) {
  switch (kind) {
    case HapticKind::Selection:
      return "Selection";
    case HapticKind::Success:
      return "Success";
    case HapticKind::Warning:
      return "Warning";
    case HapticKind::Failure:
      return "Failure";
    case HapticKind::LightImpact:
      return "LightImpact";
    case HapticKind::MediumImpact:
      return "MediumImpact";
    case HapticKind::HeavyImpact:
      return "HeavyImpact";
    case HapticKind::RigidImpact:
      return "RigidImpact";
    case HapticKind::SoftImpact:
      return "SoftImpact";
  }
  return "?";
}

const std::vector<RumbleStep>& RumblePattern(HapticKind kind) {
  // Impacts are one step, heavier ones longer and on the low motor; notifications are rhythms
  // with silent gaps a hand can count.
  static const std::vector<RumbleStep> selection{{0.0f, 0.30f, 0.03f}};
  static const std::vector<RumbleStep> success{
      {0.25f, 0.45f, 0.06f}, {0, 0, 0.06f}, {0.45f, 0.85f, 0.09f}};
  static const std::vector<RumbleStep> warning{
      {0.55f, 0.30f, 0.08f}, {0, 0, 0.08f}, {0.55f, 0.30f, 0.08f}};
  static const std::vector<RumbleStep> failure{{0.75f, 0.30f, 0.09f}, {0, 0, 0.06f},
                                               {0.75f, 0.30f, 0.09f}, {0, 0, 0.06f},
                                               {1.00f, 0.40f, 0.15f}};
  static const std::vector<RumbleStep> light{{0.10f, 0.35f, 0.04f}};
  static const std::vector<RumbleStep> medium{{0.45f, 0.45f, 0.07f}};
  static const std::vector<RumbleStep> heavy{{0.90f, 0.60f, 0.11f}};
  static const std::vector<RumbleStep> rigid{{0.20f, 0.80f, 0.035f}};
  static const std::vector<RumbleStep> soft{{0.30f, 0.10f, 0.06f}};
  switch (kind) {
    case HapticKind::Selection:
      return selection;
    case HapticKind::Success:
      return success;
    case HapticKind::Warning:
      return warning;
    case HapticKind::Failure:
      return failure;
    case HapticKind::LightImpact:
      return light;
    case HapticKind::MediumImpact:
      return medium;
    case HapticKind::HeavyImpact:
      return heavy;
    case HapticKind::RigidImpact:
      return rigid;
    case HapticKind::SoftImpact:
      return soft;
  }
  return light;
}

HapticsService::HapticsService(RumbleDeviceFinder finder) : finder_(std::move(finder)) {}

bool HapticsService::EnsureDevice() {
  if (device_) return true;
  // With an empty finder the device stays null and Play returns without starting a pattern.
  if (finder_) device_ = finder_();
  if (device_) {
    Log(Str("Haptics: patterns rumble on \"", device_->name(), "\""));
    // Cleared so that the no-device line can be logged again if this device is lost later.
    noDeviceLogged_ = false;
    return true;
  }
  if (!noDeviceLogged_) Log("Haptics: no game controller to rumble; haptic patterns are not felt");
  noDeviceLogged_ = true;
  return false;
}

void HapticsService::Play(HapticKind kind) {
  if (!EnsureDevice()) return;
  steps_ = RumblePattern(kind);
  step_ = 0;
  StartStep();
}

void HapticsService::Stop() {
  steps_.clear();
  step_ = 0;
  if (device_) device_->Rumble(0, 0, 0);
}

void HapticsService::StartStep() {
  if (step_ >= steps_.size() || !device_) return;
  const RumbleStep& s = steps_[step_];
  stepLeft_ = s.seconds;
  const auto motor = [](float v) {
    // Clamping first keeps the product within 16 bits: 0.45 gives 29491, and a strength above 1
    // gives 65535.
    return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 0xFFFF));
  };
  // Each step asks for its own length; the next step replaces it on time, and a stalled game
  // never leaves a motor running past its step.
  const auto ms = static_cast<uint32_t>(std::lround(s.seconds * 1000));
  if (!device_->Rumble(motor(s.low), motor(s.high), ms)) {
    // The name must be read before the reset destroys the device. Clearing the steps ends the
    // pattern, and the next Play asks the finder again.
    Log(Str("Haptics: \"", device_->name(), "\" is gone; haptic patterns are not felt"));
    device_.reset();
    steps_.clear();
  }
}

void HapticsService::BeginFrame() {
  if (step_ >= steps_.size()) return;
  stepLeft_ -= Time::unscaledDeltaTime();
  while (step_ < steps_.size() && stepLeft_ <= 0) {
    // Time a long frame ran past the step is taken from the next one, so the rhythm does not
    // drift. In Success, a first frame of 0.10 s leaves 0.06 - 0.10 = -0.04, so the silent second
    // step starts with 0.06 - 0.04 = 0.02 s. The loop goes on if that is used up too.
    const double over = -stepLeft_;
    ++step_;
    if (step_ >= steps_.size()) {
      steps_.clear();
      step_ = 0;
      return;
    }
    StartStep();
    stepLeft_ -= over;
  }
}

HapticsService& EnsureHapticsService(Engine& engine) {
  // A service added earlier, with its finder, wins over the finderless default.
  if (auto* existing = engine.GetService<HapticsService>()) return *existing;
  return *engine.AddService(std::make_unique<HapticsService>());
}

namespace Haptics {
void Play(HapticKind kind) {
  // Without a running engine the request is dropped.
  if (Engine* engine = Engine::Current()) EnsureHapticsService(*engine).Play(kind);
}
void Stop() {
  if (Engine* engine = Engine::Current()) EnsureHapticsService(*engine).Stop();
}
}  // namespace Haptics
