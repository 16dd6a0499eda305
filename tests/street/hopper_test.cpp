// The hopper on a rig: tipping a bin over it or beside it, a bin falling in, a piece touching it
// twice, the destroy list's bound, rubbish lost below the world.
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "street/bin_lid.h"
#include "street_rig.h"

namespace {

constexpr float kKerbZ = 3;

// Lift from the kerb to above the hopper (offset by `dx` along the street), then tip the
// opening down toward the hopper and hold it there: what the claw does, without the claw.
std::vector<Carrier::Key> TipPath(const Vector3& kerb, float dx) {
  const Vector3 above(StreetRig::kRigX + dx, 3.3f, 0.7f);
  const Quaternion upright(1, 0, 0, 0);
  const Quaternion tipped = Math::AngleAxis(-150, {1, 0, 0});
  // Lifted at about 1.3 m/s: a kinematic carry much faster than that outruns the bin's floor.
  return {{0, kerb, upright}, {2.5f, above, upright}, {4.0f, above, tipped}, {7.0f, above, tipped}};
}

struct TipResult {
  int pieces = 0;
  int collected = 0;
  float lidAngle = 0;  // degrees between the lid and the bin while held tipped
  float cashGained = 0;
};

TipResult TipBin(StreetRig& rig, float dx) {
  Bin* bin = rig.PlaceBin(BinDefForType(0), dx, kKerbZ);
  const std::vector<Ref<Trash>> pieces = bin->trashes;
  rig.game.StepSeconds(1.5);  // lid setup done, rubbish settled, checker active
  const float before = rig.cash().currency;
  Rigidbody* body = bin->GetComponent<Rigidbody>();
  body->set_isKinematic(true);
  auto* carrier = bin->gameObject().AddComponent<Carrier>();
  carrier->Begin(TipPath(bin->transform().position(), dx));
  rig.game.StepSeconds(6.5);
  TipResult r;
  r.pieces = static_cast<int>(pieces.size());
  r.collected = StreetRig::Collected(pieces);
  const Transform* lid = bin->GetComponent<BinLid>()->lid.get();
  r.lidAngle =
      glm::degrees(glm::angle(glm::inverse(bin->transform().rotation()) * lid->rotation()));
  r.cashGained = rig.cash().currency - before;
  return r;
}

TEST(Hopper, TippedOverTheHopperMostRubbishIsCollectedOnceAndPaid) {
  StreetRig rig;
  const TipResult r = TipBin(rig, 0);
  ASSERT_EQ(r.pieces, 10);
  EXPECT_GE(r.collected, 8) << "a bin tipped over the hopper empties mostly into it";
  // One unit per piece on the first truck, and no eaten-bin charge for the body touching.
  EXPECT_EQ(r.cashGained, static_cast<float>(r.collected));
  EXPECT_GT(r.lidAngle, 60.0f) << "the lid falls open when the bin is tipped";
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, ""), 0);
}

TEST(Hopper, TippedBesideTheHopperRubbishFallsOnTheRoadUnpaid) {
  StreetRig rig;
  const TipResult r = TipBin(rig, 3.5f);
  EXPECT_EQ(r.collected, 0);
  EXPECT_EQ(r.cashGained, 0);
}

TEST(Hopper, CollectedRubbishRidesWithTheTruck) {
  StreetRig rig;
  Bin* bin = rig.PlaceBin(BinDefForType(0), 0, kKerbZ);
  const std::vector<Ref<Trash>> pieces = bin->trashes;
  rig.game.StepSeconds(1.5);
  bin->GetComponent<Rigidbody>()->set_isKinematic(true);
  bin->gameObject().AddComponent<Carrier>()->Begin(TipPath(bin->transform().position(), 0));
  rig.game.StepSeconds(6.5);
  for (const Ref<Trash>& t : pieces)
    if (t && t->collected) {
      EXPECT_EQ(t->transform().parent(), &rig.truck->transform());
    }
  EXPECT_EQ(rig.hopper->destroyList.size(), static_cast<size_t>(StreetRig::Collected(pieces)));
}

TEST(Hopper, PieceEnteringTwiceOrCollectedTwiceIsPaidOnce) {
  StreetRig rig;
  BinDef one = BinDefForType(0);
  one.rubbishCount = 1;
  Bin* bin = rig.PlaceBin(one, 6, kKerbZ);
  Trash* piece = bin->trashes[0].get();
  rig.game.StepSeconds(1.2);
  auto drop = [&] {
    piece->transform().SetPosition({StreetRig::kRigX, 2.6f, 0});
    piece->GetComponent<Rigidbody>()->set_velocity({0, 0, 0});
    rig.game.StepSeconds(1);
  };
  drop();
  EXPECT_TRUE(piece->collected);
  EXPECT_EQ(rig.cash().currency, 1);
  drop();  // thrown out and back in
  EXPECT_EQ(rig.cash().currency, 1);
  piece->Collect();  // an attachment reaching it as well
  EXPECT_EQ(rig.cash().currency, 1);
  EXPECT_EQ(rig.game.log().Count(LogLevel::Warning, "already collected"), 1);
  EXPECT_EQ(rig.hopper->destroyList.size(), 1u);
}

TEST(Hopper, BinFallingInIsEatenOnceItsHandleAtOnceTheBinASecondLater) {
  struct Case {
    int binType;
    bool special;
    float charge;  // on the first truck, outside bonus runs
  };
  const Case cases[] = {
      {0, false, 20}, {2, false, 80}, {6, false, 10}, {9, false, 140}, {10, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binType);
    StreetRig rig;
    rig.cash().currency = 500;
    BinDef def = BinDefForType(c.binType);
    def.rubbishCount = 0;  // a bin with no rubbish: only the bin itself counts
    def.mass = 6;
    Bin* bin = rig.PlaceBin(def, 0, 0, c.binType);
    const Ref<Bin> ref = bin;
    const Ref<GameObject> handle = &bin->transform().Find("BinGrab")->gameObject();
    const size_t listed = M::conG->bins.size();
    rig.game.StepSeconds(0.5);
    bin->transform().SetPosition({StreetRig::kRigX, 2.3f, 0});
    ASSERT_TRUE(rig.game.StepUntil([&] { return !handle; }, 120)) << "the handle never entered";
    EXPECT_TRUE(ref) << "the bin itself stays for a second";
    rig.game.StepSeconds(1.1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(rig.cash().currency, 500 - c.charge);
    EXPECT_EQ(M::conG->bins.size(), listed - 1) << "a destroyed bin leaves the controller's list";
    if (c.special) {
      EXPECT_EQ(Prefs::GetInt("TVEatenCount", 0), 1);
      EXPECT_EQ(Prefs::GetInt("TVSpawnGapCount", -1), 0);
    }
  }
}

TEST(Hopper, DestroyListKeepsItsBoundAndSkipsTheDestroyed) {
  StreetRig rig;
  std::vector<Ref<GameObject>> made;
  for (int i = 0; i < 21; ++i) made.push_back(rig.scene().CreateObject("Piece"));
  rig.scene().Destroy(made[3].get());
  rig.game.Step();
  for (int i = 0; i < 20; ++i) rig.hopper->AddToDestroyList(made[i].get());
  EXPECT_EQ(rig.hopper->destroyList.size(), 20u);
  rig.hopper->AddToDestroyList(made[20].get());
  EXPECT_EQ(rig.hopper->destroyList.size(), 11u);
  rig.game.Step();
  for (int i = 0; i < 21; ++i) EXPECT_EQ(static_cast<bool>(made[i]), i >= 10) << i;
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, ""), 0);
}

TEST(Hopper, RubbishFallingOutOfTheWorldIsRemovedAndNeverCounted) {
  StreetRig rig;
  Bin* bin = rig.PlaceBin(BinDefForType(0), 8, kKerbZ);
  const Ref<Trash> lost = bin->trashes[0];
  rig.game.StepSeconds(1.2);
  lost->transform().SetPosition({StreetRig::kRigX + 40, -25, 0});
  rig.game.Step(2);
  EXPECT_FALSE(lost);
  EXPECT_EQ(rig.game.log().Count(LogLevel::Info, "fell out of the world"), 1);
  EXPECT_EQ(rig.cash().currency, 0);
  EXPECT_EQ(bin->trashes.size(), 9u);
}

TEST(Hopper, BinDestroyedWhileCarriedLeavesNoTrace) {
  StreetRig rig;
  Bin* bin = rig.PlaceBin(BinDefForType(0), 0, kKerbZ);
  rig.game.StepSeconds(1.2);
  bin->GetComponent<Rigidbody>()->set_isKinematic(true);
  bin->gameObject().AddComponent<Carrier>()->Begin(TipPath(bin->transform().position(), 0));
  rig.game.StepSeconds(3.5);
  const size_t objects = rig.scene().objectCount();
  const size_t listed = M::conG->bins.size();
  rig.scene().Destroy(&bin->gameObject());
  rig.game.StepSeconds(2);
  EXPECT_EQ(M::conG->bins.size(), listed - 1);
  // Collected pieces ride with the truck and survive; the bin and the rest are gone.
  EXPECT_LT(rig.scene().objectCount(), objects);
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, ""), 0);
}

}  // namespace
