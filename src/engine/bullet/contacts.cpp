// Contacts and messages: after Bullet's step the touching pairs and trigger overlaps are copied
// into this step's buffers, compared with the last step's, and dispatched from the buffers as
// Enter / Stay / Exit to the collider's object and its rigidbody's object. Nothing changes the
// Bullet world inside a Bullet callback; what a message creates or destroys takes effect at the
// next step.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

#include "engine/bullet/world.h"
#include "engine/log.h"

namespace physics_detail {

namespace {
// Points closer than this count as touching, so resting contacts that hover at the solver's
// tolerance do not flicker between enter and exit.
constexpr float kContactOffset = 0.01f;

// Shapes this close count as overlapping (GJK's distance tolerance below).
constexpr btScalar kOverlapTolerance = 1e-4f;

enum class BoxAnswer { Inside, Outside, Unknown };

// Most trigger pairs are a box and a shape well inside it or well clear of it (the rubbish in a
// bin's empty checker), which the shape's bounding sphere settles without GJK: a sphere within
// the box's core (the box less its rounding margin) lies inside the rounded box, and one beyond
// a face of the full box by more than the tolerance is clear of it.
BoxAnswer SphereAgainstBox(const btBoxShape& box, const btTransform& boxPose, const btVector3& centre,
                           btScalar radius) {
  const btVector3 p = boxPose.invXform(centre);
  const btVector3 core = box.getHalfExtentsWithoutMargin();
  const btVector3 full = box.getHalfExtentsWithMargin();
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    const btScalar d = btFabs(p[i]);
    if (d - radius > full[i] + kOverlapTolerance) return BoxAnswer::Outside;
    if (d + radius >= core[i]) inside = false;
  }
  return inside ? BoxAnswer::Inside : BoxAnswer::Unknown;
}

BoxAnswer QuickBoxTest(const btConvexShape* box, const btTransform& boxPose,
                       const btConvexShape* other, const btTransform& otherPose) {
  if (box->getShapeType() != BOX_SHAPE_PROXYTYPE) return BoxAnswer::Unknown;
  btVector3 centre;
  btScalar radius;
  other->getBoundingSphere(centre, radius);  // about the shape's origin, margin included
  return SphereAgainstBox(*static_cast<const btBoxShape*>(box), boxPose, otherPose(centre),
                          radius);
}

// GJK on the shapes' cores decides intersection robustly (containment included); the margins
// (a sphere's radius, a box's rounding) are added back to the core distance.
bool ShapesOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                   const btTransform& tb) {
  for (BoxAnswer quick : {QuickBoxTest(a, ta, b, tb), QuickBoxTest(b, tb, a, ta)})
    if (quick != BoxAnswer::Unknown) return quick == BoxAnswer::Inside;
  btGjkEpaSolver2::sResults r;
  if (!btGjkEpaSolver2::Distance(a, ta, b, tb, tb.getOrigin() - ta.getOrigin(), r))
    return r.status == btGjkEpaSolver2::sResults::Penetrating;
  return r.distance <= a->getMargin() + b->getMargin() + kOverlapTolerance;
}
}  // namespace

uint32_t PhysicsWorld::ReceiversOf(const ColliderRecord& c) {
  const Collider* col = c.collider.get();
  if (!col) return 0;
  uint32_t mask = col->gameObject().hookMask();
  if (c.body)
    if (const Rigidbody* rb = c.body->rigidbody.get()) mask |= rb->gameObject().hookMask();
  return mask;
}

void PhysicsWorld::CollectContacts() {
  contacts_.clear();
  points_.clear();
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    int first = -1;
    for (int p = 0; p < np && first < 0; ++p)
      if (m->getContactPoint(p).getDistance() < kContactOffset) first = p;
    if (first < 0) continue;
    const btManifoldPoint& fp = m->getContactPoint(first);
    ColliderRecord* a = ColliderOf(m->getBody0(), fp.m_index0);
    ColliderRecord* b = ColliderOf(m->getBody1(), fp.m_index1);
    if (!a || !b) continue;
    if (a->trigger || b->trigger) continue;  // see CollectTriggerOverlaps
    if (!((ReceiversOf(*a) | ReceiversOf(*b)) & hook_bits::Collisions)) continue;
    Contact ct;
    const uint64_t sa = a->collider.get()->serial(), sb = b->collider.get()->serial();
    if (sa > sb) std::swap(a, b);
    const bool swapped = sa > sb;
    ct.key = {std::min(sa, sb), std::max(sa, sb)};
    ct.a = a->collider;
    ct.b = b->collider;
    ct.recA = a;
    ct.recB = b;
    ct.firstPoint = static_cast<uint32_t>(points_.size());
    for (int p = 0; p < np; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      if (pt.getDistance() >= kContactOffset) continue;
      // Bullet's normal points from body 1 toward body 0.
      const btVector3 n0 = swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
      points_.push_back({ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                         ToGlm(n0), pt.getDistance()});
      ct.impulseOnA += ToGlm(n0 * pt.getAppliedImpulse());
    }
    ct.pointCount = static_cast<uint32_t>(points_.size()) - ct.firstPoint;
    contacts_.push_back(ct);
  }
  CollectTriggerOverlaps();
}

void PhysicsWorld::CollectTriggerOverlaps() {
  btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    auto* o0 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    if (!IsTriggerObject(o1)) std::swap(o0, o1);
    if (!IsTriggerObject(o1)) continue;
    // o1 is a trigger; o0 a body, a static collider or another trigger.
    auto* trigger = static_cast<ColliderRecord*>(o1->getUserPointer());
    const btTransform& tt = o1->getWorldTransform();
    if (o0->getUserIndex() == static_cast<int>(RecordKind::Collider)) {
      TestTriggerPair(*trigger, tt, *static_cast<ColliderRecord*>(o0->getUserPointer()),
                      o0->getWorldTransform());
      continue;
    }
    const auto* body = static_cast<const BodyRecord*>(o0->getUserPointer());
    const btTransform& bt = o0->getWorldTransform();
    for (ColliderRecord* c : body->solids) TestTriggerPair(*trigger, tt, *c, bt * c->local);
  }
  // Forget pairs the broadphase no longer reports; now and then, as a memo costs little.
  if (steps_ % 64 == 0)
    std::erase_if(overlapMemo_, [this](const auto& kv) { return kv.second.seenStep != steps_; });
}

void PhysicsWorld::TestTriggerPair(ColliderRecord& trigger, const btTransform& triggerPose,
                                   ColliderRecord& other, const btTransform& otherPose) {
  if (!((ReceiversOf(trigger) | ReceiversOf(other)) & hook_bits::Triggers)) return;
  // Keyed by serials, which never repeat, so a memo never outlives its colliders' identity.
  const bool triggerFirst = trigger.collider.get()->serial() < other.collider.get()->serial();
  ColliderRecord& a = triggerFirst ? trigger : other;
  ColliderRecord& b = triggerFirst ? other : trigger;
  const btTransform& poseA = triggerFirst ? triggerPose : otherPose;
  const btTransform& poseB = triggerFirst ? otherPose : triggerPose;
  auto [it, inserted] =
      overlapMemo_.try_emplace(PairKey{a.collider.get()->serial(), b.collider.get()->serial()});
  OverlapMemo& memo = it->second;
  if (inserted || memo.shapeA != a.shapeId || memo.shapeB != b.shapeId || !(memo.poseA == poseA) ||
      !(memo.poseB == poseB)) {
    memo.poseA = poseA;
    memo.poseB = poseB;
    memo.shapeA = a.shapeId;
    memo.shapeB = b.shapeId;
    memo.overlap = ShapesOverlap(static_cast<const btConvexShape*>(a.shape.get()), poseA,
                                 static_cast<const btConvexShape*>(b.shape.get()), poseB);
  }
  memo.seenStep = steps_;
  if (!memo.overlap) return;
  Contact ct;
  ct.key = it->first;
  ct.a = a.collider;
  ct.b = b.collider;
  ct.recA = &a;
  ct.recB = &b;
  ct.trigger = true;
  contacts_.push_back(ct);
}

bool PhysicsWorld::PairLive(const PairKey& key) const {
  auto it = pairs_.find(key);
  return it != pairs_.end() && it->second.a && it->second.b;
}

void PhysicsWorld::Dispatch() {
  dispatching_ = true;
  // Pair book-keeping first, so the messages below see a consistent state.
  for (Contact& ct : contacts_) {
    auto [it, inserted] = pairs_.try_emplace(ct.key);
    PairState& s = it->second;
    if (!inserted && s.lastStep == steps_) {
      ct.recA = nullptr;  // a second manifold of the same pair
      continue;
    }
    if (inserted) {
      s.a = ct.a;
      s.b = ct.b;
      s.trigger = ct.trigger;
      ++ct.recA->pairs;
      ++ct.recB->pairs;
    }
    s.lastStep = steps_;
    ct.enter = inserted;
  }
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.lastStep == steps_) {
      ++it;
      continue;
    }
    PendingExit e{it->second.a, it->second.b, nullptr, nullptr, it->second.trigger};
    for (Collider* c : {e.a.get(), e.b.get()})
      if (c && c->record_) --c->record_->pairs;
    if (Collider* a = e.a.get()) e.bodyA = a->attachedRigidbody();
    if (Collider* b = e.b.get()) e.bodyB = b->attachedRigidbody();
    exits_.push_back(e);
    it = pairs_.erase(it);
  }
  FlushExits();
  for (const Contact& ct : contacts_) {
    if (!ct.recA || !PairLive(ct.key)) continue;
    Collider* a = ct.a.get();
    Collider* b = ct.b.get();
    const Phase phase = ct.enter ? Phase::Enter : Phase::Stay;
    // Most touching pairs are only watched for their start and end.
    if (phase == Phase::Stay &&
        !((ReceiversOf(*ct.recA) | ReceiversOf(*ct.recB)) & HookBit(phase, ct.trigger)))
      continue;
    Send(phase, &ct, *a, a->attachedRigidbody(), *b, b->attachedRigidbody(), true);
    FlushExits();
    if (!PairLive(ct.key)) continue;
    a = ct.a.get();
    b = ct.b.get();
    Send(phase, &ct, *b, b->attachedRigidbody(), *a, a->attachedRigidbody(), false);
    FlushExits();
  }
  dispatching_ = false;
}

void PhysicsWorld::DropPairsOf(Collider& c) {
  if (!c.record_ || c.record_->pairs == 0) return;
  const uint64_t serial = c.serial();
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->first.a != serial && it->first.b != serial) {
      ++it;
      continue;
    }
    PendingExit e{it->second.a, it->second.b, nullptr, nullptr, it->second.trigger};
    for (Collider* x : {e.a.get(), e.b.get()})
      if (x && x->record_) --x->record_->pairs;
    if (Collider* a = e.a.get()) e.bodyA = a->attachedRigidbody();
    if (Collider* b = e.b.get()) e.bodyB = b->attachedRigidbody();
    exits_.push_back(e);
    it = pairs_.erase(it);
  }
}

void PhysicsWorld::FlushExits() {
  // Index loop: an exit's handler may queue more exits.
  for (size_t i = 0; i < exits_.size(); ++i) SendExit(exits_[i]);
  exits_.clear();
}

void PhysicsWorld::SendExit(const PendingExit& e) {
  Collider* a = e.a.get();
  Collider* b = e.b.get();
  if (!a || !b) return;
  Send(Phase::Exit, nullptr, *a, e.bodyA.get(), *b, e.bodyB.get(), true);
  a = e.a.get();
  b = e.b.get();
  if (!a || !b) return;
  Send(Phase::Exit, nullptr, *b, e.bodyB.get(), *a, e.bodyA.get(), false);
}

uint32_t PhysicsWorld::HookBit(Phase phase, bool trigger) {
  if (phase == Phase::Stay) return trigger ? hook_bits::TriggerStay : hook_bits::CollisionStay;
  return trigger ? hook_bits::Triggers : hook_bits::Collisions;
}

void PhysicsWorld::Send(Phase phase, const Contact* ct, Collider& self, Rigidbody* selfBody,
                        Collider& other, Rigidbody* otherBody, bool selfIsA) {
  const bool trigger = ct ? ct->trigger : (self.isTrigger() || other.isTrigger());
  const uint32_t bit = HookBit(phase, trigger);
  GameObject* objects[2] = {&self.gameObject(), nullptr};
  if (selfBody && &selfBody->gameObject() != objects[0]) objects[1] = &selfBody->gameObject();

  Collision collision;
  if (!trigger) {
    collision.collider = &other;
    collision.rigidbody = otherBody;
    collision.gameObject = &other.gameObject();
    if (ct) {
      const Vector3 vSelf =
          selfBody && selfBody->record_ ? selfBody->record_->startVelocity : Vector3(0);
      const Vector3 vOther =
          otherBody && otherBody->record_ ? otherBody->record_->startVelocity : Vector3(0);
      collision.relativeVelocity = vOther - vSelf;
      collision.impulse = selfIsA ? ct->impulseOnA : -ct->impulseOnA;
      const float sign = selfIsA ? 1.0f : -1.0f;
      collision.contacts.reserve(ct->pointCount);
      for (uint32_t i = 0; i < ct->pointCount; ++i) {
        const Point& p = points_[ct->firstPoint + i];
        collision.contacts.push_back({p.position, p.normalOnA * sign, p.separation, &self, &other});
      }
    }
  }
  const Ref<Collider> selfRef = &self, otherRef = &other;
  for (GameObject* g : objects) {
    if (!g) continue;
    const Ref<GameObject> gRef = g;
    // Index loop and re-checks: a handler may add components, deactivate or destroy things.
    for (size_t i = 1; gRef && i < g->components().size(); ++i) {
      Component* c = g->components()[i].get();
      if (!(c->hookMask() & bit) || !c->isActiveAndEnabled()) continue;
      if (!selfRef || !otherRef) return;
      if (trigger) {
        if (phase == Phase::Enter)
          c->OnTriggerEnter(other);
        else if (phase == Phase::Stay)
          c->OnTriggerStay(other);
        else
          c->OnTriggerExit(other);
      } else {
        if (phase == Phase::Enter)
          c->OnCollisionEnter(collision);
        else if (phase == Phase::Stay)
          c->OnCollisionStay(collision);
        else
          c->OnCollisionExit(collision);
      }
      if (phase != Phase::Exit && ct && !PairLive(ct->key)) return;
    }
  }
}

}  // namespace physics_detail
