// The street world stepped 500 fixed steps, once written straight on Bullet and once through our
// components: a truck-sized body with a hinged arm and two finger drives, 60 bins with hinged
// lids, 300 pieces of rubbish and 20 triggers. Building is not timed; the steps are.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"

namespace {
// Builds one street layout twice and times the same number of steps on both builds. The position
// functions and constants below feed both builders, so a change to them moves both worlds
// together, while box sizes, masses and joint settings are written out in each and must be changed
// in pairs. The raw side owns its Bullet objects in RawWorld and counts trigger contacts by hand;
// the other side describes the street as scene objects and lets Engine::Frame drive it. Building
// and teardown happen with the clock paused.
constexpr int kSteps = 500;
constexpr int kBins = 60;
constexpr int kRubbishPerBin = 5;
constexpr int kTriggers = 20;
constexpr float kDt = 0.02f;

// Bins run down negative x, 3 m apart, on alternating sides of the road. The height is half the
// bin's 0.9 m, so it stands on the ground's top at y = 0. Bin 59 is at x = -177, still over the
// ground, which reaches x = -280.
Vector3 BinPosition(int i) {
  return {-3.0f * i, 0.45f, (i % 2) ? 3.0f : -3.0f};
}
// Pieces start in a loose column above the closed lid, whose top is at 0.96. The lowest piece has
// its underside at 1.2 - 0.08 = 1.12, and the 0.25 spacing exceeds the 0.16 piece size, so nothing
// overlaps at the start.
Vector3 RubbishPosition(int bin, int k) {
  const Vector3 b = BinPosition(bin);
  return {b.x + 0.1f * (k % 2), 1.2f + 0.25f * k, b.z + 0.1f * (k % 3 - 1)};
}
Vector3 TriggerPosition(int i) {
  return {-9.0f * i, 1, 0};
}

// [raw Bullet]

struct RawWorld {
  // Member order matters: the dispatcher and world take the addresses of members declared above
  // them, and destruction runs in reverse.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Bullet does not own shapes, bodies or constraints, so these vectors keep them alive while the
  // world holds raw pointers.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;
  // Adds one per touching trigger manifold per step, so a body resting in a trigger for 10 steps
  // counts at least 10, unlike TriggerCounter, which counts entries.
  int overlaps = 0;

  // Takes half extents, as Bullet does; the component version takes full sizes, so {2, 0.75, 1}
  // here is {4, 1.5, 2} there.
  btCollisionShape* Box(const btVector3& half) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    return shapes.back().get();
  }
  btRigidBody* Body(btCollisionShape* shape, float mass, const btVector3& pos) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    // With no motion state the pose is set directly, and before the body joins the world, so that
    // its broadphase box starts in the right place.
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    btRigidBody* raw = body.get();
    world.addRigidBody(raw);
    objects.push_back(std::move(body));
    return raw;
  }
  // Both bodies must already be in position: the world frame is converted into each one's local
  // space, so the joint starts at angle zero.
  void Hinge(btRigidBody& a, btRigidBody& b, const btVector3& pivotWorld, float spring,
             float damper) {
    const btTransform frame(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI),
                            pivotWorld);  // x along z
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(
        a, b, a.getWorldTransform().inverse() * frame, b.getWorldTransform().inverse() * frame);
    for (int i = 0; i < 3; ++i) c->setLimit(i, 0, 0);
    // A lower limit above the upper one frees an axis, here the hinge's rotation. Equal limits
    // lock the other five (0 to 2 are linear, 3 to 5 angular).
    c->setLimit(3, 1, -1);
    c->setLimit(4, 0, 0);
    c->setLimit(5, 0, 0);
    c->enableSpring(3, true);
    c->setStiffness(3, spring, false);
    c->setDamping(3, damper, true);
    c->setEquilibriumPoint(3, 0);
    // The second argument turns off collisions between the two linked bodies.
    world.addConstraint(c.get(), true);
    constraints.push_back(std::move(c));
  }
  // A slider along x. For side -1 the frame is turned half a circle about y, so positive travel
  // points outward for both fingers.
  void Finger(btRigidBody& arm, btRigidBody& finger, const btVector3& anchorWorld, float side) {
    const btTransform frame(
        side > 0 ? btQuaternion::getIdentity() : btQuaternion(btVector3(0, 1, 0), SIMD_PI),
        anchorWorld);
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(
        arm, finger, arm.getWorldTransform().inverse() * frame,
        finger.getWorldTransform().inverse() * frame);
    c->setLimit(0, -1, 1);
    for (int i = 1; i < 6; ++i) c->setLimit(i, 0, 0);
    c->enableMotor(0, true);
    // A motor with target velocity zero acts as a brake, resisting sliding with up to 8000 N,
    // where the component version uses a position drive.
    c->setTargetVelocity(0, 0);
    c->setMaxMotorForce(0, 8000);
    world.addConstraint(c.get(), true);
    constraints.push_back(std::move(c));
  }

  RawWorld() {
    world.setGravity(btVector3(0, -9.81f, 0));
    auto ground = std::make_unique<btCollisionObject>();
    ground->setCollisionShape(Box({200, 0.5f, 20}));
    ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), {-80, -0.5f, 0}));
    world.addCollisionObject(ground.get());
    objects.push_back(std::move(ground));
    btRigidBody* truck = Body(Box({2, 0.75f, 1}), 1000, {5, 0.75f, 0});
    btRigidBody* arm = Body(Box({1, 0.1f, 0.3f}), 10, {5, 2.5f, 0});
    Hinge(*truck, *arm, {4, 2.5f, 0}, 8000, 800);
    for (float side : {1.0f, -1.0f}) {
      btRigidBody* f = Body(Box({0.05f, 0.3f, 0.3f}), 2, {6 + 0.4f * side, 2.0f, 0});
      Finger(*arm, *f, {6, 2.0f, 0}, side);
    }
    // One shape serves all 60 bins, and likewise for lids and rubbish.
    btCollisionShape* binShape = Box({0.3f, 0.45f, 0.3f});
    btCollisionShape* lidShape = Box({0.3f, 0.03f, 0.3f});
    btCollisionShape* rubbishShape = Box({0.08f, 0.08f, 0.08f});
    for (int i = 0; i < kBins; ++i) {
      const Vector3 p = BinPosition(i);
      btRigidBody* bin = Body(binShape, 5, {p.x, p.y, p.z});
      btRigidBody* lid = Body(lidShape, 0.5f, {p.x, p.y + 0.48f, p.z});
      Hinge(*bin, *lid, {p.x - 0.3f, p.y + 0.48f, p.z}, 50, 5);
      for (int k = 0; k < kRubbishPerBin; ++k) {
        const Vector3 r = RubbishPosition(i, k);
        Body(rubbishShape, 0.2f, {r.x, r.y, r.z});
      }
    }
    btCollisionShape* triggerShape = Box({1.5f, 1, 4});
    for (int i = 0; i < kTriggers; ++i) {
      auto t = std::make_unique<btCollisionObject>();
      t->setCollisionShape(triggerShape);
      const Vector3 p = TriggerPosition(i);
      t->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
      // Contacts are still detected but push nothing, which is what lets Step count them.
      t->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(t.get());
      objects.push_back(std::move(t));
    }
  }
  ~RawWorld() {
    // Everything leaves the world first, because the members are freed before the world is, and
    // its destructor would otherwise walk dangling pointers. Constraints go before the bodies they
    // refer to.
    for (auto& c : constraints) world.removeConstraint(c.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  // A game on raw Bullet reads the trigger overlaps from the manifolds after each step.
  void Step() {
    // Zero substeps makes Bullet advance by exactly the time given, with no accumulator or
    // interpolation.
    world.stepSimulation(kDt, 0, kDt);
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      // A manifold can exist while only the bounding boxes overlap, hence the contact check. The
      // flags are combined because the trigger may be either body.
      if (m->getNumContacts() > 0 &&
          ((m->getBody0()->getCollisionFlags() | m->getBody1()->getCollisionFlags()) &
           btCollisionObject::CF_NO_CONTACT_RESPONSE))
        ++overlaps;
    }
  }
};

void BM_StreetWorldRawBullet(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<RawWorld>();
    state.ResumeTiming();
    for (int s = 0; s < kSteps; ++s) w->Step();
    benchmark::DoNotOptimize(w->overlaps);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  // Inverting the rate gives timed seconds divided by steps: 2 iterations in 1 s give 1 / (2 *
  // 500) = 0.001. The value is in seconds, which the console prints with an SI suffix, as 1m.
  state.counters["ms_per_step"] = benchmark::Counter(
      kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// [our components]

class TriggerCounter final : public Component {
 public:
  void OnTriggerEnter(Collider&) override { ++count; }
  int count = 0;
};

GameObject* BoxBody(Scene& s, const char* name, const Vector3& pos, const Vector3& size,
                    float mass) {
  GameObject* g = s.CreateObject(name);
  g->transform().SetPosition(pos);
  g->AddComponent<Rigidbody>()->set_mass(mass);
  g->AddComponent<BoxCollider>()->set_size(size);
  return g;
}

// The joint sits on the moving part and the anchor is relative to it: {-1, 0, 0} on the arm at x =
// 5 gives x = 4, the pivot the raw world uses.
HingeJoint* Hinge(GameObject* own, GameObject* connected, const Vector3& anchor, float spring,
                  float damper) {
  auto* h = own->AddComponent<HingeJoint>();
  h->set_connectedBody(connected->GetComponent<Rigidbody>());
  h->set_anchor(anchor);
  h->set_axis({0, 0, 1});
  h->set_spring({spring, damper, 0});
  h->set_useSpring(true);
  return h;
}

void BuildStreet(Scene& s) {
  GameObject* ground = s.CreateObject("Ground");
  ground->transform().SetPosition({-80, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->set_size({400, 1, 40});
  GameObject* truck = BoxBody(s, "Truck", {5, 0.75f, 0}, {4, 1.5f, 2}, 1000);
  GameObject* arm = BoxBody(s, "ArmClaw", {5, 2.5f, 0}, {2, 0.2f, 0.6f}, 10);
  Hinge(arm, truck, {-1, 0, 0}, 8000, 800);
  for (float side : {1.0f, -1.0f}) {
    GameObject* f = BoxBody(s, "Finger", {6 + 0.4f * side, 2.0f, 0}, {0.1f, 0.6f, 0.6f}, 2);
    // The arm carries two of these joints, one per finger, with the axis flipped by side.
    auto* j = arm->AddComponent<ConfigurableJoint>();
    j->set_axis({side, 0, 0});
    j->set_connectedBody(f->GetComponent<Rigidbody>());
    j->set_autoConfigureConnectedAnchor(false);
    j->set_anchor({1, -0.5f, 0});
    // The finger's own centre, which starts 0.4 m from the arm's anchor at (6, 2, 0), the same
    // distance as the target below.
    j->set_connectedAnchor({0, 0, 0});
    j->MakeSlider(1);
    j->set_targetPosition({0.4f, 0, 0});
    j->set_xDrive({8000, 10, 8000});
  }
  for (int i = 0; i < kBins; ++i) {
    const Vector3 p = BinPosition(i);
    GameObject* bin = BoxBody(s, "Bin", p, {0.6f, 0.9f, 0.6f}, 5);
    GameObject* lid = BoxBody(s, "Lid", p + Vector3(0, 0.48f, 0), {0.6f, 0.06f, 0.6f}, 0.5f);
    Hinge(lid, bin, {-0.3f, 0, 0}, 50, 5);
    for (int k = 0; k < kRubbishPerBin; ++k)
      BoxBody(s, "Rubbish", RubbishPosition(i, k), Vector3(0.16f), 0.2f);
  }
  for (int i = 0; i < kTriggers; ++i) {
    GameObject* t = s.CreateObject("Trigger");
    t->transform().SetPosition(TriggerPosition(i));
    auto* c = t->AddComponent<BoxCollider>();
    c->set_size({3, 2, 8});
    c->set_isTrigger(true);
    t->AddComponent<TriggerCounter>();
  }
}

void BM_StreetWorldEngine(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    EngineConfig config;
    config.dataDir = "/tmp/kerbside-bench-physics";
    auto engine = std::make_unique<Engine>(config);
    engine->RegisterScene("Street", BuildStreet);
    engine->LoadSceneNow("Street");
    engine->time().fixedDeltaTime = kDt;
    // The ray starts above the street and points up, so it meets none of it.
    Physics::Raycast({0, 100, 0}, {0, 1, 0});  // a query builds the bodies before the clock starts
    state.ResumeTiming();
    // The frame length equals the fixed step, to pair one frame with one raw step. The time
    // includes whatever else a frame does.
    for (int s = 0; s < kSteps; ++s) engine->Frame(kDt);
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["ms_per_step"] = benchmark::Counter(
      kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
}  // namespace

// The two seconds count timed stepping, so the paused building makes a run last longer.
BENCHMARK(BM_StreetWorldRawBullet)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_StreetWorldEngine)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_MAIN();
