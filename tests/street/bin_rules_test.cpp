// Which bins the arm lifts at each claw level, with and without the magnet.
#include <gtest/gtest.h>

#include "street/bin.h"

TEST(BinRules, LiftableKindsFollowTheClawLevelAndTheMagnet) {
  struct Case {
    int clawLevel;
    bool magnet;
    const char* liftable;  // one character per kind 0..10: 'y' liftable
  };
  // Kinds 0, 9 and 10 lift in every row. Levels 1 to 3 each add the kind of the same number, and
  // level 9 adds nothing more. The magnet at level 0 gives the same row as level 3.
  const Case cases[] = {
      {0, false, "y--------yy"}, {1, false, "yy-------yy"}, {2, false, "yyy------yy"},
      {3, false, "yyyy-----yy"}, {9, false, "yyyy-----yy"}, {0, true, "yyyy-----yy"},
  };
  for (const Case& c : cases)
    for (int kind = 0; kind <= 10; ++kind)
      EXPECT_EQ(Bin::LiftableAt(kind, c.clawLevel, c.magnet), c.liftable[kind] == 'y')
          << "kind " << kind << " at claw level " << c.clawLevel
          << (c.magnet ? " with the magnet" : "");
}

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "support/harness.h"
#include "support/opening.h"

TEST(BinRules, TheGeneratedStreetHasTheUnupgradedClawsLiftableBins) {
  TestGame game({.seed = 3, .registerContent = RegisterContent});
  ASSERT_TRUE(game.Load("Garbage"));
  PlayOpening(game);
  game.Step(2);
  ASSERT_TRUE(M::conG);
  // The checks in the loop would pass on a street with no bins, so the bins seen are counted too.
  // Empty entries in the list are skipped, and each flag adds 0 or 1 to the liftable total.
  int liftable = 0, checked = 0;
  for (const Ref<Bin>& b : M::conG->bins) {
    if (!b) continue;
    ++checked;
    liftable += b->IsLiftable;
    EXPECT_EQ(b->IsLiftable, Bin::LiftableAt(b->binType, 0, false)) << "kind " << b->binType;
  }
  EXPECT_GT(checked, 0);
  EXPECT_GT(liftable, 0) << "a new player can lift some of the bins";
}
