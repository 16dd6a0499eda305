// The Physics facade: world settings, the layer matrix and queries (rays, sphere sweeps,
// overlaps, closest points). Every query flushes pending changes first, so it sees objects
// created and moved earlier in the frame.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

#include "engine/bullet/world.h"
#include "engine/log.h"

using namespace physics_detail;

namespace {
// Rays and sweeps of unbounded length stop here.
constexpr float kFarAway = 1e5f;

struct QueryFilter {
  uint32_t mask;
  bool triggers;
  // Object-level test; compound children are tested again per hit.
  bool Object(const btCollisionObject* o) const {
    if (o->getUserIndex() == static_cast<int>(RecordKind::Body))
      return (static_cast<const BodyRecord*>(o->getUserPointer())->layerBits & mask) != 0;
    if (o->getUserIndex() != static_cast<int>(RecordKind::Collider)) return false;
    const auto* c = static_cast<const ColliderRecord*>(o->getUserPointer());
    return ((1u << c->layer) & mask) && (triggers || !c->trigger);
  }
  bool Hit(const ColliderRecord* c) const {
    return c && ((1u << c->layer) & mask) && (triggers || !c->trigger) && c->collider;
  }
};

QueryFilter MakeFilter(const PhysicsWorld& w, uint32_t mask, QueryTriggerInteraction q) {
  const bool triggers = q == QueryTriggerInteraction::Collide ||
                        (q == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
  return {mask, triggers};
}

int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

struct RayHits final : btCollisionWorld::RayResultCallback {
  struct Hit {
    ColliderRecord* collider;
    float fraction;
    btVector3 normal;
  };
  QueryFilter filter;
  bool all;
  std::vector<Hit> hits;
  RayHits(QueryFilter f, bool everyHit) : filter(f), all(everyHit) {
    // The sub-simplex cast ignores a sphere's radius (its margin); GJK honours it.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    ColliderRecord* c =
        PhysicsWorld::ColliderOf(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
    if (!filter.Hit(c)) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() *
                                                 r.m_hitNormalLocal;
    if (all) {
      hits.push_back({c, r.m_hitFraction, n});
      return m_closestHitFraction;
    }
    hits.assign(1, {c, r.m_hitFraction, n});
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }
};

struct SweepHit final : btCollisionWorld::ConvexResultCallback {
  QueryFilter filter;
  ColliderRecord* collider = nullptr;
  btVector3 point, normal;
  explicit SweepHit(QueryFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    ColliderRecord* c =
        PhysicsWorld::ColliderOf(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo));
    // A fraction of 0 is an overlap at the start, which a cast does not report.
    if (!filter.Hit(c) || r.m_hitFraction <= 0 || r.m_hitFraction >= m_closestHitFraction)
      return m_closestHitFraction;
    collider = c;
    point = r.m_hitPointLocal;
    normal = normalInWorldSpace
                 ? r.m_hitNormalLocal
                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

struct OverlapHits final : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  std::vector<Collider*> found;
  explicit OverlapHits(QueryFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 1e-4f) return 0;
    ColliderRecord* c = PhysicsWorld::ColliderOf(w1->getCollisionObject(), index1);
    if (!filter.Hit(c)) return 0;
    Collider* col = c->collider.get();
    if (std::find(found.begin(), found.end(), col) == found.end()) found.push_back(col);
    return 0;
  }
};

bool CheckRay(const Vector3& origin, const Vector3& direction, float maxDistance,
              const char* what) {
  if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance) ||
      glm::dot(direction, direction) < 1e-12f) {
    LogError(Str("Physics.", what,
                 ": the origin and direction must be finite and the direction non-zero"));
    return false;
  }
  return true;
}

RaycastHit ToHit(const ColliderRecord* c, const Vector3& origin, const Vector3& dir, float length,
                 float fraction, const btVector3& normal) {
  RaycastHit h;
  h.distance = fraction * length;
  h.point = origin + dir * h.distance;
  h.normal = glm::normalize(ToGlm(normal));
  h.collider = c->collider;
  return h;
}

std::vector<Collider*> Overlap(btConvexShape& shape, const btTransform& pose, uint32_t mask,
                               QueryTriggerInteraction q) {
  PhysicsWorld& w = PhysicsWorld::Get();
  w.Flush();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapHits hits(MakeFilter(w, mask, q));
  w.dynamics().contactTest(&probe, hits);
  return hits.found;
}
}  // namespace

Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider.get();
  return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
  Collider* c = collider.get();
  return c ? &c->transform() : nullptr;
}

Vector3 Physics::gravity() {
  return ToGlm(PhysicsWorld::Get().dynamics().getGravity());
}

void Physics::SetGravity(const Vector3& g) {
  if (!IsFinite(g)) {
    LogError("Physics.gravity must be finite; kept");
    return;
  }
  PhysicsWorld& w = PhysicsWorld::Get();
  w.dynamics().setGravity(ToBt(g));
  // Bodies copy the world's gravity when added; refresh the ones that use it.
  btCollisionObjectArray& objects = w.dynamics().getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i)
    if (btRigidBody* b = btRigidBody::upcast(objects[i]);
        b && !(b->getFlags() & BT_DISABLE_WORLD_GRAVITY)) {
      b->setGravity(ToBt(g));
      b->activate(true);
    }
}

bool Physics::queriesHitTriggers() {
  return PhysicsWorld::Get().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool value) {
  PhysicsWorld::Get().queriesHitTriggers = value;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) {
    LogError(Str("Physics.IgnoreLayerCollision: layers ", a, " and ", b, " must be within 0..31"));
    return;
  }
  PhysicsWorld::Get().SetLayerCollision(a, b, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) {
    LogError(
        Str("Physics.GetIgnoreLayerCollision: layers ", a, " and ", b, " must be within 0..31"));
    return false;
  }
  return !PhysicsWorld::Get().LayersCollide(a, b);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                      float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  if (!CheckRay(origin, direction, maxDistance, "Raycast") || maxDistance <= 0) return false;
  PhysicsWorld& w = PhysicsWorld::Get();
  w.Flush();
  const Vector3 dir = glm::normalize(direction);
  const float length = std::min(maxDistance, kFarAway);
  RayHits cb(MakeFilter(w, layerMask, triggers), false);
  w.dynamics().rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  if (cb.hits.empty()) return false;
  if (hit)
    *hit = ToHit(cb.hits[0].collider, origin, dir, length, cb.hits[0].fraction, cb.hits[0].normal);
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  if (!CheckRay(origin, direction, maxDistance, "RaycastAll") || maxDistance <= 0) return out;
  PhysicsWorld& w = PhysicsWorld::Get();
  w.Flush();
  const Vector3 dir = glm::normalize(direction);
  const float length = std::min(maxDistance, kFarAway);
  RayHits cb(MakeFilter(w, layerMask, triggers), true);
  w.dynamics().rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  std::vector<const ColliderRecord*> seen;
  for (const auto& h : cb.hits) {
    if (std::find(seen.begin(), seen.end(), h.collider) != seen.end()) continue;
    seen.push_back(h.collider);
    out.push_back(ToHit(h.collider, origin, dir, length, h.fraction, h.normal));
  }
  return out;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit* hit, float maxDistance, uint32_t layerMask,
                         QueryTriggerInteraction triggers) {
  if (!CheckRay(origin, direction, maxDistance, "SphereCast") || maxDistance <= 0) return false;
  if (!(radius > 0) || !std::isfinite(radius)) {
    LogError(Str("Physics.SphereCast: radius ", radius, " must be above 0"));
    return false;
  }
  PhysicsWorld& w = PhysicsWorld::Get();
  w.Flush();
  const Vector3 dir = glm::normalize(direction);
  const float length = std::min(maxDistance, kFarAway);
  btSphereShape sphere(radius);
  SweepHit cb(MakeFilter(w, layerMask, triggers));
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
  w.dynamics().convexSweepTest(&sphere, from, to, cb);
  if (!cb.collider) return false;
  if (hit) {
    hit->distance = cb.m_closestHitFraction * length;
    hit->point = ToGlm(cb.point);
    hit->normal = glm::normalize(ToGlm(cb.normal));
    hit->collider = cb.collider->collider;
  }
  return true;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius,
                                              uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  if (!IsFinite(position) || !(radius > 0) || !std::isfinite(radius)) {
    LogError(Str("Physics.OverlapSphere: the position must be finite and the radius (", radius,
                 ") above 0"));
    return {};
  }
  btSphereShape sphere(radius);
  return Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(position)), layerMask,
                 triggers);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, uint32_t layerMask,
                                           QueryTriggerInteraction triggers) {
  if (!IsFinite(center) || !IsFinite(halfExtents) || !IsFinite(orientation) || halfExtents.x <= 0 ||
      halfExtents.y <= 0 || halfExtents.z <= 0) {
    LogError(
        "Physics.OverlapBox: the centre and rotation must be finite and every half extent above 0");
    return {};
  }
  btBoxShape box(ToBt(halfExtents));
  return Overlap(box, ToBt(center, glm::normalize(orientation)), layerMask, triggers);
}

Vector3 Physics::ClosestPoint(const Vector3& point, const Collider& collider,
                              const Vector3& position, const Quaternion& rotation) {
  if (!IsFinite(point) || !IsFinite(position) || !IsFinite(rotation)) {
    LogError("Physics.ClosestPoint: the point and pose must be finite");
    return point;
  }
  const Transform& t = collider.transform();
  std::unique_ptr<btConvexShape> shape =
      MakeShape(collider.shapeDesc(), t.lossyScale(), collider.gameObject().name());
  if (!shape) return point;
  const Vector3 centre = position + glm::normalize(rotation) * (collider.center() * t.lossyScale());
  btSphereShape probe(0);
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(&probe, shape.get(), &simplex, &epa);
  btGjkPairDetector::ClosestPointInput in;
  in.m_transformA = btTransform(btQuaternion::getIdentity(), ToBt(point));
  in.m_transformB = ToBt(centre, glm::normalize(rotation));
  btPointCollector out;
  gjk.getClosestPoints(in, out, nullptr);
  if (!out.m_hasResult || out.m_distance <= 0) return point;
  return ToGlm(out.m_pointInWorld);
}
