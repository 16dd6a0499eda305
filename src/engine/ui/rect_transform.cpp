/*
 * Turns anchors, pivot, size delta and anchored position into a local rect and a Transform
 * position, and projects that rect to the screen for bounds and hit tests. Setters store their
 * value and recalculate this position and, unless only the anchored position was set, those of the
 * rects below. rect() is computed on demand from the parent's rect and cached under two version
 * counters, so a setter that alters sizes calls SizesChanged before it recalculates.
 */
#include <algorithm>

#include "engine/ui_core.h"

namespace {
// Asks only the direct parent: one without a RectTransform gives null, and the child then counts
// as a root rect.
RectTransform* ParentRect(const Component& c) {
  Transform* p = c.transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

// Same side of every edge: the point is inside the convex quad (either winding).
bool InsideQuad(const std::array<Vector2, 4>& q, Vector2 p) {
  bool anyPos = false, anyNeg = false;
  for (int i = 0; i < 4; ++i) {
    const Vector2 a = q[i], b = q[(i + 1) % 4];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    // A zero product sets neither flag, so a point on an edge is inside.
    anyPos |= cross > 0;
    anyNeg |= cross < 0;
  }
  return !(anyPos && anyNeg);
}
}  // namespace

void RectTransform::SetAnchorMin(Vector2 v) {
  SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vector2 v) {
  SetAnchors(anchorMin_, v);
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  if (anchorMin_ != min || anchorMax_ != max) SizesChanged();
  anchorMin_ = min;
  anchorMax_ = max;
  Recalculate();
}
void RectTransform::SetPivot(Vector2 v) {
  // The pivot counts as a size change because the x and y of rect() are derived from it.
  if (pivot_ != v) SizesChanged();
  pivot_ = v;
  Recalculate();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  anchoredPosition_ = v;
  RecalculateSelf();  // the children's positions are relative to this pivot: unchanged
}
void RectTransform::SetSizeDelta(Vector2 v) {
  if (sizeDelta_ != v) SizesChanged();
  sizeDelta_ = v;
  Recalculate();
}
void RectTransform::Stretch() {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {0, 0};
  anchoredPosition_ = {0, 0};
  SizesChanged();
  Recalculate();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const RectTransform* parent = ParentRect(*this);
  const float parentSize = parent ? (axis == 0 ? parent->rect().width : parent->rect().height) : 0;
  Vector2 delta = sizeDelta_;
  // rect() adds the anchor span back, so it is taken off here: for 300 wide with anchors 0.25 to
  // 0.75 in a 400 wide parent, delta is 300 - 200 = 100.
  delta[axis] = size - (anchorMax_[axis] - anchorMin_[axis]) * parentSize;
  SetSizeDelta(delta);
}

ScreenRect RectTransform::rect() const {
  if (rectSizesVersion_ == sizesVersion_ && rectTreeVersion_ == scene_detail::treeVersion)
    return rect_;
  Vector2 s = sizeDelta_;
  if (const RectTransform* parent = ParentRect(*this)) {
    const ScreenRect p = parent->rect();
    s += (anchorMax_ - anchorMin_) * Vector2(p.width, p.height);
  }
  s = glm::max(s, Vector2(0, 0));
  // The pivot is the local origin: 100 x 40 with a centred pivot starts at (-50, -20).
  rect_ = {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
  rectSizesVersion_ = sizesVersion_;
  rectTreeVersion_ = scene_detail::treeVersion;
  return rect_;
}

void RectTransform::RecalculateSelf() {
  const RectTransform* parent = ParentRect(*this);
  if (!parent) return;  // a root rect keeps the position its owner gave its Transform
  const ScreenRect p = parent->rect();
  const Vector2 pMin(p.x, p.y), pSize(p.width, p.height);
  const Vector2 boxMin = pMin + anchorMin_ * pSize, boxMax = pMin + anchorMax_ * pSize;
  // The pivot sits at its own fraction of the anchor box, plus the offset. Anchors 0 and 1 in a
  // parent spanning -200 to 200 with pivot 0.5 give 0 plus the offset.
  const Vector2 pos = boxMin + (boxMax - boxMin) * pivot_ + anchoredPosition_;
  const Vector3 lp = transform().localPosition();
  if (lp.x != pos.x || lp.y != pos.y) transform().SetLocalPosition({pos.x, pos.y, lp.z});
}

void RectTransform::Recalculate() {
  RecalculateSelf();
  for (Transform* child : transform().children())
    if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->Recalculate();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  const ScreenRect r = rect();
  const Transform& t = transform();
  // Bottom-left, bottom-right, top-right, top-left: InsideQuad needs the corners in perimeter
  // order, and Text measures its density along the first two.
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x + r.width, r.y, 0}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0}),
          t.TransformPoint({r.x, r.y + r.height, 0})};
}

Canvas* RectTransform::rootCanvas() const {
  Canvas* root = nullptr;
  // The walk does not stop at the first canvas, so the outermost one wins.
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
  return root;
}

bool RectTransform::GetScreenCorners(std::array<Vector2, 4>& out) const {
  const Canvas* canvas = rootCanvas();
  return canvas && GetScreenCorners(*canvas, out);
}

bool RectTransform::GetScreenCorners(const Canvas& root, std::array<Vector2, 4>& out) const {
  const std::array<Vector3, 4> w = GetWorldCorners();
  if (root.renderMode == RenderMode::ScreenSpaceOverlay) {
    for (int i = 0; i < 4; ++i) out[i] = Vector2(w[i]);
    return true;
  }
  const std::function<Vector3(const Vector3&)>* project = &root.worldToScreen;
  // A canvas without its own projection falls back to the one held by the UI service.
  if (!*project) {
    const UIService* ui = Engine::Require().GetService<UIService>();
    if (!ui) return false;
    project = &ui->worldToScreen();
  }
  if (!*project) return false;
  for (int i = 0; i < 4; ++i) {
    const Vector3 s = (*project)(w[i]);
    // One corner at or below depth zero rejects the whole rect. By then out may be partly written,
    // so use it only on true.
    if (s.z <= 0) return false;
    out[i] = Vector2(s);
  }
  return true;
}

ScreenRect RectTransform::ScreenBounds() const {
  const Canvas* canvas = rootCanvas();
  return canvas ? ScreenBounds(*canvas) : ScreenRect{};
}

ScreenRect RectTransform::ScreenBounds(const Canvas& root) const {
  std::array<Vector2, 4> q;
  if (!GetScreenCorners(root, q)) return {};
  Vector2 lo = q[0], hi = q[0];
  for (const Vector2& p : q) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  const Canvas* canvas = rootCanvas();
  return canvas && ContainsScreenPoint(*canvas, screenPoint);
}

bool RectTransform::ContainsScreenPoint(const Canvas& root, Vector2 screenPoint) const {
  std::array<Vector2, 4> q;
  const ScreenRect r = rect();
  // A rect with no width and height collapses the quad to a point, where every cross product is 0
  // and InsideQuad would accept any point.
  if (r.width <= 0 || r.height <= 0 || !GetScreenCorners(root, q)) return false;
  return InsideQuad(q, screenPoint);
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const {
  const Canvas* canvas = rootCanvas();
  // Other render modes fail here, so a ScrollRect under them does not start a drag.
  if (!canvas || canvas->renderMode != RenderMode::ScreenSpaceOverlay) return false;
  local = Vector2(transform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0}));
  return true;
}

RectTransform* CreateUIObject(Scene& scene, std::string name, Transform* parent,
                              const UIObjectDef& def) {
  GameObject* g = scene.CreateObject(std::move(name), parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->SetAnchors(def.anchorMin, def.anchorMax);
  rt->SetPivot(def.pivot);
  rt->SetSizeDelta(def.size);
  rt->SetAnchoredPosition(def.position);
  return rt;
}
