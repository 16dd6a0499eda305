/*
 * Smooths what is drawn between fixed steps without changing the transforms themselves. Poses kept
 * by RememberStepStart are blended with the current ones, and the result is cached as a correction
 * to multiply onto world matrices. A step must run BeginStep, RememberStepStart, the movement and
 * StampStepEnd in that order. BeginFrame then drops the cached corrections so the clock's progress
 * is read again.
 */
#include "engine/step_motion.h"

#include "engine/time.h"

namespace {
// A jump no body makes in one step is a teleport inside the step: drawn where it landed.
constexpr float kLargestStep = 5;
}  // namespace

StepMotion& StepMotion::Of(Engine& engine) {
  if (auto* motion = engine.GetService<StepMotion>()) return *motion;
  return *engine.AddService(std::make_unique<StepMotion>());
}

void StepMotion::BeginStep() {
  steps_.clear();
  corrections_.clear();
}

void StepMotion::RememberStepStart(Transform& t) {
  steps_[&t] = {&t, t.position(), t.rotation(), 0};
}

void StepMotion::StampStepEnd() {
  // An entry whose reference has become empty keeps version 0, which Correction never blends.
  for (auto& [key, step] : steps_)
    if (step.transform) step.version = step.transform->worldVersion();
}

void StepMotion::BeginFrame() {
  corrections_.clear();
  progressRead_ = false;
}

Matrix4x4 StepMotion::DrawnMatrix(const Transform& t) {
  const Matrix4x4& m = t.localToWorldMatrix();
  if (steps_.empty()) return m;
  const Matrix4x4* correction = Correction(t);
  return correction ? *correction * m : m;
}

Matrix4x4 StepMotion::DrawnCorrection(const Transform& t) {
  if (steps_.empty()) return Matrix4x4(1.0f);
  const Matrix4x4* correction = Correction(t);
  return correction ? *correction : Matrix4x4(1.0f);
}

const Matrix4x4* StepMotion::Correction(const Transform& t) {
  if (!progressRead_) {
    progress_ = Time::fixedStepProgress();
    progressRead_ = true;
  }
  const uint64_t version = t.worldVersion();
  // A cached answer, including "no correction", holds only for the same world version, so a
  // transform moved during the frame is worked out again.
  if (auto it = corrections_.find(&t); it != corrections_.end() && it->second.version == version)
    return it->second.correction ? &*it->second.correction : nullptr;
  std::optional<Matrix4x4> correction;
  if (const auto s = steps_.find(&t); s != steps_.end()) {
    // A body: corrected only while its pose is still the one the step left.
    const Step& step = s->second;
    const Vector3 now = t.position();
    // The reference check guards against a new transform at a destroyed one's address; the version
    // check rejects a body moved since the step.
    if (step.transform.get() == &t && step.version != 0 && version == step.version &&
        glm::length(now - step.position) < kLargestStep) {
      // At progress 0.25, a body that went from x = 2 to x = 4 is drawn at 2.5.
      const Vector3 at = glm::mix(step.position, now, progress_);
      const Quaternion turn = glm::slerp(step.rotation, t.rotation(), progress_);
      const Matrix4x4 drawn = glm::translate(Matrix4x4(1.0f), at) * glm::mat4_cast(turn);
      const Matrix4x4 current = glm::translate(Matrix4x4(1.0f), now) * glm::mat4_cast(t.rotation());
      // A world-space motion, so it can also be multiplied onto the matrix of anything below the
      // body.
      correction = drawn * glm::inverse(current);
    }
  } else if (const Transform* parent = t.parent()) {
    if (const Matrix4x4* above = Correction(*parent)) correction = *above;
  }
  Drawn& drawn = corrections_[&t];
  drawn = {version, correction};
  return drawn.correction ? &*drawn.correction : nullptr;
}
