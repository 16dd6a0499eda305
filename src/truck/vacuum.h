// Vacuum: an attachment bought as an upgrade. Every `vacuumInterval` seconds it chooses one free
// piece of rubbish below its mouth and within reach, draws it in, faster as it comes closer,
// and collects it once it is within kCollectDistance of the mouth.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics.h"
#include "engine/scene.h"

class Vacuum : public Component {
 public:
  static constexpr float kCollectDistance = 0.35f;

  // Starts the repeating pick sequence.
  void Start() override;
  // Draws in and collects.
  void Update() override;
  void AttemptVacuum();

  float baseInterval = 1.5f;  // interval at upgrade level 0, seconds
  float vacuumInterval = 1;   // the upgrade sets baseInterval - 0.1 x level
  float radius = 4;           // reach around the mouth, metres
  uint32_t rubishMask = 0;    // the layers of rubbish
  Ref<Transform> suckPoint;   // the mouth
  float suctionPower = 3;     // speed scale of the draw-in
  std::vector<Ref<Transform>> suckedRubbish;

 private:
  Sequence PickRoutine();
};
