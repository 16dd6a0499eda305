// Meshes: indexed triangle lists on the CPU, uploaded by the GL backend when `version` changes.
//
// Conventions:
// - Counter-clockwise triangles face outward (seen from outside, the corners turn left).
// - Primitives are centred on the origin with y up; their default sizes are the usual ones of a
//   game engine: a 1 m cube, a sphere 1 m across, a cylinder and a capsule 2 m tall and 1 m
//   across, a 10 m x 10 m plane facing +y.
// - Vertex colours multiply the material colour, so a mesh composed of parts can carry several
//   colours under one material (one draw).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"

struct MeshVertex {
  Vector3 position{0, 0, 0};
  Vector3 normal{0, 1, 0};
  Vector2 uv{0, 0};
  Color color{1, 1, 1, 1};
};

// An axis-aligned box.
struct Bounds {
  Vector3 min{0, 0, 0};
  Vector3 max{0, 0, 0};
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 extents() const { return (max - min) * 0.5f; }
  // The box around this one after `m` (the corners' images, so it stays conservative).
  Bounds Transformed(const Matrix4x4& m) const;
};

class Mesh {
 public:
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;

  // Recomputes the bounds and bumps the version; call after editing vertices or indices.
  void MarkChanged();
  const Bounds& bounds() const { return bounds_; }
  uint64_t version() const { return version_; }
  // Unique per mesh in the process; the renderer sorts draws by it.
  uint32_t id() const { return id_; }

  Mesh();

 private:
  Bounds bounds_;
  uint64_t version_ = 1;
  uint32_t id_;
};

// One part of a composed mesh: a mesh placed by a matrix and tinted by a colour.
struct MeshPart {
  std::shared_ptr<const Mesh> mesh;
  Matrix4x4 placement{1.0f};
  Color tint{1, 1, 1, 1};
};

namespace Meshes {
std::shared_ptr<Mesh> Box(Vector3 size = {1, 1, 1});
// A box whose edges are rounded with `radius` (clamped to half the smallest side), `segments`
// steps per quarter circle.
std::shared_ptr<Mesh> RoundedBox(Vector3 size = {1, 1, 1}, float radius = 0.1f, int segments = 3);
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int slices = 24, int stacks = 16);
// Along y, capped at both ends.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int slices = 24);
// Along y; `height` includes the two half-sphere ends (clamped to at least 2 x radius).
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int slices = 24,
                              int stacks = 8);
// Facing +y; uv 0..1 across it, repeated `uvRepeat` times (for tiled textures).
std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, Vector2 uvRepeat = {1, 1});
// The parts merged into one mesh (normals follow each placement).
std::shared_ptr<Mesh> Compose(const std::vector<MeshPart>& parts);
}  // namespace Meshes
