// The game's buttons and badges. A SuperButton press plays a short squash or nudge with a
// highlight flash and only then fires its action (onAnimFinish); while one SuperButton animates,
// and for a short cooldown after, every SuperButton ignores presses, so a double tap or two
// buttons touched together act once.
//
// The shared cooldown runs on the real-time clock: the pause button stops game time at the end
// of its own press, and a cooldown on game time would then never pass, locking the pause
// screen's buttons for good.
#pragma once

#include <limits>
#include <vector>

#include "core/event_manager.h"
#include "engine/animation.h"
#include "engine/input.h"
#include "engine/ui_widgets.h"

class CanvasGroup;

class SuperButton : public Button {
 public:
  enum class AnimationTypes { None = 0, Scale = 1, MoveUpDown = 2, MoveLeftRight = 3 };
  enum class DisableTypes { None = 0, CanvasGroupAlpha = 1, HierarchySwap = 2 };
  static constexpr float kUnrecorded = std::numeric_limits<float>::max();

  AnimatorUpdateMode updateMethod = AnimatorUpdateMode::Normal;
  Ref<RectTransform> transformToAnimate;  // empty: its own rect
  AnimationTypes animationType = AnimationTypes::Scale;
  AnimationCurve animCurveScale{{0, 0, 1, 1}, {0.1f, 1}, {1, 0, -0.5f, -0.5f}};
  AnimationCurve animCurveMove{{0, 0, 1, 1}, {0.1f, 1}, {1, 0, -0.5f, -0.5f}};
  float animDuration = 0.2f;
  float moveDistance = 10;
  Ref<CanvasGroup> highlightCanvasGroup;
  AnimationCurve animCurveHighlight{{0, 1}, {0.5f, 0, -0.5f, 0}, {1, 0}};
  DisableTypes disableType = DisableTypes::CanvasGroupAlpha;
  Ref<CanvasGroup> disableCanvasGroup;
  float disableCanvasGroupAlpha = 0.5f;
  std::vector<Ref<GameObject>> enableWhenInteractable;
  std::vector<Ref<GameObject>> enableWhenNotInteractable;
  Signal<> onAnimStart;
  Signal<> onAnimFinish;  // the button's action
  bool lockOtherButtonsDuringAnim = true;
  float lockCooldownAfterAnim = 0.3f;
  float animSpeed = 5;
  // Real time (seconds) before which no SuperButton reacts; shared by all of them.
  static inline double cooldownEndTime = 0;
  Vector3 origScale{kUnrecorded, kUnrecorded, kUnrecorded};
  Vector2 origAnchoredPos{kUnrecorded, kUnrecorded};

  void SetInteractable(bool value);
  void RefreshInteractable(bool value);
  void OnClick();
  void OnAnimComplete();
  bool animating() const { return animating_; }

  void Press() override { OnClick(); }
  void OnEnable() override { RefreshInteractable(interactable); }
  void OnDisable() override;

 private:
  RectTransform* Target() const;
  Sequence Animate(AnimationTypes type);
  float Step() const;
  void Highlight(float progress);

  SequenceHandle animCoroutine_;
  bool animating_ = false;
};

// A badge on a button: shown while something is ready.
class ReadyNotifier : public Component {
 public:
  Ref<GameObject> notification;
  bool IsShowing() const { return notification && notification->activeSelf(); }
  void SetNotification(bool value);
};

// A button with two looks.
class UIButton : public Component {
 public:
  Ref<GameObject> Active;
  Ref<GameObject> Inactive;
  bool IsActive = false;
  void SetActive(bool value);
};

// A plain button that raises an event of the event bus.
class TriggerEventButton : public Component {
 public:
  Events eventToTrigger = Events::NONE;
  Ref<Button> button;
  void Start() override;

 private:
  ScopedConnection click_;
};

// The device back key (Escape on a desktop, the Android back key, which SDL reports as the same,
// and a game controller's B) presses its button, unless a menu it is not part of holds focus.
class AndroidBackButton : public Component {
 public:
  Ref<SuperButton> superButton;
  bool alsoOnStart = false;  // the controller's Start presses it too (pause and resume)
  void Update() override;
};

// A key and a controller button that press a HUD button as a tap would, while the button is shown
// and no menu holds focus.
class ShortcutButton : public Component {
 public:
  Ref<SuperButton> superButton;
  KeyCode key = KeyCode::None;
  GamepadButton gamepadButton = GamepadButton::Count;  // Count: none
  void Update() override;
};
