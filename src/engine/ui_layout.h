// UI layout: horizontal, vertical and grid groups that place their active children, and a
// content size fitter that sizes a rect to what its group needs (scroll list content).
//
// The UI service lays out every frame: first fitters, children before parents, then rects from
// the root down, each group placing its children before they are recalculated. Children a group
// places are pinned to its top-left corner; their own anchors are overwritten.
#pragma once

#include "engine/ui_core.h"

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  Padding padding;
  // Where the children sit when they need less room than the group has: 0..1 per axis,
  // (0, 1) is the upper left.
  Vector2 childAlignment{0, 1};

  // The size the children need, padding included.
  virtual Vector2 PreferredSize() const = 0;
  // Writes the children's anchors, positions (and sizes where the group controls them).
  virtual void Arrange() = 0;

 protected:
  std::vector<RectTransform*> LayoutChildren() const;
  // Pins a child's top-left corner at `topLeft` (from the group's top-left, y down) at `size`.
  static void Place(RectTransform& child, Vector2 topLeft, Vector2 size);
};

// One row (horizontal) or column (vertical).
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  // Cross axis: stretch children to the group's inner size.
  bool childForceExpandCross = false;

  Vector2 PreferredSize() const override;
  void Arrange() override;

 protected:
  explicit LinearLayoutGroup(int axis) : axis_(axis) {}

 private:
  int axis_;  // 0 horizontal, 1 vertical
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

// Cells of one size, filled row by row from the upper left.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  Vector2 PreferredSize() const override;
  void Arrange() override;
  // Columns the current width (or constraint) allows; at least 1.
  int Columns() const;
};

// Sizes its rect to the preferred size of its layout group, per axis.
class ContentSizeFitter : public Component {
 public:
  bool fitHorizontal = false;
  bool fitVertical = true;

  void Fit();
};
