// Motion between fixed steps. Physics moves bodies in fixed steps (50 a second) while frames come
// at any rate, so drawn where physics left them they would stand still in one frame of six at 60
// frames a second. A frame instead draws each body between its poses before and after the latest
// step, by Time::fixedStepProgress(). A body moved outside a step (a teleport, a reset) is drawn
// where it is; whatever hangs under a body moves with it.
#pragma once

#include <optional>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/scene.h"

// A fixed step that moves a transform without physics (a camera following a body) remembers it
// too, so the two are drawn in step.
class StepMotion : public EngineService {
 public:
  static StepMotion& Of(Engine& engine);

  // Around each fixed step: the engine begins and ends it; whatever moves something in the step
  // (the physics world its bodies, a camera that follows one) remembers its pose first.
  void BeginStep();                      // forgets the last step
  void RememberStepStart(Transform& t);  // a pose before the step moves it
  void StampStepEnd();                   // after everything in the step has moved

  // The renderer's side. Each frame starts by reading the clock's progress into the next step.
  void BeginFrame() override;
  // The world matrix `t` is drawn with this frame.
  Matrix4x4 DrawnMatrix(const Transform& t);
  // The rigid motion from `t`'s pose to its drawn one (identity when it is drawn where it is).
  Matrix4x4 DrawnCorrection(const Transform& t);

 private:
  struct Step {
    Ref<Transform> transform;
    Vector3 position;
    Quaternion rotation;
    uint64_t version = 0;  // the transform's world version after the step; 0 before it ends
  };
  // The correction from a transform's pose to its drawn one, or null.
  const Matrix4x4* Correction(const Transform& t);

  std::unordered_map<const Transform*, Step> steps_;
  struct Drawn {
    uint64_t version;  // the transform's world version it was worked out for
    std::optional<Matrix4x4> correction;
  };
  std::unordered_map<const Transform*, Drawn> corrections_;
  bool progressRead_ = false;
  float progress_ = 0;
};
