// Haptics: named feedback patterns, felt on a phone's vibration motor or, on a desktop, as a
// game controller's rumble. Game code asks for a pattern by kind; the service turns it into
// timed steps of the two rumble motors (a heavy low-frequency one and a light high-frequency
// one) and plays them on the device it has.
//
// Conventions:
// - A new pattern replaces the one playing (patterns are short; stacking them muddies both).
// - Steps run on real (unscaled) time, so a pause menu does not hold a rumble on.
// - No device (no controller connected, or a headless run): one info line, nothing is felt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

enum class HapticKind {
  Selection,     // a tick, for a choice changing
  Success,       // a rising double pulse
  Warning,       // two even pulses
  Failure,       // three pulses, the last the longest
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,   // short and sharp
  SoftImpact,    // long and dull
};

const char* ToName(HapticKind kind);

// One step of a pattern: the two motors' strengths (0..1) held for `seconds`.
struct RumbleStep {
  float low = 0;   // the heavy motor
  float high = 0;  // the light motor
  float seconds = 0;
};

// The steps of a pattern kind.
const std::vector<RumbleStep>& RumblePattern(HapticKind kind);

// A thing that rumbles: a game controller, or a stand-in in tests.
class RumbleDevice {
 public:
  virtual ~RumbleDevice() = default;
  // Both motors at these strengths (0..0xFFFF) for `milliseconds`, replacing what plays;
  // false when the device is gone.
  virtual bool Rumble(uint16_t low, uint16_t high, uint32_t milliseconds) = 0;
  virtual std::string name() const = 0;
};

// Finds a rumble device (a connected game controller) or null; called again when a pattern is
// asked for and none is open, so a controller plugged in later is found.
using RumbleDeviceFinder = std::function<std::unique_ptr<RumbleDevice>()>;

class HapticsService : public EngineService {
 public:
  explicit HapticsService(RumbleDeviceFinder finder = {});

  void Play(HapticKind kind);
  // Stops the pattern playing and the motors.
  void Stop();
  bool playing() const { return step_ < steps_.size(); }
  bool hasDevice() const { return device_ != nullptr; }

  void BeginFrame() override;

 private:
  bool EnsureDevice();
  void StartStep();

  RumbleDeviceFinder finder_;
  std::unique_ptr<RumbleDevice> device_;
  bool noDeviceLogged_ = false;
  std::vector<RumbleStep> steps_;
  size_t step_ = 0;
  double stepLeft_ = 0;
};

// The engine's haptics, added on first use without a device finder (nothing is felt).
HapticsService& EnsureHapticsService(Engine& engine);

// The running engine's haptics.
namespace Haptics {
void Play(HapticKind kind);
void Stop();
}  // namespace Haptics
