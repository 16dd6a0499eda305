/*
 * A SuperButton press runs from OnClick through the Animate sequence to OnAnimComplete, which
 * emits the action. The static cooldownEndTime ties all SuperButtons together: OnClick tests it
 * and may extend it over the animation, and OnAnimComplete sets it anew. The key components at the
 * end call OnClick too, so they pass the same tests as a tap.
 */
#include "ui/buttons.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/sequence.h"
#include "engine/time.h"
#include "engine/ui_core.h"

// [SECTION] SuperButton

void SuperButton::SetInteractable(bool value) {
  interactable = value;
  RefreshInteractable(value);
}

// Changes only the look; the flag that OnClick tests is set in SetInteractable. OnEnable calls
// this to bring the look back in line with the flag.
void SuperButton::RefreshInteractable(bool value) {
  switch (disableType) {
    case DisableTypes::CanvasGroupAlpha:
      if (disableCanvasGroup) disableCanvasGroup->alpha = value ? 1 : disableCanvasGroupAlpha;
      break;
    case DisableTypes::HierarchySwap:
      for (const Ref<GameObject>& g : enableWhenInteractable)
        if (g) g->SetActive(value);
      for (const Ref<GameObject>& g : enableWhenNotInteractable)
        if (g) g->SetActive(!value);
      break;
    case DisableTypes::None:
      break;
  }
}

RectTransform* SuperButton::Target() const {
  return transformToAnimate ? transformToAnimate.get() : GetComponent<RectTransform>();
}

void SuperButton::OnClick() {
  if (!interactable) return;
  const double now = Time::unscaledTime();
  if (now < cooldownEndTime) return;
  onAnimStart.Emit();
  // Progress per second: a duration of 0.2 s gives 5. A duration of zero gets a huge speed in
  // place of a division by zero, so the animation ends with its first normal step.
  animSpeed = animDuration > 0 ? 1 / animDuration : 1e6f;
  // A press at 10 s with a duration of 0.2 s locks until 10.22 s, unless OnAnimComplete replaces
  // the value earlier.
  if (lockOtherButtonsDuringAnim) cooldownEndTime = now + animDuration + 0.02;
  // Tested after onAnimStart, because a listener may have deactivated this object; no sequence is
  // started then.
  if (!gameObject().activeInHierarchy()) return;
  if (animationType == AnimationTypes::None) {
    OnAnimComplete();
    return;
  }
  if (animating_) StopSequence(animCoroutine_);
  animCoroutine_ = StartSequence(Animate(animationType));
}

float SuperButton::Step() const {
  return animSpeed * (updateMethod == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                                       : Time::deltaTime());
}

void SuperButton::Highlight(float progress) {
  if (highlightCanvasGroup) highlightCanvasGroup->alpha = animCurveHighlight.Evaluate(progress);
}

Sequence SuperButton::Animate(AnimationTypes type) {
  animating_ = true;
  RectTransform* rect = Target();
  // A missing rect costs only the animation: the action still fires.
  if (!rect) {
    LogWarning(Str("SuperButton on '", gameObject().name(), "': nothing to animate"));
    animating_ = false;
    OnAnimComplete();
    co_return;
  }
  const bool scale = type == AnimationTypes::Scale;
  if (scale)
    origScale = rect->transform().localScale();
  else
    origAnchoredPos = rect->anchoredPosition();
  const Vector2 d =
      moveDistance * (type == AnimationTypes::MoveUpDown ? Vector2(0, 1) : Vector2(1, 0));
  float p = 0;
  // The last step can carry p past 1, for example from 0.95 to 1.05, and the curves are evaluated
  // there too.
  while (p < 1) {
    co_await NextFrame{};
    p += Step();
    if (scale)
      rect->transform().SetLocalScale(origScale * animCurveScale.Evaluate(p));
    else
      rect->SetAnchoredPosition(origAnchoredPos + d * animCurveMove.Evaluate(p));
    Highlight(p);
  }
  // One more frame lets the final pose be seen before the action changes the screen.
  co_await NextFrame{};
  // Cleared before the action, which may well hide this button: OnDisable then returns early and
  // does not stop the sequence that is still running this call.
  animating_ = false;
  OnAnimComplete();
}

void SuperButton::OnAnimComplete() {
  // Set before the emit, so a listener that presses another SuperButton finds it locked already.
  // It applies even when lockOtherButtonsDuringAnim is off.
  cooldownEndTime = Time::unscaledTime() + lockCooldownAfterAnim;
  onAnimFinish.Emit();
}

void SuperButton::OnDisable() {
  // A press cut short here never reaches OnAnimComplete, so its action does not fire.
  if (!animating_) return;
  // Deactivation already stopped the sequence; put the look back as it was before the press.
  StopSequence(animCoroutine_);
  animating_ = false;
  if (RectTransform* rect = Target()) {
    // Scale presses record only the scale and move presses only the position; the one still at
    // kUnrecorded must not be written to the rect.
    if (origScale.x < kUnrecorded) rect->transform().SetLocalScale(origScale);
    if (origAnchoredPos.x < kUnrecorded) rect->SetAnchoredPosition(origAnchoredPos);
  }
  if (highlightCanvasGroup && !animCurveHighlight.keys().empty())
    highlightCanvasGroup->alpha = animCurveHighlight.Evaluate(animCurveHighlight.duration());
}

// [SECTION] Badges and two-look buttons

void ReadyNotifier::SetNotification(bool value) {
  if (!notification) {
    LogWarning(Str("ReadyNotifier on '", gameObject().name(), "': no badge object; nothing shown"));
    return;
  }
  if (value != notification->activeSelf()) notification->SetActive(value);
}

void UIButton::SetActive(bool value) {
  IsActive = value;
  if (Active) Active->SetActive(value);
  if (Inactive) Inactive->SetActive(!value);
}

void TriggerEventButton::Start() {
  if (!button) button = GetComponent<Button>();
  if (!button) {
    LogError(Str("TriggerEventButton on '", gameObject().name(), "': no Button on its object"));
    return;
  }
  click_ = button->onClick.Connect([this] { EventManager::TriggerEvent(eventToTrigger); });
}

void AndroidBackButton::Update() {
  if (!superButton || !EventSystem::InFocus(gameObject())) return;
  // The inputs are joined in one condition, so two of them going down in the same frame still make
  // one press.
  if (Input::GetKeyDown(KeyCode::Escape) || Input::GetGamepadButtonDown(GamepadButton::B) ||
      (alsoOnStart && Input::GetGamepadButtonDown(GamepadButton::Start)))
    superButton->OnClick();
}

void ShortcutButton::Update() {
  if (!superButton || !superButton->isActiveAndEnabled() || EventSystem::MenuHasFocus()) return;
  if ((key != KeyCode::None && Input::GetKeyDown(key)) ||
      Input::GetGamepadButtonDown(gamepadButton))
    superButton->OnClick();
}
