// GetComponent, GetComponents and ForEachComponent by concrete class, base class and interface:
// the lookups cache how each concrete class casts to each asked-for type, so the same answers must
// come back whichever class is met first, through interfaces that sit at different offsets in
// different classes, and a component being destroyed must drop out at once.
#include <gtest/gtest.h>

#include <vector>

#include "support/harness.h"

namespace {
struct IPing {
  virtual ~IPing() = default;
  virtual int Ping() const = 0;
};

class Base : public Component {
 public:
  int baseValue = 1;
};

// The interface second, after a base with members: its subobject is offset from the Component.
class Derived : public Base, public IPing {
 public:
  int Ping() const override { return 7; }
};

// The same interface at another offset.
class Other : public Component, public IPing {
 public:
  double padding[3] = {};
  int Ping() const override { return 9; }
};

class Unrelated : public Component {};
}  // namespace

TEST(ComponentLookup, ConcreteBaseAndInterfaceLookupsMatchDynamicCast) {
  TestGame game;
  Scene& scene = game.scene();
  GameObject* plain = scene.CreateObject("Plain");
  GameObject* a = scene.CreateObject("A");
  GameObject* b = scene.CreateObject("B");

  // Misses before any hit, so the first sight of each class is a "not a T" for some T.
  EXPECT_EQ(plain->GetComponent<IPing>(), nullptr);
  EXPECT_EQ(plain->GetComponent<Base>(), nullptr);
  Unrelated* unrelated = a->AddComponent<Unrelated>();
  EXPECT_EQ(a->GetComponent<IPing>(), nullptr);
  Derived* derived = a->AddComponent<Derived>();
  Other* other = b->AddComponent<Other>();
  Base* base = b->AddComponent<Base>();

  EXPECT_EQ(a->GetComponent<Unrelated>(), unrelated);
  EXPECT_EQ(a->GetComponent<Derived>(), derived);
  EXPECT_EQ(a->GetComponent<Base>(), derived);
  ASSERT_EQ(a->GetComponent<IPing>(), static_cast<IPing*>(derived));
  EXPECT_EQ(a->GetComponent<IPing>()->Ping(), 7);
  ASSERT_EQ(b->GetComponent<IPing>(), static_cast<IPing*>(other));
  EXPECT_EQ(b->GetComponent<IPing>()->Ping(), 9);
  EXPECT_EQ(b->GetComponent<Base>(), base);
  EXPECT_EQ(b->GetComponent<Derived>(), nullptr);
  EXPECT_EQ(b->GetComponent<Unrelated>(), nullptr);
  EXPECT_EQ(a->GetComponent<Transform>(), &a->transform());
  EXPECT_EQ(a->GetComponent<Component>(), &a->transform());  // the Transform comes first
  EXPECT_EQ(a->GetComponents<Component>().size(), 3u);
  EXPECT_EQ(b->GetComponents<IPing>(), std::vector<IPing*>{other});
  EXPECT_EQ(b->GetComponents<Base>(), std::vector<Base*>{base});

  // Asked again: the cached answers are the same.
  EXPECT_EQ(a->GetComponent<IPing>()->Ping(), 7);
  EXPECT_EQ(b->GetComponent<IPing>()->Ping(), 9);

  // A second object of a known class, in another order of components.
  GameObject* c = scene.CreateObject("C");
  Base* cBase = c->AddComponent<Base>();
  Derived* cDerived = c->AddComponent<Derived>();
  EXPECT_EQ(c->GetComponent<Base>(), cBase);
  EXPECT_EQ(c->GetComponents<Base>(), (std::vector<Base*>{cBase, cDerived}));
  EXPECT_EQ(c->GetComponent<IPing>(), static_cast<IPing*>(cDerived));
  EXPECT_EQ(scene.FindObjectsOfType<IPing>().size(), 3u);
  std::vector<Base*> visited;
  c->ForEachComponent<Base>([&](Base& each) { visited.push_back(&each); });
  EXPECT_EQ(visited, c->GetComponents<Base>());

  // A destroyed component stops being found at once, before the end of the frame removes it.
  scene.Destroy(other);
  EXPECT_EQ(b->GetComponent<IPing>(), nullptr);
  EXPECT_EQ(b->GetComponent<Base>(), base);
  int pings = 0;
  b->ForEachComponent<IPing>([&](IPing&) { ++pings; });
  EXPECT_EQ(pings, 0);
}
