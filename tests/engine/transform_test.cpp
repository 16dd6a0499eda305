// Transforms: world/local conversion through parents, re-parenting, world versions.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace {
// Checks world and local poses through parents, re-parenting, version counting and sibling order.
// ExpectNear compares each component within 1e-4, since rotations leave rounding errors, and its
// label names the check that failed. Each test creates objects in the fixture's scene, changes one
// transform and reads the effect on it or on its relatives.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

class Transforms : public ::testing::Test {
 protected:
  TestGame game;
  // Must stay below game: members are initialized in order of declaration, and this reference is
  // taken from it.
  Scene& s = game.scene();
};
}  // namespace

TEST_F(Transforms, WorldAndLocalThroughAParentChain) {
  Transform& a = s.CreateObject("A")->transform();
  Transform& b = s.CreateObject("B", &a)->transform();
  a.SetPosition({10, 0, 0});
  a.SetRotation(Math::Euler(0, 90, 0));  // +z turns to +x
  a.SetLocalScale({2, 2, 2});
  b.SetLocalPosition({0, 0, 1});
  // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and added to the
  // parent's (10, 0, 0).
  ExpectNear(b.position(), {12, 0, 0}, "child world position");
  ExpectNear(b.forward(), {1, 0, 0}, "child inherits rotation");
  ExpectNear(b.lossyScale(), {2, 2, 2}, "scale");
  ExpectNear(a.InverseTransformPoint(b.position()), b.localPosition(), "inverse round trip");

  b.SetPosition({10, 4, 0});
  // The world offset from the parent is (0, 4, 0). A turn about y leaves it alone and the scale of
  // 2 halves it.
  ExpectNear(b.localPosition(), {0, 2, 0}, "SetPosition converts through the parent");
  a.SetPosition({0, 0, 0});
  ExpectNear(b.position(), {0, 4, 0}, "moving the parent moves the child (cache invalidated)");
}

TEST_F(Transforms, SetParentKeepsWorldPoseOrLocalPose) {
  struct Case {
    bool worldStays;
    Vector3 expectWorld;
  };
  // Keeping the world pose leaves (1, 2, 3) in place. Keeping the local pose makes (1, 2, 3) an
  // offset from the parent at x = 5, which gives x = 6.
  const Case cases[] = {{true, {1, 2, 3}}, {false, {6, 2, 3}}};
  for (const Case& c : cases) {
    Transform& p = s.CreateObject("P")->transform();
    p.SetPosition({5, 0, 0});
    Transform& t = s.CreateObject("T")->transform();
    t.SetPosition({1, 2, 3});
    t.SetParent(&p, c.worldStays);
    ExpectNear(t.position(), c.expectWorld, c.worldStays ? "world stays" : "local stays");
    EXPECT_EQ(t.parent(), &p);
    EXPECT_EQ(p.childCount(), 1);
  }
}

TEST_F(Transforms, ReparentUnderOwnDescendantIsRefused) {
  Transform& a = s.CreateObject("A")->transform();
  Transform& b = s.CreateObject("B", &a)->transform();
  // b is already a child of a, so accepting this would close a loop in the hierarchy. The refusal
  // leaves both parents as they were.
  a.SetParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(game.log().Count(LogLevel::Error, "own descendant"), 1);
}

TEST_F(Transforms, ParentingUnderAnInactiveObjectDeactivates) {
  GameObject* off = s.CreateObject("Off");
  off->SetActive(false);
  GameObject* t = s.CreateObject("T");
  t->transform().SetParent(&off->transform());
  // activeSelf is the object's own switch and stays on; activeInHierarchy also depends on the
  // ancestors. That is why leaving the parent is enough to bring the object back.
  EXPECT_TRUE(t->activeSelf());
  EXPECT_FALSE(t->activeInHierarchy());
  t->transform().SetParent(nullptr);
  EXPECT_TRUE(t->activeInHierarchy());
}

TEST_F(Transforms, WorldVersionCountsAncestorMoves) {
  Transform& a = s.CreateObject("A")->transform();
  Transform& b = s.CreateObject("B", &a)->transform();
  const uint64_t v0 = b.worldVersion();
  EXPECT_EQ(b.worldVersion(), v0) << "reading does not change it";
  // Only the parent moves here, yet the child's version must change too, because its world pose
  // has.
  a.SetPosition({1, 0, 0});
  const uint64_t v1 = b.worldVersion();
  EXPECT_NE(v1, v0);
  b.SetLocalRotation(Math::Euler(0, 10, 0));
  EXPECT_NE(b.worldVersion(), v1);
}

TEST_F(Transforms, EulerAnglesRoundTrip) {
  // The angles come back in the range 0 to 360, so 300 must not return as -60. Each pitch is
  // within 90 degrees of level; past that, another triple would describe the same rotation and the
  // round trip would not match.
  const Vector3 cases[] = {{0, 0, 0},  {30, 0, 0},   {0, 250, 0},
                           {0, 0, 45}, {20, 110, 5}, {300, 40, 350}};
  for (const Vector3& e : cases) {
    Transform& t = s.CreateObject("E")->transform();
    t.SetLocalEulerAngles(e);
    ExpectNear(t.localEulerAngles(), e, "euler round trip");
  }
}

TEST_F(Transforms, LookAtPointsForward) {
  Transform& t = s.CreateObject("Cam")->transform();
  t.SetPosition({0, 5, -10});
  t.LookAt({0, 5, 0});
  ExpectNear(t.forward(), {0, 0, 1}, "straight ahead");
  // The target is a world point, not a direction: seen from (0, 5, -10), it lies 10 units along
  // +x.
  t.LookAt({10, 5, -10});
  ExpectNear(t.forward(), {1, 0, 0}, "to the side");
  ExpectNear(t.up(), {0, 1, 0}, "stays upright");
}

TEST_F(Transforms, SetAsLastSiblingMovesAfterEverySibling) {
  Transform& root = s.CreateObject("Root")->transform();
  Transform& first = s.CreateObject("First", &root)->transform();
  s.CreateObject("Second", &root);
  s.CreateObject("Third", &root);
  // A leaf among three siblings: the move is counted against the parent's children.
  first.SetAsLastSibling();
  // First goes from index 0 to index 2, the last of three, and the other two move down by one.
  EXPECT_EQ(first.GetSiblingIndex(), 2);
  EXPECT_EQ(root.GetChild(2), &first);
}
