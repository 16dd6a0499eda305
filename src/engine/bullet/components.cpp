// Rigidbody and the colliders: settings validated here, applied by the world.
#include <cmath>

#include "engine/bullet/world.h"
#include "engine/log.h"

using physics_detail::IsFinite;
using physics_detail::PhysicsWorld;
using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {
// Logs the refusal and returns false in every case, so the CheckFinite overloads can hand its
// result straight back and a setter can leave its field as it was.
bool Refuse(const Component& c, const char* what) {
  LogError(
      Str(what, " on '", c.gameObject().name(), "' is not a finite number; the value is refused"));
  return false;
}
bool CheckFinite(const Component& c, const Vector3& v, const char* what) {
  return IsFinite(v) || Refuse(c, what);
}
bool CheckFinite(const Component& c, float v, const char* what) {
  return std::isfinite(v) || Refuse(c, what);
}
}  // namespace

// [SECTION] Rigidbody

Rigidbody::~Rigidbody() {
  // A record means the body is still registered. Find may return null, in which case the world is
  // gone and there is nothing to undo.
  if (record_)
    if (auto* w = PhysicsWorld::Find()) w->Unregister(*this);
}

void Rigidbody::OnEnable() {
  PhysicsWorld::Get().Register(*this);
}
void Rigidbody::OnDisable() {
  if (auto* w = PhysicsWorld::Find()) w->Unregister(*this);
}

// Hands the fields to the world at once when a record exists. Without one the value simply stays
// in its field, so settings may be changed before the component is enabled.
void Rigidbody::PushSettings() {
  if (record_) record_->world->ApplyBodySettings(*record_);
}

void Rigidbody::set_mass(float kg) {
  // Written as !(kg > 0) rather than kg <= 0 so that NaN, which fails every comparison, is refused
  // too. The old mass stays in force.
  if (!(kg > 0) || !std::isfinite(kg)) {
    LogError(Str("Rigidbody.mass ", kg, " on '", gameObject().name(),
                 "' must be above 0; it stays ", mass_));
    return;
  }
  mass_ = kg;
  PushSettings();
}

void Rigidbody::set_centerOfMass(const Vector3& local) {
  if (!CheckFinite(*this, local, "Rigidbody.centerOfMass")) return;
  centerOfMass_ = local;
  centerOfMassSet_ = true;
  // The centre of mass isn't pushed like the other settings: the record is marked dirty, and
  // DynamicBody flushes a dirty record before handing out its body.
  if (record_) record_->dirty = true;
}

void Rigidbody::ResetCenterOfMass() {
  centerOfMassSet_ = false;
  if (record_) record_->dirty = true;
}

Vector3 Rigidbody::worldCenterOfMass() const {
  // While the record is dirty the Bullet body still has the old centre, so the answer is worked
  // out from the transform and the stored local point instead.
  if (record_ && record_->body && !record_->dirty)
    return ToGlm(record_->body->getCenterOfMassPosition());
  return transform().TransformPoint(centerOfMass_);
}

void Rigidbody::set_isKinematic(bool value) {
  if (isKinematic_ == value) return;
  isKinematic_ = value;
  PushSettings();
}

void Rigidbody::set_useGravity(bool value) {
  useGravity_ = value;
  PushSettings();
}

void Rigidbody::set_drag(float value) {
  if (!CheckFinite(*this, value, "Rigidbody.drag")) return;
  // A negative drag becomes 0 without a message; only a value that isn't finite is refused.
  drag_ = std::max(0.0f, value);
  PushSettings();
}

void Rigidbody::set_angularDrag(float value) {
  if (!CheckFinite(*this, value, "Rigidbody.angularDrag")) return;
  angularDrag_ = std::max(0.0f, value);
  PushSettings();
}

void Rigidbody::set_constraints(uint32_t flags) {
  // Bits outside FreezeAll are dropped, so the stored flags hold nothing but known constraints.
  constraints_ = flags & RigidbodyConstraints::FreezeAll;
  PushSettings();
}

void Rigidbody::set_collisionDetectionMode(CollisionDetectionMode mode) {
  detection_ = mode;
  PushSettings();
}

Vector3 Rigidbody::velocity() const {
  return record_ && record_->body ? ToGlm(record_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::set_velocity(const Vector3& v) {
  if (!CheckFinite(*this, v, "Rigidbody.velocity")) return;
  velocity_ = v;
  if (record_ && record_->body && !isKinematic_) {
    // The linear factor scales each axis, so a frozen one stays still: a factor of (1, 0, 1) turns
    // (2, 3, 4) into (2, 0, 4). velocity_ keeps the full request, but velocity() reads the body
    // once there is one.
    record_->body->setLinearVelocity(ToBt(v) * record_->body->getLinearFactor());
    // Bullet doesn't integrate a sleeping body, so without waking it the new velocity would have
    // no effect until something else did.
    record_->body->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return record_ && record_->body ? ToGlm(record_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::set_angularVelocity(const Vector3& w) {
  if (!CheckFinite(*this, w, "Rigidbody.angularVelocity")) return;
  angularVelocity_ = w;
  if (record_ && record_->body && !isKinematic_) {
    record_->body->setAngularVelocity(ToBt(w) * record_->body->getAngularFactor());
    record_->body->activate(true);
  }
}

// Adds the spin's share at that point to the linear velocity. Moving at (1, 0, 0) and turning at
// (0, 0, 2), a point (0, 3, 0) from the centre of mass gets (-6, 0, 0) from the spin, so (-5, 0,
// 0) in all. Without a body only the stored linear velocity is returned.
Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  if (!record_ || !record_->body) return velocity_;
  const btRigidBody& b = *record_->body;
  return ToGlm(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getCenterOfMassPosition()));
}

namespace {
// The live Bullet body to push, or null (not registered, kinematic, or built at the next flush).
btRigidBody* DynamicBody(physics_detail::BodyRecord* rec, bool kinematic) {
  if (!rec || kinematic) return nullptr;
  // The flush must come before the body is read, so that a body it creates or replaces is the one
  // the caller pushes. The result can still be null, and callers test for it.
  if (!rec->body || rec->dirty) rec->world->Flush();
  return rec->body.get();
}
}  // namespace

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!CheckFinite(*this, force, "Rigidbody.AddForce")) return;
  btRigidBody* b = DynamicBody(record_, isKinematic_);
  if (!b) return;
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass again, which cancels this factor: an acceleration of 3 on a
      // mass of 4 is applied as a force of 12. The force modes build up until the next step, while
      // the impulse modes change the velocity at once.
      b->applyCentralForce(ToBt(force) * mass_);
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      b->applyCentralImpulse(ToBt(force) * mass_);
      break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
  // Turns the local vector into world space. A value that isn't finite is still caught, by the
  // check in AddForce, and logged under that name.
  AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!CheckFinite(*this, torque, "Rigidbody.AddTorque")) return;
  btRigidBody* b = DynamicBody(record_, isKinematic_);
  if (!b) return;
  const btVector3 t = ToBt(torque);
  // Acceleration modes scale by the world inertia, so the angular change ignores the mass.
  const btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(t);
      break;
    case ForceMode::Acceleration:
      b->applyTorque(inertia * t);
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      b->applyTorqueImpulse(inertia * t);
      break;
  }
  b->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                                   ForceMode mode) {
  if (!CheckFinite(*this, force, "Rigidbody.AddForceAtPosition") ||
      !CheckFinite(*this, worldPoint, "Rigidbody.AddForceAtPosition point"))
    return;
  btRigidBody* b = DynamicBody(record_, isKinematic_);
  if (!b) return;
  // Bullet takes the lever arm from the centre of mass in world axes, not from the transform's
  // origin. A force of (0, 0, 10) applied 2 units along x also gives a torque of (0, -20, 0).
  const btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
  const bool massless = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  // Only the mass is cancelled in the massless modes; the turning they cause still depends on the
  // body's inertia.
  const btVector3 f = ToBt(force) * (massless ? mass_ : 1.0f);
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    b->applyForce(f, rel);
  else
    b->applyImpulse(f, rel);
  b->activate(true);
}

void Rigidbody::MovePosition(const Vector3& p) {
  if (!CheckFinite(*this, p, "Rigidbody.MovePosition")) return;
  // A body that isn't kinematic, or isn't registered, is moved at once through its transform. A
  // kinematic one only records a target here, and its transform is left alone.
  if (!record_ || !isKinematic_) {
    transform().SetPosition(p);
    return;
  }
  // The first move since the last target was used starts from the current pose, so MovePosition
  // alone keeps the rotation. A later MoveRotation then adds to the same target instead of
  // resetting it, in either order.
  if (!record_->kinematicMove)
    record_->moveTarget = ToBt(transform().position(), transform().rotation());
  record_->moveTarget.setOrigin(ToBt(p));
  record_->kinematicMove = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (!IsFinite(q)) {
    Refuse(*this, "Rigidbody.MoveRotation");
    return;
  }
  if (!record_ || !isKinematic_) {
    transform().SetRotation(q);
    return;
  }
  if (!record_->kinematicMove)
    record_->moveTarget = ToBt(transform().position(), transform().rotation());
  // Normalised because a rotation needs a unit quaternion; input that has drifted in length would
  // otherwise distort the pose.
  record_->moveTarget.setRotation(ToBt(glm::normalize(q)));
  record_->kinematicMove = true;
}

Vector3 Rigidbody::position() const {
  // A pending kinematic target counts as the position already, so code that moves by position()
  // plus a step adds up correctly over several calls before the target is used.
  if (record_ && record_->kinematicMove) return ToGlm(record_->moveTarget.getOrigin());
  return transform().position();
}

Quaternion Rigidbody::rotation() const {
  if (record_ && record_->kinematicMove) return ToGlm(record_->moveTarget.getRotation());
  return transform().rotation();
}

bool Rigidbody::IsSleeping() const {
  return record_ && record_->body && !isKinematic_ && !record_->body->isActive();
}

void Rigidbody::Sleep() {
  if (btRigidBody* b = DynamicBody(record_, isKinematic_)) {
    // The velocities are cleared first so that the body doesn't resume its old motion when it is
    // woken.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = DynamicBody(record_, isKinematic_)) b->activate(true);
}

// [SECTION] Colliders

Collider::~Collider() {
  if (record_)
    if (auto* w = PhysicsWorld::Find()) w->Unregister(*this, false);
}

void Collider::OnEnable() {
  PhysicsWorld::Get().Register(*this);
}
void Collider::OnDisable() {
  if (auto* w = PhysicsWorld::Find()) w->Unregister(*this);
}

void Collider::ShapeChanged() {
  if (record_) record_->world->MarkShapeDirty(*record_);
}

void Collider::set_isTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  // A solid and a trigger are different kinds of pair: end the old ones, start afresh.
  if (PhysicsWorld* w = record_ ? record_->world : nullptr) {
    // The world pointer was copied out of the record beforehand, since the record may not outlast
    // this call.
    w->Unregister(*this);
    // isTrigger_ already holds the new value, so the collider is registered as its new kind.
    w->Register(*this);
  }
}

void Collider::set_friction(float value) {
  if (!CheckFinite(*this, value, "Collider.friction")) return;
  friction_ = std::max(0.0f, value);
  if (record_) record_->world->ApplyMaterial(*record_);
}

void Collider::set_bounciness(float value) {
  if (!CheckFinite(*this, value, "Collider.bounciness")) return;
  // The finite check above matters here: clamp would pass NaN straight through.
  bounciness_ = std::clamp(value, 0.0f, 1.0f);
  if (record_) record_->world->ApplyMaterial(*record_);
}

void Collider::set_center(const Vector3& local) {
  if (!CheckFinite(*this, local, "Collider.center")) return;
  center_ = local;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // Once registration is complete the world's own pairing is the answer, and it may be null. Until
  // then the nearest Rigidbody is looked up, from this object towards the root.
  if (record_ && !record_->pending) return record_->body ? record_->body->rigidbody.get() : nullptr;
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
  return nullptr;
}

Vector3 Collider::ClosestPoint(const Vector3& worldPoint) const {
  return Physics::ClosestPoint(worldPoint, *this, transform().position(), transform().rotation());
}

void BoxCollider::set_size(const Vector3& size) {
  if (!IsFinite(size) || size.x <= 0 || size.y <= 0 || size.z <= 0) {
    LogError(Str("BoxCollider.size on '", gameObject().name(), "' needs every edge above 0; kept"));
    return;
  }
  size_ = size;
  ShapeChanged();
}

Collider::ShapeDesc BoxCollider::shapeDesc() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Box;
  // Half of each full edge: a size of (2, 4, 6) gives (1, 2, 3).
  d.halfExtents = size_ * 0.5f;
  return d;
}

void SphereCollider::set_radius(float r) {
  if (!(r > 0) || !std::isfinite(r)) {
    LogError(
        Str("SphereCollider.radius ", r, " on '", gameObject().name(), "' must be above 0; kept"));
    return;
  }
  radius_ = r;
  ShapeChanged();
}

Collider::ShapeDesc SphereCollider::shapeDesc() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Sphere;
  d.radius = radius_;
  return d;
}

void CapsuleCollider::set_radius(float r) {
  if (!(r > 0) || !std::isfinite(r)) {
    LogError(
        Str("CapsuleCollider.radius ", r, " on '", gameObject().name(), "' must be above 0; kept"));
    return;
  }
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::set_height(float h) {
  // Radius and height are each checked alone, never against each other, so they can be set in
  // either order.
  if (!(h > 0) || !std::isfinite(h)) {
    LogError(
        Str("CapsuleCollider.height ", h, " on '", gameObject().name(), "' must be above 0; kept"));
    return;
  }
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::set_direction(int axis) {
  if (axis < 0 || axis > 2) {
    LogError(Str("CapsuleCollider.direction ", axis, " on '", gameObject().name(),
                 "' must be 0, 1 or 2; kept"));
    return;
  }
  direction_ = axis;
  ShapeChanged();
}

Collider::ShapeDesc CapsuleCollider::shapeDesc() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Capsule;
  d.radius = radius_;
  d.height = height_;
  d.axis = direction_;
  return d;
}

bool ConvexHullCollider::SetPoints(std::vector<Vector3> points) {
  // Fewer than four points count as not finite, which also keeps the code below from reading
  // points[0] of an empty list.
  bool finite = points.size() >= 4;
  for (const Vector3& p : points) finite = finite && IsFinite(p);
  Vector3 mn(0), mx(0);
  if (finite) {
    mn = mx = points[0];
    for (const Vector3& p : points) {
      mn = glm::min(mn, p);
      mx = glm::max(mx, p);
    }
  }
  // A hull needs extent along all three axes of some frame; the box test catches flat clouds
  // aligned with the axes and the volume test below the rest.
  bool solid = finite && glm::all(glm::greaterThan(mx - mn, Vector3(1e-4f)));
  // Takes the triple product of edges from points[0], which is six times a tetrahedron's volume.
  // One fixed corner is enough, because if every edge from it lies in one plane, so does the whole
  // cloud. The search stops measuring at the first product of 1e-9 or more, so solid clouds finish
  // early and flat ones try every triple. A cube with edges of 0.0002 passes the box test but
  // fails here, at 8e-12.
  if (solid) {
    const Vector3 o = points[0];
    float best = 0;
    for (size_t i = 1; i < points.size(); ++i)
      for (size_t j = i + 1; j < points.size(); ++j)
        for (size_t k = j + 1; k < points.size() && best < 1e-9f; ++k)
          best = std::max(
              best, std::abs(glm::dot(points[i] - o, glm::cross(points[j] - o, points[k] - o))));
    solid = best >= 1e-9f;
  }
  if (!solid) {
    LogError(Str(
        "ConvexHullCollider on '", gameObject().name(),
        "': the hull needs at least 4 finite points spanning a volume; the points are refused"));
    return false;
  }
  // Reached only when every test has passed, so a refused list leaves the previous hull in place.
  points_ = std::move(points);
  ShapeChanged();
  return true;
}

Collider::ShapeDesc ConvexHullCollider::shapeDesc() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Hull;
  // A pointer to this collider's own list, not a copy: the description must not outlive the
  // collider, and a later SetPoints changes what it refers to.
  d.points = &points_;
  return d;
}
