/*
 * Chases a target in fixed steps: drags, keys and the stick set targetPos, and FixedUpdate moves
 * the handle and derives value from where it really stands. MoveLever and PushByStick measure from
 * startPos, so SetStartPos or GrabByStick must run first.
 */
#include "truck/lever.h"

#include <glm/geometric.hpp>

#include "engine/log.h"
#include "engine/time.h"
#include "truck/truck_run.h"

void Lever::Awake() {
  // Written as a negation so that NaN is caught too; SetValue divides by limit.
  if (!(limit > 0)) {
    LogError(Str("Lever '", gameObject().name(), "': limit must be above 0 (was ", limit,
                 "); 0.15 is used"));
    limit = 0.15f;
  }
  defaultPos = transform().localPosition();
  targetPos = defaultPos;
}

void Lever::FixedUpdate() {
  Vector3 p = transform().localPosition();
  const float d = glm::distance(p, targetPos);
  const float step = moveSpeed * Time::fixedDeltaTime();
  // The handle moves by a whole step even past the target; the next step brings it back.
  if (horizontal) {
    if (d > kHorizontalSnap)
      p.y += p.y < targetPos.y ? step : -step;
    else
      p = targetPos;
  } else {
    // A step of at most twice the snap distance overshoots into snap range, so the handle settles
    // instead of oscillating.
    if (d > kVerticalSnap)
      p.x += p.x < targetPos.x ? step : -step;
    else
      p = targetPos;
  }
  transform().SetLocalPosition(p);
  // Runs after the move, so a released handle starts back on the next step.
  if (snapBack && !pressed) targetPos = defaultPos;
  SetValue();
}

void Lever::SetStartPos() {
  startPos = transform().localPosition();
}

void Lever::MoveLever(const Vector3& inputOffset) {
  const Vector3 current = transform().localPosition();
  float x = startPos.x;
  float y = startPos.y;
  if (horizontal) {
    const float across = mirrored ? -inputOffset.x : inputOffset.x;
    // The offset is origin minus finger, hence the subtraction: from 0, an offset of -0.1 gives a
    // target of 0.1.
    y = Math::Clamp(startPos.y - across, -limit, limit);
    if (oneWay && y > current.y) y = current.y;
  } else {
    x = Math::Clamp(startPos.x - inputOffset.z, -limit, limit);
    if (oneWay && x > current.x) x = current.x;
  }
  targetPos = {x, y, startPos.z};
}

void Lever::HoldToward(int direction) {
  pressed = true;
  const Vector3 current = transform().localPosition();
  if (mirrored) direction = -direction;
  float end = direction > 0 ? limit : -limit;
  float& along = horizontal ? targetPos.y : targetPos.x;
  const float now = horizontal ? current.y : current.x;
  if (oneWay && end > now) end = now;
  targetPos = current;
  along = end;
}

void Lever::LetGo() {
  pressed = false;
  if (!snapBack) targetPos = transform().localPosition();
}

void Lever::GrabByStick() {
  startPos = snapBack ? defaultPos : transform().localPosition();
}

void Lever::PushByStick(float push) {
  pressed = true;
  // With limit 0.15, a handle resting at -0.15 needs 0.3 to reach the far end.
  const float amount = Math::Clamp(push, -1, 1) * limit * (snapBack ? 1 : 2);
  MoveLever(horizontal ? Vector3(-amount, 0, 0) : Vector3(0, 0, -amount));
}

void Lever::SetValue() {
  const Vector3 p = transform().localPosition();
  value = (horizontal ? p.y : p.x) / limit;
  if (horizontal && truck_run::IsBonusLevel(BonusLevel::BasketBall)) value = -0.75f;
  // Rounds near-end positions to full: 0.144 of 0.15 is 0.96, published as 1.
  if (value >= 0.95f) value = 1;
  if (value <= -0.95f) value = -1;
}
