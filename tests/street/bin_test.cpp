// Bins: piece values by kind, emptiness, liftability around the lid setup, the checker's
// first-second rule and a piece's out-of-bin second, the cannot-lift probe, a still pile's sleep.
#include <gtest/gtest.h>

#include "street/empty_checker.h"
#include "street/pile_rest.h"
#include "street_rig.h"

namespace {

TEST(Bin, PieceValueFollowsTheKindAndBonus) {
  struct Case {
    int binType;
    bool bonus;
    int value;
  };
  // Without the bonus, kinds 0 and 3 pay one more than their number, but 6 and 12 pay 1 and 9 pays
  // 5. The bonus lowers kind 3 from 4 to 2.
  const Case cases[] = {{0, false, 1}, {3, false, 4}, {6, false, 1},
                        {9, false, 5}, {3, true, 2},  {12, false, 1}};
  StreetRig rig;
  for (const Case& c : cases) {
    // The same definition is used for every row and only Setup receives the kind under test, so
    // there are pieces to check even for kinds that might hold none. The assertion below keeps the
    // inner loop from passing on an empty list.
    Bin* bin = rig.PlaceBin(BinDefForType(0), -10, 3, -1);
    bin->Setup(c.binType, c.bonus);
    ASSERT_FALSE(bin->trashes.empty());
    for (const Ref<Trash>& t : bin->trashes) EXPECT_EQ(t->trashValue, c.value) << c.binType;
  }
}

TEST(Bin, EmptyBelowAFifthOfItsPiecesAndWhenItStartedEmpty) {
  StreetRig rig;
  BinDef none = BinDefForType(0);
  none.rubbishCount = 0;
  EXPECT_TRUE(rig.PlaceBin(none, -6, 3)->CheckEmpty());
  Bin* bin = rig.PlaceBin(BinDefForType(0), -8, 3);
  ASSERT_EQ(bin->totalTrashCount, 10);
  // A copy, because RemoveTrash shortens the bin's own list and would shift the indices used
  // below.
  std::vector<Ref<Trash>> pieces = bin->trashes;
  // The limit is strict: 2 of 10 is exactly a fifth and does not count as empty, while 1 of 10
  // does. The share is taken of the starting count.
  for (int i = 0; i < 8; ++i) bin->RemoveTrash(pieces[i].get());
  EXPECT_FALSE(bin->CheckEmpty()) << "2 of 10 left";
  bin->RemoveTrash(pieces[8].get());
  EXPECT_TRUE(bin->CheckEmpty()) << "1 of 10 left";
  bin->AddTrash(pieces[8].get());
  bin->AddTrash(pieces[8].get());
  EXPECT_EQ(bin->trashes.size(), 2u) << "a piece is listed once";
}

TEST(Bin, LiftabilityChangeDuringTheLidSetupWaitsForItsEnd) {
  for (const bool liftable : {false, true}) {
    SCOPED_TRACE(liftable);
    StreetRig rig;
    Bin* bin = rig.PlaceBin(BinDefForType(1), 0, 3, 1, false);
    Rigidbody* body = bin->GetComponent<Rigidbody>();
    // Lands inside the lid setup, which is over by 0.5 s in all. The request made here must be
    // remembered: the body stays kinematic for now whichever way it went, and takes the requested
    // state only at the end.
    rig.game.StepSeconds(0.1);
    liftable ? bin->MakeLiftable() : bin->MakeUnLiftable();
    EXPECT_TRUE(body->isKinematic()) << "held during the lid setup";
    EXPECT_FALSE(bin->IsLidSetup);
    rig.game.StepSeconds(0.4);
    EXPECT_TRUE(bin->IsLidSetup);
    EXPECT_EQ(body->isKinematic(), !liftable);
    bin->MakeUnLiftable();
    EXPECT_TRUE(body->isKinematic()) << "after the setup a change applies at once";
  }
}

TEST(Bin, SpecialBinIgnoresLiftabilityAndHoldsNoRubbish) {
  StreetRig rig;
  Bin* tv = rig.PlaceBin(BinDefForType(10), 0, 3, 10, false);
  EXPECT_TRUE(tv->IsLiftable);
  tv->MakeUnLiftable();
  rig.game.StepSeconds(0.5);
  EXPECT_TRUE(tv->IsLiftable);
  EXPECT_FALSE(tv->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_TRUE(tv->trashes.empty());
  EXPECT_TRUE(tv->CheckEmpty());
  EXPECT_TRUE(tv->gameObject().CompareTag("Bin"));
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, ""), 0);
}

TEST(Bin, ExitsInTheFirstSecondAreIgnoredAndAPieceIsOutAfterOneSecondAway) {
  StreetRig rig;
  Bin* bin = rig.PlaceBin(BinDefForType(0), 0, 3);
  Trash* early = bin->trashes[0].get();
  Trash* back = bin->trashes[1].get();
  Trash* gone = bin->trashes[2].get();
  const Vector3 outside(StreetRig::kRigX + 5, 0.2f, 5);
  rig.game.StepSeconds(0.5);
  // Moved out 0.5 s after placing, so its exit falls in the ignored first second. It stays listed
  // for the rest of the test although it lies outside, which is why the counts below start from
  // 10.
  early->transform().SetPosition(outside);
  rig.game.StepSeconds(0.7);
  EXPECT_EQ(bin->trashes.size(), 10u) << "jostling in the first second is not spilling";

  // By now the bin is 1.2 s old, so exits count. Both pieces leave the list at once, 10 to 8, but
  // neither is marked out of the bin until a full second has passed.
  gone->transform().SetPosition(outside + Vector3(1, 0, 0));
  back->transform().SetPosition(outside + Vector3(2, 0, 0));
  rig.game.StepSeconds(0.5);
  EXPECT_EQ(bin->trashes.size(), 8u);
  EXPECT_FALSE(gone->outOfBin);
  const Vector3 inside = bin->transform().position() + Vector3(0, 0.6f, 0);
  back->transform().SetPosition(inside);
  // Clears the speed gained while falling outside, so that the piece is not carried out of the bin
  // again.
  back->GetComponent<Rigidbody>()->set_velocity({0, 0, 0});
  rig.game.StepSeconds(1);
  EXPECT_TRUE(gone->outOfBin);
  EXPECT_TRUE(gone->AvailableForCollection());
  EXPECT_FALSE(back->outOfBin) << "back inside within the second";
  // The returned piece is listed again, 8 to 9, and only the one left outside is missing.
  EXPECT_EQ(bin->trashes.size(), 9u);
}

TEST(Bin, CannotLiftProbeShowsOnceAndOnlyForAHeavyBin) {
  StreetRig rig;
  int popups = 0;
  // The popup's build function does the counting, so each popup created is seen even if its object
  // is gone later.
  M::conG->messagePopup = {"Popup", [&](Scene& s) {
                             ++popups;
                             return s.CreateObject("MessagePopup");
                           }};
  Bin* heavy = rig.PlaceBin(BinDefForType(5), 0, 3, 5, false);
  Bin* light = rig.PlaceBin(BinDefForType(0), -4, 3);
  rig.game.StepSeconds(0.5);
  GameObject* claw = rig.scene().CreateObject("ClawColLeft");
  auto* clawBody = claw->AddComponent<Rigidbody>();
  clawBody->set_isKinematic(true);
  claw->AddComponent<BoxCollider>()->set_size(Vector3(0.2f));
  // Heavy comes twice with the light bin between, so a total of one shows both that the light bin
  // raises nothing and that the second heavy probe stays silent. Lifting the claw to height 50
  // ends the contact before the next bin is tried.
  for (Bin* bin : {heavy, light, heavy}) {
    claw->transform().SetPosition(bin->transform().position() + Vector3(0, 0.6f, 0));
    rig.game.Step(3);
    claw->transform().SetPosition({0, 50, 0});
    rig.game.Step(3);
  }
  EXPECT_EQ(popups, 1);
}

// The pile's dynamic bodies that are awake: the bin's own (while liftable), the lid, the pieces.
int AwakeInPile(Bin& bin) {
  int awake = 0;
  auto count = [&awake](Rigidbody* rb) {
    if (rb && !rb->isKinematic() && !rb->IsSleeping()) ++awake;
  };
  count(bin.GetComponent<Rigidbody>());
  count(bin.transform().Find("Lid")->gameObject().GetComponent<Rigidbody>());
  for (const Ref<Trash>& t : bin.trashes) count(t->GetComponent<Rigidbody>());
  return awake;
}

// A still pile sleeps within a few seconds of being placed, where it settled; something dropped
// onto it wakes it.
TEST(Bin, StillPileSleepsAndWakesWhenSomethingFallsOnIt) {
  for (const int kind : {0, 9}) {
    SCOPED_TRACE(testing::Message() << "bin kind " << kind);
    StreetRig rig;
    Bin* bin = rig.PlaceBin(BinDefForType(kind), 0, 3, kind);
    ASSERT_NE(bin->GetComponent<PileRest>(), nullptr);
    // One frame is enough to catch the pile awake. Without this check, a pile that had never been
    // simulated would also pass the sleep test below.
    rig.game.Step();
    EXPECT_GT(AwakeInPile(*bin), 0) << "a new pile settles first";
    const Vector3 lid = bin->transform().Find("Lid")->position();
    rig.game.StepSeconds(5);
    EXPECT_EQ(AwakeInPile(*bin), 0) << "settled, it sleeps";
    EXPECT_LT(glm::distance(bin->transform().Find("Lid")->position(), lid), 0.05f)
        << "asleep where it settled";

    GameObject* falling = rig.scene().CreateObject("Falling");
    // Starts 0.6 above the lid's recorded position. At ordinary gravity that fall takes about 0.35
    // s, so the half second below includes the hit.
    falling->transform().SetPosition(lid + Vector3(0, 0.6f, 0));
    falling->AddComponent<BoxCollider>()->set_size({0.2f, 0.2f, 0.2f});
    falling->AddComponent<Rigidbody>()->set_mass(2);
    rig.game.StepSeconds(0.5);
    EXPECT_GT(AwakeInPile(*bin), 0) << "hit, it wakes";
    EXPECT_EQ(bin->trashes.size(), 10u) << "nothing left the bin";
  }
}

}  // namespace
