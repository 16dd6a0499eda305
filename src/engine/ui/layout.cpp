/*
 * Measures and places the active children of layout groups, and sizes a rect to fit them. Arrange
 * works in layout space, from the top-left with y down, and Place alone turns each corner and size
 * into anchors, size delta and anchored position. PreferredSize adds padding to the room the
 * children or cells need, and ContentSizeFitter writes that result to the rect beside the group.
 */
#include <algorithm>
#include <cmath>

#include "engine/ui_layout.h"

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* child : transform().children())
    if (child->gameObject().activeSelf())
      if (auto* rt = child->gameObject().GetComponent<RectTransform>()) out.push_back(rt);
  return out;
}

void LayoutGroup::Place(RectTransform& child, Vector2 topLeft, Vector2 size) {
  const Vector2 pivot = child.pivot();
  // Both setters below recalculate the whole subtree even for equal values, so the tests spare
  // that walk. With both anchors on one point, the size delta is the size itself.
  if (child.anchorMin() != Vector2(0, 1) || child.anchorMax() != Vector2(0, 1))
    child.SetAnchors({0, 1}, {0, 1});
  if (child.sizeDelta() != size) child.SetSizeDelta(size);
  // The anchored position locates the pivot from the parent's top-left corner, with y up: top-left
  // (10, 20), size 100 x 40 and a centred pivot give (60, -40).
  child.SetAnchoredPosition({topLeft.x + pivot.x * size.x, -(topLeft.y + (1 - pivot.y) * size.y)});
}

// [SECTION] Linear groups

Vector2 LinearLayoutGroup::PreferredSize() const {
  const int cross = 1 - axis_;
  float along = 0, across = 0;
  const std::vector<RectTransform*> kids = LayoutChildren();
  for (RectTransform* c : kids) {
    along += c->size()[axis_];
    across = std::max(across, c->size()[cross]);
  }
  // Three children have two gaps. The empty test also keeps the unsigned size() - 1 from wrapping
  // to a huge count.
  if (!kids.empty()) along += spacing * static_cast<float>(kids.size() - 1);
  const Vector2 pad(padding.left + padding.right, padding.top + padding.bottom);
  Vector2 s;
  s[axis_] = along + pad[axis_];
  s[cross] = across + pad[cross];
  return s;
}

void LinearLayoutGroup::Arrange() {
  const auto* self = GetComponent<RectTransform>();
  if (!self) return;
  const int cross = 1 - axis_;
  const Vector2 inner =
      glm::max(self->size() - Vector2(padding.left + padding.right, padding.top + padding.bottom),
               Vector2(0, 0));
  const Vector2 need =
      PreferredSize() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
  // Alignment in layout space (y down): x 0 left, y 0 top.
  const Vector2 align(childAlignment.x, 1 - childAlignment.y);
  // Only spare room is shared out: 300 inner, 200 needed and align 0.5 start at 50. Children that
  // overflow start at the padding edge.
  float cursor = std::max(0.0f, inner[axis_] - need[axis_]) * align[axis_];
  for (RectTransform* c : LayoutChildren()) {
    Vector2 size = c->size();
    if (childForceExpandCross) size[cross] = inner[cross];
    Vector2 at;
    at[axis_] = cursor;
    at[cross] = std::max(0.0f, inner[cross] - size[cross]) * align[cross];
    Place(*c, at + Vector2(padding.left, padding.top), size);
    cursor += size[axis_] + spacing;
  }
}

// [SECTION] Grid

int GridLayoutGroup::Columns() const {
  const int count = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) return count;
  const auto n = static_cast<int>(LayoutChildren().size());
  // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
  if (constraint == Constraint::FixedRowCount) return std::max(1, (n + count - 1) / count);
  const auto* self = GetComponent<RectTransform>();
  const float width = (self ? self->size().x : 0) - padding.left - padding.right;
  const float step = cellSize.x + spacing.x;
  // The last column has no gap after it, so one spacing is added first: 320 wide with cells of 100
  // and gaps of 10 gives 330 / 110 = 3.
  return step > 0 ? std::max(1, static_cast<int>(std::floor((width + spacing.x) / step))) : 1;
}

Vector2 GridLayoutGroup::PreferredSize() const {
  const auto n = static_cast<int>(LayoutChildren().size());
  // Columns beyond the child count add no width: 2 children in 5 columns measure 2 cells. With no
  // children, one column and zero rows remain.
  const int cols = std::max(1, std::min(Columns(), std::max(n, 1)));
  const int rows = (n + cols - 1) / cols;
  const auto span = [](int k, float cell, float gap) {
    return k > 0 ? k * cell + (k - 1) * gap : 0;
  };
  return {span(cols, cellSize.x, spacing.x) + padding.left + padding.right,
          span(rows, cellSize.y, spacing.y) + padding.top + padding.bottom};
}

void GridLayoutGroup::Arrange() {
  const int cols = Columns();
  int i = 0;
  for (RectTransform* c : LayoutChildren()) {
    const int col = i % cols, row = i / cols;
    Place(*c,
          {padding.left + col * (cellSize.x + spacing.x),
           padding.top + row * (cellSize.y + spacing.y)},
          cellSize);
    ++i;
  }
}

// [SECTION] ContentSizeFitter

void ContentSizeFitter::Fit() {
  auto* rt = GetComponent<RectTransform>();
  const LayoutGroup* group = GetComponent<LayoutGroup>();
  if (!rt || !group) return;
  const Vector2 want = group->PreferredSize();
  if (fitHorizontal && rt->size().x != want.x) rt->SetSizeWithCurrentAnchors(0, want.x);
  if (fitVertical && rt->size().y != want.y) rt->SetSizeWithCurrentAnchors(1, want.y);
}
