// Tweens: a value glides from where it is to a target over a duration with an easing curve.
//
//   Tweens::Fade(group, 0, 0.3f).SetDelay(1).SetEase(Ease::OutQuad).OnComplete([] { ... });
//
// - A tween captures its start value when it starts (after its delay), not when it is made.
// - Tweens run once per frame before Update, in scaled game time (frozen at time scale 0) or,
//   with SetUnscaled(), in real time.
// - A tween dies with its target component: no further writes and no completion callback.
// - Kill() stops a tween where it is; Kill(true) jumps it to its end and runs its callback.
// - The end value is written exactly on the last frame, then OnComplete runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/math.h"
#include "engine/scene.h"

class CanvasGroup;
class RectTransform;
class Graphic;
class Image;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic
};

// The curve at t in 0..1 (0 at 0, 1 at 1; back and elastic overshoot between).
float EaseValue(Ease ease, float t);

namespace tween_detail {
struct TweenData;
}

// A handle to a running tween; reads as finished once the tween is done or killed.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<tween_detail::TweenData> d) : data_(std::move(d)) {}

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  Tween& SetUnscaled(bool unscaled = true);
  Tween& OnComplete(std::function<void()> fn);

  void Kill(bool complete = false);
  bool active() const;

 private:
  std::shared_ptr<tween_detail::TweenData> data_;
};

namespace Tweens {
// A canvas group's alpha.
Tween Fade(CanvasGroup* group, float to, float duration);
// A rect's anchored position.
Tween Move(RectTransform* rect, Vector2 to, float duration);
// A transform's local position.
Tween Move(Transform* transform, Vector3 to, float duration);
Tween Scale(Transform* transform, Vector3 to, float duration);
Tween ColorTo(Graphic* graphic, Color to, float duration);
Tween Fill(Image* image, float to, float duration);
// Any value: `setter` receives from..to; the tween lives as long as `owner`.
Tween Value(Component* owner, float from, float to, float duration,
            std::function<void(float)> setter);
// Kills every tween on that target; returns how many.
int Kill(const Component* target, bool complete = false);
int runningCount();
}  // namespace Tweens
