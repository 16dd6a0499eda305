// The street played from the keyboard alone: the lever keys go through the engine's input path
// and move the on-screen handles as a finger would, so the truck drives, the claw grabs and tips
// a bin, the hopper collects; Escape pauses and resumes.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "economy/currency_manager.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "story/cutscene_control.h"
#include "street/bin.h"
#include "street/trash.h"
#include "street_e2e.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/claw_joints.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/truck.h"
#include "truck/truck_run.h"

namespace {

// The gold bin: pieces pay 5 each on the first truck.
constexpr int kBinType = 9;
constexpr float kPiecePay = 5;

class KeyboardStreet {
 public:
  KeyboardStreet() {
    // A player past the tutorial who has seen this route's opening, so no dialog waits for a
    // tap and the keys alone play.
    std::string error;
    DebugControl::AddOverride("neverShowTutorial", "true", error);
    Prefs::SetInt(prefkeys::kSeenDialog, 1);
    ok = game.Load("Garbage");
    ok = PlayOpening(game) && ok;
    truck = Truck::instance.get();
    control = truck_run::Levers();
    ok = ok && truck && control && M::canInteract && CurrencyManager::instance;
  }

  Lever& lever(int index) { return *control->levers[index]; }
  // The handle's place along its travel, in its own units: what the screen shows.
  float HandleAt(int index) {
    Lever& l = lever(index);
    const Vector3 p = l.transform().localPosition();
    return l.horizontal ? p.y : p.x;
  }
  float cash() const { return CurrencyManager::instance->currency; }

  TestGame game{{.registerContent = RegisterContent}};
  Keyboard keys{game};
  bool ok = false;
  Truck* truck = nullptr;
  LeverControl* control = nullptr;
};

TEST(DesktopInputE2E, KeyboardPlaysTheStreet) {
  KeyboardStreet street;
  ASSERT_TRUE(street.ok);
  const float cashBefore = street.cash();
  Lever& drive = street.lever(LeverControl::kDrive);

  // W drives forward (toward smaller x) with the handle pushed to the top of its slot; let go,
  // it springs back to rest and the truck stops.
  const float startX = street.truck->transform().position().x;
  street.keys.Press(KeyCode::W);
  street.game.StepSeconds(2);
  EXPECT_NEAR(street.HandleAt(LeverControl::kDrive), drive.limit, 1e-4f) << "held at the top";
  EXPECT_EQ(drive.value, 1);
  EXPECT_TRUE(drive.pressed);
  street.keys.Release(KeyCode::W);
  street.game.StepSeconds(1);
  EXPECT_EQ(drive.value, 0) << "the drive lever springs back like a lifted finger's";
  EXPECT_FALSE(drive.pressed);
  const float drivenX = street.truck->transform().position().x;
  EXPECT_LT(drivenX, startX - 2) << "driven forward";

  // The down arrow reverses: the same lever, the other end, the other way.
  street.keys.Press(KeyCode::DownArrow);
  street.game.StepSeconds(1);
  EXPECT_EQ(drive.value, -1);
  street.keys.Release(KeyCode::DownArrow);
  street.game.StepSeconds(2);
  EXPECT_GT(street.truck->transform().position().x, drivenX + 0.3f) << "backed up";
  EXPECT_EQ(drive.value, 0);
  ASSERT_TRUE(street.game.StepUntil(
      [&] { return glm::length(street.truck->body()->velocity()) < 0.05f; }, 600))
      << "the truck rolls to a stop with the lever at rest";

  // F lowers the arm to the kerb; a released arm key leaves the handle where it stopped, as a
  // finger lifted there would. R lifts it clear again and a bin is stood where the claw reached.
  street.keys.Hold(KeyCode::F, 90);
  street.game.StepSeconds(1);
  EXPECT_NEAR(street.truck->ArmHinge->angle(), 0, 5) << "lowered to the kerb";
  const Vector3 kerb = street.truck->arm->ClawTransform->position();
  street.keys.Hold(KeyCode::R, 20);
  const float stopped = street.HandleAt(LeverControl::kArm);
  street.game.StepSeconds(1);
  EXPECT_EQ(street.HandleAt(LeverControl::kArm), stopped) << "the arm stays where it was let go";
  EXPECT_GT(stopped, -street.lever(LeverControl::kArm).limit + 0.05f);
  EXPECT_LT(stopped, street.lever(LeverControl::kArm).limit - 0.05f);
  Bin* bin = street_e2e::PlaceLiftableBin(street.game, kerb, kBinType);
  const std::vector<Ref<Trash>> pieces = bin->trashes;
  ASSERT_FALSE(pieces.empty());
  street.game.StepSeconds(1.5);
  street.keys.Hold(KeyCode::F, 60);
  street.game.StepSeconds(1);
  EXPECT_NEAR(street.truck->ArmHinge->angle(), 0, 5) << "lowered over the bin";
  const float lowered = street.HandleAt(LeverControl::kArm);
  EXPECT_NEAR(lowered, -street.lever(LeverControl::kArm).limit, 0.01f);

  // A closes the claw on the bin (the handle to the left end).
  street.keys.Hold(KeyCode::A, 60);
  street.game.StepSeconds(1);
  ASSERT_EQ(street.truck->arm->heldBin(), bin) << "the closed claw holds the bin";
  EXPECT_NEAR(street.HandleAt(LeverControl::kClaw), -street.lever(LeverControl::kClaw).limit,
              0.01f);

  // R in short taps raises the arm gently over the hopper, stopping between taps.
  const float top = street.lever(LeverControl::kArm).limit;
  float last = lowered;
  int taps = 0;
  bool stoppedBetweenTaps = true;
  for (; taps < 60 && last < top; ++taps) {
    street.keys.Hold(KeyCode::R, 3);
    street.game.Step(2);
    const float afterTap = street.HandleAt(LeverControl::kArm);
    street.game.Step(6);
    stoppedBetweenTaps = stoppedBetweenTaps && afterTap > last &&
                         std::abs(street.HandleAt(LeverControl::kArm) - afterTap) < 1e-5f;
    last = afterTap;
  }
  EXPECT_GT(taps, 8) << "a tap moves the arm a little, not all the way";
  EXPECT_TRUE(stoppedBetweenTaps) << "each tap moves the handle up a little and it stays there";
  street.game.StepSeconds(3);
  EXPECT_NEAR(street.truck->ArmHinge->angle(), -110, 6) << "raised over the hopper";
  EXPECT_EQ(street.truck->arm->heldBin(), bin) << "held through the swing";

  const int collected = street_e2e::CountCollected(pieces);
  EXPECT_GE(collected, 3) << "the tipped bin empties into the hopper";
  EXPECT_EQ(street.cash() - cashBefore, kPiecePay * static_cast<float>(collected));

  // Escape pauses (the street stands still, the levers ignore their keys) and resumes.
  street.keys.Tap(KeyCode::Escape);
  street.game.StepSeconds(0.5);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_FALSE(M::canInteract);
  const Vector3 pausedAt = street.truck->transform().position();
  street.keys.Press(KeyCode::W);
  street.game.StepSeconds(0.5);
  EXPECT_EQ(drive.value, 0) << "no lever moves behind the pause screen";
  street.keys.Release(KeyCode::W);
  EXPECT_EQ(street.truck->transform().position(), pausedAt);
  street.keys.Tap(KeyCode::Escape);
  street.game.StepSeconds(0.5);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(M::canInteract);
  EXPECT_EQ(street.game.log().Count(LogLevel::Error, ""), 0);
}

}  // namespace
