/*
 * Draws the town map, the route highlights, the route and truck pictures, the coin and the padlock
 * in code, pixel by pixel, into bitmaps wrapped as sprites. A shape supplies a signed distance;
 * Painter turns it into pixel coverage and blends the colour over what is already there, so the
 * order of calls is the order of layers, back to front. Town positions are fractions of the map
 * that Px scales to pixels, while the vignettes, trucks and icons use plain pixel coordinates in
 * bitmaps of fixed size. The public functions paint on first request and then hand out the same
 * shared sprite. Their two std::map caches have no lock, so they belong to one thread.
 */
#include "content/prefabs/map_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "engine/draw2d.h"

namespace {
// [SECTION] Painter

// Anti-aliased shapes blended over a bitmap; coordinates are pixels, y down, a pixel's centre
// at +0.5.
class Painter {
 public:
  // Holds a reference, so the bitmap must outlive the painter; callers keep the shared pointer
  // until ToSprite takes it.
  explicit Painter(Bitmap& b) : b_(b) {}

  int width() const { return b_.width; }
  int height() const { return b_.height; }

  // The border pixels' centres lie half a pixel inside the rectangle, which gives them full
  // coverage, so an opaque colour leaves nothing of the old content at the edges.
  void Fill(const Color& c) {
    Rect(0, 0, static_cast<float>(b_.width), static_cast<float>(b_.height), c);
  }

  // Source-over blending with colours stored unmultiplied by alpha. Over an opaque pixel, a = 0.5
  // gives the even mix and alpha stays 1; over a fully transparent one the division by outA
  // returns the source colour itself, so soft edges get no dark fringe.
  void Blend(int x, int y, const Color& c, float coverage) {
    // Clipping here lets shapes hang off the bitmap, as the hillside road does with its end at x =
    // -10.
    if (x < 0 || y < 0 || x >= b_.width || y >= b_.height) return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    uint8_t* p = b_.Pixel(x, y);
    const float da = p[3] / 255.0f;
    const float outA = a + da * (1 - a);
    for (int i = 0; i < 3; ++i) {
      const float src = std::clamp(c[i], 0.0f, 1.0f);
      const float dst = p[i] / 255.0f;
      const float v = outA > 0 ? (src * a + dst * da * (1 - a)) / outA : 0;
      // Adding 0.5 before the cast rounds to the nearest byte instead of down.
      p[i] = static_cast<uint8_t>(v * 255 + 0.5f);
    }
    p[3] = static_cast<uint8_t>(outA * 255 + 0.5f);
  }

  // Coverage of each pixel of a box by a signed distance (negative inside).
  void Shape(float x0, float y0, float x1, float y1, const Color& c,
             const std::function<float(float, float)>& distance) {
    // The box grows by a pixel because the soft edge reaches half a pixel beyond the shape, and is
    // then cut to the bitmap so that off-screen parts cost nothing.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - 1)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - 1)));
    const int ix1 = std::min(b_.width, static_cast<int>(std::ceil(x1 + 1)));
    const int iy1 = std::min(b_.height, static_cast<int>(std::ceil(y1 + 1)));
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) {
        const float d = distance(x + 0.5f, y + 0.5f);
        // A ramp one pixel wide: distance -0.5 or less is full, 0 is half, 0.5 or more is nothing.
        // A rectangle edge at x = 10 stays crisp, since the pixel centres at 9.5 and 10.5 get 0
        // and 1.
        Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
      }
  }

  void Rect(float x0, float y0, float x1, float y1, const Color& c) {
    RoundRect(x0, y0, x1, y1, 0, c);
  }
  // Distance to a box shrunk by r on all sides, less r, which rounds the corners. Keep r within
  // half the shorter side. At exactly half the ends become semicircles, as for the compactor's
  // drum: 100 high with r = 50 leaves hy = 0.
  void RoundRect(float x0, float y0, float x1, float y1, float r, const Color& c) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    Shape(x0, y0, x1, y1, c, [=](float x, float y) {
      const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
      return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
             r;
    });
  }
  void Disc(float cx, float cy, float r, const Color& c) { Ellipse(cx, cy, r, r, c); }
  // Measures in units of the radii, then scales back by the smaller one. That is exact for a
  // circle and an approximation for an ellipse, whose edge is softer toward the ends of its long
  // axis. Both radii divide, so neither may be zero.
  void Ellipse(float cx, float cy, float rx, float ry, const Color& c) {
    Shape(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](float x, float y) {
      const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
      return (k - 1) * std::min(rx, ry);
    });
  }
  // A stroke along a polyline, `width` wide with round ends; with `hole` > 0 only the band
  // between hole/2 and width/2 from the line is painted.
  void Polyline(const std::vector<Vector2>& pts, float width, const Color& c, float hole = 0) {
    // A single point has no segment to measure from, so it paints nothing; the check also guards
    // pts[0] below.
    if (pts.size() < 2) return;
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (const Vector2& p : pts) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // The box around the points is widened by half the stroke, or the sides and round ends would
    // be cut off.
    const float r = width / 2;
    Shape(x0 - r, y0 - r, x1 + r, y1 + r, c, [&](float x, float y) {
      // One distance to the whole line means a pixel is blended once however many segments meet
      // there, so translucent strokes do not darken at their joints.
      const float d = DistanceToPolyline(pts, {x, y});
      const float outer = d - r;
      // The larger of the two distances intersects "within width/2" with "beyond hole/2". With
      // width 40 and hole 22 the paint lies between 11 and 20 pixels from the line.
      return hole > 0 ? std::max(outer, hole / 2 - d) : outer;
    });
  }
  void Line(Vector2 a, Vector2 b, float width, const Color& c) { Polyline({a, b}, width, c); }
  // Even-odd fill of a closed polygon, edges anti-aliased by their distance.
  void Polygon(const std::vector<Vector2>& pts, const Color& c) {
    // The first point seeds the box, so the list must not be empty.
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (const Vector2& p : pts) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // The ring repeats the first point so that the distance also covers the closing edge; the
    // inside test closes the polygon by itself through j.
    std::vector<Vector2> ring = pts;
    ring.push_back(pts.front());
    Shape(x0, y0, x1, y1, c, [&](float x, float y) {
      bool inside = false;
      // Counts the edges crossed by a ray running right from the pixel; an odd count is inside.
      // The first condition requires the edge's ends to lie on different sides of y, so the
      // division never meets a zero height.
      for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
        if ((pts[i].y > y) != (pts[j].y > y) &&
            x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
          inside = !inside;
      const float d = DistanceToPolyline(ring, {x, y});
      return inside ? -d : d;
    });
  }
  // Dashes along a polyline: `dash` pixels painted, `gap` left.
  void Dashes(const std::vector<Vector2>& pts, float width, float dash, float gap, const Color& c) {
    // How far into the dash-and-gap cycle the next segment starts, so the pattern runs on around
    // corners. With dash 7 and gap 6, a 20 pixel segment paints 0 to 7 and 13 to 20 and carries 7;
    // the next one starts at t = -7, finishes the gap and paints from 6.
    float carried = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
      const Vector2 a = pts[i - 1], b = pts[i];
      const float len = glm::distance(a, b);
      // The step must be positive, or the loop would not end.
      for (float t = -carried; t < len; t += dash + gap) {
        const float s = std::max(t, 0.0f), e = std::min(t + dash, len);
        // Drops pieces lying wholly before the segment. It also skips segments of zero length,
        // where s / len would divide by zero.
        if (e > s) Line(glm::mix(a, b, s / len), glm::mix(a, b, e / len), width, c);
      }
      carried = std::fmod(carried + len, dash + gap);
    }
  }

  // Projects p onto each segment and clamps to its ends, which is what makes strokes round-ended.
  static float DistanceToPolyline(const std::vector<Vector2>& pts, Vector2 p) {
    // Larger than any distance on a bitmap, so a list without segments counts as far away and gets
    // no coverage.
    float best = 1e9f;
    for (size_t i = 1; i < pts.size(); ++i) {
      const Vector2 a = pts[i - 1], ab = pts[i] - a;
      const float len2 = glm::dot(ab, ab);
      // Two equal points in a row give len2 = 0; t = 0 then measures to the point itself.
      const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0;
      best = std::min(best, glm::distance(p, a + ab * t));
    }
    return best;
  }

 private:
  Bitmap& b_;
};

// The last step of painting: call it once the pixels are final. Touch has to come before the move,
// which leaves b empty.
std::shared_ptr<Sprite> ToSprite(std::shared_ptr<Bitmap> b) {
  b->Touch();
  auto s = std::make_shared<Sprite>();
  s->bitmap = std::move(b);
  return s;
}

// A small fixed generator, so every start paints the same town.
struct Scatter {
  // Holds the seed at first. The same seed repeats the same sequence, so an added or removed draw
  // shifts everything placed after it from that generator.
  uint32_t state;
  float Next() {
    // The unsigned product wraps at 32 bits by design; that wrap is the generator's modulus.
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly, so they are dropped. The 24 bits kept fit a
    // float exactly, so the result runs from 0 to just below 1.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

// A k above 1 lightens and may push a channel past 1, such as 0.93 * 1.15 = 1.07; Blend clamps it.
// Alpha is left alone.
Color Shade(const Color& c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// [SECTION] Town map

constexpr Color kGrass{0.56f, 0.78f, 0.42f, 1};
constexpr Color kGrassDark{0.45f, 0.68f, 0.35f, 1};
constexpr Color kWater{0.30f, 0.62f, 0.88f, 1};
constexpr Color kShore{0.93f, 0.86f, 0.62f, 1};
constexpr Color kAsphalt{0.30f, 0.31f, 0.35f, 1};
constexpr Color kKerb{0.86f, 0.86f, 0.84f, 1};
// Also the pale stripe of the market's awnings, on the map and in the vignette, so a change shows
// there too.
constexpr Color kLane{0.97f, 0.97f, 0.92f, 1};
constexpr Color kMinorRoad{0.93f, 0.92f, 0.88f, 1};
// PaintDistricts picks an index with Range(0, 3.99f), and the pictures use fixed indices up to 3;
// changing the number of colours means changing those too.
constexpr Color kRoof[] = {{0.86f, 0.36f, 0.28f, 1},
                           {0.36f, 0.50f, 0.80f, 1},
                           {0.93f, 0.66f, 0.25f, 1},
                           {0.62f, 0.40f, 0.30f, 1}};

// (0, 0) is the top left corner of the map and (1, 1) the bottom right, with y growing downward.
Vector2 Px(Vector2 fraction) {
  return {fraction.x * kTownMapWidth, fraction.y * kTownMapHeight};
}
std::vector<Vector2> Px(const std::vector<Vector2>& fractions) {
  std::vector<Vector2> out;
  for (const Vector2& f : fractions) out.push_back(Px(f));
  return out;
}

// Shadow, crown, highlight, in that order: each covers part of the one before. The shadow falls to
// the lower right, as it does for houses and towers.
void Tree(Painter& p, float x, float y, float r, const Color& leaves) {
  p.Disc(x + r * 0.3f, y + r * 0.35f, r, {0, 0, 0, 0.18f});
  p.Disc(x, y, r, leaves);
  p.Disc(x - r * 0.3f, y - r * 0.3f, r * 0.45f, Shade(leaves, 1.2f));
}

// x and y are the middle of the roof, unlike Tower, Container and Stall, which take the top left
// corner.
void House(Painter& p, float x, float y, float s, const Color& roof) {
  p.Rect(x - s / 2 + 2, y - s / 2 + 3, x + s / 2 + 2, y + s / 2 + 3, {0, 0, 0, 0.2f});
  p.Rect(x - s / 2, y - s / 2, x + s / 2, y + s / 2, roof);
  p.Rect(x - s / 2, y - s / 2, x + s / 2, y, Shade(roof, 1.15f));   // the lit slope
  p.Line({x - s / 2, y}, {x + s / 2, y}, 1.5f, Shade(roof, 0.7f));  // the ridge
}

void Tower(Painter& p, float x, float y, float w, float h, const Color& c) {
  p.Rect(x + 4, y + 5, x + w + 4, y + h + 5, {0, 0, 0, 0.25f});
  p.Rect(x, y, x + w, y + h, c);
  p.Rect(x, y, x + w, y + 3, Shade(c, 1.25f));
  // Windows of 3 pixels every 6; stopping 3 short of the far sides keeps the last row and column
  // within the wall.
  for (float wy = y + 6; wy < y + h - 3; wy += 6)
    for (float wx = x + 3; wx < x + w - 3; wx += 6)
      p.Rect(wx, wy, wx + 3, wy + 3, {0.85f, 0.92f, 1, 0.8f});
}

void Container(Painter& p, float x, float y, float w, float h, const Color& c) {
  p.Rect(x, y, x + w, y + h, c);
  for (float sx = x + 2; sx < x + w; sx += 3)
    p.Line({sx, y + 1}, {sx, y + h - 1}, 0.8f, Shade(c, 0.8f));
}

void Stall(Painter& p, float x, float y, const Color& stripe) {
  p.Rect(x + 2, y + 3, x + 16, y + 13, {0, 0, 0, 0.2f});
  // Four stripes of 3.5 pixels make an awning 14 wide and 10 deep.
  for (int i = 0; i < 4; ++i)
    p.Rect(x + i * 3.5f, y, x + (i + 1) * 3.5f, y + 10, i % 2 ? kLane : stripe);
}

const std::vector<Vector2>& Shoreline() {
  // Runs from the top edge to the bottom edge of the map. PaintGround relies on that direction
  // when it closes the sea polygon.
  static const std::vector<Vector2> shore = {{0.80f, 0.0f},  {0.86f, 0.18f}, {0.84f, 0.36f},
                                             {0.78f, 0.50f}, {0.80f, 0.60f}, {0.88f, 0.74f},
                                             {0.84f, 0.90f}, {0.86f, 1.0f}};
  return shore;
}

void PaintGround(Painter& p) {
  p.Fill(kGrass);
  // Separate generators, with their own seeds, serve the tufts, ripples and trees, so changing the
  // number of one does not move the others.
  Scatter s{7};
  for (int i = 0; i < 260; ++i)  // tufts, so the grass is not one flat colour
    p.Disc(s.Range(0, kTownMapWidth), s.Range(0, kTownMapHeight), s.Range(4, 14),
           {kGrassDark.r, kGrassDark.g, kGrassDark.b, 0.35f});
  // The hills of Hillside Avenue: rings of rising ground.
  const Vector2 hill = Px({0.15f, 0.24f});
  // Smaller and lighter rings stacked on the larger ones: k falls from 1 to 0.28 while the shade
  // rises from 0.92 to 1.12.
  for (int ring = 0; ring < 5; ++ring) {
    const float k = 1 - ring * 0.18f;
    p.Ellipse(hill.x, hill.y, 120 * k, 95 * k,
              Shade({0.50f, 0.72f, 0.36f, 1}, 0.92f + ring * 0.05f));
    p.Ellipse(hill.x, hill.y, 120 * k, 95 * k, {0.36f, 0.55f, 0.28f, 0.0f});
  }
  for (int ring = 0; ring < 5; ++ring) {
    const float k = 1 - ring * 0.18f;
    std::vector<Vector2> contour;
    // 49 points for 48 steps: the last falls back on the first and closes the contour, since
    // Polyline does not close a line by itself.
    for (int a = 0; a <= 48; ++a) {
      const float t = a / 48.0f * 6.2832f;
      contour.push_back({hill.x + 120 * k * std::cos(t), hill.y + 95 * k * std::sin(t)});
    }
    p.Polyline(contour, 1.5f, {0.30f, 0.48f, 0.24f, 0.55f});
  }
  // The sea: the harbour's water right of the shore, a sand line along it.
  std::vector<Vector2> sea = Px(Shoreline());
  // The shore ends at the bottom, so the bottom right corner comes first and then the top right;
  // swapped, the outline would cross itself.
  sea.push_back({kTownMapWidth, kTownMapHeight});
  sea.push_back({kTownMapWidth, 0});
  std::vector<Vector2> beach = sea;
  // The sand is a stroke centred on the shoreline, and the sea painted next covers its seaward
  // half, leaving about 7 of the 14 pixels on the land side.
  p.Polyline(Px(Shoreline()), 14, kShore);
  p.Polygon(sea, kWater);
  Scatter w{11};
  for (int i = 0; i < 40; ++i) {  // ripples
    const float x = w.Range(0.86f, 0.99f) * kTownMapWidth,
                y = w.Range(0.02f, 0.98f) * kTownMapHeight;
    p.Polyline({{x - 6, y}, {x - 2, y - 2}, {x + 2, y}, {x + 6, y - 2}}, 1.6f, {1, 1, 1, 0.45f});
  }
  // The park with its pond, between the hills and Maple Street.
  p.RoundRect(Px({0.05f, 0.52f}).x, Px({0.05f, 0.52f}).y, Px({0.26f, 0.67f}).x,
              Px({0.26f, 0.67f}).y, 10, {0.46f, 0.74f, 0.36f, 1});
  p.Ellipse(Px({0.17f, 0.60f}).x, Px({0.17f, 0.60f}).y, 26, 15, kWater);
  // The ranges stay 0.01 inside the park's rectangle. Px takes a point, so one axis is converted
  // at a time and the zero in the other is thrown away.
  Scatter t{3};
  for (int i = 0; i < 14; ++i)
    Tree(p, Px({t.Range(0.06f, 0.25f), 0}).x, Px({0, t.Range(0.53f, 0.66f)}).y, t.Range(6, 9),
         {0.25f, 0.55f, 0.25f, 1});
}

void PaintMinorRoads(Painter& p) {
  const std::vector<std::vector<Vector2>> roads = {
      {{0.30f, 0.06f}, {0.30f, 0.98f}}, {{0.02f, 0.44f}, {0.72f, 0.44f}},
      {{0.62f, 0.10f}, {0.62f, 0.90f}}, {{0.26f, 0.68f}, {0.72f, 0.68f}},
      {{0.44f, 0.16f}, {0.44f, 0.44f}}, {{0.53f, 0.16f}, {0.53f, 0.44f}},
      {{0.36f, 0.19f}, {0.70f, 0.19f}}, {{0.52f, 0.68f}, {0.52f, 0.98f}},
  };
  // All the outlines go down before any of the fills, so roads open into one another at crossings
  // instead of being cut by an outline. Widths 9 and 7 leave a pixel of outline on either side.
  for (const auto& road : roads) p.Polyline(Px(road), 9, {0.80f, 0.80f, 0.78f, 1});
  for (const auto& road : roads) p.Polyline(Px(road), 7, kMinorRoad);
}

void PaintDistricts(Painter& p) {
  // Maple Street: houses in gardens with maples between them.
  Scatter s{21};
  // Twelve columns, from 0.05 to 0.545, of which the test below drops four.
  for (float x = 0.05f; x < 0.56f; x += 0.045f)
    for (float y : {0.74f, 0.88f, 0.95f}) {
      // Keeps houses off the minor roads at x = 0.30 and 0.52; move these numbers together with
      // the roads in PaintMinorRoads. The columns at 0.275, 0.32, 0.50 and 0.545 are skipped.
      if (std::abs(x - 0.30f) < 0.03f || std::abs(x - 0.52f) < 0.03f) continue;
      const Vector2 at = Px({x + s.Range(-0.005f, 0.005f), y + s.Range(-0.01f, 0.01f)});
      // Stopping at 3.99 keeps the truncated index within 0 to 3.
      House(p, at.x, at.y, s.Range(14, 18), kRoof[static_cast<int>(s.Range(0, 3.99f))]);
      if (s.Next() < 0.5f) Tree(p, at.x + 14, at.y - 10, 6, {0.85f, 0.42f, 0.18f, 1});
    }
  // Downtown: towers on the blocks of its grid.
  const Color towers[] = {{0.55f, 0.62f, 0.72f, 1},
                          {0.42f, 0.50f, 0.62f, 1},
                          {0.66f, 0.68f, 0.74f, 1},
                          {0.36f, 0.44f, 0.58f, 1}};
  Scatter d{5};
  // The corners lie just right of the minor roads at 0.36, 0.44 and 0.53, and the two rows stand
  // above and below the downtown street at y = 0.30.
  for (float x : {0.37f, 0.455f, 0.545f})
    for (float y : {0.21f, 0.33f}) {
      const Vector2 at = Px({x, y});
      Tower(p, at.x, at.y, d.Range(30, 44), d.Range(26, 34),
            towers[static_cast<int>(d.Range(0, 3.99f))]);
    }
  // Market Row: striped stalls along both kerbs.
  const Color stripes[] = {{0.90f, 0.25f, 0.22f, 1},
                           {0.20f, 0.55f, 0.85f, 1},
                           {0.95f, 0.70f, 0.15f, 1},
                           {0.30f, 0.70f, 0.35f, 1}};
  // Shared by both kerbs and advanced twice per column, so the upper row alternates stripes 0 and
  // 2 and the lower row 1 and 3.
  int k = 0;
  for (float x = 0.37f; x < 0.60f; x += 0.034f) {
    Stall(p, Px({x, 0.50f}).x, Px({x, 0.50f}).y, stripes[k++ % 4]);
    Stall(p, Px({x + 0.012f, 0.595f}).x, Px({x, 0.595f}).y, stripes[k++ % 4]);
  }
  // The harbour: containers on the quay, a crane and piers into the water.
  const Color boxes[] = {{0.85f, 0.30f, 0.20f, 1},
                         {0.20f, 0.45f, 0.75f, 1},
                         {0.95f, 0.65f, 0.15f, 1},
                         {0.25f, 0.60f, 0.40f, 1}};
  for (int i = 0; i < 8; ++i) {
    // Two columns by four rows. For i = 5: column 1, row 2, so x = 0.69, y = 0.34 and colour 1.
    const Vector2 at = Px({0.645f + (i % 2) * 0.045f, 0.22f + (i / 2) * 0.06f});
    Container(p, at.x, at.y, 26, 11, boxes[i % 4]);
  }
  for (float y : {0.12f, 0.30f, 0.84f}) {
    // The piers start near the shoreline and reach 60 pixels right over the water, so the sea must
    // already be painted.
    const Vector2 a = Px({0.82f, y});
    p.Rect(a.x, a.y, a.x + 60, a.y + 9, {0.62f, 0.46f, 0.30f, 1});
  }
  const Vector2 crane = Px({0.80f, 0.64f});
  // y grows downward, so -38 raises the jib.
  p.Line(crane, crane + Vector2(44, -38), 4, {0.98f, 0.78f, 0.15f, 1});
  p.Line(crane + Vector2(-10, 0), crane + Vector2(10, 0), 6, {0.35f, 0.35f, 0.38f, 1});
  // Hillside: a few cottages on the slopes.
  for (const Vector2 f : {Vector2(0.06f, 0.17f), Vector2(0.25f, 0.30f), Vector2(0.22f, 0.06f),
                          Vector2(0.05f, 0.36f)}) {
    const Vector2 at = Px(f);
    House(p, at.x, at.y, 14, kRoof[3]);
    Tree(p, at.x + 13, at.y + 6, 6, {0.22f, 0.50f, 0.24f, 1});
  }
}

// Widest first: the asphalt leaves 2.5 pixels of kerb showing on either side. RouteGlowSprite's
// hole equals the kerb's width, so change the two together.
void PaintStreet(Painter& p, const std::vector<Vector2>& street) {
  p.Polyline(street, 22, kKerb);
  p.Polyline(street, 17, kAsphalt);
  p.Dashes(street, 2, 7, 6, kLane);
}

void PaintCompass(Painter& p, Vector2 at) {
  p.Disc(at.x, at.y, 22, {1, 1, 1, 0.85f});
  // The red needle points up, toward the top of the map, and the grey one down; both tips stay 3
  // pixels inside the disc.
  p.Polygon({at + Vector2(0, -19), at + Vector2(6, 0), at + Vector2(-6, 0)},
            {0.85f, 0.2f, 0.18f, 1});
  p.Polygon({at + Vector2(0, 19), at + Vector2(6, 0), at + Vector2(-6, 0)},
            {0.3f, 0.32f, 0.38f, 1});
}

// [SECTION] Route vignettes

constexpr int kVignette = 256;

// One-pixel rows mixed from top to bottom colour. Rows from the horizon down are left for the
// caller to paint, and the horizon must be above zero.
void Sky(Painter& p, const Color& top, const Color& bottom, float horizon) {
  for (int y = 0; y < static_cast<int>(horizon); ++y)
    p.Rect(0, static_cast<float>(y), kVignette, static_cast<float>(y + 1),
           glm::mix(top, bottom, static_cast<float>(y) / horizon));
}

// x is the left wall and base the ground line; the rest is measured up from there. A house 80 wide
// and 62 high on base 190 has its eaves at 128 and its ridge at 92, with the roof reaching 8
// pixels past the walls.
void FrontHouse(Painter& p, float x, float base, float w, float h, const Color& wall,
                const Color& roof) {
  p.Rect(x, base - h, x + w, base, wall);
  p.Polygon({{x - 8, base - h}, {x + w / 2, base - h - w * 0.45f}, {x + w + 8, base - h}}, roof);
  p.Rect(x + w * 0.38f, base - h * 0.45f, x + w * 0.62f, base, Shade(roof, 0.8f));  // door
  p.Rect(x + w * 0.12f, base - h * 0.82f, x + w * 0.32f, base - h * 0.58f,
         {0.75f, 0.88f, 0.98f, 1});
  p.Rect(x + w * 0.68f, base - h * 0.82f, x + w * 0.88f, base - h * 0.58f,
         {0.75f, 0.88f, 0.98f, 1});
}

void WheelieBin(Painter& p, float x, float base, const Color& c) {
  p.RoundRect(x, base - 44, x + 30, base, 4, c);
  p.RoundRect(x - 3, base - 50, x + 33, base - 42, 3, Shade(c, 0.8f));
  // Centred on the base line, so the wheel reaches 5 pixels below it.
  p.Disc(x + 6, base, 5, {0.15f, 0.15f, 0.17f, 1});
}

// Covers everything from `top` to the bottom of the picture, so call it after the background and
// before whatever stands on the kerb. With top = 190 the kerb ends at 200, the base line the bins
// are given.
void Road(Painter& p, float top) {
  p.Rect(0, top, kVignette, top + 10, kKerb);
  p.Rect(0, top + 10, kVignette, kVignette, kAsphalt);
  for (float x = 8; x < kVignette; x += 48) p.Rect(x, top + 40, x + 26, top + 46, kLane);
}

void PaintMaple(Painter& p) {
  Sky(p, {0.55f, 0.78f, 0.98f, 1}, {0.85f, 0.94f, 1, 1}, 190);
  p.Rect(0, 150, kVignette, 190, {0.50f, 0.76f, 0.40f, 1});
  FrontHouse(p, 20, 190, 80, 62, {0.98f, 0.92f, 0.80f, 1}, kRoof[0]);
  FrontHouse(p, 150, 190, 76, 58, {0.86f, 0.92f, 0.98f, 1}, kRoof[1]);
  p.Rect(118, 120, 126, 190, {0.45f, 0.30f, 0.18f, 1});  // the maple
  // The three crowns come after the trunk and hide its upper end.
  p.Disc(122, 105, 30, {0.88f, 0.40f, 0.15f, 1});
  p.Disc(104, 120, 18, {0.95f, 0.55f, 0.20f, 1});
  p.Disc(140, 118, 18, {0.80f, 0.30f, 0.12f, 1});
  Road(p, 190);
  WheelieBin(p, 200, 200, {0.22f, 0.62f, 0.30f, 1});
}

void PaintHarbour(Painter& p) {
  Sky(p, {0.98f, 0.78f, 0.55f, 1}, {1, 0.92f, 0.78f, 1}, 150);
  p.Rect(0, 110, kVignette, 160, kWater);
  for (float x = 10; x < kVignette; x += 40) p.Line({x, 130}, {x + 16, 130}, 2, {1, 1, 1, 0.6f});
  const Color crane{0.98f, 0.76f, 0.12f, 1};  // a quay crane over the water
  p.Line({60, 160}, {60, 40}, 8, crane);
  p.Line({30, 48}, {200, 48}, 7, crane);
  p.Line({60, 70}, {100, 48}, 4, crane);
  // The cable drops from the jib at y = 48 to the top of the container below, whose middle is also
  // x = 170; move them together.
  p.Line({170, 48}, {170, 96}, 2, {0.2f, 0.2f, 0.2f, 1});
  Container(p, 154, 96, 32, 16, {0.85f, 0.30f, 0.20f, 1});
  p.Rect(0, 160, kVignette, 190, {0.72f, 0.70f, 0.66f, 1});  // the quay
  Container(p, 120, 140, 60, 22, {0.20f, 0.45f, 0.75f, 1});
  Container(p, 185, 140, 60, 22, {0.25f, 0.60f, 0.40f, 1});
  // Sits on the two boxes before it: 118 plus its height of 22 is their top, 140.
  Container(p, 150, 118, 60, 22, {0.95f, 0.65f, 0.15f, 1});
  Road(p, 190);
  WheelieBin(p, 30, 200, {0.20f, 0.45f, 0.80f, 1});
}

void PaintMarket(Painter& p) {
  Sky(p, {0.60f, 0.82f, 1, 1}, {0.90f, 0.96f, 1, 1}, 190);
  // The wall spans the whole picture, which puts the roof's ridge at y = -75; clipping leaves just
  // the lower slopes in view.
  FrontHouse(p, 0, 150, 256, 110, {0.93f, 0.85f, 0.72f, 1}, {0.70f, 0.45f, 0.35f, 1});
  const Color stripe[] = {{0.90f, 0.25f, 0.22f, 1}, {0.20f, 0.55f, 0.85f, 1}};
  for (int stall = 0; stall < 2; ++stall) {
    // Six stripes of 18 make an awning 108 wide, leaning 4 pixels right at its lower edge; the
    // step of 124 leaves a space between the two stalls.
    const float x = 14 + stall * 124;
    for (int i = 0; i < 6; ++i)
      p.Polygon({{x + i * 18, 110},
                 {x + (i + 1) * 18, 110},
                 {x + (i + 1) * 18 + 4, 134},
                 {x + i * 18 + 4, 134}},
                i % 2 ? kLane : stripe[stall]);
    p.Rect(x + 4, 134, x + 8, 190, {0.45f, 0.30f, 0.18f, 1});
    p.Rect(x + 104, 134, x + 108, 190, {0.45f, 0.30f, 0.18f, 1});
    p.Rect(x, 160, x + 112, 190, {0.62f, 0.44f, 0.26f, 1});  // the counter of crates
    // A seed per stall gives the two different heaps. The fruit is painted after the counter,
    // whose top is at 160, so it overlaps the edge as if piled on it.
    Scatter f{static_cast<uint32_t>(9 + stall)};
    const Color fruit[] = {{0.95f, 0.25f, 0.15f, 1}, {1, 0.75f, 0.1f, 1}, {0.45f, 0.75f, 0.2f, 1}};
    for (int i = 0; i < 14; ++i) p.Disc(x + f.Range(8, 104), f.Range(152, 162), 6, fruit[i % 3]);
  }
  Road(p, 190);
}

void PaintHillside(Painter& p) {
  Sky(p, {0.50f, 0.72f, 0.95f, 1}, {0.88f, 0.95f, 1, 1}, 200);
  p.Ellipse(60, 190, 150, 110, {0.45f, 0.70f, 0.35f, 1});
  p.Ellipse(220, 200, 140, 90, {0.38f, 0.62f, 0.30f, 1});
  // The winding road is stroked twice over the same points, 26 wide and then 20, for 3 pixels of
  // kerb on either side; keep both lists equal. It runs off the picture at both ends, so its round
  // ends stay mostly out of sight.
  p.Polyline({{256, 120}, {180, 132}, {120, 150}, {160, 175}, {90, 200}, {40, 215}, {-10, 256}}, 26,
             kKerb);
  p.Polyline({{256, 120}, {180, 132}, {120, 150}, {160, 175}, {90, 200}, {40, 215}, {-10, 256}}, 20,
             kAsphalt);
  FrontHouse(p, 40, 140, 44, 34, {0.98f, 0.92f, 0.80f, 1}, kRoof[3]);
  FrontHouse(p, 196, 112, 34, 26, {0.90f, 0.90f, 0.95f, 1}, kRoof[0]);
  Tree(p, 110, 110, 12, {0.22f, 0.50f, 0.24f, 1});
  Tree(p, 230, 170, 14, {0.22f, 0.50f, 0.24f, 1});
  // A strip of foreground over the foot of the road, for the bin to stand on.
  p.Rect(0, 236, kVignette, kVignette, {0.35f, 0.58f, 0.28f, 1});
  WheelieBin(p, 188, 240, {0.85f, 0.30f, 0.20f, 1});
}

void PaintDowntown(Painter& p) {
  Sky(p, {0.16f, 0.20f, 0.42f, 1}, {0.55f, 0.42f, 0.62f, 1}, 190);
  p.Disc(210, 40, 16, {1, 0.96f, 0.80f, 1});
  const Color towers[] = {
      {0.30f, 0.36f, 0.50f, 1}, {0.24f, 0.28f, 0.40f, 1}, {0.36f, 0.42f, 0.56f, 1}};
  // Towers are 56 wide but as little as 46 apart, so later ones overlap earlier ones. The last
  // window column ends 43 pixels in, so no window is hidden.
  const float xs[] = {0, 50, 96, 150, 196};
  const float hs[] = {120, 160, 100, 140, 110};
  for (int i = 0; i < 5; ++i) {
    const float x = xs[i], top = 190 - hs[i];
    p.Rect(x, top, x + 56, 190, towers[i % 3]);
    // Seeding by tower keeps the lit windows of one independent of the height of the others; about
    // six in ten are lit.
    Scatter lit{static_cast<uint32_t>(31 + i)};
    for (float wy = top + 10; wy < 180; wy += 14)
      for (float wx = x + 8; wx < x + 48; wx += 14)
        p.Rect(wx, wy, wx + 7, wy + 8,
               lit.Next() < 0.6f ? Color{1, 0.88f, 0.45f, 1} : Color{0.18f, 0.22f, 0.32f, 1});
  }
  Road(p, 190);
  WheelieBin(p, 120, 200, {0.55f, 0.57f, 0.62f, 1});
}

// The order is that of TownRoutes. Any index past 3 gets the downtown picture, so a new route
// needs a case of its own here.
std::shared_ptr<Sprite> RouteVignette(int index) {
  auto b = Bitmap::Create(kVignette, kVignette);
  Painter p(*b);
  switch (index) {
    case 0:
      PaintMaple(p);
      break;
    case 1:
      PaintHarbour(p);
      break;
    case 2:
      PaintMarket(p);
      break;
    case 3:
      PaintHillside(p);
      break;
    default:
      PaintDowntown(p);
      break;
  }
  return ToSprite(b);
}

// [SECTION] Truck side views

constexpr int kTruckW = 320, kTruckH = 200;
constexpr Color kTruckGreen{0.22f, 0.62f, 0.30f, 1};
constexpr Color kGlass{0.62f, 0.82f, 0.95f, 1};
constexpr Color kTyre{0.12f, 0.12f, 0.14f, 1};
constexpr Color kChrome{0.82f, 0.84f, 0.88f, 1};
constexpr Color kDark{0.18f, 0.18f, 0.2f, 1};

void Wheel(Painter& p, float x, float y, float r) {
  p.Disc(x, y, r, kTyre);
  p.Disc(x, y, r * 0.5f, kChrome);
  p.Disc(x, y, r * 0.18f, kDark);
}

// Cab on the left, facing left; `base` is the chassis line.
void Cab(Painter& p, float x0, float x1, float top, float base, const Color& paint) {
  // The window, bumper and beacon sit at fixed offsets from the cab's corners, so a cab must stay
  // well over 56 pixels high to hold the glass.
  p.RoundRect(x0, top, x1, base, 12, paint);
  p.RoundRect(x0 + 8, top + 10, x1 - 14, top + 46, 6, kGlass);
  p.Rect(x0 - 4, base - 22, x0 + 6, base - 4, kChrome);       // bumper
  p.Rect(x0 + 4, top - 6, x0 + 20, top, {1, 0.7f, 0.1f, 1});  // beacon
}

void PaintTruck(Painter& p, int index) {
  // The trucks share this line: bodies end on it, and the wheels, centred 12 below and painted
  // last, overlap the bodies and reach down into the shadow.
  const float base = 150;
  p.Ellipse(160, 178, 150, 10, {0, 0, 0, 0.18f});
  p.Rect(20, base - 8, 300, base + 10, kDark);  // chassis
  switch (index) {
    case 0: {  // the council truck: a ribbed box behind an open hopper
      Cab(p, 20, 92, 62, base, kTruckGreen);
      p.Rect(96, 100, 150, base, Shade(kTruckGreen, 0.85f));
      p.RoundRect(150, 52, 300, base, 8, kTruckGreen);
      for (float x = 164; x < 296; x += 22)
        p.Rect(x, 56, x + 5, base - 4, Shade(kTruckGreen, 0.85f));
      p.Rect(150, 112, 300, 122, {0.95f, 0.95f, 0.92f, 1});
      p.Line({120, 100}, {136, 36}, 7, {0.98f, 0.80f, 0.15f, 1});  // the arm
      for (float x : {56.0f, 250.0f}) Wheel(p, x, base + 12, 22);
      break;
    }
    case 1: {  // the big hauler: tall round-topped body, light bar, stack, three axles
      Cab(p, 14, 90, 50, base, kTruckGreen);
      p.Rect(20, 40, 84, 48, {1, 0.75f, 0.1f, 1});  // light bar
      p.Rect(92, 22, 100, 110, kChrome);            // exhaust stack
      p.Rect(104, 96, 146, base, Shade(kTruckGreen, 0.85f));
      p.RoundRect(146, 28, 308, base, 34, kTruckGreen);
      for (float y : {96.0f, 116.0f}) p.Rect(146, y, 308, y + 8, {0.98f, 0.80f, 0.20f, 1});
      p.Line({120, 96}, {134, 30}, 7, {0.98f, 0.80f, 0.15f, 1});
      for (float x : {52.0f, 226.0f, 274.0f}) Wheel(p, x, base + 12, 21);
      break;
    }
    default: {  // the drum compactor: a barrel drum with spiral bands and a chrome front
      Cab(p, 16, 96, 58, base, kTruckGreen);
      p.Rect(20, 50, 88, 56, kDark);                                        // visor
      for (float x : {100.0f, 110.0f}) p.Rect(x, 26, x + 6, 104, kChrome);  // twin stacks
      p.Rect(116, 100, 150, base, Shade(kTruckGreen, 0.85f));
      // A radius of half the height turns the box into a barrel with round ends.
      p.RoundRect(146, 40, 306, 140, 50, kTruckGreen);
      for (float x = 170; x < 300; x += 30)
        p.Polygon({{x, 44}, {x + 12, 44}, {x - 8, 136}, {x - 20, 136}}, kChrome);
      p.RoundRect(16, base - 30, 34, base - 6, 3, kChrome);
      p.Line({132, 100}, {146, 34}, 7, {0.98f, 0.80f, 0.15f, 1});
      for (float x : {60.0f, 236.0f, 282.0f}) Wheel(p, x, base + 12, 21);
      break;
    }
  }
}

std::shared_ptr<Sprite> TruckSideView(int index) {
  auto b = Bitmap::Create(kTruckW, kTruckH);
  Painter p(*b);
  PaintTruck(p, index);
  return ToSprite(b);
}
}  // namespace

// [SECTION] Public

const std::vector<TownRoute>& TownRoutes() {
  // A route's position in this list is its index in RouteGlowSprite and in the "route_" names of
  // MapIcon. The first part is the street as fractions of the map; the second is a point on or
  // close to it.
  static const std::vector<TownRoute> routes = {
      {{{0.04f, 0.82f}, {0.16f, 0.80f}, {0.30f, 0.82f}, {0.44f, 0.80f}, {0.56f, 0.81f}},
       {0.16f, 0.80f}},
      {{{0.70f, 0.98f},
        {0.74f, 0.80f},
        {0.71f, 0.62f},
        {0.74f, 0.44f},
        {0.72f, 0.26f},
        {0.76f, 0.06f}},
       {0.72f, 0.58f}},
      {{{0.34f, 0.56f}, {0.62f, 0.56f}}, {0.48f, 0.56f}},
      {{{0.04f, 0.46f},
        {0.13f, 0.38f},
        {0.08f, 0.28f},
        {0.17f, 0.18f},
        {0.12f, 0.10f},
        {0.28f, 0.05f}},
       {0.08f, 0.28f}},
      {{{0.36f, 0.30f}, {0.70f, 0.30f}}, {0.49f, 0.30f}},
  };
  return routes;
}

std::shared_ptr<Sprite> TownMapSprite() {
  // The lambda runs once, on the first call. Ground lies under the districts, and the main streets
  // come after the minor roads so that they run unbroken over the crossings.
  static std::shared_ptr<Sprite> sprite = [] {
    auto b = Bitmap::Create(kTownMapWidth, kTownMapHeight);
    Painter p(*b);
    PaintGround(p);
    PaintDistricts(p);
    PaintMinorRoads(p);
    for (const TownRoute& route : TownRoutes()) PaintStreet(p, Px(route.street));
    PaintCompass(p, Px({0.93f, 0.08f}));
    return ToSprite(b);
  }();
  return sprite;
}

std::shared_ptr<Sprite> RouteGlowSprite(int index) {
  static std::map<int, std::shared_ptr<Sprite>> glows;
  // A first request inserts a null entry. The reference to it stays valid because std::map does
  // not move its elements, so filling it below also fills the cache.
  std::shared_ptr<Sprite>& sprite = glows[index];
  if (sprite) return sprite;
  const auto& routes = TownRoutes();
  auto b = Bitmap::Create(kTownMapWidth, kTownMapHeight);
  Painter p(*b);
  // An index outside the list still yields a sprite, with nothing painted on it, rather than null.
  if (index >= 0 && index < static_cast<int>(routes.size())) {
    const std::vector<Vector2> street = Px(routes[index].street);
    // The bitmap has the map's size, so laid over the same rectangle it lines up with the street.
    // The hole of 22 matches the kerb's width and keeps the street visible: a faint halo from 11
    // to 20 pixels out, then a strong one from 11 to 15.
    p.Polyline(street, 40, {1, 0.86f, 0.2f, 0.35f}, 22);
    p.Polyline(street, 30, {1, 0.80f, 0.1f, 0.95f}, 22);
  }
  sprite = ToSprite(b);
  return sprite;
}

// Answers to "route_" plus an index below kRouteCount and "truck_" plus 0 to 2. Other names give
// null, which callers must expect, and are not cached.
std::shared_ptr<Sprite> MapIcon(const std::string& name) {
  static std::map<std::string, std::shared_ptr<Sprite>> icons;
  if (auto found = icons.find(name); found != icons.end()) return found->second;
  std::shared_ptr<Sprite> sprite;
  for (int i = 0; i < kRouteCount; ++i)
    if (name == "route_" + std::to_string(i)) sprite = RouteVignette(i);
  for (int i = 0; i < 3; ++i)
    if (name == "truck_" + std::to_string(i)) sprite = TruckSideView(i);
  if (sprite) icons[name] = sprite;
  return sprite;
}

std::shared_ptr<Sprite> CoinSprite() {
  static std::shared_ptr<Sprite> sprite = [] {
    auto b = Bitmap::Create(64, 64);
    Painter p(*b);
    p.Disc(32, 32, 30, {0.85f, 0.60f, 0.08f, 1});
    // Smaller and 2 pixels higher than the dark disc, so the rim is 2 pixels thick at the top and
    // 6 at the bottom, which makes the coin look raised.
    p.Disc(32, 30, 26, {1, 0.80f, 0.18f, 1});
    p.Polyline({{40, 20}, {26, 20}, {24, 28}, {40, 34}, {38, 42}, {24, 42}}, 5,
               {0.80f, 0.52f, 0.05f, 1});
    p.Line({32, 14}, {32, 48}, 4, {0.80f, 0.52f, 0.05f, 1});
    return ToSprite(b);
  }();
  return sprite;
}

std::shared_ptr<Sprite> PadlockSprite() {
  static std::shared_ptr<Sprite> sprite = [] {
    auto b = Bitmap::Create(64, 64);
    Painter p(*b);
    // The shackle goes first and ends at y = 32, below the body's top at 28, so the body hides its
    // round ends.
    p.Polyline({{18, 32}, {18, 20}, {24, 10}, {40, 10}, {46, 20}, {46, 32}}, 7,
               {0.30f, 0.30f, 0.34f, 1});
    p.RoundRect(10, 28, 54, 60, 6, {0.22f, 0.22f, 0.26f, 1});
    p.Disc(32, 42, 5, {0.75f, 0.75f, 0.78f, 1});
    p.Rect(30, 42, 34, 52, {0.75f, 0.75f, 0.78f, 1});
    return ToSprite(b);
  }();
  return sprite;
}
