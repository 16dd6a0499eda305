// Primitive meshes: sizes, outward faces, and composition.
#include <gtest/gtest.h>

#include "engine/mesh.h"

namespace {
// Checks generated and composed geometry through the vertices, indices and bounds that a mesh
// exposes. A table pairs each primitive with the size its bounds must have, and one loop takes its
// indices three at a time to compare each triangle's winding with its vertex normals. Composition
// is read back by vertex and index offsets, and transformed bounds are held against the eight
// moved corners of a cube.
struct PrimitiveCase {
  const char* name;
  std::shared_ptr<Mesh> mesh;
  Vector3 size;  // expected bounds size
};

// Every triangle must wind counter-clockwise about its normals (right-hand rule), and the
// normals must point away from the centre: a flipped face is culled and lit from inside.
TEST(Meshes, PrimitivesHaveTheirSizeAndOutwardFaces) {
  const PrimitiveCase cases[] = {
      {"box", Meshes::Box({2, 1, 3}), {2, 1, 3}},
      {"rounded box", Meshes::RoundedBox({2, 1, 3}, 0.2f), {2, 1, 3}},
      {"sphere", Meshes::Sphere(0.5f), {1, 1, 1}},
      {"cylinder", Meshes::Cylinder(0.5f, 2), {1, 2, 1}},
      {"capsule", Meshes::Capsule(0.5f, 3), {1, 3, 1}},
      {"plane", Meshes::Plane(10, 4), {10, 0, 4}},
  };
  for (const PrimitiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    const Vector3 size = m.bounds().max - m.bounds().min;
    EXPECT_NEAR(size.x, c.size.x, 1e-3f);
    EXPECT_NEAR(size.y, c.size.y, 1e-3f);
    EXPECT_NEAR(size.z, c.size.z, 1e-3f);
    int inward = 0, checked = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const MeshVertex& a = m.vertices[m.indices[i]];
      const MeshVertex& b = m.vertices[m.indices[i + 1]];
      const MeshVertex& d = m.vertices[m.indices[i + 2]];
      const Vector3 face = glm::cross(b.position - a.position, d.position - a.position);
      // The cross product's length is twice the triangle's area; near zero it has no usable
      // direction, so its sign would mean nothing.
      if (glm::length(face) < 1e-8f) continue;  // degenerate slivers at poles and seams
      ++checked;
      const Vector3 n = a.normal + b.normal + d.normal;
      const Vector3 centre = (a.position + b.position + d.position) / 3.0f;
      // Only signs matter, so the summed normals need no normalising. The second half relies on
      // each solid being convex around the origin. A flat plane has no inside, and dot(n, centre)
      // would be 0 on it, so size.y > 0 leaves it out.
      if (glm::dot(face, n) <= 0 || (c.size.y > 0 && glm::dot(n, centre) <= 0)) ++inward;
    }
    // Without this, a mesh whose triangles were all skipped would pass with no inward faces.
    EXPECT_GT(checked, 0);
    EXPECT_EQ(inward, 0);
  }
}

TEST(Meshes, ComposePlacesTintsAndTurnsNormals) {
  const auto box = Meshes::Box();
  const Matrix4x4 up = glm::translate(Matrix4x4(1.0f), Vector3(0, 2, 0));
  const Matrix4x4 turned = glm::rotate(Matrix4x4(1.0f), glm::radians(90.0f), Vector3(0, 0, 1));
  // The third part has no mesh and must add nothing, hence twice the box's counts below, not three
  // times.
  const auto m = Meshes::Compose({{box, up, {1, 0, 0, 1}}, {box, turned, {0, 0, 1, 1}}, {nullptr}});
  ASSERT_EQ(m->vertices.size(), 2 * box->vertices.size());
  ASSERT_EQ(m->indices.size(), 2 * box->indices.size());
  // The raised box spans y 1.5 to 2.5 and the turned one still spans -0.5 to 0.5, so together they
  // reach from -0.5 to 2.5.
  EXPECT_NEAR(m->bounds().max.y, 2.5f, 1e-5f);
  EXPECT_NEAR(m->bounds().min.y, -0.5f, 1e-5f);
  EXPECT_EQ(m->vertices[0].color, Color(1, 0, 0, 1));
  const size_t second = box->vertices.size();
  EXPECT_EQ(m->vertices[second].color, Color(0, 0, 1, 1));
  // The box's +x face turned 90 degrees about z faces +y; the second part's indices point at it.
  EXPECT_NEAR(m->vertices[second].normal.y, 1, 1e-5f);
  // Indices must be shifted by the first part's vertex count; unshifted, they would draw the first
  // box again.
  EXPECT_GE(m->indices[box->indices.size()], second);
  EXPECT_NE(m->id(), box->id());
}

TEST(Meshes, TransformedBoundsStayConservative) {
  const Bounds b{{-1, -1, -1}, {1, 1, 1}};
  // Applied right to left: scale, turn, then move. Corner (1, y, 1) becomes x = 2, z = 1, then
  // turns to x = (2 + 1) * 0.707 = 2.12, so the true x range is about 2.88 to 7.12.
  const Matrix4x4 m = glm::translate(Matrix4x4(1.0f), Vector3(5, 0, 0)) *
                      glm::rotate(Matrix4x4(1.0f), glm::radians(45.0f), Vector3(0, 1, 0)) *
                      glm::scale(Matrix4x4(1.0f), Vector3(2, 1, 1));
  const Bounds t = b.Transformed(m);
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f})
      for (float z : {-1.0f, 1.0f}) {
        const Vector3 p = Vector3(m * Vector4(x, y, z, 1));
        // Bounds may be larger than the corners need but never smaller; the 1e-4 margin absorbs
        // rounding.
        EXPECT_TRUE(glm::all(glm::lessThanEqual(t.min, p + 1e-4f)) &&
                    glm::all(glm::lessThanEqual(p - 1e-4f, t.max)));
      }
  EXPECT_NEAR(t.center().x, 5, 1e-5f);
}
}  // namespace
