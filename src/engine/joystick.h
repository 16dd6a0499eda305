// The on-screen joystick: a touch-dragged knob inside a round base, giving a direction.
//
// Put it on a UI object with a raycast-target Graphic (the base); `knob` is a child rect that
// follows the finger, held within `radius` canvas units of the base's centre. The joystick reads
// zero when released and inside the dead zone.
#pragma once

#include "engine/ui_core.h"

class Joystick : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IDragHandler {
 public:
  Ref<RectTransform> knob;
  float radius = 100;      // canvas units the knob may travel from the centre
  float deadZone = 0.05f;  // share of the radius that still reads zero

  // Length 0..1: how far the knob is pushed, towards where (screen axes, y up).
  Vector2 Direction() const { return direction_; }
  bool held() const { return held_; }

  void OnDisable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 private:
  void MoveTo(Vector2 screenPoint);
  void Release();

  Vector2 direction_{0, 0};
  bool held_ = false;
};
