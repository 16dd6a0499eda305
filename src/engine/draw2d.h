// The screen-space 2D draw list: how the UI, text labels and overlays reach the renderer
// without knowing GL. Producers fill a DrawList2D each frame; the renderer draws every
// producer's list after the 3D scene, in producer order (then command order), with alpha
// blending. The headless backend simply does not draw them.
//
// Coordinates are screen pixels, origin bottom-left, y up (the same as Input and Camera).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"

// CPU pixels (RGBA8, rows from the top) that the renderer uploads as a texture and re-uploads
// whenever `version` changes. Sprites, glyph atlases and generated images are Bitmaps.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint64_t version = 1;
  bool linearFilter = true;

  static std::shared_ptr<Bitmap> Create(int width, int height) {
    auto b = std::make_shared<Bitmap>();
    b->width = width;
    b->height = height;
    b->rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return b;
  }
  uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  void Touch() { ++version; }
};

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size, pixels
};

struct Vertex2D {
  Vector2 position;
  Vector2 uv;  // (0,0) is the bitmap's top-left pixel
  Color color;
};

// One batch: triangles sharing a bitmap (null: plain colour) and a clip rectangle.
struct DrawCommand2D {
  std::shared_ptr<Bitmap> bitmap;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool clipped = false;
  ScreenRect clip;
};

class DrawList2D {
 public:
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    clipStack_.clear();
  }
  void PushClip(const ScreenRect& r) { clipStack_.push_back(r); }
  void PopClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
  }
  // Corners in order bottom-left, bottom-right, top-right, top-left.
  void AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color,
               const std::shared_ptr<Bitmap>& bitmap = nullptr) {
    DrawCommand2D& cmd = CommandFor(bitmap);
    const auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    cmd.indexCount += 6;
  }
  // Any triangles (a shaped UI element): `triangleIndices` index `triangleVertices`, three a
  // triangle, either winding. Indices past the vertices are a caller's mistake and are dropped
  // with their triangle.
  void AddTriangles(const std::vector<Vertex2D>& triangleVertices,
                    const std::vector<uint32_t>& triangleIndices,
                    const std::shared_ptr<Bitmap>& bitmap = nullptr) {
    DrawCommand2D& cmd = CommandFor(bitmap);
    const auto base = static_cast<uint32_t>(vertices.size());
    const auto count = static_cast<uint32_t>(triangleVertices.size());
    vertices.insert(vertices.end(), triangleVertices.begin(), triangleVertices.end());
    for (size_t t = 0; t + 2 < triangleIndices.size(); t += 3) {
      const uint32_t a = triangleIndices[t], b = triangleIndices[t + 1], c = triangleIndices[t + 2];
      if (a >= count || b >= count || c >= count) continue;
      for (uint32_t i : {a, b, c}) indices.push_back(base + i);
      cmd.indexCount += 3;
    }
  }
  // An axis-aligned rectangle with the whole bitmap (or plain colour).
  void AddRect(const ScreenRect& r, const Color& color, const std::shared_ptr<Bitmap>& bitmap = nullptr,
               Vector2 uvMin = {0, 1}, Vector2 uvMax = {1, 0}) {
    const Vector2 c[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    const Vector2 uv[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    AddQuad(c, uv, color, bitmap);
  }

  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand2D> commands;

 private:
  // The last command when it draws with the same bitmap and clip, else a new one.
  DrawCommand2D& CommandFor(const std::shared_ptr<Bitmap>& bitmap) {
    const bool clipped = !clipStack_.empty();
    const ScreenRect clip = clipped ? clipStack_.back() : ScreenRect{};
    DrawCommand2D* cmd = commands.empty() ? nullptr : &commands.back();
    if (!cmd || cmd->bitmap != bitmap || cmd->clipped != clipped ||
        (clipped && (cmd->clip.x != clip.x || cmd->clip.y != clip.y ||
                     cmd->clip.width != clip.width || cmd->clip.height != clip.height)))
      commands.push_back({bitmap, static_cast<uint32_t>(indices.size()), 0, clipped, clip});
    return commands.back();
  }
  std::vector<ScreenRect> clipStack_;
};

// An EngineService that also draws in screen space implements this; the renderer asks every
// such service, in service order, after the 3D pass.
class Overlay2DSource {
 public:
  virtual ~Overlay2DSource() = default;
  virtual void BuildDrawList(DrawList2D& list) = 0;
};
