// The registry's `vib`: haptic feedback by meaning (heavy, medium, soft, a win, a loss), each
// played as its authored pattern kind through the engine's haptics.
#pragma once

#include "engine/haptics.h"
#include "engine/scene.h"

class VibrationManager : public Component {
 public:
  HapticKind heavy = HapticKind::HeavyImpact;
  HapticKind medium = HapticKind::MediumImpact;
  HapticKind soft = HapticKind::SoftImpact;
  HapticKind win = HapticKind::Success;
  HapticKind lose = HapticKind::Failure;

  void Heavy() { Haptics::Play(heavy); }
  void Medium() { Haptics::Play(medium); }
  void Soft() { Haptics::Play(soft); }
  void Win() { Haptics::Play(win); }
  void Lose() { Haptics::Play(lose); }
  // The patterns are all short; there is no continuous haptic to start.
  void ContinousHaptic() {}
  void StopContinousHaptic() { Haptics::Stop(); }
};
