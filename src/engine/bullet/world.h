// The Bullet world behind physics.h: one EngineService per engine, found or added by Physics.
//
// [SECTION] Records: what the world keeps per collider, body and joint
// [SECTION] PhysicsWorld
//
// Invariants:
// - Every Bullet collision object's user pointer is the record that owns it; records hold Refs
//   to their components, never raw component pointers, and die when the component unregisters
//   (OnDisable), which always precedes its destruction.
// - Changes made by game code are queued (dirty flags, pending lists) and applied by Flush()
//   before every step and query, never from inside a Bullet callback.
// - Contacts are copied into contacts_ after the step; messages are dispatched from that copy.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"

namespace physics_detail {

// Triggers are Bullet objects without contact response; they get overlap tests, not contacts.
inline bool IsTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

inline btVector3 ToBt(const Vector3& v) {
  return {v.x, v.y, v.z};
}
inline Vector3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quaternion ToGlm(const btQuaternion& q) {
  return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
  return btTransform(ToBt(q), ToBt(p));
}
bool IsFinite(const Vector3& v);
bool IsFinite(const Quaternion& q);
// Whether a world scale differs from the one a shape or body was built at by more than rounding.
bool ScaleChanged(const Vector3& now, const Vector3& built);

enum class RecordKind : int { Body = 1, Collider = 2 };

// A Bullet shape for a collider's description at a lossy scale; null (and an error line naming
// `owner`) for a degenerate one.
std::unique_ptr<btConvexShape> MakeShape(const Collider::ShapeDesc& desc, const Vector3& scale,
                                         const std::string& owner);
// The volume of a description at a scale, for centre of mass and mass shares.
float ShapeVolume(const Collider::ShapeDesc& desc, const Vector3& scale);
// The collider's unscaled world pose: its object's pose with the scaled centre offset.
btTransform ColliderPose(const Collider& c);

// [SECTION] Records

struct BodyRecord;

struct ColliderRecord {
  Ref<Collider> collider;
  Ref<Transform> transform;
  PhysicsWorld* world = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  Vector3 shapeScale{0, 0, 0};  // the lossy scale the shape was built for
  bool shapeDirty = true;
  uint32_t shapeId = 0;  // a new id for every shape built, so a rebuilt shape never looks unchanged
  bool pending = true;   // not yet placed: no body and no collision object
  bool trigger = false;
  int layer = 0;
  // Part of this body (a compound child, or a trigger that rides along), or null when static.
  BodyRecord* body = nullptr;
  // Its own collision object: static colliders and triggers.
  std::unique_ptr<btCollisionObject> object;
  // Pose relative to the body object's unscaled frame, and to the body's Bullet frame (centre of
  // mass), for compound children and riding triggers.
  btTransform toObject = btTransform::getIdentity();
  btTransform local = btTransform::getIdentity();
  uint64_t version = ~0ull;  // transform version last synchronised
  int pairs = 0;             // message pairs this collider is part of
};

struct JointRecord;

struct BodyRecord {
  PhysicsWorld* world = nullptr;
  Ref<Rigidbody> rigidbody;
  Ref<Transform> transform;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCollisionShape> ownShape;  // compound or empty shape when not a single child
  std::vector<ColliderRecord*> solids;
  std::vector<ColliderRecord*> triggers;
  std::vector<JointRecord*> joints;
  Vector3 com{0, 0, 0};  // centre of mass in the object's unscaled local frame
  btVector3 inertia{1, 1, 1};
  Vector3 scale{1, 1, 1};
  uint64_t version = ~0ull;
  int layer = 0;
  uint32_t layerBits = 0;  // layers of the object and its solid colliders
  bool dirty = true;       // shape, mass or centre of mass to rebuild
  bool inWorld = false;
  bool kinematicMove = false;  // MovePosition/MoveRotation target pending
  btTransform moveTarget = btTransform::getIdentity();
  Vector3 startVelocity{0, 0, 0};  // before the step, for relative velocities
  int depth = 0;                   // hierarchy depth: poses are written parents first

  btTransform ObjectToBody() const { return btTransform(btQuaternion::getIdentity(), ToBt(com)); }
};

struct JointRecord {
  Ref<Joint> joint;
  PhysicsWorld* world = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  BodyRecord* own = nullptr;
  BodyRecord* connected = nullptr;
  // Frames in the objects' unscaled local spaces (world space for a missing connected body).
  btTransform frameOwn = btTransform::getIdentity();
  btTransform frameConnected = btTransform::getIdentity();
  bool dirty = true;            // constraint to (re)build
  bool hasDrive = false;        // a configurable joint with a linear drive
  bool hasHingeSpring = false;  // a sprung hinge without a motor: its spring runs on the motor
  // Built with the linear axes measured at the lighter body's centre of mass (every rotation
  // locked); a change of the angular motions rebuilds the constraint.
  bool rowsAtCentreOfMass = false;
  bool reported = false;  // the missing-body error was logged
};

// [SECTION] PhysicsWorld

class PhysicsWorld final : public EngineService {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The running engine's world, added on first use.
  static PhysicsWorld& Get();
  // The running engine's world if it has one (for unregistering without creating one).
  static PhysicsWorld* Find();

  void FixedStep(float dt) override;

  // Registration, called by the components' OnEnable / OnDisable.
  void Register(Rigidbody& rb);
  void Unregister(Rigidbody& rb);
  void Register(Collider& c);
  // Without exits only from a destructor, where no message may run.
  void Unregister(Collider& c, bool sendExits = true);
  void Register(Joint& j);
  void Unregister(Joint& j);

  // Settings pushed from components.
  void ApplyBodySettings(BodyRecord& b);
  void MarkShapeDirty(ColliderRecord& c);
  void ApplyMaterial(ColliderRecord& c);
  void CaptureFrames(Joint& j);
  void ApplyJointSettings(JointRecord& j);
  void Teleport(BodyRecord& b, const btTransform& objectPose);
  // Applies queued changes and syncs static and kinematic poses; runs before steps and queries.
  void Flush();

  // Layer matrix.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const { return (matrix_[a & 31] >> (b & 31)) & 1u; }
  bool queriesHitTriggers = true;

  btDiscreteDynamicsWorld& dynamics() { return *world_; }
  static ColliderRecord* ColliderOf(const btCollisionObject* o, int childIndex);
  // True when the pair of objects may generate contacts (layer matrix, kinematic/static rules).
  bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
  int stepCount() const { return steps_; }

 private:
  struct PairKey {
    uint64_t a, b;  // collider serials, a < b
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
  };
  struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
      return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
    }
  };
  struct PairState {
    Ref<Collider> a, b;
    bool trigger = false;
    int lastStep = 0;
  };
  // The last exact overlap test of a trigger and a collider, reused while both poses and shapes
  // are unchanged: most trigger pairs are rubbish asleep in a bin's triggers, and the test is
  // the dearest part of a step.
  struct OverlapMemo {
    btTransform poseA, poseB;
    uint32_t shapeA = 0, shapeB = 0;
    int seenStep = 0;
    bool overlap = false;
  };
  // One touching pair found in this step's contacts.
  struct Contact {
    PairKey key;
    Ref<Collider> a, b;
    ColliderRecord* recA = nullptr;
    ColliderRecord* recB = nullptr;
    bool trigger = false;
    bool enter = false;
    Vector3 impulseOnA{0, 0, 0};
    uint32_t firstPoint = 0, pointCount = 0;  // into points_
  };
  struct Point {
    Vector3 position, normalOnA;
    float separation;
  };
  enum class Phase { Enter, Stay, Exit };
  // The hook_bits of the components a message of this phase goes to.
  static uint32_t HookBit(Phase phase, bool trigger);
  struct PendingExit {
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    bool trigger;
  };

  void ResolveCollider(ColliderRecord& c);
  void DetachCollider(ColliderRecord& c);
  void RebuildBody(BodyRecord& b);
  void AddBodyToWorld(BodyRecord& b);
  void RemoveBodyFromWorld(BodyRecord& b);
  void AddObjectToWorld(ColliderRecord& c);
  void RemoveObjectFromWorld(ColliderRecord& c);
  void BuildShape(ColliderRecord& c, const Vector3& scale);
  void BuildJoint(JointRecord& j);
  void DestroyJoint(JointRecord& j);
  void SyncBodies();
  void SyncColliders();
  void UpdateHingeSpring(JointRecord& j, float dt);
  void UpdateDrives();
  void WriteBack();
  void CollectContacts();
  void CollectTriggerOverlaps();
  void TestTriggerPair(ColliderRecord& trigger, const btTransform& triggerPose,
                       ColliderRecord& other, const btTransform& otherPose);
  void Dispatch();
  void Send(Phase phase, const Contact* contact, Collider& self, Rigidbody* selfBody,
            Collider& other, Rigidbody* otherBody, bool selfIsA);
  bool PairLive(const PairKey& key) const;
  void SendExit(const PendingExit& e);
  void FlushExits();
  void DropPairsOf(Collider& c);
  // The hook_bits of the components on the collider's object and its body's object.
  static uint32_t ReceiversOf(const ColliderRecord& c);
  uint32_t LayerBitsOf(const BodyRecord& b) const;
  void Refilter(uint32_t layerBits);
  BodyRecord* NearestBody(GameObject& g) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;
  std::vector<std::unique_ptr<JointRecord>> joints_;
  bool bodiesDirty_ = true;  // a body or collider was added or removed: re-sort and re-resolve
  bool ordered_ = false;

  uint32_t matrix_[LayerMask::kLayerCount];
  std::unordered_map<PairKey, PairState, PairKeyHash> pairs_;
  std::unordered_map<PairKey, OverlapMemo, PairKeyHash> overlapMemo_;
  uint32_t shapeIds_ = 0;
  std::vector<Contact> contacts_;
  std::vector<Point> points_;
  std::vector<PendingExit> exits_;
  bool dispatching_ = false;
  int steps_ = 0;
};

}  // namespace physics_detail
