// The auto pilot on the real truck prefab, with the input gate shut so the truck stands still
// and only the pilot's decisions show: the drive input it asks for in front of a bin, when it
// lowers, the arm and claw targets of a whole cycle, and how it lets a bin go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/prefabs/bins.h"
#include "content/prefabs/truck.h"
#include "core/registry.h"
#include "engine/physics.h"
#include "street/bin.h"
#include "support/harness.h"
#include "truck/auto_pilot.h"
#include "truck/bin_grab.h"
#include "truck/magnet_arm.h"
#include "truck/truck.h"

namespace {

// The real truck on a ground, its pilot found.
class PilotRig {
 public:
  PilotRig() {
    M::canInteract = false;  // the truck takes no lever and is not pushed: it stands still
    game.Build([&](Scene& s) {
      GameObject* ground = s.CreateObject("Ground");
      ground->transform().SetPosition({0, -0.5f, 0});
      ground->AddComponent<BoxCollider>()->set_size({80, 1, 40});
      truck = SpawnTruck(s, {})->GetComponent<Truck>();
    });
    truck->Setup();
    pilot = truck->GetComponent<AutoPilot>();
    game.Step(2);
  }

  float SensorX() const { return pilot->sensor->position().x; }

  // A bin of `binType` on the bin line, `ahead` metres in front of the sensor (negative: behind).
  Bin* PlaceBin(float ahead, int binType = 0, bool liftable = true) {
    GameObject* g = nullptr;
    Prefab p{"TestBin", [&](Scene& s) { return g = BuildBin(s, BinDefForType(binType)); }};
    const Vector3 at = pilot->sensor->position();
    game.scene().Instantiate(p, {at.x - ahead, 0, at.z}, Quaternion(1, 0, 0, 0));
    Bin* bin = g->GetComponent<Bin>();
    bin->Setup(binType, false);
    if (liftable)
      bin->MakeLiftable();
    else
      bin->MakeUnLiftable();
    return bin;
  }

  // Moves the standing truck along the street by `dx`.
  void Shift(float dx) {
    const Vector3 p = truck->transform().position();
    truck->transform().SetPosition({p.x + dx, p.y, p.z});
  }

  // The arm value (0 lowered .. 1 raised) and claw value (0 closed .. 1 open) last asked for.
  float ArmValue() const { return -truck->_armSpring.targetPosition / truck->ArmMax; }
  float ClawValue() const { return (truck->clawTarget().x + 0.02f) / truck->ClawMax; }

  // Switched on, through its first Reset into Move.
  bool StartDriving() {
    pilot->SetActive(true);
    return game.StepUntil([&] { return pilot->state == TruckStates::Move; }, 5 * 60);
  }

  TestGame game{{.registerContent = RegisterContent}};
  Truck* truck = nullptr;
  AutoPilot* pilot = nullptr;
};

// What the pilot does in Move with a bin where the table puts it: the drive input it asks for
// (100 full forward, 50 a creep, -50 backing up) and whether it starts lowering within 0.35 s.
TEST(AutoPilot, DrivesCreepsAndLowersByWhereTheBinIs) {
  struct Case {
    const char* name;
    std::optional<float> seenAt;  // the bin first seen this far ahead of the sensor, if any
    float truckMoves;             // then the truck is moved this far forward
    int binType;
    bool liftable;
    PickupPhase phase;
    float driveValue;
    bool lowers;
  };
  const Case cases[] = {
      {"no bin ahead", std::nullopt, 0, 0, true, PickupPhase::Idle, 100, false},
      {"a bin 1.5 ahead", 1.5f, 0, 0, true, PickupPhase::Idle, 50, false},
      {"a bin beyond the sensor's reach", 2.6f, 0, 0, true, PickupPhase::Idle, 100, false},
      {"level with the bin", 1.5f, 1.5f, 0, true, PickupPhase::Idle, 0, true},
      {"0.1 past the bin", 1.5f, 1.6f, 0, true, PickupPhase::Idle, -50, true},
      {"a grabbed bin level with it", 1.5f, 1.5f, 0, true, PickupPhase::Grabbed, 0, true},
      {"a skip, which no arm lifts", 1.5f, 0, 5, false, PickupPhase::Idle, 100, false},
      {"a bin the claw is too weak for", 1.5f, 0, 3, false, PickupPhase::Idle, 100, false},
      {"a bin the player lifted", 1.5f, 0, 0, true, PickupPhase::Lifted, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PilotRig rig;
    ASSERT_TRUE(rig.StartDriving());
    if (c.seenAt) {
      Bin* bin = rig.PlaceBin(*c.seenAt, c.binType, c.liftable);
      rig.game.Step();  // seen
      rig.Shift(-c.truckMoves);
      if (c.phase == PickupPhase::Lifted) {
        // Held up out of the sensor's sight, the way the player's claw holds it.
        Rigidbody* body = bin->GetComponent<Rigidbody>();
        body->set_isKinematic(true);
        body->transform().SetPosition(body->transform().position() + Vector3(0, 2.5f, 0));
      }
      bin->gameObject().GetComponentInChildren<BinGrab>()->pickupPhase = c.phase;
    }
    rig.truck->InputDrive(0.3f);  // what the drive was before this frame
    rig.game.Step();
    EXPECT_FLOAT_EQ(rig.truck->driveValue(), c.driveValue);
    rig.game.StepSeconds(0.15);
    EXPECT_EQ(rig.pilot->state, TruckStates::Move) << "it waits level with the bin first";
    rig.game.StepSeconds(0.2);
    EXPECT_EQ(rig.pilot->state == TruckStates::Lower, c.lowers) << ToName(rig.pilot->state);
  }
}

class AutoPilotTest : public ::testing::Test, public PilotRig {};

// One whole cycle from Lower: each state lasts its authored time, and the arm and claw follow
// the moves they stand for (down, close, up and shaken over the hopper, down, up and open).
TEST_F(AutoPilotTest, ACycleLowersGrabsShakesReplacesAndResets) {
  ASSERT_TRUE(StartDriving());
  // The bin being served stands far down the street, out of the arm's way.
  Bin* bin = PlaceBin(-15);
  pilot->binGrab = bin->gameObject().GetComponentInChildren<BinGrab>();
  pilot->SwitchState(TruckStates::Lower);

  struct Sample {
    TruckStates state;
    float t, arm, claw;
  };
  std::vector<Sample> samples;
  float t = 0;
  while (pilot->state != TruckStates::Move && t < 30) {
    game.Step();
    t += 1.0f / 60;
    samples.push_back({pilot->state, t, ArmValue(), ClawValue()});
  }
  ASSERT_EQ(pilot->state, TruckStates::Move) << "the cycle ends where the truck drives on";

  auto span = [&](TruckStates s) {
    std::vector<Sample> out;
    for (const Sample& x : samples)
      if (x.state == s) out.push_back(x);
    return out;
  };
  auto duration = [&](TruckStates s) {
    const std::vector<Sample> in = span(s);
    return in.empty() ? 0.0f : in.back().t - in.front().t + 1.0f / 60;
  };
  const float frame = 1.5f / 60;
  EXPECT_NEAR(duration(TruckStates::Lower), pilot->LowerTime, frame);
  EXPECT_NEAR(duration(TruckStates::Grab), 0.75f * pilot->GrabTime, frame);
  EXPECT_NEAR(duration(TruckStates::Collect), 0.9f * pilot->CollectTime, frame);
  EXPECT_NEAR(duration(TruckStates::Replace), pilot->ReplaceTime, frame);
  EXPECT_NEAR(duration(TruckStates::Reset), pilot->ResetTime, frame);

  const std::vector<Sample> lower = span(TruckStates::Lower);
  EXPECT_NEAR(lower.back().arm, 0, 0.02f) << "lowered to the kerb";
  EXPECT_NEAR(lower[lower.size() / 2].arm, 0.5f, 0.03f) << "at an even pace";
  const std::vector<Sample> grab = span(TruckStates::Grab);
  EXPECT_NEAR(grab.back().claw, 0, 1e-4f) << "closed";
  EXPECT_EQ(grab.back().arm, 0) << "the arm stays down while the claw closes";

  // Collect: up to the top over half of CollectTime, then dips of 0.25 timer units and back.
  const std::vector<Sample> collect = span(TruckStates::Collect);
  const float top = pilot->CollectTime * 0.5f;
  const float dip = 1 - 0.25f / top;
  int dips = 0;
  bool dipping = false;
  float lowest = 1;
  for (const Sample& x : collect) {
    if (x.t - collect.front().t < top - frame) {
      EXPECT_LT(x.arm, 1) << "still rising at " << x.t;
      continue;
    }
    lowest = std::min(lowest, x.arm);
    if (!dipping && x.arm < 0.99f) ++dips;
    dipping = x.arm < 0.99f;
  }
  EXPECT_GE(dips, 3) << "shaken, not held still";
  EXPECT_NEAR(lowest, dip, 0.01f) << "each dip is a quarter of a timer unit";
  EXPECT_GE(lowest, dip - 0.01f);

  const std::vector<Sample> replace = span(TruckStates::Replace);
  EXPECT_NEAR(replace.back().arm, 0, 0.02f) << "the bin back at the kerb";
  EXPECT_EQ(replace.back().claw, 0) << "still held while it goes down";
  const std::vector<Sample> reset = span(TruckStates::Reset);
  EXPECT_NEAR(reset.back().arm, 1, 0.02f) << "raised again";
  EXPECT_EQ(reset.back().claw, 1) << "and open";
  const Sample& midReset = reset[reset.size() / 2];
  EXPECT_NEAR(midReset.claw, std::min(1.0f, 1.5f * midReset.arm), 0.02f)
      << "the claw opens half again as fast as the arm rises";
  // The next cycle's shake starts from the top again.
  EXPECT_TRUE(pilot->up);
  EXPECT_FALSE(pilot->back || pilot->again);
}

// Reset lets the magnet's bin fall 0.5 s before its end; the claw lets go only by opening, so
// its bin is still the one being served when Reset ends.
TEST_F(AutoPilotTest, TheMagnetDropsItsBinBeforeResetEnds) {
  for (ArmType arm : {ArmType::Magnet, ArmType::Claw}) {
    SCOPED_TRACE(arm == ArmType::Magnet ? "magnet" : "claw");
    truck->ChangeArmType(arm);
    ASSERT_TRUE(StartDriving());
    Bin* bin = PlaceBin(-15);
    // Its bin far away, the magnet would lose it at once: only the pilot lets it go here.
    truck->magnetArm->set_enabled(false);
    BinGrab* handle = bin->gameObject().GetComponentInChildren<BinGrab>();
    handle->pickupPhase = PickupPhase::Grabbed;
    truck->magnetArm->pickedUpBins = {handle};
    pilot->binGrab = handle;
    pilot->SwitchState(TruckStates::Reset);
    game.StepSeconds(pilot->ResetTime - pilot->magnetDropOffset - 0.1);
    EXPECT_EQ(pilot->binGrab.get(), handle) << "held up to half a second before the end";
    game.StepSeconds(0.15);
    if (arm == ArmType::Magnet) {
      EXPECT_EQ(pilot->binGrab.get(), nullptr);
      EXPECT_TRUE(truck->magnetArm->pickedUpBins.empty());
      EXPECT_FALSE(truck->magnetArm->magnetEnabled);
    } else {
      EXPECT_EQ(pilot->binGrab.get(), handle);
      EXPECT_EQ(truck->magnetArm->pickedUpBins.size(), 1u);
    }
    pilot->SetActive(false);
    bin->gameObject().SetActive(false);
    game.scene().Destroy(&bin->gameObject());
    truck->magnetArm->pickedUpBins.clear();
    game.Step();
  }
}

// Switched off the pilot freezes where it is and gives the drive back; switched on it goes on
// from there. ToggledAuto lets the bin go and starts over from Reset.
TEST_F(AutoPilotTest, SwitchedOffItFreezesAndHandsTheTruckBack) {
  ASSERT_TRUE(StartDriving());
  Bin* bin = PlaceBin(-15);
  pilot->binGrab = bin->gameObject().GetComponentInChildren<BinGrab>();
  pilot->SwitchState(TruckStates::Collect);
  game.StepSeconds(1);
  const float timer = pilot->timer, stateTimer = pilot->stateTimer;
  const float arm = ArmValue();
  EXPECT_TRUE(truck->driveTruck()) << "the pilot holds the drive";

  pilot->SetActive(false);
  EXPECT_FALSE(truck->driveTruck());
  EXPECT_FALSE(pilot->DriveActive || pilot->CollectActive);
  game.StepSeconds(1);
  EXPECT_EQ(pilot->state, TruckStates::Collect);
  EXPECT_EQ(pilot->timer, timer);
  EXPECT_EQ(pilot->stateTimer, stateTimer);
  EXPECT_EQ(ArmValue(), arm);

  pilot->SetActive(true);
  game.StepSeconds(0.5);
  EXPECT_EQ(pilot->state, TruckStates::Collect);
  EXPECT_GT(pilot->stateTimer, stateTimer + 0.4f) << "resumed, not restarted";

  BinGrab* handle = pilot->binGrab.get();
  pilot->ToggledAuto();
  EXPECT_EQ(handle->pickupPhase, PickupPhase::Dropped);
  EXPECT_EQ(pilot->binGrab.get(), nullptr);
  EXPECT_EQ(pilot->state, TruckStates::Reset);
}

}  // namespace
