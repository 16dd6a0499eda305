// Rigid-body physics: bodies, colliders, joints, trigger and collision messages, and queries.
// Units are metres, kilograms, seconds; angles in this API are degrees.
//
// [SECTION] Messages and query results (Collision, ContactPoint, RaycastHit)
// [SECTION] Rigidbody
// [SECTION] Colliders (Box, Sphere, Capsule, ConvexHull)
// [SECTION] Joints (HingeJoint, ConfigurableJoint)
// [SECTION] Physics: world settings, layer matrix and queries
//
// Conventions:
// - A Rigidbody simulates its GameObject. Every collider on that object and on descendants that
//   have no Rigidbody of their own is part of the body (a compound body). A collider with no
//   Rigidbody above it is static; moving its transform by code moves it.
// - One physics step of Time::fixedDeltaTime runs after each round of FixedUpdate. Steps write
//   the poses of dynamic bodies back to their transforms; moving a transform by code teleports its
//   body at the next step (velocity kept). Kinematic bodies follow their transform (teleport) or
//   MovePosition / MoveRotation (a sweep that pushes dynamic bodies).
// - Messages (OnTriggerEnter/Stay/Exit, OnCollisionEnter/Stay/Exit) go to the enabled components
//   of the collider's object and of its rigidbody's object. Enter is sent once, Stay every step
//   while touching, Exit once, also when one side is destroyed, deactivated or disabled (then at
//   once, to the side that remains). Triggers need a Rigidbody (kinematic is fine) on one side;
//   collisions need a non-kinematic one. Messages are dispatched after the step from a copy of
//   the contacts; bodies created or destroyed by a message join or leave at the next step.
// - The layer of a collider is its GameObject's layer; Physics::IgnoreLayerCollision edits the
//   32 x 32 matrix. Queries use a layer mask and ignore the matrix.
// - Bad values (non-positive mass, NaN or infinite vectors, a degenerate hull) are refused with
//   an error line and the previous value stays.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/scene.h"

class Rigidbody;
class Joint;
namespace physics_detail {
struct BodyRecord;
struct ColliderRecord;
struct JointRecord;
class PhysicsWorld;
}  // namespace physics_detail

enum class ForceMode {
  Force,           // newtons, applied over the step (mass matters)
  Acceleration,    // metres per second squared, applied over the step (mass ignored)
  Impulse,         // newton-seconds, applied at once (mass matters)
  VelocityChange,  // metres per second, applied at once (mass ignored)
};

// Whether a query reports trigger colliders; UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Continuous bodies sweep their motion each step so that fast ones do not pass through thin
// ones (claw fingers, rubbish falling into a hopper); it costs a sweep per fast step.
enum class CollisionDetectionMode { Discrete, Continuous };

// Freeze flags for Rigidbody::set_constraints, along or about the world axes.
namespace RigidbodyConstraints {
enum : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};
}

// [SECTION] Messages and query results

struct ContactPoint {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 1, 0};  // points from the other collider toward the receiver's
  float separation = 0;     // negative while penetrating
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

// What a collision message tells the receiver about the other side.
struct Collision {
  Ref<Collider> collider;      // the other collider
  Ref<Rigidbody> rigidbody;    // the other collider's body; null for a static collider
  Ref<GameObject> gameObject;  // the other collider's object
  // The other side's velocity minus the receiver's, at the start of the step.
  Vector3 relativeVelocity{0, 0, 0};
  // Total impulse the solver applied at the contacts this step, on the receiver.
  Vector3 impulse{0, 0, 0};
  std::vector<ContactPoint> contacts;
  int contactCount() const { return static_cast<int>(contacts.size()); }
};

struct RaycastHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float distance = 0;
  Ref<Collider> collider;
  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

// [SECTION] Rigidbody

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  // Kilograms, above 0 (default 1).
  float mass() const { return mass_; }
  void set_mass(float kg);
  // In the object's local space. Unset, it is the volume-weighted centre of the colliders.
  Vector3 centerOfMass() const { return centerOfMass_; }
  void set_centerOfMass(const Vector3& local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  bool isKinematic() const { return isKinematic_; }
  void set_isKinematic(bool value);
  bool useGravity() const { return useGravity_; }
  void set_useGravity(bool value);
  // Velocity lost per second, as a fraction of it per unit of drag (0: none). Defaults 0 and 0.05.
  float drag() const { return drag_; }
  void set_drag(float value);
  float angularDrag() const { return angularDrag_; }
  void set_angularDrag(float value);
  uint32_t constraints() const { return constraints_; }
  void set_constraints(uint32_t flags);
  CollisionDetectionMode collisionDetectionMode() const { return detection_; }
  void set_collisionDetectionMode(CollisionDetectionMode mode);

  // World space, metres per second and radians per second.
  Vector3 velocity() const;
  void set_velocity(const Vector3& v);
  Vector3 angularVelocity() const;
  void set_angularVelocity(const Vector3& w);
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                          ForceMode mode = ForceMode::Force);

  // Kinematic bodies move there during the next step, pushing what is in the way; dynamic
  // bodies are teleported.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);
  Vector3 position() const;
  Quaternion rotation() const;

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_detail::PhysicsWorld;
  void PushSettings();

  float mass_ = 1;
  Vector3 centerOfMass_{0, 0, 0};
  bool centerOfMassSet_ = false;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  uint32_t constraints_ = RigidbodyConstraints::None;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
  physics_detail::BodyRecord* record_ = nullptr;
};

// [SECTION] Colliders

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool value);
  // Friction 0..1 and above (default 0.6); bounciness 0..1 (default 0).
  float friction() const { return friction_; }
  void set_friction(float value);
  float bounciness() const { return bounciness_; }
  void set_bounciness(float value);
  // Offset of the shape in the object's local space.
  Vector3 center() const { return center_; }
  void set_center(const Vector3& local);

  // The body this collider is part of, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // The point of the collider closest to `worldPoint`; the point itself when it is inside.
  Vector3 ClosestPoint(const Vector3& worldPoint) const;

  void OnEnable() override;
  void OnDisable() override;

  // The world's view of the shape: its kind and size, scaled by the object's lossy scale.
  struct ShapeDesc {
    enum Kind { Box, Sphere, Capsule, Hull } kind = Box;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};         // Box
    float radius = 0.5f;                           // Sphere, Capsule
    float height = 2;                              // Capsule, end to end along `axis`
    int axis = 1;                                  // Capsule: 0 x, 1 y, 2 z
    const std::vector<Vector3>* points = nullptr;  // Hull, local space
  };
  virtual ShapeDesc shapeDesc() const = 0;

 protected:
  Collider() = default;
  // Shape parameters changed: the world rebuilds the shape before the next step or query.
  void ShapeChanged();

 private:
  friend class physics_detail::PhysicsWorld;
  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0;
  Vector3 center_{0, 0, 0};
  physics_detail::ColliderRecord* record_ = nullptr;
};

class BoxCollider final : public Collider {
 public:
  Vector3 size() const { return size_; }
  void set_size(const Vector3& size);  // each edge above 0 (default 1 x 1 x 1)
  ShapeDesc shapeDesc() const override;

 private:
  Vector3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void set_radius(float r);  // above 0 (default 0.5)
  ShapeDesc shapeDesc() const override;

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void set_radius(float r);  // above 0 (default 0.5)
  float height() const { return height_; }
  void set_height(float h);  // end to end including the caps (default 2)
  int direction() const { return direction_; }
  void set_direction(int axis);  // 0 x, 1 y (default), 2 z
  ShapeDesc shapeDesc() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

// The convex hull of a point cloud in the object's local space (a convex mesh collider).
class ConvexHullCollider final : public Collider {
 public:
  const std::vector<Vector3>& points() const { return points_; }
  // Needs at least 4 finite points that span a volume; otherwise refused with an error line.
  bool SetPoints(std::vector<Vector3> points);
  ShapeDesc shapeDesc() const override;

 private:
  std::vector<Vector3> points_{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                               {0.5f, 0.5f, -0.5f},   {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                               {-0.5f, 0.5f, 0.5f},   {0.5f, 0.5f, 0.5f}};
};

// [SECTION] Joints

struct JointSpring {
  float spring = 0;          // torque per radian (hinge) or force per metre of error
  float damper = 0;          // per unit of relative velocity
  float targetPosition = 0;  // hinge: degrees
};
struct JointLimits {
  float min = 0;  // degrees
  float max = 0;
  float bounciness = 0;
};
struct JointMotor {
  float targetVelocity = 0;  // degrees per second
  float force = 0;           // the most torque the motor uses
};
struct SoftJointLimit {
  float limit = 0;  // metres (linear) or degrees (angular)
  float bounciness = 0;
  float contactDistance = 0;
};
struct JointDrive {
  float positionSpring = 0;  // force per metre of error from the target
  float positionDamper = 0;  // force per metre per second of relative velocity
  float maximumForce = std::numeric_limits<float>::infinity();
};
enum class ConfigurableJointMotion { Locked, Limited, Free };

// A joint ties its own object's Rigidbody to `connectedBody` (or to the world when none). Its
// frame sits at `anchor` (own local space) with x along `axis`; the connected side's frame is
// `connectedAnchor` in the connected body's local space (in world space without a body), or,
// with autoConfigureConnectedAnchor, wherever the anchor is when the joint is set up. The rest
// pose (angle 0, position 0 along free axes) is the pose when the joint is enabled or its axis,
// anchors or connected body are set. Bodies joined together do not collide with each other.
class Joint : public Component {
 public:
  ~Joint() override;

  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void set_connectedBody(Rigidbody* body);
  Vector3 anchor() const { return anchor_; }
  void set_anchor(const Vector3& local);
  Vector3 axis() const { return axis_; }
  void set_axis(const Vector3& local);  // any non-zero vector; normalised
  Vector3 connectedAnchor() const { return connectedAnchor_; }
  void set_connectedAnchor(const Vector3& p);
  bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
  void set_autoConfigureConnectedAnchor(bool value);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Joint() = default;
  // Settings other than the frames changed; the world re-applies them at once if live.
  void SettingsChanged();
  physics_detail::JointRecord* record_ = nullptr;

 private:
  friend class physics_detail::PhysicsWorld;
  friend class ConfigurableJoint;
  void FramesChanged();

  Ref<Rigidbody> connectedBody_;
  Vector3 anchor_{0, 0, 0};
  Vector3 axis_{1, 0, 0};
  Vector3 secondaryAxis_{0, 1, 0};
  Vector3 connectedAnchor_{0, 0, 0};
  bool autoConfigure_ = true;
};

// One rotational degree of freedom about `axis`. The angle is the own body's rotation relative
// to the connected side, right-handed about the axis, from the rest pose.
class HingeJoint final : public Joint {
 public:
  bool useSpring() const { return useSpring_; }
  void set_useSpring(bool value);
  const JointSpring& spring() const { return spring_; }
  void set_spring(const JointSpring& spring);
  bool useLimits() const { return useLimits_; }
  void set_useLimits(bool value);
  const JointLimits& limits() const { return limits_; }
  void set_limits(const JointLimits& limits);  // -180..180, min <= max
  bool useMotor() const { return useMotor_; }
  void set_useMotor(bool value);
  const JointMotor& motor() const { return motor_; }
  void set_motor(const JointMotor& motor);
  // Solver passes over this hinge's rows each step; 0 (the default) takes the world's ten. A
  // hinge carrying a load at the end of a long arm needs more to hold it in its plane.
  int solverIterations() const { return solverIterations_; }
  void set_solverIterations(int passes);

  // Current angle in degrees and angular velocity in degrees per second; 0 while not live.
  float angle() const;
  float velocity() const;

 private:
  friend class physics_detail::PhysicsWorld;
  bool useSpring_ = false;
  JointSpring spring_;
  bool useLimits_ = false;
  JointLimits limits_;
  bool useMotor_ = false;
  JointMotor motor_;
  int solverIterations_ = 0;
};

// Each of the six degrees of freedom locked, limited or free, with spring drives along the
// linear axes. Positions are the connected anchor relative to the anchor, in the joint's axes
// (x = axis, y = secondaryAxis made orthogonal, z = x cross y).
class ConfigurableJoint final : public Joint {
 public:
  Vector3 secondaryAxis() const { return secondaryAxis_; }
  void set_secondaryAxis(const Vector3& local);
  ConfigurableJointMotion xMotion() const { return motion_[0]; }
  ConfigurableJointMotion yMotion() const { return motion_[1]; }
  ConfigurableJointMotion zMotion() const { return motion_[2]; }
  ConfigurableJointMotion angularXMotion() const { return motion_[3]; }
  ConfigurableJointMotion angularYMotion() const { return motion_[4]; }
  ConfigurableJointMotion angularZMotion() const { return motion_[5]; }
  void set_xMotion(ConfigurableJointMotion m) { SetMotion(0, m); }
  void set_yMotion(ConfigurableJointMotion m) { SetMotion(1, m); }
  void set_zMotion(ConfigurableJointMotion m) { SetMotion(2, m); }
  void set_angularXMotion(ConfigurableJointMotion m) { SetMotion(3, m); }
  void set_angularYMotion(ConfigurableJointMotion m) { SetMotion(4, m); }
  void set_angularZMotion(ConfigurableJointMotion m) { SetMotion(5, m); }
  // Limited linear axes move within -limit..limit.
  const SoftJointLimit& linearLimit() const { return linearLimit_; }
  void set_linearLimit(const SoftJointLimit& limit);
  // Every axis locked: the bodies keep the pose they have to each other (a fixed joint).
  void LockAllAxes();
  // A slider along the joint's axis within +-limit metres, every other axis locked.
  void MakeSlider(float limit);
  // Limited angular axes: x within low..high, y and z within -limit..limit (degrees).
  const SoftJointLimit& lowAngularXLimit() const { return angularLimit_[0]; }
  const SoftJointLimit& highAngularXLimit() const { return angularLimit_[1]; }
  const SoftJointLimit& angularYLimit() const { return angularLimit_[2]; }
  const SoftJointLimit& angularZLimit() const { return angularLimit_[3]; }
  void set_lowAngularXLimit(const SoftJointLimit& l) { SetAngularLimit(0, l); }
  void set_highAngularXLimit(const SoftJointLimit& l) { SetAngularLimit(1, l); }
  void set_angularYLimit(const SoftJointLimit& l) { SetAngularLimit(2, l); }
  void set_angularZLimit(const SoftJointLimit& l) { SetAngularLimit(3, l); }

  // The drives pull each linear axis toward targetPosition with a spring capped at maximumForce.
  Vector3 targetPosition() const { return targetPosition_; }
  void set_targetPosition(const Vector3& target);
  const JointDrive& xDrive() const { return drive_[0]; }
  const JointDrive& yDrive() const { return drive_[1]; }
  const JointDrive& zDrive() const { return drive_[2]; }
  void set_xDrive(const JointDrive& d) { SetDrive(0, d); }
  void set_yDrive(const JointDrive& d) { SetDrive(1, d); }
  void set_zDrive(const JointDrive& d) { SetDrive(2, d); }

  // The connected anchor's current position relative to the anchor, in joint axes.
  Vector3 currentPosition() const;

 private:
  friend class physics_detail::PhysicsWorld;
  void SetMotion(int dof, ConfigurableJointMotion m);
  void SetAngularLimit(int index, const SoftJointLimit& l);
  void SetDrive(int axis, const JointDrive& d);

  ConfigurableJointMotion motion_[6] = {
      ConfigurableJointMotion::Free, ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
      ConfigurableJointMotion::Free, ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
  SoftJointLimit linearLimit_;
  SoftJointLimit angularLimit_[4];
  Vector3 targetPosition_{0, 0, 0};
  JointDrive drive_[3];
};

// [SECTION] Physics

// The physics world of the running engine, added on first use.
struct Physics {
  static constexpr uint32_t AllLayers = 0xffffffffu;
  // Everything but the built-in "Ignore Raycast" layer (2).
  static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static Vector3 gravity();
  static void SetGravity(const Vector3& g);  // default (0, -9.81, 0)
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);  // default true

  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // The closest hit along the ray within maxDistance; `direction` need not be unit length.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit = nullptr,
                      float maxDistance = kInfinity, uint32_t layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                      uint32_t layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider the ray crosses, nearest first, one hit per collider.
  static std::vector<RaycastHit> RaycastAll(
      const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
      uint32_t layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Sweeps a sphere from `origin`; colliders it overlaps at the start are not reported.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                         uint32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the volume, each once.
  static std::vector<Collider*> OverlapSphere(
      const Vector3& position, float radius, uint32_t layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapBox(
      const Vector3& center, const Vector3& halfExtents,
      const Quaternion& orientation = Quaternion(1, 0, 0, 0), uint32_t layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The point of `collider`, placed at position/rotation instead of its own pose, closest to
  // `point`; the point itself when inside.
  static Vector3 ClosestPoint(const Vector3& point, const Collider& collider,
                              const Vector3& position, const Quaternion& rotation);
};
