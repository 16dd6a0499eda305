// Physics: bodies landing and sleeping, joints (hinge springs, the claw rig's linear drives),
// trigger and collision messages, the layer matrix, queries, kinematic pushing, teleports and
// refused bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics.h"
#include "support/harness.h"

namespace {

// [fixture]

class PhysicsTest : public ::testing::Test {
 protected:
  TestGame game;

  // The ground is a slab 1 m thick whose centre sits half a metre below y, so its top face lies
  // exactly at y: with the default 0 it spans -1 to 0. It gets no Rigidbody, which makes it
  // static. Rest heights in the tests are measured from that top face.
  GameObject* Ground(Scene& s, float y = 0) {
    GameObject* g = s.CreateObject("Ground");
    g->transform().SetPosition({0, y - 0.5f, 0});
    g->AddComponent<BoxCollider>()->set_size({40, 1, 40});
    return g;
  }
  // Builds a dynamic body with one box collider. The position is the box's centre, so a box of
  // height h stands on the ground when its y is h / 2. Callers fetch the Rigidbody from the
  // returned object when they need it.
  GameObject* Box(Scene& s, const std::string& name, const Vector3& pos,
                  const Vector3& size = Vector3(1), float mass = 1) {
    GameObject* g = s.CreateObject(name);
    g->transform().SetPosition(pos);
    g->AddComponent<Rigidbody>()->set_mass(mass);
    g->AddComponent<BoxCollider>()->set_size(size);
    return g;
  }
  // The sphere counterpart of Box, with the Rigidbody left at its default mass. A ball of radius r
  // touches the ground at y = r, which is why later tests place a 0.2 ball at 0.2 or just above.
  GameObject* Sphere(Scene& s, const std::string& name, const Vector3& pos, float radius = 0.5f) {
    GameObject* g = s.CreateObject(name);
    g->transform().SetPosition(pos);
    g->AddComponent<Rigidbody>();
    g->AddComponent<SphereCollider>()->set_radius(radius);
    return g;
  }
};

// Records every message it receives as "<self>.<Kind><Phase>:<other>".
std::vector<std::string>* g_events = nullptr;
class Recorder : public Component {
 public:
  void OnTriggerEnter(Collider& o) override { Note("TriggerEnter", o.gameObject().name()); }
  void OnTriggerStay(Collider& o) override { Note("TriggerStay", o.gameObject().name()); }
  void OnTriggerExit(Collider& o) override { Note("TriggerExit", o.gameObject().name()); }
  // The other object is reached through a pointer that may be null, so a "?" stands in for the
  // name rather than calling name() on nothing. The stay and exit handlers do the same.
  void OnCollisionEnter(const Collision& c) override {
    Note("CollisionEnter", c.gameObject ? c.gameObject->name() : "?");
    // Keeps the whole message, contacts included, so a test can inspect it after stepping. Another
    // enter overwrites it.
    lastEnter = c;
  }
  void OnCollisionStay(const Collision& c) override {
    Note("CollisionStay", c.gameObject ? c.gameObject->name() : "?");
  }
  void OnCollisionExit(const Collision& c) override {
    Note("CollisionExit", c.gameObject ? c.gameObject->name() : "?");
  }
  Collision lastEnter;

 private:
  // Builds the line from the receiver's name first and the other side's name last, for example
  // "Zone.TriggerEnter:Ball". While g_events is null nothing is stored, so a Recorder does no harm
  // outside MessageTest.
  void Note(const char* kind, const std::string& other) {
    if (g_events) g_events->push_back(gameObject().name() + "." + kind + ":" + other);
  }
};

class MessageTest : public PhysicsTest {
 protected:
  // Recorders have no link to the fixture, so the global pointer is their route to this test's
  // vector. It is set before the test body builds a scene, so messages from the very first step
  // are kept.
  void SetUp() override { g_events = &events; }
  // The game belongs to the base class and is destroyed after events. Clearing the pointer here
  // keeps a message sent during the game's teardown from being written into a vector that is
  // already gone.
  void TearDown() override { g_events = nullptr; }
  // Compares whole lines, so phase, receiver and other side must all match. Objects that share a
  // name are added together: three objects called "Ball" entering one zone give a count of 3.
  int Count(const std::string& e) const {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
  }
  // The trigger events without the Stay lines, in order.
  std::vector<std::string> Transitions() const {
    // Filters by text: a line is kept when it contains "Trigger" and lacks "Stay". The number of
    // stays depends on how long an overlap lasts, so dropping them lets a test compare the exact
    // sequence of enters and exits.
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.find("Stay") == std::string::npos && e.find("Trigger") != std::string::npos)
        out.push_back(e);
    return out;
  }
  std::vector<std::string> events;
};

// [bodies]

struct LandCase {
  const char* name;
  int shape;  // 0 box, 1 sphere, 2 capsule, 3 hull
  // The expected y of the body's origin, not of its lowest point. Box and sphere have their origin
  // half a metre above their base and the capsule 1 m, while the hull's base points lie at local y
  // 0, so its origin ends up on the ground itself.
  float restHeight;
};

class Landing : public PhysicsTest, public ::testing::WithParamInterface<LandCase> {};

// Drops one body of each shape from y = 3 and waits for sleep rather than for a fixed time, since
// shapes settle at different rates. The checks after that cover height, sideways drift and
// remaining speed.
TEST_P(Landing, FallingBodyLandsAtRestAndSleeps) {
  const LandCase c = GetParam();
  Rigidbody* rb = nullptr;
  game.Build([&](Scene& s) {
    Ground(s);
    GameObject* g = s.CreateObject("Body");
    g->transform().SetPosition({0, 3, 0});
    rb = g->AddComponent<Rigidbody>();
    // The shape number selects one collider per case. The hull is a pyramid with a triangular base
    // at y = 0 and its tip at 0.8, so it can come to rest flat on that base.
    if (c.shape == 0) g->AddComponent<BoxCollider>();
    if (c.shape == 1) g->AddComponent<SphereCollider>();
    if (c.shape == 2) g->AddComponent<CapsuleCollider>();
    if (c.shape == 3)
      g->AddComponent<ConvexHullCollider>()->SetPoints(
          {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0, 0, 0.5f}, {0, 0.8f, 0}});
  });
  // An assertion that stops the test: a body that is still moving would make the height and speed
  // checks below meaningless.
  ASSERT_TRUE(game.StepUntil([&] { return rb->IsSleeping(); }, 60 * 10)) << "never fell asleep";
  EXPECT_NEAR(rb->transform().position().y, c.restHeight, 0.05f);
  EXPECT_NEAR(rb->transform().position().x, 0, 0.05f);
  EXPECT_LT(glm::length(rb->velocity()), 0.1f);
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Landing,
                         ::testing::Values(LandCase{"Box", 0, 0.5f}, LandCase{"Sphere", 1, 0.5f},
                                           LandCase{"Capsule", 2, 1.0f}, LandCase{"Hull", 3, 0.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, TimeScaleZeroStopsSteppingAndOneResumes) {
  Rigidbody* rb = nullptr;
  game.Build([&](Scene& s) { rb = Box(s, "Box", {0, 10, 0})->GetComponent<Rigidbody>(); });
  game.Step(10);
  // The height reached after a short fall is the reference for the pause. The check after it
  // proves the body was really falling, so that standing still later can only come from the time
  // scale.
  const float y = rb->transform().position().y;
  EXPECT_LT(y, 10.0f);
  Time::SetTimeScale(0);
  game.Step(30);
  // Exact equality is intended: at scale 0 no physics step runs, so the position must not change
  // even in its last bit. A tolerance would hide slow creeping.
  EXPECT_EQ(rb->transform().position().y, y);
  Time::SetTimeScale(1);
  game.Step(5);
  EXPECT_LT(rb->transform().position().y, y);
}

// Gives four equal bodies the same push of 10, each in a different mode, and compares the speeds
// after one step. Force divides by mass and scales with the step, acceleration only scales with
// the step, impulse only divides by mass, and velocity change does neither.
TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRules) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step of a 2 kg body pushed with 10 along x
  };
  // With 2 kg and a step of 0.02 s the expected speeds are 0.1, 0.2, 5 and 10. A mass other than 1
  // is needed here, or Force and Acceleration would give the same result, as would Impulse and
  // VelocityChange.
  const Case cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
                        {ForceMode::Acceleration, 10.0f * 0.02f},
                        {ForceMode::Impulse, 10.0f / 2},
                        {ForceMode::VelocityChange, 10.0f}};
  std::vector<Rigidbody*> bodies;
  game.Build([&](Scene& s) {
    for (int i = 0; i < 4; ++i) {
      // Bodies 5 m apart along z cannot touch one another, and with gravity off the push is the
      // one thing that changes their velocity. The index ties each body to its row in cases, so
      // the order of creation matters.
      bodies.push_back(Box(s, "Box", {0, 0, i * 5.0f}, Vector3(1), 2)->GetComponent<Rigidbody>());
      bodies.back()->set_useGravity(false);
    }
  });
  for (int i = 0; i < 4; ++i) bodies[i]->AddForce({10, 0, 0}, cases[i].mode);
  // The pushes are queued before a frame of exactly one fixed step. A longer frame with more steps
  // would no longer match the one-step values in the table.
  game.engine().Frame(0.02);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expected, 1e-3f) << i;
}

TEST_F(PhysicsTest, CentreOfMassOffsetMakesABodyTip) {
  // A tall box standing on end, its centre of mass moved off its base, falls over.
  Rigidbody* rb = nullptr;
  game.Build([&](Scene& s) {
    Ground(s);
    // The box is 2 m tall and its centre is at y = 1, so it starts standing on the ground and any
    // fall comes from the mass offset. The offset of 0.6 lies well outside the base, whose half
    // width is 0.25.
    rb = Box(s, "Tall", {0, 1, 0}, {0.5f, 2, 0.5f})->GetComponent<Rigidbody>();
    rb->set_centerOfMass({0.6f, 0.5f, 0});
  });
  game.StepSeconds(3);
  // The y part of the up vector is the cosine of the tilt, so a value below 0.3 means the box
  // leans by more than about 72 degrees and is not merely rocking.
  EXPECT_LT(rb->transform().up().y, 0.3f)
      << "a body resting on its base with the centre of mass beyond it tips";
  // Checked after the fall on purpose: the offset now has to turn with the body. Adding the local
  // offset to the position without rotating it would pass for an upright box and fail here.
  EXPECT_NEAR(rb->worldCenterOfMass().y, rb->transform().TransformPoint({0.6f, 0.5f, 0}).y, 1e-3f);
}

TEST_F(PhysicsTest, TeleportByTransformMovesTheBodyAndKeepsItSimulated) {
  Rigidbody* rb = nullptr;
  game.Build([&](Scene& s) {
    Ground(s);
    rb = Box(s, "Box", {0, 0.5f, 0})->GetComponent<Rigidbody>();
  });
  // Lets the box settle on the ground first, so the teleport acts on a body that already rests in
  // contact.
  game.Step(30);
  rb->transform().SetPosition({5, 4, 0});
  // One step is enough to show both halves of the rule: x has the new value at once, and y is
  // already a little under 4 because gravity acted on the body in the same frame.
  game.engine().Frame(0.02);
  EXPECT_NEAR(rb->transform().position().x, 5, 1e-3f);
  EXPECT_LT(rb->transform().position().y, 4.0f);
  // The new place is 3.5 m above the rest height. Landing there at the same x shows that the body,
  // and not just its transform, was moved.
  game.StepSeconds(2);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f) << "it falls from where it was put";
  EXPECT_NEAR(rb->transform().position().x, 5, 0.05f);
}

// Drives a 1 kg kinematic box into a 5 kg dynamic one. The lighter pusher must still follow its
// path exactly, because contact forces do not act on a kinematic body.
TEST_F(PhysicsTest, KinematicBodyPushesDynamicOneAndIsNotPushedBack) {
  Rigidbody* pusher = nullptr;
  Rigidbody* box = nullptr;
  game.Build([&](Scene& s) {
    Ground(s);
    pusher = Box(s, "Pusher", {-2, 0.5f, 0}, Vector3(1), 1)->GetComponent<Rigidbody>();
    pusher->set_isKinematic(true);
    box = Box(s, "Box", {0, 0.5f, 0}, Vector3(1), 5)->GetComponent<Rigidbody>();
  });
  for (int i = 0; i < 120; ++i) {
    // The next target is built from the body's current position, so the moves add up only if the
    // previous one was carried out in full. At 0.02 m per 0.02 s frame the pusher travels at 1
    // m/s.
    pusher->MovePosition(pusher->position() + Vector3(0.02f, 0, 0));
    game.engine().Frame(0.02);
  }
  // After 120 frames the pusher must be at -2 + 2.4 = 0.4. Both boxes are 1 m wide, so their
  // centres cannot be closer than about 1 m and the pushed box should end near 1.4. The limit of
  // 0.9 leaves room for slight penetration.
  EXPECT_NEAR(pusher->transform().position().x, -2 + 120 * 0.02f, 1e-3f);
  EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f);
  EXPECT_GT(box->transform().position().x, 0.3f) << "the dynamic box was pushed along";
  EXPECT_GT(box->transform().position().x, pusher->transform().position().x + 0.9f)
      << "and stays ahead of it";
}

TEST_F(PhysicsTest, KinematicSwitchFreezesAndReleases) {
  Rigidbody* rb = nullptr;
  game.Build([&](Scene& s) { rb = Box(s, "Box", {0, 5, 0})->GetComponent<Rigidbody>(); });
  // The switch happens after the scene is built, on a body that was created as dynamic. Thirty
  // steps without any change in height show that gravity no longer moves it, and switching back
  // must let it fall again.
  rb->set_isKinematic(true);
  game.Step(30);
  EXPECT_FLOAT_EQ(rb->transform().position().y, 5);
  rb->set_isKinematic(false);
  game.Step(30);
  EXPECT_LT(rb->transform().position().y, 4.5f);
}

// A piece picked up: its only collider turned into a trigger and its body made kinematic in the
// same frame, then let go the same way round. The body's solid shape is gone until the next
// rebuild, and the kinematic switch must wait for it rather than re-add the body with it.
TEST_F(PhysicsTest, KinematicSwitchRightAfterTheLastSolidBecomesATrigger) {
  Rigidbody* rb = nullptr;
  game.Build([&](Scene& s) {
    Ground(s);
    rb = Box(s, "Piece", {0, 3, 0}, Vector3(0.3f))->GetComponent<Rigidbody>();
  });
  Collider* shape = rb->GetComponent<Collider>();
  game.Step(5);
  // The order of these calls is the point of the test: the last solid shape goes first, then the
  // body turns kinematic, then it is placed. All three happen before the next step, so they meet
  // in one update.
  shape->set_isTrigger(true);
  rb->set_isKinematic(true);
  rb->transform().SetPosition({0, 3, 0});
  game.Step(30);
  EXPECT_FLOAT_EQ(rb->transform().position().y, 3) << "held where it was put";
  // The release mirrors the pick-up: the shape turns solid first and the body dynamic second,
  // again without a step between them. If the shape were lost on the way the piece would drop
  // through the ground instead of resting at 0.15, half its size.
  shape->set_isTrigger(false);
  rb->set_isKinematic(false);
  game.Step(90);
  EXPECT_NEAR(rb->transform().position().y, 0.15f, 0.05f) << "fell and landed on the ground";
}

TEST_F(PhysicsTest, FreezeFlagsAndGravitySwitch) {
  Rigidbody* frozen = nullptr;
  Rigidbody* floating = nullptr;
  game.Build([&](Scene& s) {
    frozen = Box(s, "Frozen", {0, 5, 0})->GetComponent<Rigidbody>();
    // Only y and the rotations are locked, leaving x and z free. That lets one body show that
    // frozen axes stay put while a free one still reacts.
    frozen->set_constraints(RigidbodyConstraints::FreezePositionY |
                            RigidbodyConstraints::FreezeRotation);
    floating = Box(s, "Floating", {0, 5, 5})->GetComponent<Rigidbody>();
    floating->set_useGravity(false);
  });
  // The impulse gives the 1 kg body a high speed along x, which is free, so it must travel. The
  // torque about z has to vanish because rotation is frozen, and gravity has to vanish because y
  // is.
  frozen->AddForce({100, 0, 0}, ForceMode::Impulse);
  frozen->AddTorque({0, 0, 50}, ForceMode::Impulse);
  game.Step(30);
  EXPECT_NEAR(frozen->transform().position().y, 5, 1e-4f);
  EXPECT_GT(frozen->transform().position().x, 1.0f);
  EXPECT_NEAR(glm::length(frozen->angularVelocity()), 0, 1e-4f);
  // With gravity off and nothing touching it, the floating body must not move at all, which is why
  // the comparison is nearly exact.
  EXPECT_FLOAT_EQ(floating->transform().position().y, 5);
}

TEST_F(PhysicsTest, CompoundBodyFromChildCollidersMovesAsOne) {
  Rigidbody* rb = nullptr;
  GameObject* leg = nullptr;
  game.Build([&](Scene& s) {
    Ground(s);
    GameObject* root = s.CreateObject("Table");
    root->transform().SetPosition({0, 2, 0});
    // Only the root has a Rigidbody. The leg's collider sits on a child object and has to join
    // this body as a second shape, rather than become a static collider of its own.
    rb = root->AddComponent<Rigidbody>();
    root->AddComponent<BoxCollider>()->set_size({2, 0.2f, 2});
    leg = s.CreateObject("Leg", &root->transform());
    // The leg is 1 m tall and centred 0.6 below the root, so it reaches from -0.1, the underside
    // of the 0.2 thick top, down to -1.1.
    leg->transform().SetLocalPosition({0, -0.6f, 0});
    leg->AddComponent<BoxCollider>()->set_size({0.3f, 1, 0.3f});
  });
  // Asked before any stepping: the collider must find the body by its place in the hierarchy,
  // without a simulation step first.
  EXPECT_EQ(leg->GetComponent<Collider>()->attachedRigidbody(), rb);
  game.StepSeconds(3);
  // Resting on the leg: the top's centre is 1.1 above the leg's base.
  EXPECT_NEAR(rb->transform().position().y, 1.1f, 0.05f);
  // The child follows the body with its offset kept: 1.1 - 0.6 = 0.5.
  EXPECT_NEAR(leg->transform().position().y, 0.5f, 0.05f);
}

// Sends bad values through several entry points, then checks three things: the old values are
// kept, errors are logged, and the body still falls and lands as if nothing had been called.
TEST_F(PhysicsTest, BadInputIsRefusedWithAnErrorAndTheSimulationStaysFinite) {
  Rigidbody* rb = nullptr;
  ConvexHullCollider* hull = nullptr;
  game.Build([&](Scene& s) {
    Ground(s);
    GameObject* g = Box(s, "Box", {0, 2, 0}, Vector3(1), 3);
    rb = g->GetComponent<Rigidbody>();
    GameObject* h = s.CreateObject("Hull");
    h->transform().SetPosition({10, 0, 0});
    hull = h->AddComponent<ConvexHullCollider>();
  });
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Zero, negative and NaN are three separate kinds of bad mass. Each must be refused and logged,
  // and the 3 kg set at the start must remain.
  rb->set_mass(0);
  rb->set_mass(-2);
  rb->set_mass(nan);
  EXPECT_EQ(rb->mass(), 3);
  // Three calls with a NaN or infinite part, matching the three "not a finite number" errors
  // counted below. One such value let into the solver would spread to the position.
  rb->AddForce({nan, 0, 0});
  rb->AddTorque({0, std::numeric_limits<float>::infinity(), 0});
  rb->set_velocity({0, nan, 0});
  // A box side of zero has no volume, so the size must be refused. The final height of 0.5 shows
  // that the original 1 m box is still in use.
  rb->transform().gameObject().GetComponent<BoxCollider>()->set_size({1, 0, 1});
  // All four points have z = 0, so they enclose no volume. The next call has three points, and a
  // solid hull needs at least four.
  EXPECT_FALSE(hull->SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}})) << "flat";
  EXPECT_FALSE(hull->SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})) << "too few";
  // A direction of zero length cannot be normalised, so the ray reports no hit instead of working
  // with NaN.
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 0, 0}));
  EXPECT_GE(game.log().Count(LogLevel::Error, "mass"), 3);
  EXPECT_GE(game.log().Count(LogLevel::Error, "ConvexHullCollider"), 2);
  EXPECT_GE(game.log().Count(LogLevel::Error, "not a finite number"), 3);
  game.StepSeconds(2);
  const Vector3 p = rb->transform().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_NEAR(p.y, 0.5f, 0.05f);
}

// [joints]

// An arm 2 m long on a hinge about z at the world origin; the load hangs at its tip.
struct ArmRig {
  HingeJoint* hinge = nullptr;
  Rigidbody* arm = nullptr;
};
// Builds a 20 kg arm with its hinge at its left end: centre (1, 3, 0) plus anchor (-1, 0, 0) puts
// the pivot at (0, 3, 0). The spring starts with a target of 0, which is the level pose the arm is
// built in. Call it while the scene is being built.
ArmRig BuildArm(Scene& s, float spring, float damper, float loadKg) {
  ArmRig r;
  GameObject* arm = s.CreateObject("Arm");
  arm->transform().SetPosition({1, 3, 0});
  r.arm = arm->AddComponent<Rigidbody>();
  r.arm->set_mass(20);
  arm->AddComponent<BoxCollider>()->set_size({2, 0.2f, 0.2f});
  r.hinge = arm->AddComponent<HingeJoint>();
  r.hinge->set_anchor({-1, 0, 0});
  r.hinge->set_axis({0, 0, 1});
  r.hinge->set_useSpring(true);
  r.hinge->set_spring({spring, damper, 0});
  // A load of 0 means a bare arm. Otherwise a 0.4 m cube centred at x = 2.2 begins exactly where
  // the arm ends, at x = 2, and a joint with all axes locked makes it ride along as if welded on.
  if (loadKg > 0) {
    GameObject* load = s.CreateObject("Load");
    load->transform().SetPosition({2.2f, 3, 0});
    load->AddComponent<Rigidbody>()->set_mass(loadKg);
    load->AddComponent<BoxCollider>()->set_size(Vector3(0.4f));
    auto* fix = load->AddComponent<ConfigurableJoint>();
    fix->set_connectedBody(r.arm);
    fix->LockAllAxes();
  }
  return r;
}

struct HingeCase {
  float target;
  float loadKg;
};

class HingeSpring : public PhysicsTest, public ::testing::WithParamInterface<HingeCase> {};

// Lets the arm settle at 0, moves the spring's target, and checks the angle after two seconds and
// again a second later. The angle is also worked out from the arm's transform: at 30 degrees the y
// part of its right vector is 0.5. That method is unambiguous only within 90 degrees either way,
// and the targets stay inside that range.
TEST_P(HingeSpring, ReachesAndHoldsTheTargetAngle) {
  const HingeCase c = GetParam();
  ArmRig rig;
  game.Build([&](Scene& s) { rig = BuildArm(s, 20000, 1000, c.loadKg); });
  game.StepSeconds(0.5);
  // Reads the whole spring, changes the target and writes it back, so stiffness and damping keep
  // the values given to BuildArm.
  JointSpring spring = rig.hinge->spring();
  spring.targetPosition = c.target;
  rig.hinge->set_spring(spring);
  game.StepSeconds(2);
  EXPECT_NEAR(rig.hinge->angle(), c.target, 3.0f);
  // Right-handed about +z: a positive angle lifts the arm's tip.
  EXPECT_NEAR(std::asin(Math::Clamp(rig.arm->transform().right().y, -1, 1)) * Math::Rad2Deg,
              c.target, 3.0f);
  game.StepSeconds(1);
  EXPECT_NEAR(rig.hinge->angle(), c.target, 3.0f) << "it holds";
  EXPECT_LT(std::abs(rig.hinge->velocity()), 5.0f);
  // The arm's hinged end is at local (-1, 0, 0). Its world x must stay at 0: a strong spring can
  // reach the right angle and still drag the arm off its pivot.
  EXPECT_NEAR(rig.arm->transform().TransformPoint({-1, 0, 0}).x, 0, 0.02f) << "the pivot stays put";
}

INSTANTIATE_TEST_SUITE_P(Targets, HingeSpring,
                         ::testing::Values(HingeCase{-80, 0}, HingeCase{-55, 0}, HingeCase{0, 0},
                                           HingeCase{30, 0}, HingeCase{75, 0}, HingeCase{-55, 10},
                                           HingeCase{0, 10}, HingeCase{45, 10}),
                         [](const ::testing::TestParamInfo<HingeCase>& p) {
                           // Test names may hold only letters, digits and underscores, so a
                           // negative target is written as a word. A target of -55 with 10 kg
                           // becomes "Minus55Degrees10Kg".
                           const HingeCase& c = p.param;
                           const int degrees = static_cast<int>(c.target);
                           return (degrees < 0 ? "Minus" + std::to_string(-degrees)
                                               : std::to_string(degrees)) +
                                  "Degrees" + std::to_string(static_cast<int>(c.loadKg)) + "Kg";
                         });

// A damper far stronger than one step could carry explicitly: the arm must move at the
// overdamped pace k e / d (its speed falling as it closes in), never faster and never past the
// target, at every frame length.
class HeavilyDampedHinge : public PhysicsTest, public ::testing::WithParamInterface<double> {};

// With k / d = 60000 / 30000 = 2 per second, the arm should close on its target at twice the
// remaining angle each second. From about 0 to -60 that is roughly 120 degrees a second at first,
// slowing as it nears.
TEST_P(HeavilyDampedHinge, ClosesOnItsTargetAtTheOverdampedPace) {
  constexpr float kSpring = 60000, kDamper = 30000, kTarget = -60;
  ArmRig rig;
  game.Build([&](Scene& s) { rig = BuildArm(s, kSpring, kDamper, 10); });
  // The loaded arm first settles under its own weight, so the start angle read next is a resting
  // one.
  game.StepSeconds(1);
  const float start = rig.hinge->angle();
  JointSpring spring = rig.hinge->spring();
  spring.targetPosition = kTarget;
  rig.hinge->set_spring(spring);
  const double frame = GetParam();
  float fastest = 0, furthest = 0;
  for (double t = 0; t < 3; t += frame) {
    game.engine().Frame(frame);
    // The remaining angle is measured after the frame and sets the speed limit for that moment.
    // The extra 8 degrees allow 16 degrees a second more: with 60 left the limit is 2 * 68 = 136.
    const float still = std::abs(kTarget - rig.hinge->angle());
    // The pace the remaining angle allows, with a little for gravity on the load.
    EXPECT_LE(std::abs(rig.hinge->velocity()), kSpring / kDamper * (still + 8)) << "at " << t;
    fastest = std::max(fastest, std::abs(rig.hinge->velocity()));
    // The target is negative, so the smallest angle seen is the furthest swing. Keeping the
    // extreme over the whole run catches an overshoot that has already swung back by the end.
    furthest = std::min(furthest, rig.hinge->angle());
  }
  EXPECT_NEAR(rig.hinge->angle(), kTarget, 3.0f) << "it gets there";
  EXPECT_GT(furthest, kTarget - 2) << "and never swings past it";
  // Guards against the opposite error, an arm that creeps. With about 60 degrees to go, the top
  // speed has to exceed half of the ideal 120 degrees a second.
  EXPECT_GT(fastest, 0.5f * kSpring / kDamper * std::abs(kTarget - start)) << "it starts at once";
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, HeavilyDampedHinge,
                         ::testing::Values(1.0 / 30, 1.0 / 60, 1.0 / 144));

TEST_F(PhysicsTest, HingeLimitsStopTheArmAndTheMotorTurnsIt) {
  ArmRig rig;
  game.Build([&](Scene& s) { rig = BuildArm(s, 0, 0, 0); });
  // The spring is switched off so that gravity alone moves the arm; it would otherwise compete
  // with the limits and the motor.
  rig.hinge->set_useSpring(false);
  rig.hinge->set_limits({-20, 20, 0});
  rig.hinge->set_useLimits(true);
  game.StepSeconds(2);
  EXPECT_NEAR(rig.hinge->angle(), -20, 2.0f) << "gravity pulls it down onto the lower limit";
  // The limits go before the motor starts. At 90 degrees a second the arm covers about 45 degrees
  // in half a second, which from -20 would carry it past the upper limit of 20.
  rig.hinge->set_useLimits(false);
  rig.hinge->set_motor({90, 5000});
  rig.hinge->set_useMotor(true);
  game.StepSeconds(0.5);
  EXPECT_NEAR(rig.hinge->velocity(), 90, 10.0f);
}

// Sets its object back to where it stands in every physics step, as the truck's rear limit puts
// the truck back: each set moves its children's transforms too.
class PutBackEveryStep : public Component {
 public:
  void FixedUpdate() override { transform().SetPosition(transform().position()); }
};

// A sprung arm hinged to a carriage that is turned and put back into place every step, the arm
// a child object of the carriage. The arm's world scale then reads back with rounding in its last
// bits; the arm must keep its hinge through every step at every frame length, not hang free
// whenever that rounding looks like a change of scale.
class HingeOnATeleportedParent : public PhysicsTest,
                                 public ::testing::WithParamInterface<double> {};

// Watches the arm on every frame once it has had a second to reach its target, and keeps the worst
// values. A joint that drops out for a single step and recovers would not show in the final pose
// alone.
TEST_P(HingeOnATeleportedParent, KeepsItsJointEveryStep) {
  HingeJoint* hinge = nullptr;
  Transform* carriage = nullptr;
  Transform* arm = nullptr;
  game.Build([&](Scene& s) {
    GameObject* c = s.CreateObject("Carriage");
    c->transform().SetPosition({0, 3, 0});
    // An uneven angle gives a rotation matrix whose entries are not exact in floating point, so a
    // scale read back from the arm's world matrix carries rounding.
    c->transform().SetRotation(Math::Euler(0, 37, 0));
    auto* body = c->AddComponent<Rigidbody>();
    body->set_mass(1000);
    // With gravity off and all axes frozen the carriage stays in place, so the arm's movement can
    // be judged against a fixed frame.
    body->set_useGravity(false);
    body->set_constraints(RigidbodyConstraints::FreezeAll);
    c->AddComponent<BoxCollider>()->set_size({2, 0.5f, 2});
    c->AddComponent<PutBackEveryStep>();
    GameObject* a = s.CreateObject("Arm", &c->transform());
    a->transform().SetLocalPosition({0, 0, 1.2f});
    a->AddComponent<Rigidbody>()->set_mass(40);
    auto* boom = a->AddComponent<BoxCollider>();
    boom->set_size({0.2f, 0.2f, 2.5f});
    // The box is centred half its length out, so the boom reaches from the arm's origin to 2.5 m
    // along z and its full weight hangs on one side of the pivot.
    boom->set_center({0, 0, 1.25f});
    hinge = a->AddComponent<HingeJoint>();
    hinge->set_axis({1, 0, 0});
    hinge->set_spring({60000, 6000, -35});
    hinge->set_useSpring(true);
    carriage = &c->transform();
    arm = &a->transform();
  });
  const double frame = GetParam();
  float worstTwist = 0, worstAngleError = 0;
  for (int i = 0; i < static_cast<int>(3 / frame); ++i) {
    game.engine().Frame(frame);
    if (i * frame < 1) continue;  // the arm swinging up to its target
    // The arm turns about its own x axis, so its right vector, seen from the carriage, should stay
    // (1, 0, 0) whatever the swing. The angle between the two is the twist out of the hinge's
    // plane. The clamp stops rounding just above 1 from giving NaN in acos.
    const Vector3 axis = carriage->InverseTransformDirection(arm->right());
    worstTwist = std::max(worstTwist, std::acos(Math::Clamp(axis.x, -1, 1)) * Math::Rad2Deg);
    // The spring's target is -35, so adding 35 gives the error directly.
    worstAngleError = std::max(worstAngleError, std::abs(hinge->angle() + 35));
  }
  EXPECT_LT(worstTwist, 0.5f) << "the arm stays in its hinge's plane";
  EXPECT_LT(worstAngleError, 2.0f) << "the spring holds the arm at its target";
  EXPECT_NEAR(arm->localPosition().z, 1.2f, 0.01f) << "the pivot stays on the carriage";
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, HingeOnATeleportedParent,
                         ::testing::Values(1.0 / 30, 1.0 / 60, 1.0 / 144));

// The claw: an arm on a sprung hinge, two fingers on mirrored linear drives, a box below.
struct ClawRig {
  HingeJoint* armHinge = nullptr;
  Rigidbody* arm = nullptr;
  ConfigurableJoint* left = nullptr;
  ConfigurableJoint* right = nullptr;
  Rigidbody* box = nullptr;
};

// Builds one finger and the linear drive that moves it. The side is 1 or -1 and mirrors both the
// starting place and the drive's axis, so the same positive target moves either finger outward and
// one value can open or close both.
ConfigurableJoint* AddFinger(Scene& s, GameObject* arm, const Vector3& clawLocal, float side) {
  GameObject* finger = s.CreateObject(side > 0 ? "ClawLeft" : "ClawRight");
  // The arm is still level while the claw is built, so an offset along world x is also one along
  // the arm. The finger starts at its open position, 0.48 from the claw root.
  finger->transform().SetPosition(arm->transform().TransformPoint(clawLocal) +
                                  Vector3(0.48f * side, 0, 0));
  Rigidbody* rb = finger->AddComponent<Rigidbody>();
  rb->set_mass(2);
  // The drive closes a finger at metres per second: sweep it so it stops at the box's side.
  rb->set_collisionDetectionMode(CollisionDetectionMode::Continuous);
  auto* col = finger->AddComponent<BoxCollider>();
  col->set_size({0.2f, 0.6f, 0.6f});
  // The collider hangs 0.9 below the finger's origin. With the root at y = 1.3 it spans 0.1 to
  // 0.7, beside a box that stands between 0 and 0.6 and clear of the ground.
  col->set_center({0, -0.9f, 0});
  col->set_friction(1);
  auto* j = arm->AddComponent<ConfigurableJoint>();
  j->set_axis({side, 0, 0});
  j->set_connectedBody(rb);
  // Turned off so that the zero connected anchor set below stands. The joint then measures from
  // the claw root to the finger's own origin and reads 0.48 when open, rather than 0 for the pose
  // it was built in.
  j->set_autoConfigureConnectedAnchor(false);
  j->set_anchor(clawLocal);
  j->set_connectedAnchor({0, 0, 0});
  j->MakeSlider(1);
  j->set_targetPosition({0.48f, 0, 0});
  // Spring, damper and maximum force, the same order as in DriveCase. The force limit equals the
  // spring's pull at an error of 1 m, so the claw's targets stay below it.
  j->set_xDrive({8000, 10, 8000});
  return j;
}

// Assembles the rig so that the parts line up without any movement: the hinge is at (0, 2, 0), the
// arm's tip at x = 2, the claw root at (2, 1.3, 0) and the box on the ground at x = 2, centred
// between the open fingers.
ClawRig BuildClaw(Scene& s) {
  ClawRig r;
  GameObject* ground = s.CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->set_size({40, 1, 40});
  GameObject* arm = s.CreateObject("ArmClaw");
  arm->transform().SetPosition({1, 2, 0});
  r.arm = arm->AddComponent<Rigidbody>();
  r.arm->set_mass(10);
  arm->AddComponent<BoxCollider>()->set_size({2, 0.2f, 0.6f});
  r.armHinge = arm->AddComponent<HingeJoint>();
  r.armHinge->set_anchor({-1, 0, 0});
  r.armHinge->set_axis({0, 0, 1});
  r.armHinge->set_spring({8000, 800, 0});
  r.armHinge->set_useSpring(true);
  const Vector3 claw{1, -0.7f, 0};  // the claw root, below the arm's tip
  r.left = AddFinger(s, arm, claw, 1);
  r.right = AddFinger(s, arm, claw, -1);
  GameObject* box = s.CreateObject("Bin");
  box->transform().SetPosition({2, 0.3f, 0});
  r.box = box->AddComponent<Rigidbody>();
  r.box->set_mass(2);
  box->AddComponent<BoxCollider>()->set_size(Vector3(0.6f));
  return r;
}

// The claw lever closes both fingers on a bin-sized box; the box must stay in the grip while
// the arm lifts it through the arm's travel and falls when the claw opens.
TEST_F(PhysicsTest, ClawClosesOnABoxAndHoldsItWhileTheArmSwings) {
  ClawRig rig;
  game.Build([&](Scene& s) { rig = BuildClaw(s); });
  game.StepSeconds(0.5);
  // Open, each finger's inner face is 0.48 - 0.1 = 0.38 from the middle and the box's side is at
  // 0.3, so the box stands free before the claw closes.
  EXPECT_NEAR(rig.left->currentPosition().x, 0.48f, 0.03f) << "open";
  EXPECT_NEAR(rig.box->transform().position().y, 0.3f, 0.02f);

  // The claw lever moves the target over a few frames, as a finger drags it.
  for (float t = 0.48f; t > -0.02f; t -= 0.02f) {
    for (ConfigurableJoint* j : {rig.left, rig.right}) j->set_targetPosition({t, 0, 0});
    game.Step();
  }
  // The final target lies slightly past the root, where the finger can never arrive with the box
  // in between. That keeps it pressing: stopped at 0.4, the error of 0.42 times 8000 gives about
  // 3360, within the drive's maximum.
  for (ConfigurableJoint* j : {rig.left, rig.right}) j->set_targetPosition({-0.02f, 0, 0});
  game.StepSeconds(1);
  // Each finger stops against the box's side (0.3 half width plus 0.1 half finger) instead of
  // sinking into it under the full drive.
  EXPECT_NEAR(rig.left->currentPosition().x, 0.4f, 0.03f);
  EXPECT_NEAR(rig.right->currentPosition().x, 0.4f, 0.03f);

  // Gives the box's place relative to the claw root in the arm's own axes. Undoing the arm's
  // rotation removes the swing itself, so any change in the result means the box has moved within
  // the grip.
  auto gripOffset = [&] {
    const Vector3 clawRoot = rig.arm->transform().TransformPoint({1, -0.7f, 0});
    return glm::inverse(rig.arm->transform().rotation()) *
           (rig.box->transform().position() - clawRoot);
  };
  const Vector3 held = gripOffset();
  // Moves the arm's target by at most one degree per step for 120 steps and checks the grip after
  // each. A failed ASSERT inside this lambda leaves only the lambda, so the rest of the test still
  // runs.
  auto swingTo = [&](float degrees) {
    JointSpring s = rig.armHinge->spring();
    // Starts from the previous target and not from the measured angle, so a small sag under the
    // load does not put a jump into the next swing.
    const float from = s.targetPosition;
    // From 0 to 30 the target is 1 after the first pass and 30 after the thirtieth, and the other
    // 90 passes hold it there. From 30 to 10 the change is -20, and the same clamp lets it fall by
    // one a pass.
    for (int i = 0; i < 120; ++i) {
      // The arm lever moves the target at about 60 degrees a second, as a player's drag does.
      s.targetPosition = from + std::clamp(degrees - from, -float(i + 1), float(i + 1));
      rig.armHinge->set_spring(s);
      game.Step();
      // Held: the box's centre stays between the fingers' faces and within their height (it
      // may sway and slip a little in the grip, as a real claw's load does).
      const Vector3 moved = gripOffset() - held;
      ASSERT_LT(std::abs(moved.x), 0.3f)
          << "the box left the fingers at frame " << i << " toward " << degrees;
      ASSERT_GT(moved.y, -0.3f) << "the box slid out of the fingers at frame " << i << " toward "
                                << degrees;
    }
    EXPECT_NEAR(rig.armHinge->angle(), degrees, 4.0f);
  };
  // At 30 degrees the box, about 2 m out and 1.7 below the hinge, rises to roughly 2 + 1 - 1.47 =
  // 1.5. The check at 0.9 is therefore out of reach for a box left on the ground.
  swingTo(30);
  EXPECT_GT(rig.box->transform().position().y, 0.9f) << "lifted off the ground";
  // Lowering and lifting again loads the grip in the other direction as well, since a box held
  // through one smooth lift could still slip on a reversal.
  swingTo(10);
  swingTo(30);
  EXPECT_GT(rig.box->transform().position().y, 0.9f);

  for (ConfigurableJoint* j : {rig.left, rig.right}) j->set_targetPosition({0.48f, 0, 0});
  game.StepSeconds(2);
  EXPECT_NEAR(rig.box->transform().position().y, 0.3f, 0.1f)
      << "released, it falls back to the ground";
}

// A drive with nothing in its way moves its body exactly as the implicit spring-damper of the
// drive's settings, and no faster than maximumForce allows: v' = (m v + dt k e) / (m + dt d +
// dt^2 k), then x' = x + dt v'. The slider's base is kinematic, so m is the slider's own mass.
struct DriveCase {
  float spring, damper, maximumForce;
};

class FreeDrive : public PhysicsTest, public ::testing::WithParamInterface<DriveCase> {};

// Runs the formula above beside the simulation and compares positions after each of 40 steps. The
// first case settles stiffly, the second softly, and the third is held back by its force limit.
TEST_P(FreeDrive, FollowsTheImplicitSpringDamperStepByStep) {
  const DriveCase c = GetParam();
  constexpr float kMass = 2, kTarget = 0.3f;
  ConfigurableJoint* joint = nullptr;
  game.Build([&](Scene& s) {
    GameObject* base = s.CreateObject("Base");
    base->transform().SetPosition({0, 2, 0});
    // A kinematic base cannot recoil, so the drive's whole effect shows in the slider. It has no
    // collider, so the slider can start in the same place without a contact pushing it out.
    base->AddComponent<Rigidbody>()->set_isKinematic(true);
    GameObject* slider = Box(s, "Slider", {0, 2, 0}, Vector3(0.2f), kMass);
    joint = base->AddComponent<ConfigurableJoint>();
    joint->set_connectedBody(slider->GetComponent<Rigidbody>());
    joint->MakeSlider(1);
    joint->set_xDrive({c.spring, c.damper, c.maximumForce});
  });
  game.Step();
  ASSERT_NEAR(joint->currentPosition().x, 0, 1e-4f);
  joint->set_targetPosition({kTarget, 0, 0});
  const float dt = Time::fixedDeltaTime();
  float x = 0, v = 0;
  for (int i = 1; i <= 40; ++i) {
    // The speed the drive would reach without a force limit. First step of the 8000 / 10 case,
    // with a step of 0.02: 0.02 * 8000 * 0.3 = 48, divided by 2 + 0.2 + 3.2 = 5.4, gives about 8.9
    // m/s.
    const float free =
        (kMass * v + dt * c.spring * (kTarget - x)) / (kMass + dt * c.damper + dt * dt * c.spring);
    // The largest change of speed that the maximum force can cause in one step. A limit of 100 on
    // 2 kg allows 1 m/s per step, far below the 8.9 the spring asks for; a limit of 8000 allows 80
    // and does not bind.
    const float most = c.maximumForce * dt / kMass;
    v += std::clamp(free - v, -most, most);
    // The position moves with the new speed, not the old one. With the old speed the model would
    // lag a step behind and drift from the simulated joint.
    x += dt * v;
    // Waits until the fixed clock has moved on, since one frame need not contain a physics step.
    // The model advances once per physics step, so the two must stay paired for the comparison to
    // hold.
    const double stepped = Time::fixedTime();
    ASSERT_TRUE(game.StepUntil([&] { return Time::fixedTime() > stepped; }, 2));
    ASSERT_NEAR(joint->currentPosition().x, x, 2e-3f) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Drives, FreeDrive,
                         ::testing::Values(DriveCase{8000, 10, 8000}, DriveCase{200, 5, 8000},
                                           DriveCase{8000, 10, 100}),
                         [](const ::testing::TestParamInfo<DriveCase>& p) {
                           const DriveCase& c = p.param;
                           return "Spring" + std::to_string(static_cast<int>(c.spring)) + "Damper" +
                                  std::to_string(static_cast<int>(c.damper)) + "MaxForce" +
                                  std::to_string(static_cast<int>(c.maximumForce));
                         });

// Continuous collision stops a fast body where it would pass through what it closes on, and
// leaves alone one that only moves fast together with what it touches: judged against a still
// world, a body pushing another at speed hits where the other stood when the step began.
TEST_F(PhysicsTest, ContinuousCollisionStopsWhatClosesOnAWallNotWhatMovesAlongWithIt) {
  Rigidbody* pusher = nullptr;
  Rigidbody* pushed = nullptr;
  Rigidbody* ball = nullptr;
  game.Build([&](Scene& s) {
    // The pusher's half width of 0.1 and the pushed box's 0.5 add up to their distance of 0.6, so
    // they start in contact and move off together as a touching pair.
    pusher = Box(s, "Pusher", {0, 5, 0}, Vector3(0.2f))->GetComponent<Rigidbody>();
    pushed = Box(s, "Pushed", {0.6f, 5, 0}, Vector3(1))->GetComponent<Rigidbody>();
    for (Rigidbody* rb : {pusher, pushed}) rb->set_useGravity(false);
    GameObject* wall = s.CreateObject("Wall");
    wall->transform().SetPosition({0, 1, 10});
    // The wall is 0.05 thick and the ball covers 0.8 per step from z = 8. Stepping through 8.8,
    // 9.6 and 10.4 it would jump the wall without ever overlapping it, so only a sweep can stop
    // it.
    wall->AddComponent<BoxCollider>()->set_size({4, 4, 0.05f});
    ball = Sphere(s, "Ball", {0, 1, 8}, 0.05f)->GetComponent<Rigidbody>();
    ball->set_useGravity(false);
    for (Rigidbody* rb : {pusher, ball})
      rb->set_collisionDetectionMode(CollisionDetectionMode::Continuous);
  });
  game.Step();
  // A step moves them 0.12 and 0.8, past the pusher's 0.05 and the ball's 0.025 thresholds.
  for (Rigidbody* rb : {pusher, pushed}) rb->set_velocity({6, 0, 0});
  ball->set_velocity({0, 0, 40});
  game.Step(12);
  EXPECT_GT(pusher->transform().position().x, 1) << "carried along, not held back";
  // The distance must still be 0.6. A pusher stopped by the sweep would fall behind, and a contact
  // that shoves too hard would open a gap.
  EXPECT_NEAR(pushed->transform().position().x - pusher->transform().position().x, 0.6f, 0.02f);
  EXPECT_LT(ball->transform().position().z, 10) << "stopped on the near side of the wall";
}

// [messages]

class Scripted : public Recorder {
 public:
  std::function<void(Collider&)> onTriggerEnter;
  // Records first and runs the script second, so the enter is logged with the other object's name
  // before the script has a chance to destroy that object.
  void OnTriggerEnter(Collider& o) override {
    Recorder::OnTriggerEnter(o);
    if (onTriggerEnter) onTriggerEnter(o);
  }
};

// Lets a ball fall through a trigger that spans y 2.5 to 3.5 and checks the whole exchange: one
// enter and one exit on each side, with stays between them. For both phases the zone hears first,
// and the expected list fixes that order.
TEST_F(MessageTest, TriggerEnterStayExitReachBothSidesInOrder) {
  game.Build([&](Scene& s) {
    Ground(s);
    GameObject* zone = s.CreateObject("Zone");
    zone->transform().SetPosition({0, 3, 0});
    zone->AddComponent<BoxCollider>()->set_isTrigger(true);
    zone->AddComponent<Recorder>();
    Sphere(s, "Ball", {0, 6, 0}, 0.2f)->AddComponent<Recorder>();
  });
  game.StepSeconds(3);
  EXPECT_EQ(Transitions(),
            (std::vector<std::string>{"Zone.TriggerEnter:Ball", "Ball.TriggerEnter:Zone",
                                      "Zone.TriggerExit:Ball", "Ball.TriggerExit:Zone"}));
  EXPECT_GE(Count("Zone.TriggerStay:Ball"), 3);
  // Stays go to both sides in equal number; a difference would mean that one side missed a step.
  EXPECT_EQ(Count("Zone.TriggerStay:Ball"), Count("Ball.TriggerStay:Zone"));
  const auto firstStay = std::find(events.begin(), events.end(), "Zone.TriggerStay:Ball");
  const auto exit = std::find(events.begin(), events.end(), "Zone.TriggerExit:Ball");
  EXPECT_LT(std::find(events.begin(), events.end(), "Zone.TriggerEnter:Ball"), firstStay);
  // Finds the last stay by searching backwards. The base of a reverse iterator points one past its
  // element, so the comparison is with exit + 1: a last stay at index 5 gives 6, which is below 7
  // for an exit at index 6, while a stay after the exit fails.
  EXPECT_LT(std::find(events.rbegin(), events.rend(), "Zone.TriggerStay:Ball").base(), exit + 1);
}

struct EndCase {
  const char* name;
  bool endBall;  // else the zone ends
  int how;       // 0 destroy, 1 deactivate, 2 disable the collider
};

class TriggerEnds : public MessageTest, public ::testing::WithParamInterface<EndCase> {};

// Ends an overlap in three ways from either side and checks what the other side hears. The ball
// rests inside the zone throughout, so the overlap cannot end through movement.
TEST_P(TriggerEnds, ExitIsSentOnceToTheSideThatRemains) {
  const EndCase c = GetParam();
  GameObject* zone = nullptr;
  GameObject* ball = nullptr;
  game.Build([&](Scene& s) {
    Ground(s);
    zone = s.CreateObject("Zone");
    zone->transform().SetPosition({0, 0.5f, 0});
    zone->AddComponent<BoxCollider>()->set_isTrigger(true);
    zone->AddComponent<Recorder>();
    ball = Sphere(s, "Ball", {0, 0.3f, 0}, 0.2f);
    ball->AddComponent<Recorder>();
  });
  game.StepSeconds(1);
  ASSERT_EQ(Count("Zone.TriggerEnter:Ball"), 1);
  ASSERT_GT(Count("Zone.TriggerStay:Ball"), 10);
  // Clears the start of the overlap from the record, so the counts below cover only what follows
  // the ending.
  events.clear();
  GameObject* ending = c.endBall ? ball : zone;
  if (c.how == 0) Destroy(ending);
  if (c.how == 1) ending->SetActive(false);
  if (c.how == 2) ending->GetComponent<Collider>()->set_enabled(false);
  game.StepSeconds(1);
  // The receiver is the object that is left, so the line starts with the zone when the ball ends
  // and with the ball when the zone ends.
  const std::string survivor = c.endBall ? "Zone.TriggerExit:Ball" : "Ball.TriggerExit:Zone";
  EXPECT_EQ(Count(survivor), 1);
  EXPECT_EQ(Count("Zone.TriggerStay:Ball") + Count("Ball.TriggerStay:Zone"), 0);
  EXPECT_EQ(Count("Zone.TriggerEnter:Ball") + Count("Ball.TriggerEnter:Zone"), 0);
  // Deactivation is undone here to show that the old pair was really dropped: once the object is
  // back, the overlap must count as new and send an enter again.
  if (c.how == 1) {
    events.clear();
    ending->SetActive(true);
    game.StepSeconds(0.5);
    EXPECT_EQ(Count(c.endBall ? "Zone.TriggerEnter:Ball" : "Ball.TriggerEnter:Zone"), 1)
        << "enters again";
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, TriggerEnds,
                         ::testing::Values(EndCase{"DestroyBall", true, 0},
                                           EndCase{"DeactivateBall", true, 1},
                                           EndCase{"DisableBallCollider", true, 2},
                                           EndCase{"DestroyZone", false, 0},
                                           EndCase{"DeactivateZone", false, 1},
                                           EndCase{"DisableZoneCollider", false, 2}),
                         [](const auto& param) { return std::string(param.param.name); });

// A body asleep in a trigger does not move, but the trigger may: each change to the trigger
// alone must still be seen, while an unchanged pair keeps reporting its overlap.
struct SleeperCase {
  const char* name;
  bool startInside;
  int change;  // 0 nothing, 1 teleport the zone, 2 resize it, 3 re-centre it, 4 MovePosition
  bool endInside;
};

class SleeperInTrigger : public MessageTest, public ::testing::WithParamInterface<SleeperCase> {};

// Changes the trigger while the ball sleeps and checks three things: the right enter or exit
// arrives, stays match the final state, and the ball is still asleep afterwards, so the change was
// noticed without waking it.
TEST_P(SleeperInTrigger, ChangesToTheTriggerAloneAreSeen) {
  const SleeperCase c = GetParam();
  GameObject* zone = nullptr;
  Rigidbody* ball = nullptr;
  const Vector3 away{5, 0.5f, 0};
  game.Build([&](Scene& s) {
    Ground(s);
    zone = s.CreateObject("Zone");
    zone->transform().SetPosition(c.startInside ? Vector3{0, 0.5f, 0} : away);
    // MovePosition belongs to Rigidbody, so only those cases give the zone a body. In the others
    // the zone stays a plain static trigger, which is a separate case to get right.
    if (c.change == 4) zone->AddComponent<Rigidbody>()->set_isKinematic(true);
    zone->AddComponent<BoxCollider>()->set_isTrigger(true);
    zone->AddComponent<Recorder>();
    // The ball is created at its rest height, so it falls asleep without a drop or a bounce that
    // could add messages.
    ball = Sphere(s, "Ball", {0, 0.2f, 0}, 0.2f)->GetComponent<Rigidbody>();
  });
  ASSERT_TRUE(game.StepUntil([&] { return ball->IsSleeping(); }, 600)) << "the ball must sleep";
  ASSERT_EQ(Count("Zone.TriggerEnter:Ball"), c.startInside ? 1 : 0);
  events.clear();
  // The opposite of the starting place, so one set of changes serves both directions: a zone
  // around the ball goes away, and a distant one comes to it.
  const Vector3 there = c.startInside ? away : Vector3{0, 0.5f, 0};
  if (c.change == 1) zone->transform().SetPosition(there);
  // Shrunk to 0.1 the zone covers y 0.45 to 0.55, above the ball's top at 0.4. Grown to 12 around
  // x = 5 it reaches from -1 to 11 and so takes in the ball at 0.
  if (c.change == 2)
    zone->GetComponent<BoxCollider>()->set_size(Vector3(c.startInside ? 0.1f : 12));
  // Moves the collider's centre and leaves the object in place. The zone is neither turned nor
  // scaled, so the difference in world space is also the local centre, for example (5, 0, 0).
  if (c.change == 3)
    zone->GetComponent<BoxCollider>()->set_center(there - zone->transform().position());
  if (c.change == 4) zone->GetComponent<Rigidbody>()->MovePosition(there);
  game.StepSeconds(0.5);
  EXPECT_TRUE(ball->IsSleeping()) << "nothing touched the ball";
  // Equality with 1 makes a repeated message count as a failure when one is expected.
  const bool entered = Count("Zone.TriggerEnter:Ball") == 1;
  const bool exited = Count("Zone.TriggerExit:Ball") == 1;
  EXPECT_EQ(entered, !c.startInside && c.endInside);
  EXPECT_EQ(exited, c.startInside && !c.endInside);
  // Half a second holds about 25 steps of 0.02 s, so at least 20 stays means that nearly every
  // step reported the sleeping pair. When the zone ends up elsewhere, not even one stay may follow
  // the change.
  if (c.endInside)
    EXPECT_GE(Count("Zone.TriggerStay:Ball"), 20) << "an unchanged overlap stays";
  else
    EXPECT_EQ(Count("Zone.TriggerStay:Ball"), 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, SleeperInTrigger,
                         ::testing::Values(SleeperCase{"Unchanged", true, 0, true},
                                           SleeperCase{"TeleportedAway", true, 1, false},
                                           SleeperCase{"TeleportedOnto", false, 1, true},
                                           SleeperCase{"Shrunk", true, 2, false},
                                           SleeperCase{"Grown", false, 2, true},
                                           SleeperCase{"RecentredAway", true, 3, false},
                                           SleeperCase{"KinematicMovedAway", true, 4, false},
                                           SleeperCase{"KinematicMovedOnto", false, 4, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// Whether a trigger and a body overlap, for a box trigger 2 m on a side (turned 45 degrees
// about y where asked) and a body floating still: shapes well inside, across a face, just clear,
// inside the box's bounds but outside the box, inside the turned box past its unturned extent,
// resting against a face from inside; and a small sphere trigger deep inside a solid box.
struct OverlapCase {
  const char* name;
  bool turned;
  bool sphereProbe;  // else a box probe
  Vector3 at;
  float size;  // the probe's radius, or its side
  bool overlaps;
};

class TriggerOverlap : public MessageTest, public ::testing::WithParamInterface<OverlapCase> {};

// The turned box has corners at 1.41 on the x and z axes, while its faces lie 1 m from the centre
// along the diagonals. A probe at (1.2, 0, 0) is therefore inside, though an unturned box ends at
// 1, and one at (1.2, 0, 1.2) is 1.7 out along a diagonal and clear.
TEST_P(TriggerOverlap, BoxTriggersSeeWhatTheyHold) {
  const OverlapCase c = GetParam();
  game.Build([&](Scene& s) {
    GameObject* zone = s.CreateObject("Zone");
    if (c.turned) zone->transform().SetRotation(Math::Euler({0, 45, 0}));
    zone->AddComponent<BoxCollider>()->set_size(Vector3(2));
    zone->GetComponent<BoxCollider>()->set_isTrigger(true);
    zone->AddComponent<Recorder>();
    GameObject* probe = c.sphereProbe ? Sphere(s, "Probe", c.at, c.size)
                                      : Box(s, "Probe", c.at, Vector3(c.size));
    // Without gravity the probe stays where the case puts it, so the result depends on the shapes
    // alone. One enter and no exit after three steps also rules out a pair that flickers.
    probe->GetComponent<Rigidbody>()->set_useGravity(false);
  });
  game.Step(3);
  EXPECT_EQ(Count("Zone.TriggerEnter:Probe"), c.overlaps ? 1 : 0);
  EXPECT_EQ(Count("Zone.TriggerExit:Probe"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerOverlap,
    ::testing::Values(OverlapCase{"SphereWellInside", false, true, {0.3f, 0.2f, -0.1f}, 0.2f, true},
                      OverlapCase{"SphereAcrossAFace", false, true, {1.1f, 0, 0}, 0.2f, true},
                      OverlapCase{"SphereJustClear", false, true, {1.25f, 0, 0}, 0.2f, false},
                      OverlapCase{"SphereInTheBoundsOfTheTurnedBoxOnly", true, true,
                                  {1.2f, 0, 1.2f}, 0.1f, false},
                      OverlapCase{"SphereInsideTheTurnedBoxPastItsUnturnedSide", true, true,
                                  {1.2f, 0, 0}, 0.1f, true},
                      OverlapCase{"BoxAgainstAFaceFromInside", false, false, {0.8f, 0, 0}, 0.4f,
                                  true},
                      OverlapCase{"BoxInTheTurnedBoxCorner", true, false, {1.2f, 0, 0}, 0.2f,
                                  true},
                      OverlapCase{"BoxJustClearOfTheTurnedBox", true, false, {1.2f, 0, 1.2f},
                                  0.2f, false}),
    [](const auto& param) { return std::string(param.param.name); });

// A small trigger wholly inside a solid box: containment is an overlap.
TEST_F(MessageTest, SphereTriggerInsideASolidBoxOverlapsIt) {
  game.Build([&](Scene& s) {
    GameObject* zone = s.CreateObject("Zone");
    zone->AddComponent<SphereCollider>()->set_radius(0.2f);
    zone->GetComponent<SphereCollider>()->set_isTrigger(true);
    zone->AddComponent<Recorder>();
    // The crate spans -1.4 to 1.6 along x, so the 0.2 sphere at the origin touches none of its
    // faces. A test that looked only at surfaces would miss the overlap.
    Box(s, "Crate", {0.1f, 0, 0}, Vector3(3))->GetComponent<Rigidbody>()->set_useGravity(false);
  });
  game.Step(3);
  EXPECT_EQ(Count("Zone.TriggerEnter:Crate"), 1);
}

// The handler destroys the ball while its enter message is being delivered. The hopper must still
// get a single exit for each ball, and no stay may be sent for an object that is on its way out.
TEST_F(MessageTest, HandlerDestroyingTheOtherSideGetsOneExitAndNoMoreStays) {
  game.Build([&](Scene& s) {
    Ground(s);
    GameObject* zone = s.CreateObject("Hopper");
    zone->transform().SetPosition({0, 2, 0});
    zone->AddComponent<BoxCollider>()->set_isTrigger(true);
    zone->AddComponent<Scripted>()->onTriggerEnter = [](Collider& other) {
      Destroy(&other.gameObject());
    };
    // Different heights make the balls arrive one after another, and spacing them 0.3 apart keeps
    // balls of radius 0.1 from touching.
    for (int i = 0; i < 3; ++i)
      Sphere(s, "Ball", {i * 0.3f - 0.3f, 4 + i * 0.5f, 0}, 0.1f)->AddComponent<Recorder>();
  });
  game.StepSeconds(2);
  // All three balls have the same name, so these totals cover them together. Find returning null
  // afterwards shows that none is left in the scene.
  EXPECT_EQ(Count("Hopper.TriggerEnter:Ball"), 3);
  EXPECT_EQ(Count("Hopper.TriggerExit:Ball"), 3);
  EXPECT_EQ(Count("Hopper.TriggerStay:Ball"), 0);
  EXPECT_EQ(game.scene().Find("Ball"), nullptr);
}

// This class and EnterCounter each override a single handler, so each listens to one phase only. A
// Recorder overrides them all and could not show that messages are matched to what a component
// handles.
class StayCounter : public Component {
 public:
  void OnTriggerStay(Collider&) override { ++stays; }
  int stays = 0;
};
class EnterCounter : public Component {
 public:
  void OnTriggerEnter(Collider&) override { ++enters; }
  int enters = 0;
};

// Stays go only to components that listen for them, including one added while the pair
// already touches; the pair's start still reaches a component that listens only for that.
TEST_F(MessageTest, StaysReachTheirListenersEvenWhenAddedMidContact) {
  GameObject* zone = nullptr;
  game.Build([&](Scene& s) {
    Ground(s);
    zone = s.CreateObject("Zone");
    zone->transform().SetPosition({0, 0.5f, 0});
    zone->AddComponent<BoxCollider>()->set_isTrigger(true);
    zone->AddComponent<EnterCounter>();
    Sphere(s, "Ball", {0, 0.3f, 0}, 0.2f);
  });
  game.StepSeconds(0.5);
  ASSERT_EQ(zone->GetComponent<EnterCounter>()->enters, 1);
  // Added while the ball already lies in the zone. The stays it should receive must start without
  // a new enter, so the set of listeners has to be looked up again for a running pair.
  auto* late = zone->AddComponent<StayCounter>();
  game.StepSeconds(0.5);
  EXPECT_GE(late->stays, 20);
  // Removing the listener must not restart the pair either; the enter count read below is still 1.
  // The pointer is not used after this.
  Destroy(late);
  game.StepSeconds(0.2);
  EXPECT_EQ(zone->GetComponent<EnterCounter>()->enters, 1) << "no second start";
}

// The zone is centred on the origin and so overlaps the ground by half its height, but neither
// object has a Rigidbody, and such a pair must stay silent.
TEST_F(MessageTest, StaticTriggersDoNotFireAgainstStaticColliders) {
  game.Build([&](Scene& s) {
    Ground(s)->AddComponent<Recorder>();
    GameObject* zone = s.CreateObject("Zone");
    zone->AddComponent<BoxCollider>()->set_isTrigger(true);
    zone->AddComponent<Recorder>();
  });
  game.StepSeconds(1);
  EXPECT_TRUE(events.empty());
}

// The counterpart of the test above: the overlap is similar, but a kinematic body on the trigger
// is enough to make the pair report.
TEST_F(MessageTest, KinematicTriggerFiresAgainstAStaticCollider) {
  game.Build([&](Scene& s) {
    Ground(s);
    GameObject* zone = s.CreateObject("Zone");
    zone->transform().SetPosition({0, 0.2f, 0});
    zone->AddComponent<Rigidbody>()->set_isKinematic(true);
    zone->AddComponent<BoxCollider>()->set_isTrigger(true);
    zone->AddComponent<Recorder>();
  });
  game.StepSeconds(0.2);
  EXPECT_EQ(Count("Zone.TriggerEnter:Ground"), 1);
}

// The body's root has no collider of its own and the shell that touches the ground is a child. The
// contact must be reported both to the collider's object and to the object that carries the
// Rigidbody, once each.
TEST_F(MessageTest, CollisionMessagesCarryContactsAndReachTheBodyObject) {
  Recorder* rootRecorder = nullptr;
  GameObject* body = nullptr;
  game.Build([&](Scene& s) {
    Ground(s);
    body = s.CreateObject("Crate");
    body->transform().SetPosition({0, 3, 0});
    body->AddComponent<Rigidbody>();
    rootRecorder = body->AddComponent<Recorder>();
    GameObject* child = s.CreateObject("CrateShell", &body->transform());
    child->AddComponent<BoxCollider>();
    child->AddComponent<Recorder>();
  });
  game.StepSeconds(1.5);
  EXPECT_EQ(Count("Crate.CollisionEnter:Ground"), 1);
  EXPECT_EQ(Count("CrateShell.CollisionEnter:Ground"), 1);
  // Read from the root's recorder, so the contact data is checked on the object that has the body
  // but not the collider.
  const Collision& c = rootRecorder->lastEnter;
  ASSERT_GT(c.contactCount(), 0);
  EXPECT_NEAR(c.contacts[0].normal.y, 1, 0.01f) << "points from the ground toward the crate";
  EXPECT_NEAR(c.contacts[0].point.y, 0, 0.15f) << "within one step's travel of the surface";
  // The velocity is the other side's minus the crate's own: a still ground seen from a falling
  // crate comes up at it, so y is positive. The fall of 2.5 m is long enough to exceed 5.
  EXPECT_GT(c.relativeVelocity.y, 5.0f) << "the ground approached at the falling speed";
  EXPECT_GT(c.impulse.y, 0.0f);
  // The field describes the other side's body, and the ground has none.
  EXPECT_EQ(c.rigidbody.get(), nullptr);
  EXPECT_GT(Count("Crate.CollisionStay:Ground"), 5);
  // Lifting the crate by transform ends the contact without a bounce, and the exit must still be
  // sent.
  body->transform().SetPosition({0, 5, 0});
  game.Step(2);
  EXPECT_EQ(Count("Crate.CollisionExit:Ground"), 1);
}

// [layers]

struct LayerCase {
  int groundLayer, boxLayer;
  bool ignore;
  bool lands;
};

class LayerMatrix : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

// Sets the rule after the scene is built, so it has to apply to bodies that exist already. A box
// that is let through falls below -2, beyond the ground's underside at -1, so it cannot simply be
// stuck in the slab.
TEST_P(LayerMatrix, IgnoredLayersPassThrough) {
  const LayerCase c = GetParam();
  Rigidbody* rb = nullptr;
  game.Build([&](Scene& s) {
    Ground(s)->set_layer(c.groundLayer);
    GameObject* box = Box(s, "Box", {0, 2, 0});
    box->set_layer(c.boxLayer);
    rb = box->GetComponent<Rigidbody>();
  });
  Physics::IgnoreLayerCollision(c.groundLayer, c.boxLayer, c.ignore);
  // Asks with the two layers swapped, because the matrix is symmetric and the order of its
  // arguments must not matter.
  EXPECT_EQ(Physics::GetIgnoreLayerCollision(c.boxLayer, c.groundLayer), c.ignore);
  game.StepSeconds(1.5);
  if (c.lands)
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
  else
    EXPECT_LT(rb->transform().position().y, -2.0f);
}

INSTANTIATE_TEST_SUITE_P(Pairs, LayerMatrix,
                         ::testing::Values(LayerCase{0, 0, false, true},
                                           LayerCase{10, 11, true, false},
                                           LayerCase{10, 11, false, true},
                                           LayerCase{12, 12, true, false},
                                           LayerCase{13, 8, true, false}),
                         [](const ::testing::TestParamInfo<LayerCase>& p) {
                           const LayerCase& c = p.param;
                           return "Ground" + std::to_string(c.groundLayer) + "Box" +
                                  std::to_string(c.boxLayer) + (c.ignore ? "Ignored" : "Collide");
                         });

TEST_F(PhysicsTest, IgnoringLayersMidContactDropsTheBodyAndRestoringCatchesTheNext) {
  Rigidbody* rb = nullptr;
  game.Build([&](Scene& s) {
    Ground(s)->set_layer(10);
    GameObject* box = Box(s, "Box", {0, 0.5f, 0});
    box->set_layer(11);
    rb = box->GetComponent<Rigidbody>();
  });
  game.StepSeconds(1);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
  // The box rests on the ground at this moment, so the existing contact has to be dropped as well.
  // A rule consulted only for new pairs would leave the box standing.
  Physics::IgnoreLayerCollision(10, 11);
  game.StepSeconds(0.5);
  EXPECT_LT(rb->transform().position().y, 0.0f);
  Physics::IgnoreLayerCollision(10, 11, false);
  rb->transform().SetPosition({0, 2, 0});
  // The box has gained speed while falling through the ground. Clearing it lets the second drop
  // start from rest, like an ordinary fall from y = 2.
  rb->set_velocity({0, 0, 0});
  game.StepSeconds(1.5);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, CompoundChildOnAnIgnoredLayerPassesThrough) {
  Rigidbody* rb = nullptr;
  game.Build([&](Scene& s) {
    Ground(s)->set_layer(10);
    GameObject* root = s.CreateObject("Bin");
    root->transform().SetPosition({0, 2, 0});
    rb = root->AddComponent<Rigidbody>();
    root->AddComponent<BoxCollider>();
    // A grab handle hanging 1 m below the bin on a layer that ignores the ground.
    GameObject* handle = s.CreateObject("BinGrab", &root->transform());
    handle->set_layer(12);
    handle->transform().SetLocalPosition({0, -1, 0});
    // If the handle hit the ground, its underside 1.15 below the root would hold the bin at about
    // 1.15. Resting at 0.5 means that the layer is judged for each collider and not once for the
    // whole body.
    handle->AddComponent<BoxCollider>()->set_size(Vector3(0.3f));
  });
  Physics::IgnoreLayerCollision(10, 12);
  game.StepSeconds(2);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.1f) << "the bin lands on its own collider";
}

// [queries]

class QueryTest : public PhysicsTest {
 protected:
  // Lines up three targets on the x axis at y = 0.5, so a ray from the origin's side meets their
  // near faces at known distances: the trigger at 1.5, A at 4.5 and B at 9.5. A has no Rigidbody
  // and B has one, and each is on a layer of its own so a mask can pick it out.
  void SetUp() override {
    game.Build([&](Scene& s) {
      Ground(s);
      GameObject* trig = s.CreateObject("Trigger");
      trig->transform().SetPosition({2, 0.5f, 0});
      trig->AddComponent<SphereCollider>()->set_isTrigger(true);
      a = s.CreateObject("A");
      a->set_layer(10);
      a->transform().SetPosition({5, 0.5f, 0});
      a->AddComponent<BoxCollider>();
      b = Box(s, "B", {10, 0.5f, 0});
      b->set_layer(11);
    });
  }
  GameObject* a = nullptr;
  GameObject* b = nullptr;
};

TEST_F(QueryTest, RaycastFindsTheNearestColliderOnTheMask) {
  struct Case {
    uint32_t mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // null: no hit
    float distance;
  };
  // The rows differ in mask and trigger handling, and the nearest collider that passes both
  // filters must win. A single bit such as 1 << 11 selects B behind two nearer objects, and a
  // layer nobody uses gives no hit.
  const Case cases[] = {
      {Physics::AllLayers, QueryTriggerInteraction::Collide, "Trigger", 1.5f},
      {Physics::AllLayers, QueryTriggerInteraction::UseGlobal, "Trigger", 1.5f},
      {Physics::AllLayers, QueryTriggerInteraction::Ignore, "A", 4.5f},
      {1u << 11, QueryTriggerInteraction::Collide, "B", 9.5f},
      {1u << 12, QueryTriggerInteraction::Collide, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    // The direction has length 2 on purpose. Distances must still come back in metres along the
    // ray, 1.5 and not 0.75 for the trigger, so the query has to normalise it.
    const bool found = Physics::Raycast({0, 0.5f, 0}, {2, 0, 0}, &hit, 100, c.mask, c.triggers);
    ASSERT_EQ(found, c.expected != nullptr) << c.mask;
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
  }
  // A passes the mask but its face is at 4.5, beyond the maximum of 4. The hit pointer is null
  // here, so a caller that wants only a yes or no needs no result object.
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {1, 0, 0}, nullptr, 4, 1u << 10))
      << "A is beyond 4 m";
  RaycastHit down;
  ASSERT_TRUE(Physics::Raycast(Ray{{10, 5, 0}, {0, -1, 0}}, &down));
  EXPECT_EQ(down.rigidbody(), b->GetComponent<Rigidbody>());
  EXPECT_EQ(down.transform(), &b->transform());
}

// A street's long thin pavement slab on a wide ground, a ball and a bottle on it: a ray down
// anywhere must stop at the surface it meets first, flat or round.
TEST_F(PhysicsTest, RaysDownFindTheFirstSurfaceOfLongSlabsAndRoundShapes) {
  game.Build([&](Scene& s) {
    GameObject* ground = s.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.4f, 0});
    ground->AddComponent<BoxCollider>()->set_size({96, 1, 120});
    GameObject* slab = s.CreateObject("Pavement");
    // The slab spans x -44 to 38 with its top at 0.25, while the wide ground's top is at 0.1. A
    // ray that slips through the slab therefore still hits the ground, and the wrong height gives
    // it away.
    slab->transform().SetPosition({-3, 0.125f, 5.5f});
    slab->AddComponent<BoxCollider>()->set_size({82, 0.25f, 3});
    GameObject* ball = s.CreateObject("Ball");
    ball->transform().SetPosition({20.2f, 0.55f, 5.5f});
    ball->AddComponent<SphereCollider>()->set_radius(0.3f);
    GameObject* bottle = s.CreateObject("Bottle");
    bottle->transform().SetPosition({-30.3f, 0.45f, 5.5f});
    // Turned onto its side, the capsule lies along x, with its top at 0.45 + 0.2 = 0.65 and its
    // ends 0.5 from the centre.
    bottle->transform().SetRotation(Math::Euler(0, 0, 90));
    auto* capsule = bottle->AddComponent<CapsuleCollider>();
    capsule->set_radius(0.2f);
    capsule->set_height(1);
  });
  int misses = 0;
  for (float x = -43.5f; x <= 37.5f; x += 0.25f) {
    // Leaves out the stretches around the ball and the bottle, where the ray would rightly stop on
    // them first. Each gap is 0.2 wider than the shape on either side.
    if (std::abs(x - 20.2f) < 0.5f || std::abs(x + 30.3f) < 0.7f) continue;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 10, 5.5f}, {0, -1, 0}, &hit)) << x;
    // Counts wrong hits instead of stopping at the first one, so a failure shows how widespread
    // they are along the slab.
    if (hit.collider->gameObject().name() != "Pavement" || std::abs(hit.point.y - 0.25f) > 1e-3f)
      ++misses;
  }
  EXPECT_EQ(misses, 0) << "rays that passed through the pavement's top";
  RaycastHit ball;
  ASSERT_TRUE(Physics::Raycast({20.2f, 10, 5.5f}, {0, -1, 0}, &ball));
  EXPECT_EQ(ball.collider->gameObject().name(), "Ball");
  EXPECT_NEAR(ball.point.y, 0.85f, 2e-3f) << "a sphere is hit at its surface, not its centre";
  RaycastHit bottle;
  ASSERT_TRUE(Physics::Raycast({-30.3f, 10, 5.5f}, {0, -1, 0}, &bottle));
  EXPECT_EQ(bottle.collider->gameObject().name(), "Bottle");
  EXPECT_NEAR(bottle.point.y, 0.65f, 2e-3f);
  // The ray passes through all three shapes, and the list must be ordered by distance: ball top at
  // 0.85, pavement at 0.25, ground at 0.1.
  const auto all = Physics::RaycastAll({20.2f, 10, 5.5f}, {0, -1, 0});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->gameObject().name(), "Ball");
  EXPECT_EQ(all[1].collider->gameObject().name(), "Pavement");
  EXPECT_EQ(all[2].collider->gameObject().name(), "Ground");
}

TEST_F(QueryTest, RaycastAllListsEachColliderNearestFirst) {
  const auto hits = Physics::RaycastAll({0, 0.5f, 0}, {1, 0, 0}, 100, Physics::AllLayers,
                                        QueryTriggerInteraction::Collide);
  std::vector<std::string> names;
  for (const auto& h : hits) names.push_back(h.collider->gameObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"Trigger", "A", "B"}));
  // The second call passes no trigger setting and so follows the global one, now off. That leaves
  // A and B, while the call above asked for triggers explicitly.
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Physics::RaycastAll({0, 0.5f, 0}, {1, 0, 0}).size(), 2u);
}

TEST_F(QueryTest, SphereCastSweepsToTheFirstSurface) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0.5f, 0}, 0.4f, {1, 0, 0}, &hit, 100, 1u << 10 | 1u << 11));
  EXPECT_EQ(hit.collider->gameObject().name(), "A");
  // The distance is how far the sphere's centre travels, not how far away the surface is: A's face
  // at 4.5 less the radius 0.4 gives 4.1. The hit point lies on the face itself.
  EXPECT_NEAR(hit.distance, 4.1f, 0.02f);
  EXPECT_NEAR(hit.point.x, 4.5f, 0.02f);
  // Three misjudgements are ruled out in turn: a sweep of 3 is shorter than the 4.1 needed, a path
  // at z = 3 passes A by, and one at z = 0.8 reaches in to 0.4 and so clips A's side at 0.5.
  EXPECT_FALSE(Physics::SphereCast({0, 0.5f, 0}, 0.4f, {1, 0, 0}, &hit, 3, 1u << 10))
      << "too short";
  EXPECT_FALSE(Physics::SphereCast({0, 0.5f, 3}, 0.4f, {1, 0, 0}, &hit, 100, 1u << 10))
      << "passes beside";
  EXPECT_TRUE(Physics::SphereCast({0, 0.5f, 0.8f}, 0.4f, {1, 0, 0}, &hit, 100, 1u << 10))
      << "grazes its edge";
}

TEST_F(QueryTest, OverlapsReportCollidersOnTheMaskOnce) {
  // The names are sorted because the comparison is about which colliders are found, not the order
  // they come in. Duplicates are kept, so a collider reported twice would fail.
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name());
    std::sort(out.begin(), out.end());
    return out;
  };
  // A sphere of radius 1 at y = 0.5 reaches down to -0.5, so it takes in the ground as well as A.
  // The layer mask in the next call removes the ground again.
  EXPECT_EQ(names(Physics::OverlapSphere({5, 0.5f, 0}, 1)),
            (std::vector<std::string>{"A", "Ground"}));
  EXPECT_EQ(names(Physics::OverlapSphere({5, 0.5f, 0}, 1, 1u << 10)),
            (std::vector<std::string>{"A"}));
  EXPECT_TRUE(Physics::OverlapSphere({5, 3, 0}, 1).empty());
  EXPECT_EQ(names(Physics::OverlapSphere({2, 0.5f, 0}, 0.1f, Physics::AllLayers,
                                         QueryTriggerInteraction::Collide)),
            (std::vector<std::string>{"Trigger"}));
  EXPECT_TRUE(Physics::OverlapSphere({2, 0.5f, 0}, 0.1f, Physics::AllLayers,
                                     QueryTriggerInteraction::Ignore)
                  .empty());
  // The second argument holds half extents, so this box is 1.2 m on a side and dips 0.1 into the
  // ground. Masks then choose: B's layer alone, or everything except B's layer and layer 0, which
  // leaves nothing.
  EXPECT_EQ(names(Physics::OverlapBox({10, 0.5f, 0}, Vector3(0.6f), Math::Identity(), 1u << 11)),
            (std::vector<std::string>{"B"}));
  EXPECT_TRUE(Physics::OverlapBox({10, 0.5f, 0}, Vector3(0.6f), Math::Identity(), ~(1u << 11 | 1u))
                  .empty());
  // A thin box turned 45 degrees about y reaches A's corner only when rotated.
  const Quaternion turned = Math::Euler(0, 45, 0);
  EXPECT_TRUE(
      Physics::OverlapBox({6.1f, 0.5f, 0.6f}, {0.1f, 0.1f, 0.1f}, turned, 1u << 10).empty());
  // Turned by 45 degrees, the long half extent of 0.8 and the short one of 0.1 reach 0.64 along x
  // together, so from 6.0 the box gets to about 5.36, inside A's face at 5.5.
  EXPECT_EQ(Physics::OverlapBox({6.0f, 0.5f, 0}, {0.8f, 0.1f, 0.1f}, turned, 1u << 10).size(), 1u);
}

TEST_F(QueryTest, ClosestPointOnACollider) {
  const Collider& col = *a->GetComponent<Collider>();
  const Vector3 p = col.ClosestPoint({8, 0.5f, 0});
  EXPECT_NEAR(p.x, 5.5f, 1e-3f);
  EXPECT_NEAR(p.y, 0.5f, 1e-3f);
  const Vector3 inside{5.1f, 0.6f, 0};
  // A point inside the collider is its own closest point and must come back unchanged, not moved
  // to the nearest face.
  EXPECT_EQ(col.ClosestPoint(inside), inside);
  // This form takes a pose to use in place of the collider's own. A box imagined at x = 0 has its
  // face at 0.5, although A itself still stands at x = 5.
  const Vector3 moved = Physics::ClosestPoint({8, 0.5f, 0}, col, {0, 0.5f, 0}, Math::Identity());
  EXPECT_NEAR(moved.x, 0.5f, 1e-3f);
}

// No step runs between the changes and the queries, so a query has to take in new and moved
// colliders by itself. Triggers are ignored because the one at x = 2 would otherwise be hit before
// A once the wall is out of the way.
TEST_F(QueryTest, QueriesSeeObjectsCreatedAndMovedThisFrame) {
  GameObject* wall = game.scene().CreateObject("Wall");
  wall->transform().SetPosition({1, 0.5f, 0});
  wall->AddComponent<BoxCollider>()->set_size({0.2f, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {1, 0, 0}, &hit, 100, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
  wall->transform().SetPosition({1, 5, 0});
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {1, 0, 0}, &hit, 100, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject().name(), "A");
}

}  // namespace
