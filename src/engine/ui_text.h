// Text labels: a Graphic that lays its text out through the TextEngine (rich text, alignment,
// wrapping, best fit and right-to-left are the engine's) inside its RectTransform.
//
// Sizes in the style are canvas units; the label lays out at the screen's pixel density so
// glyphs stay sharp on any screen, and keeps the layout until text, style or size change. While
// its on-screen scale animates it draws the last layout scaled, and lays out again once the
// scale holds still.
//
// The UI service's text scale (the player's text size) multiplies every label's font size and
// best-fit maximum; the best-fit minimum stays, and a label without best fit shrinks back toward
// its own size instead of overflowing, so every label still fits the box it fitted at scale 1.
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
  Vector2 laidBox() const { return laidSize_ * laidDensity_; }

  // How far the on-screen scale may move from the layout's while it animates before the text
  // is laid out again: magnified glyphs blur, halved ones alias.
  static constexpr float kMinReuseScale = 0.5f, kMaxReuseScale = 1.25f;

  void Populate(DrawList2D& list, const std::array<Vector2, 4>& corners, float alpha) override;

 private:
  friend class UIService;
  bool NeedsLayout(Vector2 size, float density) const;
  // The style in pixels at the screen's density and the text scale.
  TextStyle PixelStyle(float density) const;

  // The text scale of the draw list being built; the UI service sets it before it draws.
  static inline float drawTextScale_ = 1;

  TextLayout layout_;
  std::string laidText_;
  TextStyle laidStyle_;
  Vector2 laidSize_{-1, -1};  // canvas units
  float laidDensity_ = 0;     // screen pixels per canvas unit of the layout
  float laidTextScale_ = 1;
  float lastDensity_ = 0;     // of the last draw
};
