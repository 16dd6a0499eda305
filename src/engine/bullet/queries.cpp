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
#include <optional>

#include "engine/bullet/world.h"
#include "engine/log.h"

using namespace physics_detail;

namespace {
// Rays and sweeps of unbounded length stop here.
constexpr float kFarAway = 1e5f;

// One query's layer mask and trigger choice, applied twice. Object screens whole Bullet objects in
// the broadphase, and Hit decides on the single collider found, so Object must let through
// whatever Hit could still accept.
struct QueryFilter {
  uint32_t mask;
  bool triggers;
  // Object-level test; compound children are tested again per hit.
  bool Object(const btCollisionObject* o) const {
    // A single shared bit passes the whole body. With layerBits 0b0110 and mask 0b0010 the body
    // goes on, and a child on layer 2 is then refused by Hit.
    if (o->getUserIndex() == static_cast<int>(RecordKind::Body))
      return (static_cast<const BodyRecord*>(o->getUserPointer())->layerBits & mask) != 0;
    // The user index must be checked before the cast below, because it tells which record type the
    // user pointer holds.
    if (o->getUserIndex() != static_cast<int>(RecordKind::Collider)) return false;
    const auto* c = static_cast<const ColliderRecord*>(o->getUserPointer());
    return ((1u << c->layer) & mask) && (triggers || !c->trigger);
  }
  // Accepts a null record as a miss, so a failed ColliderOf lookup can be passed straight in. The
  // last term demands a live collider, which lets callers use the reference without another check.
  bool Hit(const ColliderRecord* c) const {
    return c && ((1u << c->layer) & mask) && (triggers || !c->trigger) && c->collider;
  }
};

// The world's setting is read once per query and matters only for UseGlobal. A value other than
// Collide or UseGlobal leaves triggers out.
QueryFilter MakeFilter(const PhysicsWorld& w, uint32_t mask, QueryTriggerInteraction q) {
  const bool triggers = q == QueryTriggerInteraction::Collide ||
                        (q == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
  return {mask, triggers};
}

// Bullet reports a compound child's index in the triangle field. A shape that is no compound comes
// without this info and gets -1.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

// Holds a bare record pointer, so it must not outlive the query that filled it. The normal is in
// world space.
struct RayHit {
  ColliderRecord* collider;
  float fraction;  // along the cast segment, 0..1
  btVector3 normal;
};

// [SECTION] Exact ray tests for boxes, spheres and capsules
//
// Bullet's ray casts converge iteratively: its default (sub-simplex) cast stops a few millimetres
// off a long box's face and ignores margins, so it would hit a sphere's centre; its GJK cast
// honours margins but now and then misses a long thin box outright (a street's pavement slab).
// The common shapes are therefore tested exactly here, in the shape's frame, with `p` the cast's
// start and `d` the whole cast segment; other shapes (hulls) are left to Bullet. As in the
// engine's query contract, a cast that starts inside a shape does not hit it.

struct LocalHit {
  // A fraction of the whole segment `d`, not a length. A rigid pose keeps it equal to the fraction
  // along the world-space cast.
  float t;
  btVector3 normal;
};

// Intersects the ranges of t in which the cast lies between each pair of faces. With half extents
// 1, p = (-3,0,0) and d = (4,0,0), x gives 0.5 to 1 and the other axes set no bound, so the hit is
// at t = 0.5 with normal (-1,0,0).
std::optional<LocalHit> RayBox(const btVector3& half, const btVector3& p, const btVector3& d) {
  float enter = -1e30f, leave = 1e30f;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would give infinities or NaN. The start is either
    // outside the pair, which rules out a hit, or between them, which leaves the range as it was.
    if (std::abs(d[i]) < 1e-12f) {
      if (p[i] < -half[i] || p[i] > half[i]) return std::nullopt;
      continue;
    }
    float t1 = (-half[i] - p[i]) / d[i], t2 = (half[i] - p[i]) / d[i];
    // A cast toward the negative side meets the positive face first.
    if (t1 > t2) std::swap(t1, t2);
    // The face hit belongs to the pair entered last, so the axis follows the largest entry. On a
    // tie at an edge the lower axis stays.
    if (t1 > enter) enter = t1, axis = i;
    leave = std::min(leave, t2);
    if (enter > leave) return std::nullopt;
  }
  // No axis was set if `d` is practically zero. A negative entry means the cast starts inside the
  // box or has it behind, and one above 1 lies past the end. A start exactly on a face, heading
  // in, hits at 0.
  if (axis < 0 || enter < 0 || enter > 1) return std::nullopt;
  btVector3 n(0, 0, 0);
  // The normal points back against the cast.
  n[axis] = d[axis] > 0 ? -1 : 1;
  return LocalHit{enter, n};
}

// Solves |m + d t| = r with b as half the usual linear term, hence no factor 4 in the
// discriminant. For r = 1 at the origin, p = (-3,0,0) and d = (4,0,0): a = 16, b = -12, c = 8,
// disc = 16 and t = (12 - 4) / 16 = 0.5.
std::optional<LocalHit> RaySphere(const btVector3& centre, float r, const btVector3& p,
                                  const btVector3& d) {
  const btVector3 m = p - centre;
  const float a = d.length2(), b = m.dot(d), c = m.length2() - r * r;
  // The test on `a` keeps a zero-length cast from dividing by zero. A start exactly on the surface
  // has c = 0 and goes on: heading inward it hits at t = 0, heading outward its smaller root is
  // negative and it misses.
  if (c < 0 || a <= 0) return std::nullopt;  // starts inside
  const float disc = b * b - a * c;
  if (disc < 0) return std::nullopt;
  // Only the smaller root, the entry point, is wanted; the larger one is where the cast leaves.
  const float t = (-b - std::sqrt(disc)) / a;
  if (t < 0 || t > 1) return std::nullopt;
  // The vector from the centre to a surface point has length r, so the division makes it a unit
  // normal.
  return LocalHit{t, (m + d * t) / r};
}

// Tests the straight side and then the sphere at each end, and keeps the earliest hit. `up` is the
// index of the long axis, and halfHeight reaches to the sphere centres, not to the tips.
std::optional<LocalHit> RayCapsule(int up, float r, float halfHeight, const btVector3& p,
                                   const btVector3& d) {
  // Starting inside: nearer than r to the core segment.
  btVector3 core(0, 0, 0);
  // Clamping gives the nearest point of the core segment. With halfHeight 1 and a start 3 up the
  // axis, the core point is at 1 and the distance 2.
  core[up] = std::clamp(static_cast<float>(p[up]), -halfHeight, halfHeight);
  if ((p - core).length2() < r * r) return std::nullopt;
  std::optional<LocalHit> best;
  // Without the axis component the side becomes a circle, solved as in RaySphere.
  btVector3 pf = p, df = d;  // across the axis
  pf[up] = 0;
  df[up] = 0;
  const float a = df.length2(), b = pf.dot(df), c = pf.length2() - r * r;
  // A cast along the axis has almost no length across it, so only the ends can be hit. The
  // discriminant is checked here to keep the square root real.
  if (a > 1e-12f && b * b - a * c >= 0) {
    const float t = (-b - std::sqrt(b * b - a * c)) / a;
    const float along = p[up] + d[up] * t;
    // The circle stands for an endless cylinder, so hits beyond the straight part are dropped and
    // left to the end spheres. A start past an end but within the radius gives a negative t and is
    // dropped too.
    if (t >= 0 && t <= 1 && std::abs(along) <= halfHeight) best = LocalHit{t, (pf + df * t) / r};
  }
  for (float end : {-halfHeight, halfHeight}) {
    btVector3 centre(0, 0, 0);
    centre[up] = end;
    // The start is outside every part by now, so the earliest entry into one of them is the entry
    // into the whole capsule.
    if (auto h = RaySphere(centre, r, p, d); h && (!best || h->t < best->t)) best = h;
  }
  return best;
}

// ExactRay and RayHits::addSingleResult both rely on this list. A kind added here also needs a
// case in ExactRay's second switch, or it would never be hit: Bullet's result for it is discarded.
bool HasExactRay(const btCollisionShape* shape) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
    case SPHERE_SHAPE_PROXYTYPE:
    case CAPSULE_SHAPE_PROXYTYPE:
    case EMPTY_SHAPE_PROXYTYPE:
      return true;
    default:
      return false;
  }
}

// Tests one shape exactly; false when its kind is left to Bullet.
bool ExactRay(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
              const btVector3& to, std::optional<LocalHit>& out) {
  if (!HasExactRay(&shape)) return false;
  const btTransform inv = pose.inverse();
  const btVector3 p = inv * from;
  // Transforming both ends, rather than a unit direction, keeps t a fraction of the original
  // segment.
  const btVector3 d = inv * to - p;
  out.reset();  // an empty shape is never hit
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      // The margin is included so that the faces tested are the outer ones.
      out = RayBox(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), p, d);
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      out = RaySphere({0, 0, 0}, static_cast<const btSphereShape&>(shape).getRadius(), p, d);
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      out = RayCapsule(capsule.getUpAxis(), capsule.getRadius(), capsule.getHalfHeight(), p, d);
      break;
    }
    default:
      break;
  }
  // A normal is a direction, so it takes the pose's rotation but not its translation.
  if (out) out->normal = pose.getBasis() * out->normal;
  return true;
}

// Bullet's broadphase walks the objects along the ray; each is tested exactly here where its
// shapes allow, and only the rest go on to Bullet's own test (addSingleResult).
struct RayHits final : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  bool all;
  btVector3 from, to;
  std::vector<RayHit>& hits;
  RayHits(QueryFilter f, bool everyHit, const btVector3& a, const btVector3& b,
          std::vector<RayHit>& out)
      : filter(f), all(everyHit), from(a), to(b), hits(out) {}

  // When collecting everything the closest fraction is left alone, so that nearer hits do not hide
  // farther ones.
  void Add(ColliderRecord* c, float fraction, const btVector3& normal) {
    if (all) {
      hits.push_back({c, fraction, normal});
      return;
    }
    // The vector holds at most one hit in this mode, and on equal fractions the first one found
    // stays.
    if (!hits.empty() && hits[0].fraction <= fraction) return;
    hits.assign(1, {c, fraction, normal});
    // Tells Bullet's own casts to ignore whatever lies farther than this hit.
    m_closestHitFraction = fraction;
  }
  // One shape of an object: a compound child or the whole shape.
  bool TestExactly(const btCollisionShape* shape, const btTransform& pose) {
    auto* c = static_cast<ColliderRecord*>(shape->getUserPointer());
    std::optional<LocalHit> h;
    if (!ExactRay(*shape, pose, from, to, h)) return false;
    // A hit refused by the filter still counts as tested, so Bullet is not asked about the same
    // shape again.
    if (h && filter.Hit(c)) Add(c, h->t, h->normal);
    return true;
  }

  // Does the exact tests as a side effect of Bullet's question whether to go on with an object. It
  // returns true only if some shape is still left for Bullet.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!filter.Object(o)) return false;
    // Bullet declares this callback const, yet hits must be recorded here. CastRay's callback
    // object is not const itself, so casting it away is allowed.
    auto& self = const_cast<RayHits&>(*this);
    const btCollisionShape* shape = o->getCollisionShape();
    if (!shape->isCompound()) return !self.TestExactly(shape, o->getWorldTransform());
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    bool left = false;  // a child Bullet must test
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      if (!self.TestExactly(compound->getChildShape(i),
                            o->getWorldTransform() * compound->getChildTransform(i)))
        left = true;
    return left;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    ColliderRecord* c =
        PhysicsWorld::ColliderOf(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
    // For a compound with a hull among its children Bullet casts against all of them, including
    // the boxes, spheres and capsules already added exactly. Their results are dropped here, or
    // they would be recorded twice. Returning the unchanged fraction ignores a hit.
    if (!filter.Hit(c) || HasExactRay(c->shape.get())) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() *
                                                 r.m_hitNormalLocal;
    Add(c, r.m_hitFraction, n);
    return m_closestHitFraction;
  }
};

// Every hit (`all`) or the closest, nearest first.
std::vector<RayHit> CastRay(PhysicsWorld& w, const btVector3& from, const btVector3& to,
                            QueryFilter filter, bool all) {
  std::vector<RayHit> hits;
  RayHits cb(filter, all, from, to, hits);
  w.dynamics().rayTest(from, to, cb);
  // The broadphase visits objects in its own order, not by exact distance. RaycastAll depends on
  // this sorting.
  std::sort(hits.begin(), hits.end(),
            [](const RayHit& a, const RayHit& b) { return a.fraction < b.fraction; });
  return hits;
}

// Keeps the nearest accepted hit of a sweep; a null collider afterwards means that nothing was
// hit.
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
    // Bullet gives this point in world space despite the field's name, so unlike the normal it
    // needs no conversion.
    point = r.m_hitPointLocal;
    normal = normalInWorldSpace
                 ? r.m_hitNormalLocal
                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

// Gathers each collider once from the contact points Bullet reports. The probe is contactTest's
// first object, so the world's object is read from the second wrapper and index.
struct OverlapHits final : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  std::vector<Collider*> found;
  explicit OverlapHits(QueryFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points that are still slightly apart. A gap of 0.00005 counts as overlap
    // here, one of 0.0005 does not.
    if (cp.getDistance() > 1e-4f) return 0;
    ColliderRecord* c = PhysicsWorld::ColliderOf(w1->getCollisionObject(), index1);
    if (!filter.Hit(c)) return 0;
    Collider* col = c->collider.get();
    // One collider can yield several contact points.
    if (std::find(found.begin(), found.end(), col) == found.end()) found.push_back(col);
    return 0;
  }
};

// An infinite maxDistance passes, since callers cap it at kFarAway, but NaN is refused. A distance
// of zero or less is not logged here; callers treat it as a plain miss.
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

// `dir` must be a unit vector and `length` that of the segment cast: fraction 0.25 of length 40
// gives distance 10, and the point lies 10 along `dir`.
RaycastHit ToHit(const ColliderRecord* c, const Vector3& origin, const Vector3& dir, float length,
                 float fraction, const btVector3& normal) {
  RaycastHit h;
  h.distance = fraction * length;
  h.point = origin + dir * h.distance;
  h.normal = glm::normalize(ToGlm(normal));
  h.collider = c->collider;
  return h;
}

// The probe is a temporary object that is never added to the world, and it only borrows the shape,
// which must live until the test is done.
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

// Looked up when called, not when the ray was cast, so the answer follows later changes. Null
// without a collider.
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
      // A sleeping body would otherwise stay at rest under the new gravity.
      b->activate(true);
    }
}

bool Physics::queriesHitTriggers() {
  return PhysicsWorld::Get().queriesHitTriggers;
}
// Affects only later queries that pass UseGlobal.
void Physics::SetQueriesHitTriggers(bool value) {
  PhysicsWorld::Get().queriesHitTriggers = value;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) {
    LogError(Str("Physics.IgnoreLayerCollision: layers ", a, " and ", b, " must be within 0..31"));
    return;
  }
  // The world stores which layers collide, so the flag is inverted here and again in
  // GetIgnoreLayerCollision.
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

// `hit` may be null when only the yes or no matters, and it is left untouched on a miss.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                      float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  if (!CheckRay(origin, direction, maxDistance, "Raycast") || maxDistance <= 0) return false;
  PhysicsWorld& w = PhysicsWorld::Get();
  w.Flush();
  const Vector3 dir = glm::normalize(direction);
  // The default-like case of an infinite distance becomes a finite segment, which the fractions
  // need: 0.0002 of 100000 is 20.
  const float length = std::min(maxDistance, kFarAway);
  const std::vector<RayHit> hits = CastRay(w, ToBt(origin), ToBt(origin + dir * length),
                                           MakeFilter(w, layerMask, triggers), false);
  if (hits.empty()) return false;
  if (hit) *hit = ToHit(hits[0].collider, origin, dir, length, hits[0].fraction, hits[0].normal);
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
  const std::vector<RayHit> hits = CastRay(w, ToBt(origin), ToBt(origin + dir * length),
                                           MakeFilter(w, layerMask, triggers), true);
  std::vector<const ColliderRecord*> seen;
  for (const auto& h : hits) {
    // Hits arrive nearest first, so a collider met again keeps its nearest hit.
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
  // Written as a negation so that NaN is refused as well.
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
    // This is how far the sphere's centre travels, not the distance to the contact point. A sphere
    // of radius 0.5 sent straight at a wall 10 away reports 9.5, with the point on the wall.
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
  // NaN would slip through the comparisons with 0, so the finite checks are needed as well.
  if (!IsFinite(center) || !IsFinite(halfExtents) || !IsFinite(orientation) || halfExtents.x <= 0 ||
      halfExtents.y <= 0 || halfExtents.z <= 0) {
    LogError(
        "Physics.OverlapBox: the centre and rotation must be finite and every half extent above 0");
    return {};
  }
  btBoxShape box(ToBt(halfExtents));
  return Overlap(box, ToBt(center, glm::normalize(orientation)), layerMask, triggers);
}

// Works on a shape built afresh from the collider's description and leaves the world alone.
// Position and rotation come from the arguments; only the scale is taken from the collider's
// transform.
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
  // The local centre is scaled first and rotated after. Centre (1,0,0) with scale 2, turned 90
  // degrees about z, is offset by (0,2,0).
  const Vector3 centre = position + glm::normalize(rotation) * (collider.center() * t.lossyScale());
  // A sphere of radius 0 stands for the point, since GJK compares two convex shapes.
  btSphereShape probe(0);
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(&probe, shape.get(), &simplex, &epa);
  btGjkPairDetector::ClosestPointInput in;
  in.m_transformA = btTransform(btQuaternion::getIdentity(), ToBt(point));
  in.m_transformB = ToBt(centre, glm::normalize(rotation));
  btPointCollector out;
  gjk.getClosestPoints(in, out, nullptr);
  // A point inside or touching the shape is its own closest point, and it is also the answer when
  // GJK finds none.
  if (!out.m_hasResult || out.m_distance <= 0) return point;
  // Bullet gives the point on the second shape, which is the collider's.
  return ToGlm(out.m_pointInWorld);
}
