/*
 * Turns pointer presses and drags into a knob position and a direction of length 0 to 1, both
 * reset when the pointer lifts or the component is disabled.
 */
#include "engine/joystick.h"

void Joystick::OnDisable() {
  Release();
}

void Joystick::OnPointerDown(const PointerEventData& e) {
  held_ = true;
  MoveTo(e.position);
}

void Joystick::OnPointerUp(const PointerEventData&) {
  Release();
}

void Joystick::OnDrag(const PointerEventData& e) {
  if (held_) MoveTo(e.position);
}

void Joystick::MoveTo(Vector2 screenPoint) {
  const auto* base = GetComponent<RectTransform>();
  Vector2 local;
  if (!base || radius <= 0 || !base->ScreenPointToLocal(screenPoint, local)) return;
  // The base's centre, not its pivot, is the rest position.
  const ScreenRect r = base->rect();
  Vector2 offset = local - Vector2(r.x + r.width / 2, r.y + r.height / 2);
  // With radius 50, an offset of (60, 80) is cut to (30, 40), giving direction (0.6, 0.8).
  if (glm::length(offset) > radius) offset = glm::normalize(offset) * radius;
  const Vector2 dir = offset / radius;
  // The dead zone zeroes only the direction; the knob still follows the pointer.
  direction_ = glm::length(dir) < deadZone ? Vector2(0, 0) : dir;
  if (RectTransform* k = knob.get()) k->SetAnchoredPosition(offset);
}

void Joystick::Release() {
  held_ = false;
  direction_ = {0, 0};
  if (RectTransform* k = knob.get()) k->SetAnchoredPosition({0, 0});
}
