// The core loop as players meet it, in the street scene with a finger on the levers: a bin tipped
// at any lever pace pours into the hopper, the arm stays in its hinge's plane at every frame
// length, and a player who pushes the levers at a natural pace earns about what a careful one
// does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/prefabs/bins.h"
#include "content/prefabs/truck.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/window.h"
#include "session.h"
#include "street/bin.h"
#include "street/trash.h"
#include "street_e2e.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/bin_grab.h"
#include "truck/claw_joints.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/truck.h"
#include "truck/truck_run.h"

namespace {

// How far the arm has turned out of its hinge's plane, in degrees: the angle between the hinge
// axis as the arm carries it and as the truck does.
float TwistDegrees(const Truck& truck) {
  const Transform& arm = truck.ArmHinge->transform();
  const Vector3 axis = truck.transform().InverseTransformDirection(arm.right());
  return std::acos(Math::Clamp(axis.x, -1, 1)) * Math::Rad2Deg;
}

// [SECTION] Tipping at any pace

// The liftable kinds: the small and gold bins every arm lifts, and the three the claw's
// upgrades open up (made liftable here as the upgrade would).
constexpr int kLiftableKinds[] = {0, 9, 1, 2, 3};
// How long the upward drag of the arm lever takes: a flick to a slow drag.
constexpr double kUpwardDrags[] = {0.1, 0.3, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0};

struct Tipped {
  int pieces = 0;
  int inHopper = 0;
  int onTheGround = 0;
  bool held = false;
};

Tipped TipABin(int kind, double upwardDrag) {
  Session s(1);
  Tipped out;
  if (!s.ok) return out;
  Bin* bin = street_e2e::PlaceLiftableBin(s.game, street_e2e::KerbUnderTheLoweredClaw(), kind);
  const std::vector<Ref<Trash>> pieces = bin->trashes;
  out.pieces = static_cast<int>(pieces.size());
  s.Seconds(1.5);  // the lid set up and the rubbish settled
  s.Drag(LeverControl::kArm, Session::kArmDown, 0.5);
  s.Seconds(1.2);
  s.Drag(LeverControl::kClaw, Session::kClawShut, 0.4);
  s.Seconds(0.4);
  out.held = s.truck->arm->heldBin() == bin;
  s.Drag(LeverControl::kArm, Session::kArmUp, upwardDrag);
  s.Seconds(4);
  for (const Ref<Trash>& t : pieces) {
    if (!t) continue;
    if (t->collected) {
      ++out.inHopper;
      continue;
    }
    const bool inBin = std::find(bin->trashes.begin(), bin->trashes.end(), t) != bin->trashes.end();
    if (!inBin && t->transform().position().y < 0.6f) ++out.onTheGround;
  }
  return out;
}

TEST(Feel, TipPaceTable) {
  for (int kind : kLiftableKinds) {
    std::string row;
    for (double drag : kUpwardDrags) {
      SCOPED_TRACE(testing::Message() << "bin kind " << kind << ", upward drag " << drag << " s");
      const Tipped t = TipABin(kind, drag);
      ASSERT_GT(t.pieces, 0);
      ASSERT_TRUE(t.held) << "the closed claw holds the bin";
      // Of ten pieces at least eight into the hopper and at most one on the ground.
      EXPECT_GE(t.inHopper * 10, t.pieces * 8);
      EXPECT_LE(t.onTheGround * 10, std::max(10, t.pieces));
      row += " " + std::to_string(t.inHopper);
    }
    std::printf("[ figures  ] bin kind %d, pieces in the hopper for each upward drag:%s\n", kind,
                row.c_str());
  }
}

// [SECTION] The arm in its plane

constexpr Frames kFrameLengths[] = {{1.0 / 30, "1/30 s"},
                                    {1.0 / 60, "1/60 s"},
                                    {1.0 / 120, "1/120 s"},
                                    {1.0 / 240, "1/240 s"},
                                    kUneven};

// Takes away the street's bins within a claw's width and a half of `at`, so a bin placed there
// is the only one under the claw.
void ClearTheKerbAround(TestGame& game, const Vector3& at) {
  for (const Ref<Bin>& b : M::conG->bins)
    if (b && std::abs(b->transform().position().x - at.x) < 2.5f)
      game.scene().Destroy(&b->gameObject());
  game.engine().Frame(1.0 / 60);
}

TEST(Feel, ArmStaysInItsPlaneTable) {
  const JointLimits limits = [] {
    Session s(1);
    return s.ok ? s.truck->ArmHinge->limits() : JointLimits{};
  }();
  for (const Frames& frames : kFrameLengths)
    for (uint64_t seed : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << frames.name << " frames, seed " << seed);
      Session s(seed, frames);
      ASSERT_TRUE(s.ok);
      float twist = 0, lowest = 0, highest = 0;
      s.watch = [&] {
        twist = std::max(twist, TwistDegrees(*s.truck));
        lowest = std::min(lowest, s.truck->ArmHinge->angle());
        highest = std::max(highest, s.truck->ArmHinge->angle());
      };
      // Raised in the first second, then driven: the arm swinging up as the truck pulls away.
      s.Seconds(0.2);
      s.Drag(LeverControl::kArm, Session::kArmUp, 0.5);
      s.Drag(LeverControl::kDrive, Session::kForward, 0.3, 5);  // drive
      s.Seconds(3);                                             // roll to a stop
      // Holding a bin: one stood where the lowered claw reaches, gripped, raised, driven with
      // and put down again.
      const Vector3 reach = street_e2e::KerbUnderTheLoweredClaw();
      ClearTheKerbAround(s.game, reach);
      Bin* bin = street_e2e::PlaceLiftableBin(s.game, reach, 9);
      s.Seconds(1.5);
      s.Drag(LeverControl::kArm, Session::kArmDown, 0.5);  // lower
      s.Seconds(3);
      s.Drag(LeverControl::kClaw, Session::kClawShut, 0.4);
      s.Seconds(0.5);
      EXPECT_EQ(s.truck->arm->heldBin(), bin);
      s.Drag(LeverControl::kArm, Session::kArmUp, 0.5);
      s.Seconds(1);
      s.Drag(LeverControl::kDrive, Session::kForward, 0.3, 4);
      s.Seconds(3);
      s.Drag(LeverControl::kArm, Session::kArmDown, 0.5);
      s.Seconds(3);
      s.Drag(LeverControl::kClaw, Session::kClawOpen, 0.4);
      s.Seconds(0.5);
      s.Drag(LeverControl::kDrive, Session::kForward, 0.3, 4);  // drive again, arm down
      s.Seconds(3);
      EXPECT_LT(twist, 1.0f) << "out of the hinge's plane";
      // The solver lets a limit be passed by a fraction of a degree while it pushes back.
      EXPECT_GE(lowest, limits.min - 0.5f);
      EXPECT_LE(highest, limits.max + 0.5f);
      std::printf("[ figures  ] %s frames, seed %d: twist at most %.2f deg, angle %.1f..%.1f\n",
                  frames.name, static_cast<int>(seed), twist, lowest, highest);
    }
}

// [SECTION] A jam the player can undo

enum class WayOut { RaiseTheArm, Reverse };

// The claw lowered and shut, driven into a row of bins that cannot be lifted (wheelie bins and
// heavy skips): the truck is held up by the first bin, the claw and that bin lie inside the play
// camera's view, and either way out a player would try frees the truck: raising the arm and
// driving on, or backing away with the arm still down.
TEST(Feel, LoweredClawDrivenIntoBinsIsFreedByRaisingOrReversing) {
  const char* shot = std::getenv("KERBSIDE_JAM_SCREENSHOT");
  for (int kind : {1, 4})
    for (WayOut way : {WayOut::RaiseTheArm, WayOut::Reverse}) {
      const char* wayName = way == WayOut::Reverse ? "reversing" : "raising the arm";
      SCOPED_TRACE(testing::Message() << "bin kind " << kind << ", " << wayName);
      const bool drawn = shot && *shot && kind == 1 && way == WayOut::RaiseTheArm;
      Session s(1, {}, drawn);
      ASSERT_TRUE(s.ok);
      s.Drag(LeverControl::kArm, Session::kArmDown, 0.5);
      s.Seconds(1.5);
      s.Drag(LeverControl::kClaw, Session::kClawShut, 0.4);
      const Vector3 claw = s.claw();
      const float width = BinDefForType(kind).size.x;
      std::vector<Bin*> row;
      for (int i = 0; i < 3; ++i) {
        Bin* b = street_e2e::PlaceLiftableBin(
            s.game, claw - Vector3(4 + (width + 0.15f) * static_cast<float>(i), 0, 0), kind);
        b->MakeUnLiftable();
        row.push_back(b);
      }
      s.Seconds(1);
      const float start = s.truck->transform().position().x;

      s.Press(LeverControl::kDrive, Session::kForward, 0.3);  // forward is toward -x
      s.Seconds(4);
      const float caught = s.truck->transform().position().x;
      // Wheelie bins stop it; skips are shoved along at a crawl (full drive is about 4 m/s).
      EXPECT_LT(s.speed(), 0.5f) << "the bins hold the truck up";
      EXPECT_LT(caught, start - 1) << "it drove up to the bins";
      // What holds the truck lies inside the view, above the lever panel: the claw and the
      // first bin.
      for (const Vector3& p : {s.claw(), row.front()->transform().position()}) {
        const Vector3 seen = Camera::main()->WorldToViewportPoint(p);
        EXPECT_TRUE(seen.z > 0 && seen.x > 0.02f && seen.x < 0.98f && seen.y > 0.3f &&
                    seen.y < 0.98f)
            << "at " << seen.x << ", " << seen.y << " in the view";
      }
      float shoved = 0;
      for (const Ref<ConfigurableJoint>& finger :
           {s.truck->arm->ClawJointLeft, s.truck->arm->ClawJointRight})
        shoved =
            std::max(shoved, std::abs(finger->currentPosition().x - finger->targetPosition().x));
      if (drawn) {
        std::filesystem::remove(shot);
        s.renderer->RequestScreenshot(shot);
        s.Frame();
        EXPECT_TRUE(std::filesystem::exists(shot));
      }
      s.Release();

      if (way == WayOut::RaiseTheArm) {
        s.Drag(LeverControl::kArm, Session::kArmUp, 0.5);
        s.Seconds(1);
        s.Drag(LeverControl::kDrive, Session::kForward, 0.3, 5);
        EXPECT_LT(s.truck->transform().position().x, caught - 3) << "it drives on past the bins";
      } else {
        s.Drag(LeverControl::kDrive, Session::kBack, 0.3, 2);
        EXPECT_GT(s.truck->transform().position().x, caught + 1) << "it backs away";
      }
      std::printf(
          "[ figures  ] bin kind %d: held up after %.2f m, a finger %.2f m off its target; %s "
          "moved the truck %.2f m\n",
          kind, start - caught, shoved, wayName, s.truck->transform().position().x - caught);
    }
}

}  // namespace

// [SECTION] What a new player earns

// How a scripted player works the levers: each drag takes between `dragMin` and `dragMax`
// seconds. Like anyone watching the screen, they let the arm come to rest after a push before
// the next, then take their own time: `react` seconds, or `pour` once a bin is up.
struct Pace {
  const char* name;
  double dragMin, dragMax;
  double react, pour;
};
// Pushes the levers as people do on a first go: briskly, moving on as soon as the arm stops.
constexpr Pace kNormal{"normal", 0.3, 0.8, 0.2, 0.5};
// Slides each lever over seconds and waits for everything to settle.
constexpr Pace kCareful{"careful", 2.5, 3.0, 1.5, 3.0};

// Drives from bin to bin along the kerb for three minutes, grabbing and tipping each bin the
// claw can lift, and returns the cash earned.
class StreetPlayer {
 public:
  StreetPlayer(uint64_t seed, const Pace& pace) : s_(seed), pace_(pace), random_(seed * 31 + 7) {}

  float Play(double seconds) {
    if (!s_.ok) return -1;
    const float start = s_.cash();
    const double end = Time::time() + seconds;
    s_.Drag(LeverControl::kArm, Session::kArmUp, DragTime());
    while (Time::time() < end) {
      Bin* bin = NextBin();
      if (!bin) {
        s_.Drag(LeverControl::kDrive, Session::kForward, 0.2, 1);
        continue;
      }
      if (!DriveTo(*bin)) {
        skipped_.push_back(bin);
        continue;
      }
      Grab(*bin);
      skipped_.push_back(bin);  // tipped or not, it has had its turn
    }
    return s_.cash() - start;
  }
  int grabs() const { return grabs_; }

 private:
  double DragTime() {
    return std::uniform_real_distribution<double>(pace_.dragMin, pace_.dragMax)(random_);
  }
  // Along the street from the claw to a bin, positive while the bin is still ahead.
  float Gap(const Bin& bin) const { return s_.claw().x - bin.transform().position().x; }

  // The nearest liftable bin ahead of the claw (or just passed) on the claw's side of the street.
  Bin* NextBin() const {
    Bin* best = nullptr;
    for (const Ref<Bin>& b : M::conG->bins) {
      if (!b || !b->IsLiftable || b->trashes.empty() || !b->gameObject().activeInHierarchy())
        continue;
      if (std::find(skipped_.begin(), skipped_.end(), b.get()) != skipped_.end()) continue;
      const float kerbLine = s_.truck->transform().position().z + kTruckClawReach;
      if (std::abs(b->transform().position().z - kerbLine) > 0.6f || Gap(*b) < -0.3f) continue;
      if (!best || Gap(*b) < Gap(*best)) best = b.get();
    }
    return best;
  }

  // Drives until the claw stands over the bin, letting the truck coast the last stretch and
  // nudging it on or back; false if it would not line up.
  bool DriveTo(const Bin& bin) {
    constexpr float kLinedUp = 0.2f;
    for (int attempt = 0; attempt < 5 && std::abs(Gap(bin)) > kLinedUp; ++attempt) {
      const bool ahead = Gap(bin) > 0;
      const bool far = std::abs(Gap(bin)) > 2;
      const Vector2 push = (ahead ? Session::kForward : Session::kBack) * (far ? 1.0f : 0.4f);
      s_.Press(LeverControl::kDrive, push, 0.15);
      // Let go once the truck would coast the rest of the way (its drag slows it at 1.25/s).
      for (int frames = 0; frames < 60 * 30; ++frames) {
        const float left = ahead ? Gap(bin) : -Gap(bin);
        if (left < s_.speed() / 1.25f + 0.05f) break;
        s_.Frame();
      }
      s_.Release();
      for (int frames = 0; frames < 60 * 5 && s_.speed() > 0.05f; ++frames) s_.Frame();
    }
    return std::abs(Gap(bin)) <= kLinedUp;
  }

  // Until the arm has stopped swinging (or 4 s at most), then `seconds` more.
  void AfterTheArm(double seconds) {
    s_.Seconds(0.2);
    for (int frames = 0; frames < 60 * 4 && std::abs(s_.truck->ArmHinge->velocity()) > 5; ++frames)
      s_.Frame();
    s_.Seconds(seconds);
  }

  void Grab(const Bin& bin) {
    s_.Drag(LeverControl::kArm, Session::kArmDown, DragTime());
    AfterTheArm(pace_.react);
    s_.Drag(LeverControl::kClaw, Session::kClawShut, DragTime());
    s_.Seconds(pace_.react);
    if (s_.truck->arm->heldBin() == &bin) {
      ++grabs_;
      s_.Drag(LeverControl::kArm, Session::kArmUp, DragTime());
      AfterTheArm(pace_.pour);
      s_.Drag(LeverControl::kArm, Session::kArmDown, DragTime());
      AfterTheArm(pace_.react);
    }
    s_.Drag(LeverControl::kClaw, Session::kClawOpen, DragTime());
    s_.Seconds(pace_.react);
    s_.Drag(LeverControl::kArm, Session::kArmUp, DragTime());
  }

  Session s_;
  Pace pace_;
  std::mt19937_64 random_;
  std::vector<const Bin*> skipped_;
  int grabs_ = 0;
};

struct Earned {
  float cash = 0;
  int grabs = 0;
};
Earned Play(uint64_t seed, const Pace& pace, double seconds) {
  StreetPlayer player(seed, pace);
  const float cash = player.Play(seconds);
  return {cash, player.grabs()};
}

TEST(Feel, NewPlayerEarns) {
  constexpr double kPlay = 180;
  for (uint64_t seed : {1, 7, 42}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const Earned careful = Play(seed, kCareful, kPlay);
    const Earned natural = Play(seed, kNormal, kPlay);
    std::printf(
        "[ figures  ] seed %d, three minutes: normal pace $%.0f in %d grabs, careful $%.0f in "
        "%d grabs\n",
        static_cast<int>(seed), natural.cash, natural.grabs, careful.cash, careful.grabs);
    ASSERT_GT(careful.grabs, 2) << "the careful player found and tipped bins";
    EXPECT_GE(natural.cash, 0.7f * careful.cash);
  }
}
