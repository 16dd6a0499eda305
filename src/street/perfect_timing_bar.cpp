/*
 * Moves a value to and fro on a clock. Update advances timeValue in fixed steps while canMove is
 * set, PingPong folds it into the slider's range, and Show stores the result for isPerfect to
 * test.
 */
#include "street/perfect_timing_bar.h"

#include <cmath>

#include "engine/log.h"
#include "engine/time.h"

namespace {
// Unity-style ping-pong: t runs 0..length..0 and repeats.
float PingPong(float t, float length) {
  if (length <= 0) return 0;
  // With length 100, t = 130 comes back as 70 and t = 230 as 30.
  const float m = std::fmod(std::abs(t), 2 * length);
  return m <= length ? m : 2 * length - m;
}
}  // namespace

void PerfectTimingBar::OnEnable() {
  EventManager::StartListening(Events::ResetGame, onReset_);
}

void PerfectTimingBar::OnDisable() {
  if (EventManager::Existing()) EventManager::StopListening(Events::ResetGame, onReset_);
}

void PerfectTimingBar::Update() {
  if (!canMove) return;
  const float now = static_cast<float>(Time::time());
  // At most one step is taken per frame, so a long frame delays the bar and does not make it jump.
  if (now > nextActionTime) {
    nextActionTime = now + period;
    timeValue += 0.05f;
  }
  Show(PingPong(timeValue * barSpeed, sliderMax));
}

void PerfectTimingBar::ResetBar() {
  Show(0);
}

bool PerfectTimingBar::isPerfect() {
  if (standardAnimation) standardAnimation->Play(standardState);
  // Both ends are excluded, so the default range of 0 to 0 has no perfect value.
  if (sliderValue > bonusRange.x && sliderValue < bonusRange.y) {
    Log("Perfect!");
    if (bonusAnimation) bonusAnimation->Play(bonusState);
    return true;
  }
  return false;
}

void PerfectTimingBar::Show(float value) {
  sliderValue = desiredValue = value;
  if (sliderFill) sliderFill->SetFillAmount(sliderMax > 0 ? value / sliderMax : 0);
}
