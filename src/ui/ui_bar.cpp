/*
 * Animates a bar with a main fill and an optional trailing decay. UpdateBar either sets both at
 * once or records start and target values and resets the timers; Update then moves the fill and,
 * after a delay, lets the decay follow to the same target. Update also counts down an optional
 * lifetime and keeps the bar on a followed point of the world.
 */
#include "ui/ui_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "ui/currency_ui.h"

float UIBar::FillShown() const {
  return fill ? fill->fillAmount() : 0;
}

float UIBar::DecayShown() const {
  return decay ? decay->fillAmount() : 0;
}

void UIBar::UpdateBar(float current, float max, bool instant) {
  // A resource of max 0 reads as empty rather than writing a bar full of NaN.
  const float percent = max != 0 ? current / max : 0;
  UpdateBar(percent, instant);
  UpdateText(current, max);
}

void UIBar::UpdateBar(float percent, bool instant) {
  if (!std::isfinite(percent)) percent = 0;
  // An empty bar told to be empty again starts no animation.
  if (percent == 0 && FillShown() == 0) return;
  if (instant) {
    if (fill) fill->SetFillAmount(percent);
    if (decay) decay->SetFillAmount(percent);
    targetPerect = percent;
    // Stops running animations, which would otherwise overwrite the new value on the next frame.
    sliding = delaying = decaying = false;
    return;
  }
  if (useFill) {
    sliding = true;
    slideTimer = 0;
    targetPerect = percent;
    // Starts from the fill shown now, so a change in the middle of a slide continues without a
    // jump.
    startPercent = FillShown();
  }
  if (useDecay) {
    delaying = true;
    // A new change restarts the delay, so the trail waits until changes have paused.
    decaying = false;
    decayTimer = 0;
    decayDelayTimer = 0;
    startdecayPercent = DecayShown();
  }
}

void UIBar::UpdateText(float current, float max) {
  if (!amountText) return;
  switch (textDisplayMode) {
    case TextDisplayModes::Amount:
      amountText->text = CurrencyUI::Format(current);
      break;
    case TextDisplayModes::CurrentMax:
      amountText->text = CurrencyUI::Format(current) + "/" + CurrencyUI::Format(max);
      break;
    case TextDisplayModes::Percentage:
      amountText->text = CurrencyUI::Format(max != 0 ? current / max * 100 : 0) + "%";
      break;
  }
}

// A destroyAfter of 0 means no time limit, since Update counts down only while destroyTime is not
// zero.
void UIBar::Initialise(EasyResources::Resource* source, float destroyAfter) {
  resource = source;
  destroyTimer = destroyTime = destroyAfter;
}

void UIBar::Update() {
  if (paused) return;
  const float dt = Time::deltaTime();
  if (destroyTime != 0) {
    destroyTimer -= dt;
    if (destroyTimer <= 0) {
      // The resource is told before the object is destroyed, while the pointer to this bar is
      // still valid.
      if (resource) resource->RemoveBar(this);
      resource = nullptr;
      destroyTime = 0;
      scene().Destroy(&gameObject());
    }
  }
  if (sliding) {
    slideTimer += dt;
    // fillSpeed is a duration in seconds, not a rate: with 0.5, a timer at 0.25 gives t = 0.5,
    // halfway. Zero or less jumps straight to the target.
    const float t = fillSpeed > 0 ? std::clamp(slideTimer / fillSpeed, 0.f, 1.f) : 1;
    if (fill) fill->SetFillAmount(Math::Lerp(startPercent, targetPerect, t));
    if (slideTimer > fillSpeed) {
      slideTimer = 0;
      sliding = false;
    }
  }
  if (delaying && decay) {
    decayDelayTimer += dt;
    if (decayDelayTimer >= decayDelay) {
      delaying = false;
      decaying = true;
    }
  }
  if (decaying) {
    const float t = decaySpeed > 0 ? std::clamp(decayTimer / decaySpeed, 0.f, 1.f) : 1;
    if (decay) decay->SetFillAmount(Math::Lerp(startdecayPercent, targetPerect, t));
    decayTimer += dt;
    if (decayTimer > decaySpeed) {
      // Ends on the fill as shown, so that no sliver of the trail remains.
      if (decay) decay->SetFillAmount(FillShown());
      decayTimer = 0;
      decaying = false;
    }
  }
  if (followPoint) {
    Camera* view = Camera::main();
    auto* rect = GetComponent<RectTransform>();
    if (view && rect) {
      const Vector3 s = view->WorldToScreenPoint(followPoint->position());
      // Only x and y follow the point; the bar keeps its own depth.
      rect->transform().SetPosition({s.x, s.y, rect->transform().position().z});
    }
  }
}
