// Text labels: a Graphic that lays its text out through the TextEngine (rich text, alignment,
// wrapping, best fit and right-to-left are the engine's) inside its RectTransform.
//
// Sizes in the style are canvas units; the label lays out at the screen's pixel density so
// glyphs stay sharp on any screen, and keeps the layout until text, style or size change.
#pragma once

#include <string>

#include "engine/text.h"
#include "engine/ui_graphics.h"

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels let touches through to what they label

  std::string text;
  TextStyle style;

  // The last layout (in pixels of a box `laidBox()` large); empty before the first draw.
  const TextLayout& layout() const { return layout_; }
  Vector2 laidBox() const { return laidBox_; }

  void Populate(DrawList2D& list, const std::array<Vector2, 4>& corners, float alpha) override;

 private:
  TextLayout layout_;
  std::string laidText_;
  TextStyle laidStyle_;
  Vector2 laidBox_{-1, -1};
};
