// Parts: scenery composed from unit primitives, many parts in one mesh drawn with one call.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "content/prefabs/authoring.h"
#include "engine/mesh.h"

namespace authoring {

// Shape calls only append a mesh, a placement and a colour. Build reads the list without clearing
// it, so more parts may be added afterwards and built again.
class Parts {
 public:
  void Box(const Vector3& centre, const Vector3& size, const Color& c, float rotX = 0,
           float rotZ = 0) {
    Matrix4x4 m = At(centre);
    // Each turn multiplies on the right, so a corner is scaled first, then turned about z, then
    // about x, then moved. The size therefore runs along the box's own axes. Angles are in
    // degrees.
    if (rotX != 0) m = glm::rotate(m, glm::radians(rotX), Vector3(1, 0, 0));
    if (rotZ != 0) m = glm::rotate(m, glm::radians(rotZ), Vector3(0, 0, 1));
    parts_.push_back({UnitBox(), glm::scale(m, size), c});
  }
  // Upright, standing on `base`.
  void Cylinder(const Vector3& base, float radius, float height, const Color& c) {
    // The shared cylinder has radius 0.5 and height 2, hence the differing factors: radius 0.3 and
    // height 3 give a scale of 0.6, 1.5, 0.6 and a centre 1.5 above the base.
    parts_.push_back({UnitCylinder(),
                      glm::scale(At(base + Vector3(0, height / 2, 0)),
                                 Vector3(radius * 2, height / 2, radius * 2)),
                      c});
  }
  void Sphere(const Vector3& centre, float radius, const Color& c) {
    parts_.push_back({UnitSphere(), glm::scale(At(centre), Vector3(radius * 2)), c});
  }
  // Any mesh at any placement.
  void Add(std::shared_ptr<const Mesh> mesh, const Matrix4x4& placement, const Color& c) {
    parts_.push_back({std::move(mesh), placement, c});
  }
  std::shared_ptr<Mesh> Build() const { return Meshes::Compose(parts_); }

 private:
  static std::shared_ptr<const Mesh> UnitBox() {
    static const std::shared_ptr<const Mesh> m = Meshes::Box({1, 1, 1});
    return m;
  }
  static std::shared_ptr<const Mesh> UnitCylinder() {
    static const std::shared_ptr<const Mesh> m = Meshes::Cylinder(0.5f, 2, 12);
    return m;
  }
  static std::shared_ptr<const Mesh> UnitSphere() {
    static const std::shared_ptr<const Mesh> m = Meshes::Sphere(0.5f, 14, 10);
    return m;
  }
  std::vector<MeshPart> parts_;
};

}  // namespace authoring
