/*
 * Builds triangle meshes for basic shapes, merges placed parts into one mesh, and keeps a mesh's
 * bounds and version in step with its vertices. The shape builders push vertices and let the grid,
 * band and cap helpers join them by index, counted from the position where that group of vertices
 * starts. Finished meshes pass through MarkChanged; code that edits the public vectors later must
 * call it too, or the bounds and version go stale.
 */
#include "engine/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// Atomic, so meshes constructed on different threads still get different ids.
std::atomic<uint32_t> g_nextMeshId{1};
constexpr float kPi = 3.14159265358979f;

// A face frame: u x v = n, so corners taken in (u, v) order turn counter-clockwise seen from n.
struct Face {
  Vector3 n, u, v;
};
constexpr Face kBoxFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

// Adds a grid of (cols x rows) vertices already pushed from `base`, row-major along u then v.
void AddGridTriangles(Mesh& m, uint32_t base, int cols, int rows) {
  for (int j = 0; j + 1 < rows; ++j)
    for (int i = 0; i + 1 < cols; ++i) {
      const uint32_t a = base + static_cast<uint32_t>(j * cols + i);
      // The corners go round the cell: a, one step along u, the diagonal, one step along v. A 2 x
      // 2 grid at base 0 gives the triangles 0, 1, 3 and 0, 3, 2.
      const uint32_t b = a + 1, c = a + 1 + static_cast<uint32_t>(cols),
                     d = a + static_cast<uint32_t>(cols);
      m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    }
}

// Rings of vertices around y (the same number per ring, the seam duplicated for uvs), joined
// into bands from the first ring (top) to the last.
void AddBands(Mesh& m, uint32_t base, int ringCount, int slices) {
  const int perRing = slices + 1;
  for (int r = 0; r + 1 < ringCount; ++r)
    for (int s = 0; s < slices; ++s) {
      const uint32_t a = base + static_cast<uint32_t>(r * perRing + s);
      // b and c lie one ring below a and d. Angles run from +x towards +z, clockwise seen from
      // above, so a, c, b faces outward and swapping two corners would turn the surface inside
      // out. With 24 slices the first cell is 0, 26, 25 and 0, 1, 26.
      const uint32_t b = a + static_cast<uint32_t>(perRing), c = b + 1, d = a + 1;
      m.indices.insert(m.indices.end(), {a, c, b, a, d, c});
    }
}

// `radius` is that of the whole shape and `ringRadius` that of this ring. Their ratio is the
// sideways part of the normal and `normalY` the upward part: sine and cosine of the polar angle on
// a sphere, 1 and 0 on a cylinder wall. A zero `radius` uses 1 instead of dividing by zero.
void AddRing(Mesh& m, int slices, float radius, float y, float ringRadius, float normalY, float v) {
  for (int s = 0; s <= slices; ++s) {
    const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(slices);
    const Vector3 radial(std::cos(theta), 0, std::sin(theta));
    MeshVertex vert;
    vert.position = radial * ringRadius + Vector3(0, y, 0);
    vert.normal =
        glm::normalize(radial * (radius > 0 ? ringRadius / radius : 1.0f) + Vector3(0, normalY, 0));
    vert.uv = {static_cast<float>(s) / static_cast<float>(slices), v};
    m.vertices.push_back(vert);
  }
}

// The cap has its own rim vertices because its normals point straight up or down, while those of
// the side wall at the same positions point outward.
void AddCap(Mesh& m, int slices, float radius, float y, bool top) {
  const auto center = static_cast<uint32_t>(m.vertices.size());
  const Vector3 n(0, top ? 1.0f : -1.0f, 0);
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= slices; ++s) {
    const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(slices);
    const float c = std::cos(theta), sn = std::sin(theta);
    m.vertices.push_back({{c * radius, y, sn * radius}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * sn}});
  }
  for (int s = 0; s < slices; ++s) {
    const uint32_t a = center + 1 + static_cast<uint32_t>(s), b = a + 1;
    // The rim runs clockwise seen from above, so the top takes it backwards and the bottom
    // forwards for both to face outward.
    if (top)
      m.indices.insert(m.indices.end(), {center, b, a});
    else
      m.indices.insert(m.indices.end(), {center, a, b});
  }
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
  m->MarkChanged();
  return m;
}
}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}

void Mesh::MarkChanged() {
  ++version_;
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
  // lies away from it.
  bounds_.min = bounds_.max = vertices[0].position;
  for (const MeshVertex& v : vertices) {
    bounds_.min = glm::min(bounds_.min, v.position);
    bounds_.max = glm::max(bounds_.max, v.position);
  }
}

// Moves the centre by the full matrix, then sums the absolute matrix columns scaled by the half
// sizes. A cube with half size 1 turned 45 degrees about y gets 0.707 + 0.707 = 1.414 along x and
// z and keeps 1 along y. The w component is dropped, so the matrix must be affine.
Bounds Bounds::Transformed(const Matrix4x4& m) const {
  const Vector3 c = Vector3(m * Vector4(center(), 1));
  const Vector3 e = extents();
  Vector3 out(0);
  for (int axis = 0; axis < 3; ++axis) out += glm::abs(Vector3(m[axis])) * e[axis];
  return {c - out, c + out};
}

namespace Meshes {

std::shared_ptr<Mesh> Box(Vector3 size) {
  auto m = std::make_shared<Mesh>();
  const Vector3 h = size * 0.5f;
  for (const Face& f : kBoxFaces) {
    // Faces share no vertices: each corner exists three times, once per flat normal, which makes
    // 24 vertices in all.
    const auto base = static_cast<uint32_t>(m->vertices.size());
    const Vector3 c = f.n * h, u = f.u * h, v = f.v * h;
    const Vector3 corners[4] = {c - u - v, c + u - v, c - u + v, c + u + v};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) m->vertices.push_back({corners[i], f.n, uvs[i]});
    AddGridTriangles(*m, base, 2, 2);
  }
  return Finish(m);
}

std::shared_ptr<Mesh> RoundedBox(Vector3 size, float radius, int segments) {
  const Vector3 h = size * 0.5f;
  const float r = Math::Clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  segments = std::max(1, segments);
  // Without rounding, the grid lines at each edge would coincide and leave only empty cells there.
  if (r <= 0) return Box(size);
  auto m = std::make_shared<Mesh>();
  // Each face is a grid whose lines pass through the start of the rounding on every side; its
  // points are then pulled onto the rounded surface around the inner (un-rounded) box.
  auto coords = [&](float half) {
    // For half 0.5, r 0.1 and two segments the lines are -0.5, -0.45, -0.4, 0.4, 0.45 and 0.5:
    // fine steps in the rounding, one wide cell across the flat part.
    std::vector<float> out;
    for (int k = 0; k <= segments; ++k)
      out.push_back(-half + r * static_cast<float>(k) / static_cast<float>(segments));
    for (int k = 0; k <= segments; ++k)
      out.push_back(half - r + r * static_cast<float>(k) / static_cast<float>(segments));
    return out;
  };
  const Vector3 inner = h - Vector3(r);
  for (const Face& f : kBoxFaces) {
    const float hu = glm::dot(glm::abs(f.u), h), hv = glm::dot(glm::abs(f.v), h);
    const float hn = glm::dot(glm::abs(f.n), h);
    const std::vector<float> us = coords(hu), vs = coords(hv);
    const auto base = static_cast<uint32_t>(m->vertices.size());
    for (float b : vs)
      for (float a : us) {
        const Vector3 p = f.n * hn + f.u * a + f.v * b;
        // The nearest point of the inner box is the centre of the rounding. On the flat part the
        // vertex stays where it is; on a unit box with r 0.1, (0.5, 0.5, 0) has core (0.4, 0.4, 0)
        // and moves to about (0.471, 0.471, 0). Adjoining faces compute the same points and
        // normals along their common edge, so the shading runs on smoothly.
        const Vector3 core = glm::clamp(p, -inner, inner);
        const Vector3 d = p - core;
        const float len = glm::length(d);
        // The fallback avoids dividing by almost nothing when the radius is tiny.
        const Vector3 n = len > 1e-6f ? d / len : f.n;
        m->vertices.push_back({core + n * r, n, {(a + hu) / (2 * hu), (b + hv) / (2 * hv)}});
      }
    AddGridTriangles(*m, base, static_cast<int>(us.size()), static_cast<int>(vs.size()));
  }
  return Finish(m);
}

std::shared_ptr<Mesh> Sphere(float radius, int slices, int stacks) {
  slices = std::max(3, slices);
  stacks = std::max(2, stacks);
  auto m = std::make_shared<Mesh>();
  // Rings go from the top pole to the bottom one, as AddBands expects. Each pole is a full ring of
  // radius zero, so its vertices share a position but keep their own u. The defaults give 17 rings
  // of 25 vertices.
  for (int i = 0; i <= stacks; ++i) {
    const float phi = kPi * static_cast<float>(i) / static_cast<float>(stacks);
    AddRing(*m, slices, radius, radius * std::cos(phi), radius * std::sin(phi), std::cos(phi),
            1 - static_cast<float>(i) / static_cast<float>(stacks));
  }
  AddBands(*m, 0, stacks + 1, slices);
  return Finish(m);
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int slices) {
  slices = std::max(3, slices);
  auto m = std::make_shared<Mesh>();
  const float half = height * 0.5f;
  // The wall rings must be pushed before the caps, because AddBands is told that they start at
  // index 0.
  AddRing(*m, slices, radius, half, radius, 0, 1);
  AddRing(*m, slices, radius, -half, radius, 0, 0);
  AddBands(*m, 0, 2, slices);
  AddCap(*m, slices, radius, half, true);
  AddCap(*m, slices, radius, -half, false);
  return Finish(m);
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int slices, int stacks) {
  slices = std::max(3, slices);
  const int half = std::max(1, stacks / 2);
  // A height below 2 x radius gives 0 here, and the capsule becomes a sphere.
  const float centre = std::max(0.0f, height * 0.5f - radius);
  auto m = std::make_shared<Mesh>();
  // The top half-sphere raised by `centre`, then the bottom one lowered: the two equator rings
  // are the cylinder between them.
  int rings = 0;
  // With 8 stacks, half is 4 and i runs from 0 to 9. Rings 4 and 5 both have an angle of 90
  // degrees, one at +centre and the other at -centre, and the band between them is the straight
  // wall.
  for (int i = 0; i <= 2 * half + 1; ++i, ++rings) {
    const bool top = i <= half;
    const float phi = 0.5f * kPi * static_cast<float>(top ? i : i - 1) / static_cast<float>(half);
    const float y = radius * std::cos(phi) + (top ? centre : -centre);
    const float v = 0.5f + y / std::max(height, 2 * radius);
    AddRing(*m, slices, radius, y, radius * std::sin(phi), std::cos(phi), v);
  }
  AddBands(*m, 0, rings, slices);
  return Finish(m);
}

std::shared_ptr<Mesh> Plane(float width, float depth, Vector2 uvRepeat) {
  auto m = std::make_shared<Mesh>();
  // Entry 2 is the +y face, so the order of the table matters here.
  const Face& f = kBoxFaces[2];
  const Vector3 u = f.u * (width * 0.5f), v = f.v * (depth * 0.5f);
  const Vector3 corners[4] = {-u - v, u - v, -u + v, u + v};
  const Vector2 uvs[4] = {{0, 0}, {uvRepeat.x, 0}, {0, uvRepeat.y}, {uvRepeat.x, uvRepeat.y}};
  for (int i = 0; i < 4; ++i) m->vertices.push_back({corners[i], f.n, uvs[i]});
  AddGridTriangles(*m, 0, 2, 2);
  return Finish(m);
}

std::shared_ptr<Mesh> Compose(const std::vector<MeshPart>& parts) {
  auto m = std::make_shared<Mesh>();
  for (const MeshPart& part : parts) {
    if (!part.mesh) continue;
    // Taken before the part's vertices are added, so its indices can be shifted to match: the
    // second of two plain boxes starts at 24.
    const auto base = static_cast<uint32_t>(m->vertices.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling, where
    // the placement itself would tilt them. The placement must be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.placement)));
    // Works on a copy of each vertex, so the source mesh stays unchanged and can appear in several
    // parts.
    for (MeshVertex v : part.mesh->vertices) {
      v.position = Vector3(part.placement * Vector4(v.position, 1));
      v.normal = glm::normalize(normalMatrix * v.normal);
      v.color *= part.tint;
      m->vertices.push_back(v);
    }
    for (uint32_t i : part.mesh->indices) m->indices.push_back(base + i);
  }
  return Finish(m);
}

}  // namespace Meshes
