// The chest's clock: whole seconds left from the stored collection time and the wall clock, and
// the countdown text; bad stored times and a clock turned back give a wait of at most one
// cooldown, with a warning.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "economy/currency_manager.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "localisation/loc_manager.h"
#include "rewards/chest_control.h"
#include "rewards/timed_chest.h"
#include "support/harness.h"
#include "ui/buttons.h"

namespace {
// Builds a small scene around the chest clock, drives it from a hand-set tick count and checks the
// seconds left, the readiness, the label text and the warnings. A ChestRig puts gNow back to ten
// o'clock, installs the clock, lets the test write preferences, and only then builds the objects
// and runs one frame, so stored state is in place before the chest first reads it. After that a
// test moves gNow and steps the game. Stepping alone leaves this wall clock where it is, which
// keeps the expected seconds exact.
constexpr int64_t kSecond = Time::TicksPerSecond;
constexpr int64_t kHour = 3600 * kSecond;
// 2026-06-01 10:00:00 local time, in ticks since year 1.
constexpr int64_t kTen = 639'159'048'000'000'000;
int64_t gNow = kTen;
// Seconds left of a chest never opened: the cooldown minus the seconds since year 1.
const float kNever = static_cast<float>(7200 - kTen / kSecond);

// The chest clock with a cooldown of two hours and the HUD's chest button, on a wall clock
// that the test sets.
struct ChestRig {
  explicit ChestRig(const std::function<void()>& storedBefore = {}) {
    gNow = kTen;
    // The lambda reads gNow at each call, so a test can move the clock after the rig is built
    // without installing it again.
    game.engine().time().clockOverride = [] { return gNow; };
    if (storedBefore) storedBefore();
    game.Build([&](Scene& s) {
      s.CreateObject("LocManager")->AddComponent<Tamsor::LocManager>();
      s.CreateObject("CurrencyManager")->AddComponent<CurrencyManager>();
      RectTransform* canvas = CreateUIObject(s, "Canvas", nullptr);
      canvas->gameObject().AddComponent<Canvas>();
      RectTransform* button = CreateUIObject(s, "ChestButton", &canvas->transform());
      button->gameObject().AddComponent<SuperButton>();
      CreateUIObject(s, "Timer", &button->transform())->gameObject().AddComponent<Text>();
      chest = s.CreateObject("ChestControl")->AddComponent<ChestControl>();
      chest->coolDownInSeconds = 7200;
      timed = button->gameObject().AddComponent<TimedChest>();
      chest->timedChest = timed;
    });
    game.Step();
  }
  std::string Shown() const { return timed->TimerText()->text; }

  TestGame game;
  ChestControl* chest = nullptr;
  TimedChest* timed = nullptr;
};

// 5025 splits into 3600 + 23 x 60 + 45, hence 1h 23m 45s. Minutes and seconds are padded to two
// digits, hours are not, and the trailing space is part of the expected text.
TEST(ChestClock, CountdownTextFromSeconds) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {
      {5025, "1h 23m 45s "}, {3600, "1h 00m 00s "}, {59, "0h 00m 59s "},
      {7200, "2h 00m 00s "}, {61, "0h 01m 01s "},
  };
  for (const auto& c : cases) EXPECT_EQ(TimedChest::FormatCountdown(c.seconds), c.text) << c.seconds;
  ChestRig rig;
  rig.timed->UpdateTime(0.5f);
  EXPECT_EQ(rig.Shown(), "COLLECT $150") << "under a second: the regular amount";
  EXPECT_EQ(rig.chest->timeLeftString, "COLLECT $150");
}

// What the stored "LastChestOpen" gives on the first frame.
TEST(ChestClock, StoredTimesGiveASaneCountdown) {
  struct Case {
    const char* name;
    std::function<void()> store;
    float secondsLeft;
    int warnings;
  };
  auto text = [](std::string value) {
    // The value is captured by copy because the lambda runs later, inside the ChestRig
    // constructor, when the parameter is gone.
    return [value] { Prefs::SetString(prefkeys::kLastChestOpen, value); };
  };
  // Usable times follow 7200 minus the seconds elapsed: an hour ago leaves 3600. A time 24 hours
  // ahead would give 93600 and is held to 7200. Unreadable values count as never opened, so the
  // chest is ready rather than locked.
  const std::vector<Case> cases = {
      {"never opened", [] {}, kNever, 0},
      {"an hour ago", text(std::to_string(kTen - kHour)), 3600, 0},
      {"one second short of the cooldown", text(std::to_string(kTen - 2 * kHour + kSecond)), 1, 0},
      {"exactly the cooldown ago", text(std::to_string(kTen - 2 * kHour)), 0, 0},
      {"in the future", text(std::to_string(kTen + 24 * kHour)), 7200, 1},
      {"far in the past", text("1"), kNever, 0},
      {"not a number", text("soon"), kNever, 1},
      {"a number with a tail", text("123abc"), kNever, 1},
      {"negative", text("-5"), kNever, 1},
      {"beyond 64 bits", text("99999999999999999999"), kNever,
       1},
      {"of the wrong type", [] { Prefs::SetInt(prefkeys::kLastChestOpen, 5); },
       kNever, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChestRig rig(c.store);
    // kNever is near -6.4e10, where neighbouring floats lie 4096 apart, so the single tick stored
    // by the "1" row makes no difference to this comparison.
    EXPECT_FLOAT_EQ(rig.chest->secondsLeft, c.secondsLeft);
    EXPECT_EQ(rig.chest->IsChestReady(), c.secondsLeft <= 0);
    EXPECT_EQ(rig.game.log().Count(LogLevel::Warning, "ChestControl"), c.warnings);
    rig.game.StepSeconds(1);
    EXPECT_EQ(rig.game.log().Count(LogLevel::Warning, "ChestControl"), c.warnings)
        << "one warning, not one a frame";
  }
}

TEST(ChestClock, CollectedAtTenReadsAnHourAtElevenAndIsReadyAtNoon) {
  ChestRig rig;
  ASSERT_TRUE(rig.chest->IsChestReady());
  rig.chest->SaveTime();
  EXPECT_EQ(Prefs::GetString(prefkeys::kLastChestOpen), std::to_string(kTen));
  rig.game.Step();
  EXPECT_FALSE(rig.chest->IsChestReady());
  EXPECT_EQ(rig.Shown(), "2h 00m 00s ");
  gNow = kTen + kHour;
  rig.game.Step();
  EXPECT_EQ(rig.Shown(), "1h 00m 00s ");
  // One second before noon 7199 seconds have passed and 1 is left, so the chest is still closed;
  // at noon the result is 0, which already counts as ready.
  gNow = kTen + 2 * kHour - kSecond;
  rig.game.Step();
  EXPECT_FALSE(rig.chest->IsChestReady());
  gNow = kTen + 2 * kHour;
  rig.game.Step();
  EXPECT_TRUE(rig.chest->IsChestReady());
  EXPECT_EQ(rig.Shown(), "COLLECT $25") << "the first chest's award";
  EXPECT_TRUE(rig.timed->Button()->interactable);
}

TEST(ChestClock, AClockTurnedBackWhileRunningWaitsOneCooldownAtMost) {
  ChestRig rig;
  rig.chest->SaveTime();
  gNow = kTen - 30 * 24 * kHour;  // a month back
  rig.game.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(rig.chest->secondsLeft, 7200);
  EXPECT_EQ(rig.game.log().Count(LogLevel::Warning, "clock was turned back"), 1);
  // Reaching 3600 needs a new starting point at the turned-back time. Measured from the old stored
  // time, still almost 30 days ahead, the wait would stay held at 7200.
  gNow += kHour;
  rig.game.Step();
  EXPECT_FLOAT_EQ(rig.chest->secondsLeft, 3600) << "then it counts on from there";
}
}  // namespace
