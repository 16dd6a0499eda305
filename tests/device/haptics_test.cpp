// Haptic patterns as a controller feels them, through a stand-in for the controller that records
// what it is asked to rumble and when; and VibrationManager's calls by meaning.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "device/vibration_manager.h"
#include "engine/haptics.h"
#include "support/harness.h"

namespace {

// Plays patterns through HapticsService into a StandIn, which notes each accepted rumble in the
// fixture's Recorder. Frames() moves the recorder's frame number along with the game, so a Call
// carries the frame it was made in. Two switches act at different points: plugged decides whether
// the service can get a device at all, attached whether a device it already holds still answers.
struct Call {
  int frame;
  uint16_t low, high;
  uint32_t ms;
  bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Call& c) {
  return out << "{frame " << c.frame << ", " << c.low << ", " << c.high << ", " << c.ms << " ms}";
}

// Kept apart from the device, which the service owns and may drop, so the record outlasts any one
// StandIn.
struct Recorder {
  std::vector<Call> calls;
  int frame = 0;
  bool attached = true;
};

class StandIn final : public RumbleDevice {
 public:
  explicit StandIn(Recorder& r) : r_(r) {}
  bool Rumble(uint16_t low, uint16_t high, uint32_t ms) override {
    // A refused rumble returns false and leaves no record; this is how the service learns that the
    // pad is gone.
    if (!r_.attached) return false;
    r_.calls.push_back({r_.frame, low, high, ms});
    return true;
  }
  std::string name() const override { return "stand-in pad"; }

 private:
  Recorder& r_;
};

class Rumble : public ::testing::Test {
 protected:
  void SetUp() override {
    haptics = game.engine().AddService(std::make_unique<HapticsService>(
        [this]() -> std::unique_ptr<RumbleDevice> {
          ++finds;
          if (!plugged) return nullptr;
          return std::make_unique<StandIn>(recorder);
        }));
    game.Build([](Scene&) {});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Raised before the step, so calls made in the first step carry 1 and those made by Play()
      // itself, before any step, carry 0.
      ++recorder.frame;
      game.Step();
    }
  }

  TestGame game;
  HapticsService* haptics = nullptr;
  Recorder recorder;
  bool plugged = true;
  int finds = 0;
};

constexpr uint16_t M(double v) {
  // Scales 0..1 to the motor's 16 bits, rounding to nearest: 0.45 gives 29490.75 + 0.5, cut to
  // 29491, and 1.0 gives 65535 without overflow.
  return static_cast<uint16_t>(v * 0xFFFF + 0.5);
}

TEST_F(Rumble, EachKindPlaysItsSteps) {
  // Frames of 1/60 s: a step starts in the first frame at or past its time.
  struct Case {
    HapticKind kind;
    // The frame is the sum of the earlier durations, rounded up to a frame. Success has steps at
    // 0, 60 and 120 ms, which is 3.6 and 7.2 frames, so 4 and 8. A pause is a call of its own with
    // both motors at 0.
    std::vector<Call> calls;
  } cases[] = {
      {HapticKind::HeavyImpact, {{0, M(0.9), M(0.6), 110}}},
      {HapticKind::MediumImpact, {{0, M(0.45), M(0.45), 70}}},
      {HapticKind::SoftImpact, {{0, M(0.3), M(0.1), 60}}},
      {HapticKind::LightImpact, {{0, M(0.1), M(0.35), 40}}},
      {HapticKind::RigidImpact, {{0, M(0.2), M(0.8), 35}}},
      {HapticKind::Selection, {{0, 0, M(0.3), 30}}},
      {HapticKind::Success, {{0, M(0.25), M(0.45), 60}, {4, 0, 0, 60}, {8, M(0.45), M(0.85), 90}}},
      {HapticKind::Warning, {{0, M(0.55), M(0.3), 80}, {5, 0, 0, 80}, {10, M(0.55), M(0.3), 80}}},
      {HapticKind::Failure,
       {{0, M(0.75), M(0.3), 90}, {6, 0, 0, 60}, {9, M(0.75), M(0.3), 90},
        {15, 0, 0, 60}, {18, M(1.0), M(0.4), 150}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToName(c.kind));
    recorder.calls.clear();
    recorder.frame = 0;
    haptics->Play(c.kind);
    EXPECT_TRUE(haptics->playing());
    // 40 frames are about 667 ms, longer than the longest pattern, Failure, at 450 ms.
    Frames(40);
    EXPECT_EQ(recorder.calls, c.calls);
    EXPECT_FALSE(haptics->playing()) << "a pattern ends by itself";
  }
}

TEST_F(Rumble, ANewPatternReplacesThePlayingOneAndStopSilencesTheMotors) {
  haptics->Play(HapticKind::Failure);
  Frames(2);
  haptics->Play(HapticKind::HeavyImpact);
  Frames(30);
  ASSERT_EQ(recorder.calls.size(), 2u) << "the failure's later pulses never come";
  EXPECT_EQ(recorder.calls[1].low, M(0.9));
  haptics->Play(HapticKind::Success);
  haptics->Stop();
  EXPECT_EQ(recorder.calls.back(), (Call{recorder.frame, 0, 0, 0}));
  Frames(20);
  // Two calls from before, the first pulse of Success and the stop; the steps due at frames 4 and
  // 8 never come.
  EXPECT_EQ(recorder.calls.size(), 4u);
}

TEST_F(Rumble, WithoutAControllerNothingIsFeltAndOneLineSaysSo) {
  plugged = false;
  for (int i = 0; i < 5; ++i) haptics->Play(HapticKind::HeavyImpact);
  Frames(10);
  EXPECT_FALSE(haptics->hasDevice());
  EXPECT_EQ(game.log().Count(LogLevel::Info, "no game controller"), 1);
  // Plugged in later: the next pattern finds it.
  plugged = true;
  haptics->Play(HapticKind::SoftImpact);
  EXPECT_TRUE(haptics->hasDevice());
  EXPECT_EQ(recorder.calls.size(), 1u);
  // Pulled out mid-pattern: one line, and no stall.
  haptics->Play(HapticKind::Success);
  recorder.attached = false;
  // The refusal comes with the step due at frame 4, since the first pulse was sent while the pad
  // was still attached.
  Frames(20);
  EXPECT_FALSE(haptics->hasDevice());
  EXPECT_EQ(game.log().Count(LogLevel::Info, "is gone"), 1);
}

TEST_F(Rumble, TheVibrationManagersCallsPlayTheirKinds) {
  VibrationManager* vib = nullptr;
  game.Build([&](Scene& s) { vib = s.CreateObject("ControlGarbage")->AddComponent<VibrationManager>(); });
  struct Case {
    void (VibrationManager::*call)();
    uint16_t low;
  } cases[] = {{&VibrationManager::Heavy, M(0.9)},  {&VibrationManager::Medium, M(0.45)},
               {&VibrationManager::Soft, M(0.3)},   {&VibrationManager::Win, M(0.25)},
               {&VibrationManager::Lose, M(0.75)}};
  for (const Case& c : cases) {
    recorder.calls.clear();
    (vib->*c.call)();
    // Counted without a step: the call rumbles at once, and replacing the previous pattern sends
    // no stop of its own.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].low, c.low);
  }
  vib->ContinousHaptic();
  // The one call is still that of Lose, left from the last pass of the loop.
  EXPECT_EQ(recorder.calls.size(), 1u) << "there is no continuous pattern to start";
  vib->StopContinousHaptic();
  EXPECT_EQ(recorder.calls.back().ms, 0u);
}

}  // namespace
