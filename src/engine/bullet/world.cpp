// PhysicsWorld: registration, the step and transform sync. The contacts and the messages they
// send are in contacts.cpp.
//
// [SECTION] Helpers and shapes
// [SECTION] World set-up and the layer matrix
// [SECTION] Registration
// [SECTION] Flush: resolving colliders, building bodies and joints, syncing poses
// [SECTION] The step and write-back
#include "engine/bullet/world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/step_motion.h"

namespace physics_detail {

// [SECTION] Helpers and shapes

namespace {
constexpr float kMinExtent = 1e-4f;

btVector3 AbsScale(const Vector3& s) {
  return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

int Depth(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

// The layer matrix applies to compound children too: Bullet asks before each child pair.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
  const auto* a = static_cast<const ColliderRecord*>(s0->getUserPointer());
  const auto* b = static_cast<const ColliderRecord*>(s1->getUserPointer());
  if (!a || !b) return true;
  return a->world->LayersCollide(a->layer, b->layer);
}

// Trigger pairs get no contact manifold: Bullet's penetration depth for a shape deep inside a
// trigger is the distance to the nearest face, which reads as "touching" when the shape rests
// against a face from inside. TriggerOverlap tests them instead.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  if (IsTriggerObject(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)) ||
      IsTriggerObject(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)))
    return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet's continuous collision sweeps a fast body's sphere from where it is to where it is
// going as if everything else stood still, then stops the body at the first hit (and adds a
// predictive contact there). A finger carried along with the bin it grips, metres per second
// on a swinging arm, "hits" where the bin was at the start of the step and is stopped dead
// while the bin and the arm move on; the joint then yanks it back and the squeeze throws the
// bin out. Before Bullet's passes this world sweeps each fast body itself against the motion
// relative to what it would hit, and leaves out of Bullet's sweep, for that pass, the bodies
// that hit nothing they are closing on.
class RelativeSweep final : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  RelativeSweep(const btRigidBody& me, const btVector3& from, const btVector3& to,
                btOverlappingPairCache& pairs, btDispatcher& dispatcher, btScalar dt,
                btScalar allowedPenetration)
      : ClosestConvexResultCallback(from, to),
        me_(me),
        meProxy_(const_cast<btRigidBody&>(me).getBroadphaseHandle()),
        pairs_(pairs),
        dispatcher_(dispatcher),
        dt_(dt),
        allowedPenetration_(allowedPenetration) {
    m_collisionFilterGroup = me.getBroadphaseHandle()->m_collisionFilterGroup;
    m_collisionFilterMask = me.getBroadphaseHandle()->m_collisionFilterMask;
  }

  // The filters of Bullet's own sweep: the pairs that could touch and respond.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (other == &me_ || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
    if (!pairs_.needsBroadphaseCollision(proxy, meProxy_)) return false;
    return dispatcher_.needsCollision(&me_, other) && dispatcher_.needsResponse(&me_, other);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool normalInWorld) override {
    const btCollisionObject* other = hit.m_hitCollisionObject;
    if (!other->hasContactResponse()) return 1;
    btVector3 motion = m_convexToWorld - m_convexFromWorld;
    if (const btRigidBody* body = btRigidBody::upcast(other)) {
      const btVector3 at = m_convexFromWorld + motion * hit.m_hitFraction;
      motion -= body->getVelocityInLocalPoint(at - body->getCenterOfMassPosition()) * dt_;
    }
    const btVector3 normal = normalInWorld
                                 ? hit.m_hitNormalLocal
                                 : other->getWorldTransform().getBasis() * hit.m_hitNormalLocal;
    // Moving apart, along, or into it by less than Bullet allows: no hit, as in Bullet's sweep.
    if (normal.dot(motion) >= -allowedPenetration_) return 1;
    return ClosestConvexResultCallback::addSingleResult(hit, normalInWorld);
  }

 private:
  const btRigidBody& me_;
  btBroadphaseProxy* meProxy_;
  btOverlappingPairCache& pairs_;
  btDispatcher& dispatcher_;
  btScalar dt_;
  btScalar allowedPenetration_;
};

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void createPredictiveContacts(btScalar dt) override {
    WithoutStillSweeps(dt, [&] { btDiscreteDynamicsWorld::createPredictiveContacts(dt); });
  }
  void integrateTransforms(btScalar dt) override {
    WithoutStillSweeps(dt, [&] { btDiscreteDynamicsWorld::integrateTransforms(dt); });
  }

 private:
  // Runs `pass` with continuous collision switched off for the fast bodies whose sweep, taken
  // relative to what it meets, hits nothing.
  template <typename Pass>
  void WithoutStillSweeps(btScalar dt, Pass&& pass) {
    skipped_.clear();
    if (getDispatchInfo().m_useContinuous)
      for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        const btScalar threshold2 = body.getCcdSquareMotionThreshold();
        if (threshold2 <= 0 || !body.isActive() || body.isStaticOrKinematicObject()) continue;
        if (!body.getCollisionShape()->isConvex()) continue;
        const btVector3 from = body.getWorldTransform().getOrigin();
        const btVector3 to = from + body.getLinearVelocity() * dt;
        if ((to - from).length2() <= threshold2) continue;
        RelativeSweep sweep(body, from, to, *getBroadphase()->getOverlappingPairCache(),
                            *getDispatcher(), dt, getDispatchInfo().m_allowedCcdPenetration);
        const btSphereShape sphere(body.getCcdSweptSphereRadius());
        btTransform toPose = body.getWorldTransform();
        toPose.setOrigin(to);
        convexSweepTest(&sphere, body.getWorldTransform(), toPose, sweep);
        if (sweep.hasHit()) continue;
        skipped_.push_back({&body, body.getCcdMotionThreshold()});
        body.setCcdMotionThreshold(0);
      }
    pass();
    for (const auto& [body, threshold] : skipped_) body->setCcdMotionThreshold(threshold);
  }

  std::vector<std::pair<btRigidBody*, btScalar>> skipped_;
};

// Bullet gives a contact one friction row, along the way it slides at the moment, unless the
// whole world pays for two. A body a joint drive presses against another (a finger squeezing a
// bin) is held by friction alone, and must be kept from slipping down and from sliding or turning
// sideways at once: with one row chosen by the slip of the moment the held body creeps out along
// whichever direction has none. Contacts of driven bodies get both rows of the contact plane.
class Solver final : public btSequentialImpulseConstraintSolver {
 protected:
  void convertContacts(btPersistentManifold** manifolds, int count,
                       const btContactSolverInfo& info) override {
    btContactSolverInfo both = info;
    both.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    for (int i = 0; i < count; ++i) {
      btPersistentManifold* m = manifolds[i];
      convertContact(m, Driven(m->getBody0()) || Driven(m->getBody1()) ? both : info);
    }
  }

 private:
  static bool Driven(const btCollisionObject* o) {
    if (o->getUserIndex() != static_cast<int>(RecordKind::Body)) return false;
    for (const JointRecord* j : static_cast<const BodyRecord*>(o->getUserPointer())->joints)
      if (j->hasDrive && j->constraint) return true;
    return false;
  }
};

class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld& w) : world_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return world_.PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                              static_cast<const btCollisionObject*>(p1->m_clientObject));
  }

 private:
  const PhysicsWorld& world_;
};
}  // namespace

bool IsFinite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool IsFinite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A world scale read back from a turned transform carries rounding in its last bits; only a real
// change of scale rebuilds a shape or a body. (Rebuilding a body drops its joints until the next
// flush, so a rounding difference on a swinging arm cost it its hinge for whole steps.)
bool ScaleChanged(const Vector3& now, const Vector3& built) {
  const Vector3 d = glm::abs(now - built);
  const Vector3 tolerance = 1e-4f * glm::max(glm::abs(built), Vector3(1));
  return d.x > tolerance.x || d.y > tolerance.y || d.z > tolerance.z;
}

std::unique_ptr<btConvexShape> MakeShape(const Collider::ShapeDesc& d, const Vector3& scale,
                                         const std::string& owner) {
  const btVector3 s = AbsScale(scale);
  switch (d.kind) {
    case Collider::ShapeDesc::Box: {
      const btVector3 h = ToBt(d.halfExtents) * s;
      return std::make_unique<btBoxShape>(btVector3(
          std::max(h.x(), kMinExtent), std::max(h.y(), kMinExtent), std::max(h.z(), kMinExtent)));
    }
    case Collider::ShapeDesc::Sphere:
      return std::make_unique<btSphereShape>(std::max(d.radius * s[s.maxAxis()], kMinExtent));
    case Collider::ShapeDesc::Capsule: {
      const int a = d.axis;
      const float along = s[a];
      const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
      const float r = std::max(d.radius * across, kMinExtent);
      const float cylinder = std::max(d.height * along - 2 * r, 0.0f);
      if (a == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    case Collider::ShapeDesc::Hull: {
      auto hull = std::make_unique<btConvexHullShape>();
      if (d.points)
        for (const Vector3& p : *d.points) hull->addPoint(ToBt(p) * s, false);
      hull->recalcLocalAabb();
      btVector3 mn, mx;
      hull->getAabb(btTransform::getIdentity(), mn, mx);
      const btVector3 span = mx - mn - btVector3(2, 2, 2) * hull->getMargin();
      if (!d.points || d.points->size() < 4 || span.minAxis() < 0 ||
          span[span.minAxis()] < kMinExtent) {
        LogError(
            Str("ConvexHullCollider on '", owner, "': the points span no volume at this scale"));
        return nullptr;
      }
      hull->optimizeConvexHull();
      return hull;
    }
  }
  return nullptr;
}

float ShapeVolume(const Collider::ShapeDesc& d, const Vector3& scale) {
  const btVector3 s = AbsScale(scale);
  switch (d.kind) {
    case Collider::ShapeDesc::Box: {
      const btVector3 h = ToBt(d.halfExtents) * s;
      return 8 * h.x() * h.y() * h.z();
    }
    case Collider::ShapeDesc::Sphere: {
      const float r = d.radius * s[s.maxAxis()];
      return 4.18879f * r * r * r;
    }
    case Collider::ShapeDesc::Capsule: {
      const float r = d.radius * std::max(s[(d.axis + 1) % 3], s[(d.axis + 2) % 3]);
      const float cyl = std::max(d.height * s[d.axis] - 2 * r, 0.0f);
      return 3.14159f * r * r * cyl + 4.18879f * r * r * r;
    }
    case Collider::ShapeDesc::Hull: {
      if (!d.points || d.points->empty()) return 0;
      Vector3 mn = (*d.points)[0] * scale, mx = mn;
      for (const Vector3& p : *d.points) {
        mn = glm::min(mn, p * scale);
        mx = glm::max(mx, p * scale);
      }
      const Vector3 e = mx - mn;
      return std::abs(e.x * e.y * e.z) * 0.5f;  // a hull fills about half its box
    }
  }
  return 0;
}

btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  return ToBt(t.TransformPoint(c.center()), t.rotation());
}

// [SECTION] World set-up and the layer matrix

PhysicsWorld::PhysicsWorld() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<Solver>();
  world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                           config_.get());
  world_->setGravity(btVector3(0, -9.81f, 0));
  // Static colliders only move when game code moves them; Flush updates their bounds then.
  world_->setForceUpdateAllAabbs(false);
  filter_ = std::make_unique<PairFilter>(*this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  dispatcher_->setNearCallback(&NearCallback);
  gCompoundChildShapePairCallback = &ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
  std::fill(std::begin(matrix_), std::end(matrix_), 0xffffffffu);
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& j : joints_) DestroyJoint(*j);
  for (auto& c : colliders_) RemoveObjectFromWorld(*c);
  for (auto& b : bodies_) RemoveBodyFromWorld(*b);
  // Components that outlive the world (never in a normal shutdown) must not reach it.
  for (auto& c : colliders_)
    if (Collider* col = c->collider.get()) col->record_ = nullptr;
  for (auto& b : bodies_)
    if (Rigidbody* rb = b->rigidbody.get()) rb->record_ = nullptr;
  for (auto& j : joints_)
    if (Joint* jt = j->joint.get()) jt->record_ = nullptr;
  if (gCompoundChildShapePairCallback == &ChildPairAllowed)
    gCompoundChildShapePairCallback = nullptr;
  if (gCompoundCompoundChildShapePairCallback == &ChildPairAllowed)
    gCompoundCompoundChildShapePairCallback = nullptr;
}

PhysicsWorld* PhysicsWorld::Find() {
  Engine* e = Engine::Current();
  return e ? e->GetService<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::Get() {
  Engine& e = Engine::Require();
  if (auto* w = e.GetService<PhysicsWorld>()) return *w;
  return *e.AddService(std::make_unique<PhysicsWorld>());
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  const uint32_t ba = 1u << b, bb = 1u << a;
  if (collide) {
    matrix_[a] |= ba;
    matrix_[b] |= bb;
  } else {
    matrix_[a] &= ~ba;
    matrix_[b] &= ~bb;
  }
  Refilter(ba | bb);
}

// Re-inserts every object on those layers so the broadphase forgets or finds their pairs anew.
void PhysicsWorld::Refilter(uint32_t layerBits) {
  for (auto& b : bodies_)
    if (b->inWorld && (b->layerBits & layerBits)) {
      RemoveBodyFromWorld(*b);
      AddBodyToWorld(*b);
    }
  for (auto& c : colliders_)
    if (c->object && c->object->getBroadphaseHandle() && ((1u << c->layer) & layerBits)) {
      RemoveObjectFromWorld(*c);
      AddObjectToWorld(*c);
    }
}

namespace {
struct ObjectInfo {
  const BodyRecord* body = nullptr;  // the body it is or rides on
  uint32_t layers = 0;
  bool trigger = false;
  bool dynamic = false;
};
ObjectInfo InfoOf(const btCollisionObject* o) {
  ObjectInfo i;
  if (o->getUserIndex() == static_cast<int>(RecordKind::Body)) {
    i.body = static_cast<const BodyRecord*>(o->getUserPointer());
    i.layers = i.body->layerBits;
    i.dynamic = !o->isKinematicObject();
  } else if (o->getUserIndex() == static_cast<int>(RecordKind::Collider)) {
    const auto* c = static_cast<const ColliderRecord*>(o->getUserPointer());
    i.body = c->body;
    i.layers = 1u << c->layer;
    i.trigger = c->trigger;
  }
  return i;
}
}  // namespace

bool PhysicsWorld::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  const ObjectInfo ia = InfoOf(a), ib = InfoOf(b);
  if (!ia.body && !ib.body) return false;  // static with static, triggers included
  if (ia.body == ib.body) return false;    // a body's own riding triggers
  if (ia.trigger || ib.trigger) {
    if (ia.trigger && ib.trigger && !(ia.body && ib.body)) return false;
  } else if (!ia.dynamic && !ib.dynamic) {
    return false;  // kinematic against kinematic or static
  }
  uint32_t maskA = 0;
  for (uint32_t bits = ia.layers; bits; bits &= bits - 1) maskA |= matrix_[__builtin_ctz(bits)];
  return (maskA & ib.layers) != 0;
}

uint32_t PhysicsWorld::LayerBitsOf(const BodyRecord& b) const {
  uint32_t bits = 1u << b.layer;
  for (const ColliderRecord* c : b.solids) bits |= 1u << c->layer;
  return bits;
}

ColliderRecord* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() == static_cast<int>(RecordKind::Collider))
    return static_cast<ColliderRecord*>(o->getUserPointer());
  if (o->getUserIndex() != static_cast<int>(RecordKind::Body)) return nullptr;
  const btCollisionShape* shape = o->getCollisionShape();
  if (shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    shape = compound->getChildShape(childIndex);
  }
  return static_cast<ColliderRecord*>(shape->getUserPointer());
}

// [SECTION] Registration

void PhysicsWorld::Register(Rigidbody& rb) {
  auto rec = std::make_unique<BodyRecord>();
  rec->world = this;
  rec->rigidbody = &rb;
  rec->transform = &rb.transform();
  rb.record_ = rec.get();
  // Colliders below that were static or part of a body further up now belong to this one.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true))
    if (c->record_ && !c->record_->pending && NearestBody(c->gameObject()) == rec.get())
      DetachCollider(*c->record_);
  bodies_.push_back(std::move(rec));
  bodiesDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
  BodyRecord* rec = rb.record_;
  if (!rec) return;
  if (rec->body) {
    rb.velocity_ = ToGlm(rec->body->getLinearVelocity());
    rb.angularVelocity_ = ToGlm(rec->body->getAngularVelocity());
  }
  for (JointRecord* j : std::vector<JointRecord*>(rec->joints)) {
    DestroyJoint(*j);
    j->dirty = true;
  }
  while (!rec->solids.empty()) DetachCollider(*rec->solids.back());
  while (!rec->triggers.empty()) DetachCollider(*rec->triggers.back());
  RemoveBodyFromWorld(*rec);
  rb.record_ = nullptr;
  std::erase_if(bodies_, [rec](const std::unique_ptr<BodyRecord>& b) { return b.get() == rec; });
  bodiesDirty_ = true;
}

void PhysicsWorld::Register(Collider& c) {
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  rec->transform = &c.transform();
  rec->world = this;
  rec->trigger = c.isTrigger();
  rec->layer = c.gameObject().layer();
  c.record_ = rec.get();
  colliders_.push_back(std::move(rec));
  bodiesDirty_ = true;
}

void PhysicsWorld::Unregister(Collider& c, bool sendExits) {
  ColliderRecord* rec = c.record_;
  if (!rec) return;
  DropPairsOf(c);
  if (!sendExits) exits_.clear();
  DetachCollider(*rec);
  RemoveObjectFromWorld(*rec);
  c.record_ = nullptr;
  std::erase_if(colliders_,
                [rec](const std::unique_ptr<ColliderRecord>& r) { return r.get() == rec; });
  if (!dispatching_) FlushExits();
}

void PhysicsWorld::Register(Joint& j) {
  auto rec = std::make_unique<JointRecord>();
  rec->joint = &j;
  rec->world = this;
  j.record_ = rec.get();
  joints_.push_back(std::move(rec));
  CaptureFrames(j);
}

void PhysicsWorld::Unregister(Joint& j) {
  JointRecord* rec = j.record_;
  if (!rec) return;
  DestroyJoint(*rec);
  j.record_ = nullptr;
  std::erase_if(joints_, [rec](const std::unique_ptr<JointRecord>& r) { return r.get() == rec; });
}

BodyRecord* PhysicsWorld::NearestBody(GameObject& g) const {
  for (Transform* t = &g.transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->record_) return rb->record_;
  return nullptr;
}

void PhysicsWorld::DetachCollider(ColliderRecord& c) {
  if (BodyRecord* b = c.body) {
    std::erase(b->solids, &c);
    std::erase(b->triggers, &c);
    if (!c.trigger) b->dirty = true;
  }
  RemoveObjectFromWorld(c);
  c.object.reset();
  c.body = nullptr;
  c.pending = true;
  bodiesDirty_ = true;
}

void PhysicsWorld::MarkShapeDirty(ColliderRecord& c) {
  c.shapeDirty = true;
  if (c.body && !c.trigger) c.body->dirty = true;
}

// [SECTION] Flush

void PhysicsWorld::Flush() {
  if (bodiesDirty_) {
    bodiesDirty_ = false;
    for (auto& c : colliders_)
      if (c->pending) ResolveCollider(*c);
    for (auto& b : bodies_) b->depth = Depth(b->transform.get());
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const auto& x, const auto& y) { return x->depth < y->depth; });
  }
  for (auto& b : bodies_)
    if (b->dirty) RebuildBody(*b);
  SyncBodies();
  SyncColliders();
  // Last: syncing may rebuild a body whose scale changed, which drops its joints; a step must
  // never run with a joint missing.
  for (auto& j : joints_)
    if (j->dirty) BuildJoint(*j);
}

void PhysicsWorld::BuildShape(ColliderRecord& c, const Vector3& scale) {
  Collider* col = c.collider.get();
  c.shape = MakeShape(col->shapeDesc(), scale, col->gameObject().name());
  if (!c.shape)
    c.shape = std::make_unique<btSphereShape>(kMinExtent);  // a degenerate hull: a point
  c.shape->setUserPointer(&c);
  c.shapeId = ++shapeIds_;
  c.shapeScale = scale;
  c.shapeDirty = false;
}

void PhysicsWorld::ResolveCollider(ColliderRecord& c) {
  Collider* col = c.collider.get();
  if (!col) return;
  c.pending = false;
  c.trigger = col->isTrigger();
  c.layer = col->gameObject().layer();
  if (BodyRecord* b = NearestBody(col->gameObject())) {
    c.body = b;
    (c.trigger ? b->triggers : b->solids).push_back(&c);
    b->dirty = true;  // the rebuild places the collider in the body
    return;
  }
  const Transform& t = col->transform();
  BuildShape(c, t.lossyScale());
  c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.shape.get());
  c.object->setWorldTransform(ColliderPose(*col));
  c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  ApplyMaterial(c);
  c.version = t.worldVersion();
  AddObjectToWorld(c);
}

void PhysicsWorld::AddObjectToWorld(ColliderRecord& c) {
  if (!c.object || c.object->getBroadphaseHandle()) return;
  c.object->setUserPointer(&c);
  c.object->setUserIndex(static_cast<int>(RecordKind::Collider));
  world_->addCollisionObject(c.object.get());
}

void PhysicsWorld::RemoveObjectFromWorld(ColliderRecord& c) {
  if (c.object && c.object->getBroadphaseHandle()) world_->removeCollisionObject(c.object.get());
}

void PhysicsWorld::AddBodyToWorld(BodyRecord& b) {
  if (b.inWorld || !b.body) return;
  world_->addRigidBody(b.body.get());
  b.inWorld = true;
  ApplyBodySettings(b);
}

void PhysicsWorld::RemoveBodyFromWorld(BodyRecord& b) {
  if (!b.inWorld) return;
  world_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

void PhysicsWorld::ApplyMaterial(ColliderRecord& c) {
  Collider* col = c.collider.get();
  btCollisionObject* o =
      c.object ? c.object.get() : (c.body && c.body->body ? c.body->body.get() : nullptr);
  if (!col || !o) return;
  // A compound body has one material: its first solid collider's.
  if (c.body && !c.trigger && !c.body->solids.empty() && c.body->solids.front() != &c) return;
  o->setFriction(col->friction());
  o->setRestitution(col->bounciness());
}

void PhysicsWorld::RebuildBody(BodyRecord& b) {
  Rigidbody* rb = b.rigidbody.get();
  if (!rb) return;
  b.dirty = false;
  RemoveBodyFromWorld(b);
  Transform& t = rb->transform();
  const Vector3 objPos = t.position();
  const Quaternion objRot = t.rotation();
  const btTransform objectPose = ToBt(objPos, objRot);
  const btTransform toLocal = objectPose.inverse();
  b.scale = t.lossyScale();
  b.layer = rb->gameObject().layer();

  // Children: shapes at their scale and poses relative to the body object.
  float volume = 0;
  Vector3 centroid{0, 0, 0};
  for (ColliderRecord* c : b.solids) {
    Collider* col = c->collider.get();
    const Vector3 scale = col->transform().lossyScale();
    if (c->shapeDirty || ScaleChanged(scale, c->shapeScale) || !c->shape) BuildShape(*c, scale);
    c->layer = col->gameObject().layer();
    c->toObject = toLocal * ColliderPose(*col);
    c->version = col->transform().worldVersion();
    const float v = std::max(ShapeVolume(col->shapeDesc(), scale), 1e-9f);
    volume += v;
    centroid += ToGlm(c->toObject.getOrigin()) * v;
  }
  if (rb->centerOfMassSet_)
    b.com = rb->centerOfMass_ * b.scale;
  else
    b.com = volume > 0 ? centroid / volume : Vector3(0, 0, 0);
  const btTransform toBody = b.ObjectToBody().inverse();

  btCollisionShape* shape = nullptr;
  b.ownShape.reset();
  const bool single = b.solids.size() == 1 &&
                      (toBody * b.solids[0]->toObject).getOrigin().length2() < 1e-10f &&
                      std::abs(b.solids[0]->toObject.getRotation().getW()) > 1 - 1e-7f;
  if (single) {
    shape = b.solids[0]->shape.get();
    b.solids[0]->local = btTransform::getIdentity();
  } else if (b.solids.empty()) {
    b.ownShape = std::make_unique<btEmptyShape>();
    shape = b.ownShape.get();
  } else {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (ColliderRecord* c : b.solids) {
      c->local = toBody * c->toObject;
      compound->addChildShape(c->local, c->shape.get());
    }
    shape = compound.get();
    b.ownShape = std::move(compound);
  }

  // Inertia per kilogram: each child's own plus its offset from the centre of mass (an
  // axis-aligned sum); ApplyBodySettings scales it by the mass.
  const float mass = 1;
  btVector3 inertia(0, 0, 0);
  for (ColliderRecord* c : b.solids) {
    const float share =
        volume > 0
            ? mass * std::max(ShapeVolume(c->collider->shapeDesc(), c->shapeScale), 1e-9f) / volume
            : mass / static_cast<float>(b.solids.size());
    btVector3 ci;
    c->shape->calculateLocalInertia(share, ci);
    const btVector3 d = (toBody * c->toObject).getOrigin();
    inertia += ci + share * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                      d.x() * d.x() + d.y() * d.y());
  }
  b.inertia = b.solids.empty() ? btVector3(1, 1, 1) : inertia;

  const btTransform bodyPose = objectPose * b.ObjectToBody();
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, shape, b.inertia * rb->mass_);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(static_cast<int>(RecordKind::Body));
    b.body->setLinearVelocity(ToBt(rb->velocity_));
    b.body->setAngularVelocity(ToBt(rb->angularVelocity_));
  } else {
    b.body->setCollisionShape(shape);
  }
  b.body->setWorldTransform(bodyPose);
  b.body->setInterpolationWorldTransform(bodyPose);
  b.version = t.worldVersion();
  b.layerBits = LayerBitsOf(b);
  if (!b.solids.empty()) ApplyMaterial(*b.solids.front());

  for (ColliderRecord* c : b.triggers) {
    Collider* col = c->collider.get();
    const Vector3 scale = col->transform().lossyScale();
    if (c->shapeDirty || ScaleChanged(scale, c->shapeScale) || !c->shape) BuildShape(*c, scale);
    c->layer = col->gameObject().layer();
    c->toObject = toLocal * ColliderPose(*col);
    c->local = toBody * c->toObject;
    RemoveObjectFromWorld(*c);
    if (!c->object) c->object = std::make_unique<btCollisionObject>();
    c->object->setCollisionShape(c->shape.get());
    c->object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
    c->object->setActivationState(DISABLE_DEACTIVATION);
    c->object->setWorldTransform(bodyPose * c->local);
    c->version = col->transform().worldVersion();
    AddObjectToWorld(*c);
  }
  AddBodyToWorld(b);
  for (JointRecord* j : std::vector<JointRecord*>(b.joints)) {
    DestroyJoint(*j);
    j->dirty = true;
  }
}

void PhysicsWorld::ApplyBodySettings(BodyRecord& b) {
  Rigidbody* rb = b.rigidbody.get();
  btRigidBody* body = b.body.get();
  if (!rb || !body) return;
  // A body waiting for its rebuild may hold the shape of a collider already gone (one turned
  // into a trigger, say): re-adding it to the world now would read that shape. The rebuild
  // applies these settings when it adds the body back.
  if (b.dirty) return;
  const bool kinematic = rb->isKinematic_;
  if (kinematic != body->isKinematicObject() && b.inWorld) {
    // The dynamics world sorts bodies by kind when they are added.
    world_->removeRigidBody(body);
    body->setCollisionFlags(
        kinematic ? body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT
                  : body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setMassProps(kinematic ? 0 : rb->mass_,
                       kinematic ? btVector3(0, 0, 0) : b.inertia * rb->mass_);
    world_->addRigidBody(body);
  } else {
    body->setCollisionFlags(
        kinematic ? body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT
                  : body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  if (kinematic) {
    body->setMassProps(0, btVector3(0, 0, 0));
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(ACTIVE_TAG);
  } else {
    body->setMassProps(rb->mass_, b.inertia * rb->mass_);
    if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
  }
  body->updateInertiaTensor();
  if (rb->useGravity_) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(world_->getGravity());
  } else {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  // Drag d removes d * dt of the velocity per step; Bullet's damping is a per-second fraction.
  const float dt = static_cast<float>(Engine::Require().time().fixedDeltaTime);
  auto damping = [dt](float drag) {
    return drag <= 0
               ? 0.0f
               : std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
  };
  body->setDamping(damping(rb->drag_), damping(rb->angularDrag_));
  if (rb->detection_ == CollisionDetectionMode::Continuous) {
    // Sweep a sphere that fits inside the body once a step moves it by half its thinnest side.
    btVector3 mn, mx;
    body->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 extent = (mx - mn) * 0.5f;
    const float thinnest = std::max(extent[extent.minAxis()], 1e-3f);
    body->setCcdMotionThreshold(thinnest * 0.5f);
    body->setCcdSweptSphereRadius(thinnest * 0.8f);
  } else {
    body->setCcdMotionThreshold(0);
  }
  const uint32_t f = rb->constraints_;
  using namespace RigidbodyConstraints;
  body->setLinearFactor(btVector3(f & FreezePositionX ? 0 : 1, f & FreezePositionY ? 0 : 1,
                                  f & FreezePositionZ ? 0 : 1));
  body->setAngularFactor(btVector3(f & FreezeRotationX ? 0 : 1, f & FreezeRotationY ? 0 : 1,
                                   f & FreezeRotationZ ? 0 : 1));
}

void PhysicsWorld::Teleport(BodyRecord& b, const btTransform& objectPose) {
  if (!b.body) return;
  const btTransform pose = objectPose * b.ObjectToBody();
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  if (b.inWorld) world_->updateSingleAabb(b.body.get());
  if (!b.body->isKinematicObject()) b.body->activate(true);
}

void PhysicsWorld::SyncBodies() {
  for (auto& bp : bodies_) {
    BodyRecord& b = *bp;
    if (!b.body) continue;
    Transform* t = b.transform.get();
    GameObject& g = t->gameObject();
    if (g.layer() != b.layer) {
      b.layer = g.layer();
      b.layerBits = LayerBitsOf(b);
      RemoveBodyFromWorld(b);
      AddBodyToWorld(b);
    }
    const uint64_t v = t->worldVersion();
    const bool teleported = v != b.version;
    if (teleported) {
      if (ScaleChanged(t->lossyScale(), b.scale)) {
        RebuildBody(b);
      } else {
        Teleport(b, ToBt(t->position(), t->rotation()));
        b.version = v;
      }
    }
    if (b.body->isKinematicObject()) {
      if (b.kinematicMove) {
        // Only the target pose: Bullet derives the sweep's velocity from the previous one.
        b.body->setWorldTransform(b.moveTarget * b.ObjectToBody());
        world_->updateSingleAabb(b.body.get());
        b.body->forceActivationState(ACTIVE_TAG);
      } else if (teleported) {
        b.body->forceActivationState(ACTIVE_TAG);
      } else {
        // Bullet keeps every body touching an awake kinematic body awake, so the rubbish in a
        // fixed bin would never sleep. A kinematic body that nothing moved this step sleeps;
        // being moved wakes it (and, through their contacts, the bodies resting on it).
        b.body->forceActivationState(ISLAND_SLEEPING);
      }
    }
    b.startVelocity = ToGlm(b.body->getLinearVelocity());
  }
}

void PhysicsWorld::SyncColliders() {
  for (auto& cp : colliders_) {
    ColliderRecord& c = *cp;
    if (c.pending) continue;
    Collider* col = c.collider.get();
    const int layer = col->gameObject().layer();
    if (c.body) {
      if (layer != c.layer) {
        c.layer = layer;
        if (!c.trigger) {
          c.body->layerBits = LayerBitsOf(*c.body);
          Refilter(1u << layer);
        } else {
          RemoveObjectFromWorld(c);
          AddObjectToWorld(c);
        }
      }
      if (c.trigger && c.body->body) {
        if (c.shapeDirty) {
          c.body->dirty = true;
          continue;
        }
        if (c.body->body->isActive() || c.body->kinematicMove) {
          c.object->setWorldTransform(c.body->body->getWorldTransform() * c.local);
          world_->updateSingleAabb(c.object.get());
        }
      }
      continue;
    }
    const Transform& t = col->transform();
    const uint64_t v = t.worldVersion();
    if (v == c.version && !c.shapeDirty && layer == c.layer) continue;
    c.version = v;
    RemoveObjectFromWorld(c);
    c.layer = layer;
    if (c.shapeDirty || ScaleChanged(t.lossyScale(), c.shapeScale)) {
      BuildShape(c, t.lossyScale());
      c.object->setCollisionShape(c.shape.get());
    }
    c.object->setWorldTransform(ColliderPose(*col));
    AddObjectToWorld(c);
  }
}

// [SECTION] The step and write-back

void PhysicsWorld::FixedStep(float dt) {
  ++steps_;
  // Frames are drawn between each body's poses before and after the step.
  StepMotion& drawn = StepMotion::Of(Engine::Require());
  for (auto& bp : bodies_)
    if (bp->body && bp->inWorld && bp->transform) drawn.RememberStepStart(*bp->transform);
  Flush();
  UpdateDrives();
  world_->stepSimulation(dt, 0, dt);
  WriteBack();
  CollectContacts();
  Dispatch();
}

void PhysicsWorld::WriteBack() {
  auto write = [](BodyRecord& b) {
    Transform* t = b.transform.get();
    const btTransform pose = b.body->getWorldTransform() * b.ObjectToBody().inverse();
    t->SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    b.version = t->worldVersion();
  };
  for (auto& bp : bodies_) {
    BodyRecord& b = *bp;
    btRigidBody* body = b.body.get();
    if (!body || !b.inWorld) continue;
    if (body->isKinematicObject()) {
      if (b.kinematicMove) {
        b.kinematicMove = false;
        write(b);
      }
      continue;
    }
    if (!body->isActive()) continue;
    const btVector3& p = body->getWorldTransform().getOrigin();
    if (!std::isfinite(p.x() + p.y() + p.z()) ||
        !std::isfinite(body->getLinearVelocity().length2())) {
      Transform* t = b.transform.get();
      LogError(Str("Physics: the body of '", t->gameObject().name(),
                   "' became invalid; it is put back at its last pose and stopped"));
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      Teleport(b, ToBt(t->position(), t->rotation()));
      continue;
    }
    write(b);
  }
  // A body written before its parent body moved with the parent afterwards: put it back.
  for (auto& bp : bodies_) {
    BodyRecord& b = *bp;
    if (b.depth == 0 || !b.body || !b.inWorld || b.body->isKinematicObject()) continue;
    if (b.transform->worldVersion() != b.version) write(b);
  }
}

// A linear drive is a spring-damper solved implicitly, the way PhysX drives behave: the
// velocity it aims for this step is v' = (m v + dt k e) / M with M = m + dt d + dt^2 k, e the
// error to the target and m the effective mass of the two bodies along the axis. (An explicit
// spring of 8000 N/m on a few kilograms would blow up at 50 steps per second.) It runs as a
// velocity motor aiming at v', its force limited to maximumForce and to the force that takes the
// two bodies from v to v' in one step, m (v' - v) / dt = (k e - (d + dt k) v) m / M:
// - Nothing in the way: the motor reaches v' exactly, and the joint moves as the implicit
//   spring-damper of its settings.
// - Blocked (fingers closed on a bin): it pushes with that same force, a spring of stiffness
//   k m / M carrying the implicit step's damping (d + dt k) m / M. That is as stiff as the step
//   can carry on the joint's own mass, never above m / dt^2 however large k is: a harder push
//   would carry the bodies past the target within one step. The full spring force k e, several
//   thousand newtons on fingers of a few kilograms, is more than ten solver passes can balance:
//   the load is squeezed out of the grip. With the game's fingers (k 8000, d 10, m 2-3 kg) the
//   squeeze is some hundreds of newtons to about a thousand, and two fingers keep a load centred
//   against its sway as springs of a few kN/m each.
// Bullet's Spring2 motor takes its limit as a force and divides it by the step rate itself.
void PhysicsWorld::UpdateDrives() {
  const float dt = static_cast<float>(Engine::Require().time().fixedDeltaTime);
  for (auto& jp : joints_) {
    JointRecord& j = *jp;
    if (j.constraint && j.hasHingeSpring) UpdateHingeSpring(j, dt);
    if (!j.constraint || !j.hasDrive) continue;
    auto* cj = static_cast<ConfigurableJoint*>(j.joint.get());
    btGeneric6DofSpring2Constraint& c = *j.constraint;
    c.calculateTransforms();
    const btRigidBody& a = c.getRigidBodyA();
    const btRigidBody& b = c.getRigidBodyB();
    const btScalar invMass = a.getInvMass() + b.getInvMass();
    if (invMass <= 0) continue;
    const float m = 1.0f / invMass;
    // The frames' origins: where the constraint's linear rows act (see BuildJoint).
    const btVector3 pivotA = c.getCalculatedTransformA().getOrigin();
    const btVector3 pivotB = c.getCalculatedTransformB().getOrigin();
    const btVector3 relVel = b.getVelocityInLocalPoint(pivotB - b.getCenterOfMassPosition()) -
                             a.getVelocityInLocalPoint(pivotA - a.getCenterOfMassPosition());
    for (int i = 0; i < 3; ++i) {
      const JointDrive& d = cj->drive_[i];
      if (d.positionSpring <= 0 && d.positionDamper <= 0) continue;
      const btVector3 axis = c.getCalculatedTransformA().getBasis().getColumn(i);
      const float e = cj->targetPosition_[i] - c.getRelativePivotPosition(i);
      const float v = relVel.dot(axis);
      const float mass = m + dt * d.positionDamper + dt * dt * d.positionSpring;
      const float target = (m * v + dt * d.positionSpring * e) / mass;
      const float force = std::min(m * std::abs(target - v) / dt, d.maximumForce);
      // Spring2's linear motor drives A's velocity relative to B's: the opposite sign.
      c.setTargetVelocity(i, -target);
      c.setMaxMotorForce(i, force);
    }
  }
}

namespace {
// A body's moment of inertia about the line through `pivot` along the unit `axis`, as far as the
// axis can turn it: infinite (returned as 0 inverse) for a body that cannot rotate about it.
btScalar InverseInertiaAbout(const btRigidBody& body, const btVector3& pivot,
                             const btVector3& axis) {
  if (body.getInvMass() <= 0) return 0;
  const btScalar inverseOwn = axis.dot(body.getInvInertiaTensorWorld() * axis);
  if (inverseOwn <= 0) return 0;
  btVector3 arm = body.getCenterOfMassPosition() - pivot;
  arm -= axis * axis.dot(arm);
  return 1 / (1 / inverseOwn + arm.length2() / body.getInvMass());
}
}  // namespace

// A hinge's spring, solved implicitly the way the linear drives are (see UpdateDrives): this
// step it aims the relative angular velocity w at w' = (I w + dt k e) / (I + dt d + dt^2 k), with
// I the two bodies' inertia about the hinge line and e the angle still to go. Its torque is at
// least what takes the bodies there and at least the spring-damper's own k e - d w, so a load
// (a full bin at the boom's end) sags by no more than the spring says. Aiming at a velocity, it
// can never throw the arm past its target, however stiff or damped: a heavily damped arm
// follows its target at the overdamped pace k e / d, which an explicit spring cannot do.
void PhysicsWorld::UpdateHingeSpring(JointRecord& j, float dt) {
  auto* h = static_cast<HingeJoint*>(j.joint.get());
  btGeneric6DofSpring2Constraint& c = *j.constraint;
  c.calculateTransforms();
  const btRigidBody& a = c.getRigidBodyA();
  const btRigidBody& b = c.getRigidBodyB();
  const btVector3 axis = c.getAxis(0).normalized();
  const btVector3 pivot = c.getCalculatedTransformB().getOrigin();
  const btScalar inverse =
      InverseInertiaAbout(a, pivot, axis) + InverseInertiaAbout(b, pivot, axis);
  if (inverse <= 0) return;
  const float inertia = 1 / inverse;
  const float k = h->spring_.spring, d = h->spring_.damper;
  // Our angles are right-handed about the axis, Spring2's left-handed (see ApplyJointSettings).
  const float e = h->spring_.targetPosition * Math::Deg2Rad + c.getAngle(0);
  const float w = (b.getAngularVelocity() - a.getAngularVelocity()).dot(axis);
  const float aimed = (inertia * w + dt * k * e) / (inertia + dt * d + dt * dt * k);
  const float torque = std::max(inertia * std::abs(aimed - w) / dt, std::abs(k * e - d * w));
  c.setTargetVelocity(3, -aimed);
  c.setMaxMotorForce(3, torque);
}

}  // namespace physics_detail
