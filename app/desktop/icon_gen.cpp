// icon_gen: draws the game's icon, a refuse truck lifting a bin on a sky tile, as the scalable SVG
// and as PNGs in the sizes the desktop's hicolor theme looks for. One list of shapes feeds both,
// so the two can never drift apart.
//
//   icon_gen <out-folder> <size>...   writes <out-folder>/kerbside.svg and <size>/kerbside.png
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {
// Coordinates are on a 256-unit canvas. The first shape is the tile; every later one is clipped
// to it.
constexpr double kCanvas = 256;

struct Colour {
  uint8_t r, g, b;
};

enum class Kind { Rect, Circle, Bar };

// Rect: x0,y0 to x1,y1 with corner radius r. Circle: centre x0,y0 and radius r. Bar: a stroke of
// width 2r from x0,y0 to x1,y1 with round ends.
struct Shape {
  Kind kind;
  double x0, y0, x1, y1, r;
  Colour colour;
};

const std::vector<Shape> kShapes = {
    {Kind::Rect, 8, 8, 248, 248, 40, {0x4f, 0xc3, 0xf7}},       // sky tile: clips all below
    {Kind::Rect, 0, 196, 256, 256, 0, {0x54, 0x6e, 0x7a}},      // road
    {Kind::Rect, 28, 220, 68, 228, 4, {0xff, 0xff, 0xff}},      // lane marks
    {Kind::Rect, 108, 220, 148, 228, 4, {0xff, 0xff, 0xff}},
    {Kind::Rect, 188, 220, 228, 228, 4, {0xff, 0xff, 0xff}},
    {Kind::Rect, 32, 104, 160, 184, 10, {0x43, 0xa0, 0x47}},    // hopper body
    {Kind::Rect, 160, 124, 224, 184, 12, {0x2e, 0x7d, 0x32}},   // cab
    {Kind::Rect, 176, 134, 214, 160, 6, {0xe3, 0xf2, 0xfd}},    // cab window
    {Kind::Circle, 72, 188, 0, 0, 22, {0x26, 0x32, 0x38}},      // wheels
    {Kind::Circle, 192, 188, 0, 0, 22, {0x26, 0x32, 0x38}},
    {Kind::Circle, 72, 188, 0, 0, 9, {0xcf, 0xd8, 0xdc}},
    {Kind::Circle, 192, 188, 0, 0, 9, {0xcf, 0xd8, 0xdc}},
    {Kind::Bar, 150, 110, 118, 56, 8, {0xfd, 0xd8, 0x35}},      // arm
    {Kind::Bar, 118, 56, 76, 44, 8, {0xfd, 0xd8, 0x35}},
    {Kind::Rect, 52, 26, 100, 82, 6, {0x1e, 0x88, 0xe5}},       // bin, tipped over the hopper
    {Kind::Rect, 46, 20, 106, 32, 5, {0x15, 0x65, 0xc0}},       // bin lid
    {Kind::Circle, 150, 110, 0, 0, 11, {0xf9, 0xa8, 0x25}},     // arm joint
};

bool Inside(const Shape& s, double x, double y) {
  switch (s.kind) {
    case Kind::Circle:
      return std::hypot(x - s.x0, y - s.y0) <= s.r;
    case Kind::Bar: {
      const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
      const double t = std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy)) <= s.r;
    }
    case Kind::Rect: {
      if (x < s.x0 || x > s.x1 || y < s.y0 || y > s.y1) return false;
      const double cx = std::clamp(x, s.x0 + s.r, s.x1 - s.r);
      const double cy = std::clamp(y, s.y0 + s.r, s.y1 - s.r);
      return std::hypot(x - cx, y - cy) <= s.r;
    }
  }
  return false;
}

std::string Hex(Colour c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

bool WriteSvg(const std::filesystem::path& path) {
  std::ofstream out(path);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
         "viewBox=\"0 0 256 256\">\n";
  const Shape& tile = kShapes.front();
  out << "  <clipPath id=\"tile\"><rect x=\"" << tile.x0 << "\" y=\"" << tile.y0
      << "\" width=\"" << tile.x1 - tile.x0 << "\" height=\"" << tile.y1 - tile.y0
      << "\" rx=\"" << tile.r << "\"/></clipPath>\n  <g clip-path=\"url(#tile)\">\n";
  for (const Shape& s : kShapes) {
    const std::string fill = Hex(s.colour);
    switch (s.kind) {
      case Kind::Rect:
        out << "  <rect x=\"" << s.x0 << "\" y=\"" << s.y0 << "\" width=\"" << s.x1 - s.x0
            << "\" height=\"" << s.y1 - s.y0 << "\" rx=\"" << s.r << "\" fill=\"" << fill
            << "\"/>\n";
        break;
      case Kind::Circle:
        out << "  <circle cx=\"" << s.x0 << "\" cy=\"" << s.y0 << "\" r=\"" << s.r
            << "\" fill=\"" << fill << "\"/>\n";
        break;
      case Kind::Bar:
        out << "  <line x1=\"" << s.x0 << "\" y1=\"" << s.y0 << "\" x2=\"" << s.x1 << "\" y2=\""
            << s.y1 << "\" stroke=\"" << fill << "\" stroke-width=\"" << 2 * s.r
            << "\" stroke-linecap=\"round\"/>\n";
        break;
    }
  }
  out << "  </g>\n</svg>\n";
  return static_cast<bool>(out);
}

// 4x4 samples a pixel: edges stay smooth down to 16 pixels.
bool WritePng(const std::filesystem::path& path, int size) {
  constexpr int kSamples = 4;
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double x = (px + (sx + 0.5) / kSamples) * kCanvas / size;
          const double y = (py + (sy + 0.5) / kSamples) * kCanvas / size;
          if (!Inside(kShapes.front(), x, y)) continue;
          const Shape* top = nullptr;
          for (const Shape& s : kShapes)
            if (Inside(s, x, y)) top = &s;
          r += top->colour.r;
          g += top->colour.g;
          b += top->colour.b;
          a += 1;
        }
      }
      uint8_t* p = &rgba[(static_cast<size_t>(py) * size + px) * 4];
      // Colours are averaged over covered samples only, so edges fade in alpha, not to black.
      p[0] = a > 0 ? static_cast<uint8_t>(std::lround(r / a)) : 0;
      p[1] = a > 0 ? static_cast<uint8_t>(std::lround(g / a)) : 0;
      p[2] = a > 0 ? static_cast<uint8_t>(std::lround(b / a)) : 0;
      p[3] = static_cast<uint8_t>(std::lround(255 * a / (kSamples * kSamples)));
    }
  }
  std::filesystem::create_directories(path.parent_path());
  return stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4) != 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: icon_gen <out-folder> <size>...\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  if (!WriteSvg(out / "kerbside.svg")) {
    std::fprintf(stderr, "icon_gen: cannot write %s\n", (out / "kerbside.svg").c_str());
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const std::filesystem::path png = out / argv[i] / "kerbside.png";
    if (size < 1 || !WritePng(png, size)) {
      std::fprintf(stderr, "icon_gen: cannot write %s\n", png.c_str());
      return 1;
    }
  }
  return 0;
}
