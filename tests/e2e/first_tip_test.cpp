// The first tip of a run as players meet it, with a finger on the levers in the street scene:
// however long the street has sat still before the first touch (the opening's seconds, a player
// looking around), the lowered claw grips the bin at the kerb and tips it into the hopper; and
// every piece the hopper pays for stays inside it, riding along, never back on the street.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "economy/currency_manager.h"
#include "engine/physics.h"
#include "session.h"
#include "street/bin.h"
#include "street/trash.h"
#include "street_e2e.h"
#include "truck/claw_joints.h"
#include "truck/lever_control.h"
#include "truck/truck.h"

namespace {

using Player = Session::Player;

// The gold bin: ten pieces that pay 5 each on the first truck.
constexpr int kGoldBin = 9;
constexpr float kGoldPiecePay = 5;
// Below this a piece lies on the street (the pavement is lower, the hopper's floor higher).
constexpr float kStreetHeight = 0.6f;

struct Tip {
  int pieces = 0;
  int collected = 0;
  int paidOutsideTheHopper = 0;
  int paidOnTheStreet = 0;
  float paid = 0;
  bool held = false;
  bool truckAsleep = false, binAsleep = false;  // before the first touch
};

// Paid pieces that lie outside the hopper's box, and of those the ones down on the street.
void CountStrays(const Truck& truck, const std::vector<Ref<Trash>>& pieces, Tip& out) {
  out.collected = street_e2e::CountCollected(pieces);
  out.paidOutsideTheHopper = out.paidOnTheStreet = 0;
  for (const Ref<Trash>& t : pieces) {
    if (!t || !t->collected) continue;
    const Vector3 at = t->transform().position();
    if (street_e2e::InHopper(truck, at)) continue;
    ++out.paidOutsideTheHopper;
    out.paidOnTheStreet += at.y < kStreetHeight;
  }
}

// A bin of `kind` stood at the kerb where the lowered claw comes down; `idle` seconds of nobody
// touching anything; then the arm lowered, the claw shut and the arm raised over the hopper, each
// lever dragged over `drag` seconds (the raise over `raise`); then `after` seconds to settle.
Tip TipTheFirstBin(Session& s, int kind, double idle, double drag, double raise, double after) {
  Tip out;
  Bin* bin = street_e2e::PlaceLiftableBin(s.game, street_e2e::KerbUnderTheLoweredClaw(), kind);
  const std::vector<Ref<Trash>> pieces = bin->trashes;
  out.pieces = static_cast<int>(pieces.size());
  s.Seconds(1.5 + idle);  // the lid set up and the rubbish settled, then the wait
  out.truckAsleep = s.truck->body()->IsSleeping();
  out.binAsleep = bin->GetComponent<Rigidbody>()->IsSleeping();
  const float before = s.cash();
  s.Drag(LeverControl::kArm, Session::kArmDown, drag);
  s.Seconds(1.5);
  s.Drag(LeverControl::kClaw, Session::kClawShut, drag);
  s.Seconds(0.5);
  out.held = s.truck->arm->heldBin() == bin;
  s.Drag(LeverControl::kArm, Session::kArmUp, raise);
  s.Seconds(after);
  out.paid = s.cash() - before;
  CountStrays(*s.truck, pieces, out);
  return out;
}

// [SECTION] However long the street sat still

struct IdleCase {
  const char* name;
  double idle;  // seconds between the levers opening (and the bin settling) and the first touch
  Player player;
  Frames frames;
  double drag;  // seconds each lever drag takes
};

const IdleCase kIdleCases[] = {
    {"returning, at once", 0, Player::Returning, {}, 0.2},
    {"returning, 6 s", 6, Player::Returning, {}, 0.5},
    {"returning, 20 s", 20, Player::Returning, {}, 1.0},
    {"returning, 6 s, uneven frames", 6, Player::Returning, kUneven, 0.5},
    {"new player through the whole opening, 6 s", 6, Player::New, {}, 0.5},
};

TEST(FirstTip, ClawTipsTheBinIntoTheHopperHoweverLongTheStreetSatStillTable) {
  for (const IdleCase& c : kIdleCases) {
    SCOPED_TRACE(c.name);
    Session s(1, c.frames, false, c.player);
    ASSERT_TRUE(s.ok);
    const Tip t = TipTheFirstBin(s, kGoldBin, c.idle, c.drag, c.drag, 4);
    ASSERT_EQ(t.pieces, 10);
    EXPECT_TRUE(t.held) << "the closed claw holds the bin";
    EXPECT_GE(t.collected, 8) << "a bin tipped over the hopper empties into it";
    EXPECT_EQ(t.paid, kGoldPiecePay * static_cast<float>(t.collected)) << "each piece paid once";
    EXPECT_EQ(t.paidOutsideTheHopper, 0);
    std::printf("[ figures  ] %s: truck %s, bin %s at the first touch; %d of %d into the hopper\n",
                c.name, t.truckAsleep ? "asleep" : "awake", t.binAsleep ? "asleep" : "awake",
                t.collected, t.pieces);
  }
}

// [SECTION] What is paid for stays in the hopper

// Every bin kind the claw lifts (with the upgrades), raised from a flick to a slow drag: the
// rubbish pours or is flung into the hopper. A few seconds later, and again after driving off,
// each piece paid for lies inside the hopper.
TEST(FirstTip, EveryPaidPieceStaysInTheHopperTable) {
  for (int kind : {0, 9, 1, 2, 3})
    for (double raise : {0.1, 0.5, 3.0}) {
      SCOPED_TRACE(testing::Message() << "bin kind " << kind << ", raised over " << raise << " s");
      Session s(1, {}, false, Player::Returning);
      ASSERT_TRUE(s.ok);
      Tip t = TipTheFirstBin(s, kind, 0, 0.4, raise, 3);
      ASSERT_TRUE(t.held);
      EXPECT_GE(t.collected * 10, t.pieces * 8);
      EXPECT_EQ(t.paidOutsideTheHopper, 0) << t.paidOnTheStreet << " of them on the street";
      // Off down the street with the arm still up: the hopper carries its load.
      std::vector<Ref<Trash>> paid;
      for (Trash* piece : s.game.scene().FindObjectsOfType<Trash>())
        if (piece->collected) paid.push_back(piece);
      s.Drag(LeverControl::kDrive, Session::kForward, 0.3, 1.5);
      s.Seconds(2);
      CountStrays(*s.truck, paid, t);
      EXPECT_EQ(t.paidOutsideTheHopper, 0) << "after driving off";
    }
}

}  // namespace
