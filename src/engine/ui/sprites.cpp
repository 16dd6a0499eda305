// Sprites made in code (rounded rectangles, discs) or read from PNG files.
#include <algorithm>
#include <cmath>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "engine/log.h"
#include "engine/ui_graphics.h"

namespace {
// Coverage of the pixel centred at (x, y) by a disc of radius r at (cx, cy): a one-pixel ramp
// across the edge is enough anti-aliasing at UI sizes.
float DiscCoverage(float x, float y, float cx, float cy, float r) {
  const float d = std::hypot(x - cx, y - cy);
  return Math::Clamp01(r - d + 0.5f);
}

void SetWhite(Bitmap& b, int x, int y, float coverage) {
  uint8_t* p = b.Pixel(x, y);
  p[0] = p[1] = p[2] = 255;
  p[3] = static_cast<uint8_t>(std::lround(coverage * 255));
}
}  // namespace

namespace Sprites {

std::shared_ptr<Sprite> RoundedRect(int radius) {
  radius = std::max(radius, 1);
  // Two corners and a one-pixel stretchable middle in each direction.
  const int size = radius * 2 + 2;
  auto bm = Bitmap::Create(size, size);
  const float r = static_cast<float>(radius);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float cx = std::clamp(px, r, size - r), cy = std::clamp(py, r, size - r);
      SetWhite(*bm, x, y, DiscCoverage(px, py, cx, cy, r));
    }
  auto s = std::make_shared<Sprite>();
  s->bitmap = bm;
  s->border = Vector4(r, r, r, r);
  return s;
}

std::shared_ptr<Sprite> Circle(int diameter) {
  diameter = std::max(diameter, 2);
  auto bm = Bitmap::Create(diameter, diameter);
  const float r = diameter * 0.5f;
  for (int y = 0; y < diameter; ++y)
    for (int x = 0; x < diameter; ++x)
      SetWhite(*bm, x, y, DiscCoverage(x + 0.5f, y + 0.5f, r, r, r - 0.5f));
  auto s = std::make_shared<Sprite>();
  s->bitmap = bm;
  return s;
}

std::shared_ptr<Sprite> LoadPNG(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    LogError(Str("Sprites::LoadPNG: cannot read '", path, "': ", stbi_failure_reason()));
    return nullptr;
  }
  auto bm = Bitmap::Create(w, h);
  std::copy(pixels, pixels + static_cast<size_t>(w) * h * 4, bm->rgba.begin());
  stbi_image_free(pixels);
  auto s = std::make_shared<Sprite>();
  s->bitmap = bm;
  return s;
}

}  // namespace Sprites
