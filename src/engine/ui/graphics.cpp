// [SECTION] Quad helpers
// [SECTION] Image
// [SECTION] RawImage
// [SECTION] CanvasRenderer
#include <algorithm>
#include <cmath>

#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/ui_graphics.h"

// [SECTION] Quad helpers

Vector2 QuadPoint(const std::array<Vector2, 4>& q, float u, float v) {
  const Vector2 bottom = q[0] + (q[1] - q[0]) * u;
  const Vector2 top = q[3] + (q[2] - q[3]) * u;
  return bottom + (top - bottom) * v;
}

namespace {
// Bitmap uvs have y down (0 at the top row); the UI's are y up.
Vector2 BitmapUV(Vector2 s) {
  return {s.x, 1 - s.y};
}
}  // namespace

void AddSubQuad(DrawList2D& list, const std::array<Vector2, 4>& q, Vector2 r0, Vector2 r1,
                Vector2 s0, Vector2 s1, const Color& color, const std::shared_ptr<Bitmap>& bitmap) {
  if (r1.x <= r0.x || r1.y <= r0.y) return;
  const Vector2 corners[4] = {QuadPoint(q, r0.x, r0.y), QuadPoint(q, r1.x, r0.y),
                              QuadPoint(q, r1.x, r1.y), QuadPoint(q, r0.x, r1.y)};
  const Vector2 uvs[4] = {BitmapUV({s0.x, s0.y}), BitmapUV({s1.x, s0.y}), BitmapUV({s1.x, s1.y}),
                          BitmapUV({s0.x, s1.y})};
  list.AddQuad(corners, uvs, color, bitmap);
}

Color Graphic::FinalColor(float alpha) const {
  Color c = color * tint;
  c.w *= alpha;
  return c;
}

// [SECTION] Image

void Image::Populate(DrawList2D& list, const std::array<Vector2, 4>& corners, float alpha) {
  const Color c = FinalColor(alpha);
  if (c.w <= 0) return;
  if (type == Type::Filled) return PopulateFilled(list, corners, c);
  if (type == Type::Sliced && sprite && sprite->sliced() && sprite->bitmap)
    return PopulateSliced(list, corners, c);
  AddSubQuad(list, corners, {0, 0}, {1, 1}, {0, 0}, {1, 1}, c, sprite ? sprite->bitmap : nullptr);
}

// Nine quads: fixed corners of the sprite's border size, stretched edges and centre. A rect
// smaller than its borders shrinks them in proportion so they never overlap.
void Image::PopulateSliced(DrawList2D& list, const std::array<Vector2, 4>& corners,
                           const Color& c) {
  const RectTransform* rt = rectTransform();
  const Vector2 size = rt ? rt->size() : Vector2(0, 0);
  if (size.x <= 0 || size.y <= 0) return;
  const Bitmap& bm = *sprite->bitmap;
  const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 1;
  const Vector4 b = sprite->border;  // left, bottom, right, top (pixels)
  Vector2 lo(b.x / ppu, b.y / ppu), hi(b.z / ppu, b.w / ppu);
  for (int axis = 0; axis < 2; ++axis) {
    const float total = lo[axis] + hi[axis];
    if (total > size[axis]) {
      lo[axis] *= size[axis] / total;
      hi[axis] *= size[axis] / total;
    }
  }
  const float rx[4] = {0, lo.x / size.x, 1 - hi.x / size.x, 1};
  const float ry[4] = {0, lo.y / size.y, 1 - hi.y / size.y, 1};
  const float w = static_cast<float>(std::max(bm.width, 1)),
              h = static_cast<float>(std::max(bm.height, 1));
  const float sx[4] = {0, b.x / w, 1 - b.z / w, 1};
  const float sy[4] = {0, b.y / h, 1 - b.w / h, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      AddSubQuad(list, corners, {rx[i], ry[j]}, {rx[i + 1], ry[j + 1]}, {sx[i], sy[j]},
                 {sx[i + 1], sy[j + 1]}, c, sprite->bitmap);
}

namespace {
// The point where a ray from the rect's centre at `angle` (radians, counter-clockwise from +x)
// leaves the unit square, in 0..1 coordinates.
Vector2 SquareEdgePoint(float angle) {
  const Vector2 d(std::cos(angle), std::sin(angle));
  const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
  return Vector2(0.5f, 0.5f) + d * t;
}
}  // namespace

void Image::PopulateFilled(DrawList2D& list, const std::array<Vector2, 4>& corners,
                           const Color& c) {
  const float amount = Math::Clamp01(fillAmount_);
  if (amount <= 0) return;
  const std::shared_ptr<Bitmap> bm = sprite ? sprite->bitmap : nullptr;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    Vector2 r0(0, 0), r1(1, 1);
    if (fillOrigin == 1)
      r0[axis] = 1 - amount;
    else
      r1[axis] = amount;
    AddSubQuad(list, corners, r0, r1, r0, r1, c, bm);
    return;
  }
  // Radial: a fan of triangles around the centre, broken at the square's corners so every
  // triangle's outer edge lies on one side of the rect.
  constexpr float kPi = 3.14159265358979f;
  const float startAngles[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
  const float start = startAngles[std::clamp(fillOrigin, 0, 3)];
  const float dir = fillClockwise ? -1.0f : 1.0f;
  const float sweep = amount * 2 * kPi;
  std::vector<float> breaks{0};
  for (int k = 0; k < 4; ++k) {
    // Corner angles relative to the start, measured along the sweep direction.
    const float cornerAngle = kPi / 4 + k * kPi / 2;
    float rel = std::fmod((cornerAngle - start) * dir + 4 * kPi, 2 * kPi);
    if (rel > 1e-4f && rel < sweep - 1e-4f) breaks.push_back(rel);
  }
  constexpr int kSegments = 32;  // keeps the uv interpolation close on projected quads
  for (int k = 1; k < kSegments; ++k)
    if (k * 2 * kPi / kSegments < sweep) breaks.push_back(k * 2 * kPi / kSegments);
  breaks.push_back(sweep);
  std::sort(breaks.begin(), breaks.end());
  const Vector2 centre = QuadPoint(corners, 0.5f, 0.5f);
  for (size_t i = 0; i + 1 < breaks.size(); ++i) {
    const Vector2 a = SquareEdgePoint(start + dir * breaks[i]);
    const Vector2 b = SquareEdgePoint(start + dir * breaks[i + 1]);
    const Vector2 pts[4] = {centre, QuadPoint(corners, a.x, a.y), QuadPoint(corners, b.x, b.y),
                            QuadPoint(corners, b.x, b.y)};
    const Vector2 uvs[4] = {BitmapUV({0.5f, 0.5f}), BitmapUV(a), BitmapUV(b), BitmapUV(b)};
    list.AddQuad(pts, uvs, c, bm);
  }
}

// [SECTION] RawImage

void RawImage::Populate(DrawList2D& list, const std::array<Vector2, 4>& corners, float alpha) {
  const Color c = FinalColor(alpha);
  if (c.w <= 0) return;
  AddSubQuad(list, corners, {0, 0}, {1, 1}, uvMin, uvMax, c, texture);
}

// [SECTION] CanvasRenderer

void CanvasRenderer::Clear() {
  mesh_.reset();
  material_.reset();
}

void CanvasRenderer::Populate(DrawList2D& list, const std::array<Vector2, 4>& corners,
                              float alpha) {
  if (!mesh_ || mesh_->indices.empty()) return;
  const RectTransform* rt = rectTransform();
  const ScreenRect r = rt ? rt->rect() : ScreenRect{};
  if (r.width <= 0 || r.height <= 0) return;
  Color c = FinalColor(alpha);
  std::shared_ptr<Bitmap> texture;
  Vector2 offset{0, 0}, scale{1, 1};
  if (material_) {
    if (material_->HasProperty("_Color")) c *= material_->GetColor("_Color");
    texture = material_->mainTexture;
    offset = material_->mainTextureOffset();
    scale = material_->GetTextureScale("_MainTex");
  }
  if (c.w <= 0) return;
  // The corners map the rect's 0..1 square onto the screen (rotation and scale included), and
  // the same map carries every vertex, inside the rect or beyond it.
  scratch_.clear();
  for (const MeshVertex& v : mesh_->vertices) {
    const float u = (v.position.x - r.x) / r.width, w = (v.position.y - r.y) / r.height;
    scratch_.push_back({QuadPoint(corners, u, w), v.uv * scale + offset, v.color * c});
  }
  list.AddTriangles(scratch_, mesh_->indices, texture);
}
