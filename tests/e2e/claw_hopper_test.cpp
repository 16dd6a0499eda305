// The road of the rubbish, end to end in the street scene: fingers on the lever handles lower
// the arm, close the claw on a bin at the kerb, lift it and tip it over the hopper; the hopper
// collects what falls in and the controller pays for it; a bin dropped into the hopper is eaten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "content/content.h"
#include "content/prefabs/bins.h"
#include "content/prefabs/truck.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "engine/prefs.h"
#include "economy/currency_manager.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/window.h"
#include "street/bin.h"
#include "street/trash.h"
#include "story/cutscene_control.h"
#include "street/trash_collect.h"
#include "street_e2e.h"
#include "support/harness.h"
#include "support/opening.h"
#include "support/levers.h"
#include "truck/bin_grab.h"
#include "truck/claw_joints.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/truck.h"
#include "truck/truck_run.h"

namespace {

// The gold bin: the small wheelie bin whose pieces pay 5 each on the first truck.
constexpr int kBinType = 9;
constexpr float kPiecePay = 5;
constexpr float kEatenBinCharge = 140;
// The arm lever pushed up over 3 s. A full swing in the handle's own 0.75 s flings most of the
// rubbish across the truck and the road. At the top of the travel the bin's mouth points only
// 20 degrees below level, so the rubbish pours out gently over the hopper.
constexpr double kGentleRaiseSeconds = 3;

// The street scene with a liftable bin standing at the kerb right in front of the lowered claw.
class Street {
 public:
  ~Street() { DebugControl::ClearOverrides(); }
  explicit Street(RenderService** renderer = nullptr) {
    if (renderer) {
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
      *renderer = game.engine().AddService(CreateWindowRenderer({.msaaSamples = 0}));
    }
    // A player past the tutorial who has seen this route's opening: the run starts with the
    // street's own bins and the short opening.
    std::string error;
    DebugControl::AddOverride("neverShowTutorial", "true", error);
    Prefs::SetInt(prefkeys::kSeenDialog, 1);
    ok = game.Load("Garbage");
    ok = PlayOpening(game) && ok;
    game.Step(2);  // the controller's setup opens the input gate
    truck = Truck::instance.get();
    control = truck_run::Levers();
    ok = ok && truck && control && M::canInteract && M::conG && CurrencyManager::instance;
    if (!ok) return;
    hopper = truck->transform().Find("TrashCollect")->gameObject().GetComponent<TrashCollect>();
    bin = PlaceBinInFrontOfTheClaw();
    pieces = bin->trashes;
    game.StepSeconds(1.5);  // the lid set up, the rubbish settled, the bin's checker awake
  }

  Lever& lever(int index) { return *control->levers[index]; }
  float cash() const { return CurrencyManager::instance->currency; }
  ClawJoints& claw() { return *truck->arm; }

  // Presses on the handle, drags by `by` screen pixels (y up) over `frames` frames, lets go and
  // waits `settle` seconds. A drag over more frames moves the handle no faster than the finger.
  void Drag(int index, Vector2 by, double settle, int frames = 8) {
    LeverPlayer(game).Drag(index, by, settle, frames);
  }
  void LowerArm(double settle) { Drag(LeverControl::kArm, {0, -500}, settle); }
  // Gently, over `seconds`: a fast swing flings the rubbish across the truck.
  void RaiseArm(double settle, double seconds = 0) {
    Drag(LeverControl::kArm, {0, 500}, settle, std::max(8, static_cast<int>(seconds * 60)));
  }
  void CloseClaw(double settle) { Drag(LeverControl::kClaw, {-500, 0}, settle); }
  void OpenClaw(double settle) { Drag(LeverControl::kClaw, {500, 0}, settle); }

  bool InHopper(const Vector3& world) const { return street_e2e::InHopper(*truck, world); }

  TestGame game{{.registerContent = RegisterContent}};
  bool ok = false;
  Truck* truck = nullptr;
  LeverControl* control = nullptr;
  TrashCollect* hopper = nullptr;
  Bin* bin = nullptr;
  std::vector<Ref<Trash>> pieces;

 private:
  Bin* PlaceBinInFrontOfTheClaw() {
    return street_e2e::PlaceLiftableBin(game, street_e2e::KerbUnderTheLoweredClaw(), kBinType);
  }
};

using street_e2e::CountCollected;

TEST(StreetE2E, ClawTipsBinIntoHopper) {
  Street street;
  ASSERT_TRUE(street.ok);
  ASSERT_EQ(street.pieces.size(), 10u);
  const float before = street.cash();

  street.LowerArm(1.5);
  EXPECT_NEAR(street.truck->ArmHinge->angle(), 0, 5) << "lowered to the kerb";
  EXPECT_EQ(street.claw().heldBin(), nullptr);
  street.CloseClaw(1.0);
  ASSERT_EQ(street.claw().heldBin(), street.bin) << "the closed claw holds the bin";
  street.RaiseArm(4.0, kGentleRaiseSeconds);
  EXPECT_NEAR(street.truck->ArmHinge->angle(), -110, 5) << "raised over the hopper";
  EXPECT_EQ(street.claw().heldBin(), street.bin) << "held through the swing";

  const int collected = CountCollected(street.pieces);
  int inHopper = 0;
  for (const Ref<Trash>& t : street.pieces) {
    ASSERT_TRUE(t) << "no piece is lost";
    const bool inside = street.InHopper(t->transform().position());
    inHopper += inside;
    EXPECT_EQ(t->collected, inside) << "collected exactly when it lies in the hopper";
    if (t->collected) {
      EXPECT_EQ(t->transform().parent(), &street.truck->transform()) << "it rides along";
    }
  }
  std::printf("[ figures  ] %d of %zu pieces of the tipped bin reached the hopper\n", inHopper,
              street.pieces.size());
  // Measured: all 10 pieces; one that misses spills on the kerb side during the lift.
  EXPECT_GE(collected, 6) << "a bin tipped over the hopper empties mostly into it";
  EXPECT_LT(collected, static_cast<int>(street.pieces.size()) + 1);
  EXPECT_EQ(street.cash() - before, kPiecePay * static_cast<float>(collected))
      << "each collected piece paid once, the bin's body touching the hopper costs nothing";
  EXPECT_EQ(street.hopper->destroyList.size(), static_cast<size_t>(collected));
  EXPECT_EQ(street.game.log().Count(LogLevel::Warning, "already collected"), 0);

  // Let go: the bin falls beside the truck and nothing more is paid for it.
  street.LowerArm(1.5);
  street.OpenClaw(2.0);
  EXPECT_EQ(street.claw().heldBin(), nullptr);
  EXPECT_EQ(CountCollected(street.pieces), collected);
  EXPECT_EQ(street.cash() - before, kPiecePay * static_cast<float>(collected));
  EXPECT_EQ(street.game.log().Count(LogLevel::Error, ""), 0);
}

// The bin is dropped in from above, as one knocked off the arm would fall.
TEST(StreetE2E, BinDroppedIntoTheHopperIsEatenOnce) {
  Street street;
  ASSERT_TRUE(street.ok);
  CurrencyManager::instance->currency = 500;
  const Ref<Bin> bin = street.bin;
  const Ref<GameObject> handle = &bin->gameObject().GetComponentInChildren<BinGrab>()->gameObject();
  const size_t listed = M::conG->bins.size();
  bin->transform().SetPosition(street.truck->transform().TransformPoint({kTruckArmX, 2.4f, 0}));
  bin->GetComponent<Rigidbody>()->set_velocity({0, 0, 0});
  ASSERT_TRUE(street.game.StepUntil([&] { return !handle; }, 120)) << "the handle never entered";
  EXPECT_TRUE(bin) << "the bin itself stays for a second";
  street.game.StepSeconds(2);
  EXPECT_FALSE(bin);
  EXPECT_EQ(M::conG->bins.size(), listed - 1);
  const int collected = CountCollected(street.pieces);
  EXPECT_EQ(street.cash(), 500 - kEatenBinCharge + kPiecePay * static_cast<float>(collected))
      << "charged once for the bin, paid once per piece that spilt into the hopper";
  EXPECT_EQ(street.game.log().Count(LogLevel::Warning, "already collected"), 0);
}

// Only when KERBSIDE_TIP_SCREENSHOT names a PNG file: the tipping moment drawn by the real
// renderer on SDL's offscreen driver, for a person to look at.
TEST(StreetE2E, TippingMomentScreenshot) {
  const char* path = std::getenv("KERBSIDE_TIP_SCREENSHOT");
  if (!path || !*path) GTEST_SKIP() << "set KERBSIDE_TIP_SCREENSHOT to a PNG path";
  RenderService* renderer = nullptr;
  Street street(&renderer);
  ASSERT_NE(renderer, nullptr) << "no GL window on the offscreen driver";
  ASSERT_TRUE(street.ok);
  street.LowerArm(1.5);
  street.CloseClaw(1.0);
  ASSERT_EQ(street.claw().heldBin(), street.bin);
  street.RaiseArm(0.4, kGentleRaiseSeconds);  // the rubbish pouring out over the hopper
  std::filesystem::remove(path);
  renderer->RequestScreenshot(path);
  street.game.Step();
  EXPECT_TRUE(std::filesystem::exists(path));
  std::printf("[ figures  ] screenshot of the tipping moment: %s\n", path);
}

}  // namespace
