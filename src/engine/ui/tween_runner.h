// The tween list the UI service advances each frame (private to the UI library).
#pragma once

#include <memory>
#include <vector>

#include "engine/tween.h"
#include "engine/ui_core.h"

namespace tween_detail {
struct TweenData {
  Ref<Component> target;
  std::function<void()> capture;     // reads the start value when the tween starts
  std::function<void(float)> apply;  // writes the value at eased progress 0..1 (beyond for back)
  std::function<void()> onComplete;
  float duration = 0;
  float delay = 0;
  float elapsed = 0;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  bool started = false;
  bool done = false;
};
}  // namespace tween_detail

struct UIService::TweenRunner {
  std::vector<std::shared_ptr<tween_detail::TweenData>> tweens;

  void Advance(float scaledDt, float unscaledDt);
  static void Finish(tween_detail::TweenData& t);
};
