// ScrollRect. The content is expected to be a child of the viewport (unscaled between them), so a
// change of the content's anchored position moves it by the same amount in view space.
#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/ui_widgets.h"

namespace {
// How far an overscroll of `over` shows while dragging: less and less as it grows.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result grows with over but stays below viewSize: 100 past the limit in a view of 200 gives
  // (1 - 1 / 1.275) * 200, about 43.
  return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` over about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) and stays between 0 and 1 for a positive dt, so a long frame cannot make
  // the spring blow up.
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Never overshoot the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}

// The indices used by SnapTo and ChildOffset count this list, so inactive children and those
// without a RectTransform have none.
std::vector<RectTransform*> ActiveChildren(const RectTransform& content) {
  std::vector<RectTransform*> out;
  for (Transform* t : content.transform().children())
    if (t->gameObject().activeSelf())
      if (auto* rt = t->gameObject().GetComponent<RectTransform>()) out.push_back(rt);
  return out;
}

// The box of a rect's world corners in another rect's local space.
ScreenRect BoxIn(const RectTransform& rect, const RectTransform& space) {
  Vector2 lo(1e30f), hi(-1e30f);
  for (const Vector3& w : rect.GetWorldCorners()) {
    const Vector2 p(space.transform().InverseTransformPoint(w));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

RectTransform* ScrollRect::View() const {
  return viewport ? viewport.get() : GetComponent<RectTransform>();
}

// contentDelta shifts only the reported box, so callers can test a position before they set it.
bool ScrollRect::Bounds(ScreenRect& contentBox, ScreenRect& viewBox, Vector2 contentDelta) const {
  const RectTransform* view = View();
  const RectTransform* c = content.get();
  if (!view || !c) return false;
  viewBox = view->rect();
  contentBox = BoxIn(*c, *view);
  contentBox.x += contentDelta.x;
  contentBox.y += contentDelta.y;
  return true;
}

// The move that brings content (shifted by contentDelta) back inside the view on each scrolling
// axis. Content smaller than the view must stay where its pivot puts it.
Vector2 ScrollRect::Offset(Vector2 contentDelta) const {
  ScreenRect c, v;
  if (!Bounds(c, v, contentDelta)) return {0, 0};
  Vector2 offset(0, 0);
  const bool axes[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!axes[a] || movementType == MovementType::Unrestricted) continue;
    float cMin = a == 0 ? c.x : c.y, cSize = a == 0 ? c.width : c.height;
    const float vMin = a == 0 ? v.x : v.y, vSize = a == 0 ? v.width : v.height;
    float cMax = cMin + cSize;
    // Small content is treated as if it filled the view, grown around its pivot. With pivot 0,
    // content 100 wide at 50 in a view of 0 to 300 becomes 50 to 350, and the offset of -50 brings
    // it to the left edge.
    if (cSize < vSize) {
      const float excess = vSize - cSize;
      const float pivot = content->pivot()[a];
      cMin -= excess * pivot;
      cMax += excess * (1 - pivot);
    }
    // The box is now at least as large as the view, so at most one side has a gap: content from
    // -400 to 200 in a view of 0 to 300 moves by 100.
    if (cMin > vMin)
      offset[a] = vMin - cMin;
    else if (cMax < vMin + vSize)
      offset[a] = vMin + vSize - cMax;
  }
  return offset;
}

Vector2 ScrollRect::ChildOffset(int index) const {
  const RectTransform* view = View();
  if (!view || !content) return {0, 0};
  const std::vector<RectTransform*> kids = ActiveChildren(*content);
  // An index gone stale asks for no move, so a snap in progress towards a missing child ends by
  // itself in LateUpdate.
  if (index < 0 || index >= static_cast<int>(kids.size())) return {0, 0};
  const ScreenRect box = BoxIn(*kids[static_cast<size_t>(index)], *view);
  const ScreenRect v = view->rect();
  // Centres the child without regard to the scroll limits; SnapTo and LateUpdate add Offset for
  // those.
  Vector2 d(v.x + v.width / 2 - (box.x + box.width / 2),
            v.y + v.height / 2 - (box.y + box.height / 2));
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  return d;
}

int ScrollRect::NearestChild() const {
  if (!content) return -1;
  const auto n = static_cast<int>(ActiveChildren(*content).size());
  int best = -1;
  float bestDist = 0;
  for (int i = 0; i < n; ++i) {
    const float d = glm::length(ChildOffset(i));
    if (best < 0 || d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return best;
}

void ScrollRect::SnapTo(int index, bool instant) {
  if (!content || index < 0 || index >= static_cast<int>(ActiveChildren(*content).size())) {
    LogWarning(
        Str("ScrollRect '", gameObject().name(), "': no content child ", index, " to snap to"));
    return;
  }
  velocity_ = {0, 0};
  if (instant) {
    Vector2 target = content->anchoredPosition() + ChildOffset(index);
    target += Offset(target - content->anchoredPosition());
    SetContentPosition(target);
    snapTarget_ = -1;
  } else {
    snapTarget_ = index;
  }
}

Vector2 ScrollRect::normalizedPosition() const {
  ScreenRect c, v;
  if (!Bounds(c, v)) return {0, 0};
  Vector2 n(0, 0);
  // 0 brings the left or bottom edges together, 1 the right or top ones: content 500 wide at -50
  // in a view 300 wide at 0 gives 50 / 200 = 0.25. Overscroll falls outside 0..1.
  if (c.width > v.width) n.x = (v.x - c.x) / (c.width - v.width);
  if (c.height > v.height) n.y = (v.y - c.y) / (c.height - v.height);
  return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  ScreenRect c, v;
  if (!Bounds(c, v)) return;
  Vector2 delta(0, 0);
  if (horizontal && c.width > v.width) delta.x = (v.x - p.x * (c.width - v.width)) - c.x;
  if (vertical && c.height > v.height) delta.y = (v.y - p.y * (c.height - v.height)) - c.y;
  SetContentPosition(content->anchoredPosition() + delta);
}

void ScrollRect::SetContentPosition(Vector2 p) {
  // LateUpdate comes here even when nothing moves; the equality test keeps still content from
  // emitting.
  if (!content || content->anchoredPosition() == p) return;
  content->SetAnchoredPosition(p);
  onValueChanged.Emit(normalizedPosition());
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  const RectTransform* view = View();
  if (!view || !content || !view->ScreenPointToLocal(e.position, pointerStart_)) return;
  contentStart_ = prevPosition_ = content->anchoredPosition();
  dragging_ = true;
  snapTarget_ = -1;
  velocity_ = {0, 0};
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  Vector2 local;
  const RectTransform* view = View();
  if (!dragging_ || !view || !content || !view->ScreenPointToLocal(e.position, local)) return;
  const Vector2 current = content->anchoredPosition();
  // Measured from the start of the drag, not from the last event, so the damped overscroll does
  // not feed into the next move.
  Vector2 pos = contentStart_ + (local - pointerStart_);
  if (!horizontal) pos.x = current.x;
  if (!vertical) pos.y = current.y;
  const Vector2 offset = Offset(pos - current);
  // Goes back to the limit first; Elastic then lets a damped part out again, so a pull 100 past it
  // in a view of 200 shows about 43.
  pos += offset;
  if (movementType == MovementType::Elastic) {
    const Vector2 viewSize = view->size();
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) pos[a] -= RubberDelta(offset[a], viewSize[a]);
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  // velocity_ is kept, so LateUpdate can carry it on as inertia.
  dragging_ = false;
}

void ScrollRect::LateUpdate() {
  const float dt = Time::unscaledDeltaTime();
  if (!content || dt <= 0) return;
  const Vector2 current = content->anchoredPosition();
  Vector2 pos = current;
  if (dragging_) {
    // OnDrag moves the content; here only its speed is measured, blended in with weight 0.2 for a
    // frame of 0.02 s and 1 from 0.1 s on.
    if (inertia) velocity_ += ((pos - prevPosition_) / dt - velocity_) * std::min(1.0f, dt * 10);
  } else if (snapTarget_ >= 0) {
    Vector2 target = current + ChildOffset(snapTarget_);
    target += Offset(target - current);
    pos += (target - pos) * std::min(1.0f, snapSpeed * dt);
    // The easing covers a share of the remaining way each frame and would only creep closer, so
    // the last half unit is jumped.
    if (glm::length(target - pos) < 0.5f) {
      pos = target;
      snapTarget_ = -1;
    }
  } else {
    const Vector2 offset = Offset({0, 0});
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], speed, elasticity, dt);
        velocity_[a] = std::abs(speed) < 1 ? 0 : speed;
      } else if (inertia) {
        // decelerationRate is the share of speed left after one second, whatever the frame rate:
        // 0.25 leaves half the speed after 0.5 s.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) pos += Offset(pos - current);
    // A snap starts only if the content was within its limits at the start of the frame and has
    // slowed down. The half-unit margin below matches the end of a snap, so a centred child does
    // not start another.
    if (snapToChildren && offset == Vector2(0, 0) && glm::length(velocity_) < snapVelocity) {
      const int nearest = NearestChild();
      if (nearest >= 0 && glm::length(ChildOffset(nearest)) > 0.5f) {
        snapTarget_ = nearest;
        velocity_ = {0, 0};
      }
    }
  }
  SetContentPosition(pos);
  prevPosition_ = content->anchoredPosition();
}
