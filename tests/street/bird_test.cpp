// A bird on a standing truck-sized frame: its perch, fly points and drop point as the truck
// carries them, rubbish lying on the ground around it. What it chooses, how it flies there and
// back, and what it does when the piece goes away or rolls off.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/content.h"
#include "content/prefabs/rubbish.h"
#include "engine/physics.h"
#include "street/bird.h"
#include "street/trash.h"
#include "support/harness.h"

namespace {

constexpr float kRadius = 6;

class BirdRig {
 public:
  explicit BirdRig(int count = 1, bool withFlyPoints = true) {
    game.Build([&](Scene& s) {
      GameObject* ground = s.CreateObject("Ground");
      ground->transform().SetPosition({0, -0.5f, 0});
      ground->AddComponent<BoxCollider>()->set_size({60, 1, 60});
      truck = &s.CreateObject("Truck")->transform();
      GameObject* points = s.CreateObject("BirdFlyPoints", truck);
      points->transform().SetLocalPosition({0, 5, 0});
      if (withFlyPoints) {
        for (const Vector3& at : {Vector3(0, -1, 4), Vector3(0, -1, -4)})
          s.CreateObject("FlyPoint", &points->transform())->transform().SetLocalPosition(at);
        GameObject* off = s.CreateObject("SwitchedOff", &points->transform());
        off->transform().SetLocalPosition({0, -4.9f, 0});
        off->SetActive(false);
      }
      drop = &s.CreateObject("DropPoint", truck)->transform();
      drop->SetLocalPosition({0, 3, 0});
      for (int i = 0; i < count; ++i) {
        GameObject* perch = s.CreateObject("BirdPerch", truck);
        perch->transform().SetLocalPosition({1.0f + static_cast<float>(i), 3, 0});
        GameObject* body = s.CreateObject("Body", &perch->transform());
        GameObject* grab = s.CreateObject("GrabPoint", &body->transform());
        Bird* b = perch->AddComponent<Bird>();
        b->bird = &body->transform();
        b->grabPoint = &grab->transform();
        b->dropPoint = drop;
        b->truck = truck;
        b->birdFlyPoints = &points->transform();
        b->rubishMask = LayerMask::GetMask({"Rubbish"});
        b->radius = kRadius;
        b->waitTime = 1;
        b->speed = 6;
        b->rotSpeed = 6;
        birds.push_back(b);
      }
    });
  }

  // A piece lying at `at`, out of its bin long enough to be fetched.
  Trash* Piece(const Vector3& at) {
    GameObject* g = nullptr;
    Prefab p{"Piece", [&](Scene& s) { return g = BuildRubbish(s, RubbishVariety(0)); }};
    game.scene().Instantiate(p, at, Math::Identity());
    Trash* t = g->GetComponent<Trash>();
    t->outOfBin = true;
    return t;
  }

  Bird& bird(int i = 0) { return *birds[static_cast<size_t>(i)]; }
  bool Home(int i = 0) {
    return bird(i).currentState == BirdStates::Wait &&
           bird(i).bird->parent() == &bird(i).transform();
  }

  TestGame game{{.registerContent = RegisterContent}};
  Transform* truck = nullptr;
  Transform* drop = nullptr;
  std::vector<Bird*> birds;
};

// The whole trip: out by a fly point, the piece taken up and carried as a trigger on a kinematic
// body, back by a fly point to the drop point, let fall there as a solid piece, home to the
// perch. The fly points are the parent and its active children, parent first.
TEST(Bird, FetchesAPieceToTheDropPointAndFliesHome) {
  BirdRig rig;
  Bird& bird = rig.bird();
  ASSERT_EQ(bird.flyPoints.size(), 3u) << "the parent and its two active children";
  EXPECT_EQ(bird.flyPoints[0].get(), rig.truck->Find("BirdFlyPoints"));
  Trash* piece = rig.Piece({2, 0.2f, 4.5f});
  rig.game.Step(2);
  ASSERT_EQ(bird.currentState, BirdStates::FlyToTrash) << "its first search finds the piece";
  EXPECT_TRUE(piece->targeted);
  EXPECT_EQ(bird.target.get(), bird.flyPoints[1].get()) << "the point nearest halfway out";
  EXPECT_EQ(bird.bird->parent(), nullptr) << "off its perch";

  ASSERT_TRUE(rig.game.StepUntil([&] { return bird.currentState == BirdStates::BringBack; }, 600));
  EXPECT_EQ(piece->transform().parent(), bird.grabPoint.get());
  EXPECT_TRUE(piece->GetComponent<Rigidbody>()->isKinematic());
  for (Collider* c : piece->gameObject().GetComponentsInChildren<Collider>(true))
    EXPECT_TRUE(c->isTrigger()) << "a carried piece collides with nothing";

  ASSERT_TRUE(rig.game.StepUntil([&] { return bird.currentState == BirdStates::Reset; }, 600));
  EXPECT_LT(glm::distance(piece->transform().position(), rig.drop->position()), 0.2f)
      << "let go at the drop point";
  EXPECT_EQ(piece->transform().parent(), nullptr);
  EXPECT_FALSE(piece->GetComponent<Rigidbody>()->isKinematic());
  for (Collider* c : piece->gameObject().GetComponentsInChildren<Collider>(true))
    EXPECT_FALSE(c->isTrigger());
  EXPECT_EQ(bird.trash.get(), nullptr);
  ASSERT_TRUE(rig.game.StepUntil([&] { return rig.Home(); }, 600));
  EXPECT_LT(glm::length(bird.bird->localPosition()), Bird::kNear + 1e-4f);
  rig.game.StepSeconds(1);
  EXPECT_LT(piece->transform().position().y, 0.5f) << "it fell";
}

// With nothing near, the bird stays home: after its first wait every search follows the last
// within the wait's jitter, so a piece that turns up is chosen within 0.2 s. Pieces beyond
// the radius, still in their bin, collected or chosen by another bird are never chosen.
TEST(Bird, WaitsHomeUntilAnAvailablePieceLiesNear) {
  BirdRig rig;
  Bird& bird = rig.bird();
  Trash* far = rig.Piece({0, 0.2f, kRadius + 2});
  Trash* inBin = rig.Piece({1, 0.2f, 3});
  inBin->outOfBin = false;
  Trash* collected = rig.Piece({-1, 0.2f, 3});
  collected->collected = true;
  Trash* chosen = rig.Piece({-2, 0.2f, 3});
  chosen->targeted = true;
  rig.game.StepSeconds(3);
  EXPECT_TRUE(rig.Home());
  EXPECT_FALSE(far->targeted || inBin->targeted || collected->targeted);

  Trash* piece = rig.Piece({2, 0.2f, 3});
  rig.game.Step(2);  // settled into the physics world
  int steps = 0;
  while (bird.currentState == BirdStates::Wait && steps < 60) {
    rig.game.Step();
    ++steps;
  }
  EXPECT_EQ(bird.currentState, BirdStates::FlyToTrash);
  EXPECT_EQ(bird.trash.get(), piece);
  EXPECT_LE(steps, 14) << "searched again within 0.2 s";
}

// Two birds, two pieces: each takes its own, since a piece is marked when a bird sets off.
TEST(Bird, TwoBirdsNeverChooseTheSamePiece) {
  for (int round = 0; round < 5; ++round) {
    BirdRig rig(2);
    rig.Piece({2, 0.2f, 3});
    rig.Piece({-2, 0.2f, 3});
    rig.game.Step(3);
    ASSERT_TRUE(rig.bird(0).trash && rig.bird(1).trash);
    EXPECT_NE(rig.bird(0).trash.get(), rig.bird(1).trash.get());
  }
}

// What the bird does when its piece goes: destroyed, it goes home; rolled beyond the radius, it
// swaps it for one still near (the first keeps its mark); with no fly point at all it says so
// and stays home.
TEST(Bird, GivesUpALostPieceAndSwapsOneThatRolledAway) {
  {
    SCOPED_TRACE("destroyed in flight");
    BirdRig rig;
    Trash* piece = rig.Piece({2, 0.2f, 4});
    rig.game.Step(5);
    ASSERT_EQ(rig.bird().currentState, BirdStates::FlyToTrash);
    rig.game.scene().Destroy(&piece->gameObject());
    rig.game.Step(4);  // gone at the frame's end, seen by the next physics step
    EXPECT_EQ(rig.bird().currentState, BirdStates::Reset);
    EXPECT_TRUE(rig.game.StepUntil([&] { return rig.Home(); }, 600));
  }
  {
    SCOPED_TRACE("rolled beyond the radius");
    BirdRig rig;
    Trash* first = rig.Piece({2, 0.2f, 4});
    rig.game.Step(5);
    ASSERT_EQ(rig.bird().trash.get(), first);
    Trash* second = rig.Piece({-2, 0.2f, -3});
    rig.game.Step(2);
    EXPECT_EQ(rig.bird().trash.get(), first) << "still near: kept";
    first->GetComponent<Rigidbody>()->transform().SetPosition({2, 0.2f, kRadius + 3});
    rig.game.Step(4);
    EXPECT_EQ(rig.bird().trash.get(), second);
    EXPECT_EQ(rig.bird().currentState, BirdStates::FlyToTrash);
    EXPECT_TRUE(first->targeted) << "a piece given up keeps its mark";
    EXPECT_TRUE(second->targeted);
  }
  {
    SCOPED_TRACE("no fly points");
    BirdRig rig(1, false);
    rig.bird().flyPoints.clear();
    rig.Piece({2, 0.2f, 4});
    rig.game.Step(3);
    EXPECT_GE(rig.game.log().Count(LogLevel::Error, "No fly points were found!"), 1);
    EXPECT_TRUE(rig.game.StepUntil([&] { return rig.Home(); }, 120));
  }
}

}  // namespace
