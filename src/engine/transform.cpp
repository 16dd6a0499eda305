// Transform: local position, rotation and scale under a parent, with the world matrix cached
// and recomputed only when it or an ancestor changed.
#include <algorithm>

#include "engine/log.h"
#include "engine/scene.h"

void Transform::MarkDirty() {
  // Invariant: a dirty transform has only dirty descendants, so an already dirty one stops here.
  if (dirty_) return;
  dirty_ = true;
  // Nothing is recomputed here; UpdateWorld does that on the next read, so several sets in a row
  // cost one recompute.
  for (Transform* c : children_) c->MarkDirty();
}

// Const because reads trigger it: only the cached world values change. Reading the parent's matrix
// first brings every ancestor up to date, which keeps MarkDirty's invariant.
void Transform::UpdateWorld() const {
  if (!dirty_) return;
  Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) *
                    glm::mat4_cast(localRotation_) * glm::scale(Matrix4x4(1.0f), localScale_);
  if (parent_) {
    world_ = parent_->localToWorldMatrix() * local;
    // Kept apart from the matrix, whose axes also carry scale. Normalizing stops rounding errors
    // from building up down the hierarchy.
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  // Counts recomputes, not sets: two moves with no read between them raise it once.
  ++worldVersion_;
  dirty_ = false;
}

uint64_t Transform::worldVersion() const {
  // Applies a pending change first, so the number returned belongs to the current pose. StepMotion
  // relies on this to notice a moved body.
  UpdateWorld();
  return worldVersion_;
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  // Later code inverts and multiplies this as a unit quaternion.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty();
}

namespace {
// Euler angles in degrees, each in [0, 360), inverting Math::Euler (z, then x, then y).
Vector3 ToEulerDegrees(const Quaternion& q) {
  const Matrix4x4 m = glm::mat4_cast(q);
  // For R = Ry * Rx * Rz: m[2][1] (column 2, row 1) = -sin(x).
  const float sx = -m[2][1];
  float x, y, z;
  // Beyond about 89.2 degrees of x, the y and z turns share nearly the same axis and the atan2
  // arguments below shrink toward zero. The other branch then puts the whole turn into y and
  // leaves z at 0.
  if (std::abs(sx) < 0.9999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float rad) {
    float d = rad * Math::Rad2Deg;
    // fmod keeps the sign, so -90 stays -90 and becomes 270 on the next line.
    d = std::fmod(d, 360.0f);
    return d < 0 ? d + 360.0f : d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}
}  // namespace

Vector3 Transform::localEulerAngles() const {
  return ToEulerDegrees(localRotation_);
}
Vector3 Transform::eulerAngles() const {
  return ToEulerDegrees(rotation());
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}

Vector3 Transform::position() const {
  UpdateWorld();
  return Vector3(world_[3]);
}

Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

Vector3 Transform::lossyScale() const {
  UpdateWorld();
  // Undoing the rotation leaves the scale on the diagonal. When a rotated child sits under an
  // unevenly scaled parent the matrix is also skewed, and the diagonal is then only an
  // approximation.
  const Matrix4x4 unrotated = glm::mat4_cast(glm::inverse(worldRotation_)) * world_;
  return {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
}

void Transform::SetPosition(const Vector3& p) {
  // Uses the parent's full inverse, scale included: under an unrotated parent at x = 10 with scale
  // 2, world x = 14 becomes local x = 2.
  SetLocalPosition(parent_ ? Vector3(glm::inverse(parent_->localToWorldMatrix()) * Vector4(p, 1))
                           : p);
}

void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return Vector3(localToWorldMatrix() * Vector4(p, 1));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1));
}
Vector3 Transform::TransformVector(const Vector3& v) const {
  // A w of 0 leaves out the translation; rotation and scale still apply.
  return Vector3(localToWorldMatrix() * Vector4(v, 0));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so its length is in world units.
  SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const Vector3& eulerDeg, bool worldSpace) {
  const Quaternion r = Math::Euler(eulerDeg);
  // Multiplying on the left turns about the world axes, on the right about the transform's own.
  if (worldSpace)
    SetRotation(r * rotation());
  else
    SetLocalRotation(localRotation_ * r);
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
  const Vector3 dir = target - position();
  // Closer than 1e-6 units there is no usable direction to normalize, so the rotation stays as it
  // is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  // quatLookAtLH points +z at the target, matching forward() = rotation * +z.
  SetRotation(glm::quatLookAtLH(glm::normalize(dir), up));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    LogError(Str("Transform.GetChild: index ", index, " is outside 0..", childCount() - 1, " of '",
                 gameObject().name(), "'"));
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  // Starts at this transform, so it counts as its own child; SetParent relies on that to refuse a
  // transform as its own parent.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) {
    LogError(Str("Transform.SetParent: '", gameObject().name(),
                 "' cannot become a child of its own descendant '", newParent->gameObject().name(),
                 "'"));
    return;
  }
  // Read while the old parent is still linked, since the world pose is derived through it.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  scene_detail::TreeChanged();
  dirty_ = false;  // force MarkDirty to reach the whole subtree
  MarkDirty();
  if (worldPositionStays) {
    SetPositionAndRotation(worldPos, worldRot);
    const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
    // World scale 3 under a parent of scale 2 gives 1.5, and a parent of -2 gives -1.5. The 1e-6
    // floor avoids dividing by zero; an axis where the parent's scale is 0 ends up 0.
    SetLocalScale(worldScale / glm::max(glm::abs(ps), Vector3(1e-6f)) * glm::sign(ps));
  }
  gameObject().PropagateActive();
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first child with the name is taken for good: if two are called "a" and only the second
    // has a "b", "a/b" finds nothing.
    for (const Transform* c : t->children_)
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // Still at the start only when the path was empty, which counts as not found.
  return t == this ? nullptr : const_cast<Transform*>(t);
}

Transform* Transform::FindDeep(std::string_view name) const {
  // Depth first: a child's whole subtree is searched before its next sibling. This transform's own
  // name is not tested.
  for (Transform* c : children_) {
    if (c->gameObject().name() == name) return c;
    if (Transform* t = c->FindDeep(name)) return t;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& v = parent_->children_;
  std::erase(v, this);
  // Clamped after the erase, so the size is the last valid slot: with 4 siblings 3 remain, and
  // index 9 becomes 3.
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, this);
  scene_detail::TreeChanged();
}
