#include "engine/ui_text.h"

#include <algorithm>

void Text::Populate(DrawList2D& list, const std::array<Vector2, 4>& corners, float alpha) {
  const RectTransform* rt = rectTransform();
  const Vector2 size = rt ? rt->size() : Vector2(0, 0);
  if (size.x <= 0 || size.y <= 0 || text.empty()) return;
  // Screen pixels per canvas unit along the rect's bottom edge.
  float density = glm::length(corners[1] - corners[0]) / size.x;
  if (density <= 0) density = 1;
  if (NeedsLayout(size, density)) {
    layout_ = TextEngine::Get().Layout(text, PixelStyle(density), size * density);
    laidText_ = text;
    laidStyle_ = style;
    laidSize_ = size;
    laidDensity_ = density;
    laidTextScale_ = drawTextScale_;
  }
  lastDensity_ = density;
  // The glyphs of the layout, in pixels of the box it was laid in.
  const Vector2 box = laidBox();
  const Color tintColor = FinalColor(alpha);
  if (tintColor.w <= 0) return;
  // Glyph rects are relative to the box's bottom-left: map them through the quad so rotated,
  // scaled and world-space labels follow their rect.
  for (const TextLayout::Glyph& g : layout_.glyphs) {
    const Vector2 r0(g.rect.x / box.x, g.rect.y / box.y);
    const Vector2 r1((g.rect.x + g.rect.width) / box.x, (g.rect.y + g.rect.height) / box.y);
    const Vector2 pts[4] = {QuadPoint(corners, r0.x, r0.y), QuadPoint(corners, r1.x, r0.y),
                            QuadPoint(corners, r1.x, r1.y), QuadPoint(corners, r0.x, r1.y)};
    const Vector2 uvs[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
    list.AddQuad(pts, uvs, g.color * tintColor, g.atlas);
  }
}

TextStyle Text::PixelStyle(float density) const {
  TextStyle pixels = style;
  const float scale = drawTextScale_;
  if (scale != 1 && !pixels.bestFit) {
    pixels.bestFit = true;
    pixels.minSize = std::min(pixels.fontSize, pixels.fontSize * scale);
    pixels.maxSize = pixels.fontSize;
  }
  pixels.fontSize *= density * scale;
  pixels.minSize *= density;
  pixels.maxSize *= density * scale;
  return pixels;
}

bool Text::NeedsLayout(Vector2 size, float density) const {
  if (text != laidText_ || !(style == laidStyle_) || size != laidSize_ ||
      drawTextScale_ != laidTextScale_)
    return true;
  if (density == laidDensity_) return false;
  // Held still at a new scale: laid out again at exactly its pixel size, so resting text is
  // sharp. While the scale moves (a pulse, a pop-in) every frame would be a new pixel size, shaped
  // and rasterised anew; the last layout is drawn scaled instead (its glyph rects follow the
  // quad) as long as that neither magnifies its glyphs enough to blur nor shrinks them by half.
  if (density == lastDensity_) return true;
  const float scale = density / laidDensity_;
  return !(scale > kMinReuseScale && scale <= kMaxReuseScale);
}
