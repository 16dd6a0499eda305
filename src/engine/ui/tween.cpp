/*
 * Animates values over time. Each maker in Tweens passes Start a function that reads the start
 * value and one that writes the eased value, and Start adds them to the UI service's list as a
 * shared TweenData. Advance then takes each tween through its delay, capture, apply and Finish. A
 * Tween handle points at the same data, so its setters reach a tween already listed, and on an
 * empty handle they do nothing.
 */
#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/ui.h"
#include "engine/ui/tween_runner.h"

using tween_detail::TweenData;

// [SECTION] Easing

float EaseValue(Ease ease, float t) {
  constexpr float kPi = 3.14159265358979f;
  constexpr float kBack = 1.70158f;
  constexpr float kBackInOut = kBack * 1.525f;
  t = Math::Clamp01(t);
  if (t <= 0 || t >= 1) return t;  // every curve starts at 0 and ends at 1 exactly
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    // Rises to about 1.1 near t 0.58, then settles back to 1; InBack mirrors it, dipping to about
    // -0.1.
    case Ease::OutBack:
      return 1 + (kBack + 1) * std::pow(t - 1, 3.0f) + kBack * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f
                 ? std::pow(2 * t, 2.0f) * ((kBackInOut + 1) * 2 * t - kBackInOut) / 2
                 : (std::pow(2 * t - 2, 2.0f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) /
                       2;
    case Ease::InElastic:
      return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
    // The power of two halves the swing every 0.1 of t, while the sine repeats every 0.3.
    case Ease::OutElastic:
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic:
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) *
                          std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f))) /
                            2
                      : (std::pow(2.0f, -20 * t + 10) *
                         std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f))) /
                                2 +
                            1;
  }
  return t;
}

// [SECTION] Runner

void UIService::TweenRunner::Finish(TweenData& t) {
  if (t.done) return;
  // Set before the callbacks, so a Kill made from one of them returns at once instead of
  // completing the tween twice.
  t.done = true;
  // A tween completed during its delay has not read its start value yet.
  if (!t.started && t.capture) t.capture();
  if (t.apply) t.apply(1);
  if (t.onComplete) t.onComplete();
}

void UIService::TweenRunner::Advance(float scaledDt, float unscaledDt) {
  // By index over a copy of the list: callbacks may start or kill tweens.
  const std::vector<std::shared_ptr<TweenData>> running = tweens;
  // A tween started by a callback is not in the copy and first moves on the next call.
  for (const std::shared_ptr<TweenData>& p : running) {
    TweenData& t = *p;
    if (t.done) continue;
    if (t.target.assigned() && !t.target) {
      t.done = true;  // the target died: no writes, no callback
      continue;
    }
    float dt = t.unscaled ? unscaledDt : scaledDt;
    // The delay uses up only its share of the frame: delay 0.01 with dt 0.016 leaves 0.006 for the
    // tween itself.
    if (t.delay > 0) {
      const float used = std::min(t.delay, dt);
      t.delay -= used;
      dt -= used;
      if (t.delay > 0) continue;
    }
    // The start value is read after the delay, not at creation, so the tween continues from
    // wherever the value is by then.
    if (!t.started) {
      t.started = true;
      if (t.capture) t.capture();
    }
    t.elapsed += dt;
    // A duration of 0 ends here, so the division below never sees it. Finish applies exactly 1,
    // without the easing.
    if (t.elapsed >= t.duration) {
      Finish(t);
    } else if (t.apply) {
      t.apply(EaseValue(t.ease, t.elapsed / t.duration));
    }
  }
  // Done entries leave the list here, after the last callback; until then Kill and Finish only
  // mark them.
  std::erase_if(tweens, [](const std::shared_ptr<TweenData>& t) { return t->done; });
}

// [SECTION] Tween handle

Tween& Tween::SetEase(Ease ease) {
  if (data_) data_->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  // On a tween already under way this holds it at its current value, since Advance uses up the
  // delay before it adds to elapsed.
  if (data_) data_->delay = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  if (data_) data_->unscaled = unscaled;
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (data_) data_->onComplete = std::move(fn);
  return *this;
}

// Without complete, the value stays where it is and onComplete is not called. A tween whose target
// died is not completed either, because apply would use that target.
void Tween::Kill(bool complete) {
  if (!data_ || data_->done) return;
  if (complete && !(data_->target.assigned() && !data_->target))
    UIService::TweenRunner::Finish(*data_);
  data_->done = true;
}

bool Tween::active() const {
  return data_ && !data_->done;
}

// [SECTION] Tween makers

namespace {
Tween Start(Component* target, float duration, std::function<void()> capture,
            std::function<void(float)> apply) {
  if (!target) {
    LogWarning("Tweens: no target given; the tween was not started");
    return {};
  }
  auto d = std::make_shared<TweenData>();
  d->target = target;
  d->duration = std::max(0.0f, duration);
  d->capture = std::move(capture);
  d->apply = std::move(apply);
  EnsureUIService(target->scene().engine()).tweens().tweens.push_back(d);
  return Tween(d);
}

template <typename V>
V Mix(const V& a, const V& b, float t) {
  // t outside 0..1 extrapolates, which the back and elastic curves rely on: 0 to 100 at 1.1 gives
  // 110.
  return a + (b - a) * t;
}
}  // namespace

namespace Tweens {

Tween Fade(CanvasGroup* group, float to, float duration) {
  // capture and apply are separate functions, so the start value lives in storage they share.
  // Neither tests its Ref: Advance and Kill check the target before running them.
  auto from = std::make_shared<float>(0);
  Ref<CanvasGroup> g = group;
  return Start(
      group, duration, [g, from] { *from = g->alpha; },
      [g, from, to](float t) { g->alpha = Mix(*from, to, t); });
}

Tween Move(RectTransform* rect, Vector2 to, float duration) {
  auto from = std::make_shared<Vector2>();
  Ref<RectTransform> r = rect;
  return Start(
      rect, duration, [r, from] { *from = r->anchoredPosition(); },
      [r, from, to](float t) { r->SetAnchoredPosition(Mix(*from, to, t)); });
}

Tween Move(Transform* transform, Vector3 to, float duration) {
  auto from = std::make_shared<Vector3>();
  Ref<Transform> tr = transform;
  return Start(
      transform, duration, [tr, from] { *from = tr->localPosition(); },
      [tr, from, to](float t) { tr->SetLocalPosition(Mix(*from, to, t)); });
}

Tween Scale(Transform* transform, Vector3 to, float duration) {
  auto from = std::make_shared<Vector3>();
  Ref<Transform> tr = transform;
  return Start(
      transform, duration, [tr, from] { *from = tr->localScale(); },
      [tr, from, to](float t) { tr->SetLocalScale(Mix(*from, to, t)); });
}

Tween ColorTo(Graphic* graphic, Color to, float duration) {
  auto from = std::make_shared<Color>();
  Ref<Graphic> g = graphic;
  return Start(
      graphic, duration, [g, from] { *from = g->color; },
      [g, from, to](float t) { g->color = Mix(*from, to, t); });
}

Tween Fill(Image* image, float to, float duration) {
  auto from = std::make_shared<float>(0);
  Ref<Image> img = image;
  return Start(
      image, duration, [img, from] { *from = img->fillAmount(); },
      [img, from, to](float t) { img->SetFillAmount(Mix(*from, to, t)); });
}

Tween Value(Component* owner, float from, float to, float duration,
            std::function<void(float)> setter) {
  // from is given, so there is nothing to capture. The owner ties the tween to its lifetime and
  // lets Kill find it.
  return Start(owner, duration, nullptr, [from, to, setter = std::move(setter)](float t) {
    if (setter) setter(Mix(from, to, t));
  });
}

int Kill(const Component* target, bool complete) {
  Engine* e = Engine::Current();
  UIService* ui = e ? e->GetService<UIService>() : nullptr;
  if (!ui || !target) return 0;
  int n = 0;
  // Loops over a copy, because onComplete may start a tween and grow the list. Only tweens made
  // for this exact component match, so passing a Transform does not reach a Fade on the same
  // object.
  for (const auto& t : std::vector(ui->tweens().tweens))
    if (!t->done && t->target == target) {
      Tween(t).Kill(complete);
      ++n;
    }
  return n;
}

// Delayed tweens count too, but not killed ones that still wait for Advance to erase them.
int runningCount() {
  Engine* e = Engine::Current();
  UIService* ui = e ? e->GetService<UIService>() : nullptr;
  if (!ui) return 0;
  return static_cast<int>(std::count_if(ui->tweens().tweens.begin(), ui->tweens().tweens.end(),
                                        [](const auto& t) { return !t->done; }));
}

}  // namespace Tweens
