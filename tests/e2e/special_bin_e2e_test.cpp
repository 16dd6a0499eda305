// The special bins as a returning player meets them in the street: a finger lowers the claw on a
// TV or a briefcase standing at the kerb, closes it, swings it up over the truck and lets go. The
// bin drops into the hopper and is eaten, its question comes up, and taking the offer starts the
// frenzy or pays the briefcase, at every lever pace and frame length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "content/content.h"
#include "content/prefabs/bins.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "economy/currency_manager.h"
#include "engine/camera.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/window.h"
#include "rewards/ad_question.h"
#include "rewards/chest_control.h"
#include "story/cutscene_control.h"
#include "street/bin.h"
#include "street/frenzy_manager.h"
#include "street_e2e.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/claw_joints.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/truck.h"
#include "truck/truck_run.h"
#include "ui/buttons.h"

namespace {

constexpr int kTV = 10, kBriefcase = 11;  // their prefabs in kBinPrefabs

// The street past the tutorial and its opening, played at a fixed frame length or (0) uneven
// ones between 1/240 s and 1/30 s, with one finger on the levers.
class Player {
 public:
  explicit Player(double frame, RenderService** renderer = nullptr)
      : game({.registerContent = RegisterContent}), frame_(frame) {
    if (renderer) {
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
      *renderer = game.engine().AddService(CreateWindowRenderer({.msaaSamples = 0}));
    }
    // The buttons' shared lock is a static of the process: a tap in an earlier game would hold it.
    SuperButton::cooldownEndTime = 0;
    std::string error;
    DebugControl::AddOverride("neverShowTutorial", "true", error);
    Prefs::SetInt(prefkeys::kSeenDialog, 1);
    // The chest was just collected, so the opening brings up no chest popup over the levers.
    Prefs::SetString(prefkeys::kLastChestOpen, std::to_string(Time::NowTicks()));
    ok = game.Load("Garbage") && PlayOpening(game);
    Seconds(0.05);  // the controller's setup opens the input gate
    truck = Truck::instance.get();
    ok = ok && truck && truck_run::Levers() && M::canInteract && M::conG && M::bon &&
         CurrencyManager::instance && CurrencyManager::instance->frenzyManager;
  }
  ~Player() { DebugControl::ClearOverrides(); }

  void Frame() {
    double dt = frame_;
    if (dt <= 0) dt = std::uniform_real_distribution<double>(1.0 / 240, 1.0 / 30)(random_);
    game.engine().Frame(dt);
  }
  void Seconds(double seconds) {
    const double end = Time::unscaledTime() + seconds;
    while (Time::unscaledTime() < end) Frame();
  }
  // The finger presses on a lever's handle, moves by `by` pixels (y up) over `seconds`, stays
  // down a moment and lifts.
  void Drag(int lever, Vector2 by, double seconds) {
    InputService& in = game.engine().input();
    const Vector3 p = Camera::main()->WorldToScreenPoint(
        truck_run::Levers()->levers[lever]->transform().position());
    const Vector2 from{p.x, p.y};
    in.FingerDown(0, from);
    Frame();
    const double start = Time::unscaledTime();
    for (double t = 0; t < seconds; t = Time::unscaledTime() - start) {
      in.FingerMove(0, from + by * static_cast<float>(t / seconds));
      Frame();
    }
    in.FingerMove(0, from + by);
    Seconds(0.3);
    in.FingerUp(0, from + by);
    Frame();
  }

  // A special bin of that prefab stood at the kerb where the lowered claw closes, set up as the
  // route generator sets up the ones it places.
  Bin* PlaceSpecialBin(int prefab, bool free) {
    Bin* bin = street_e2e::PlaceBin(game, truck->arm->ClawTransform->position(),
                                    Prefabs::Get(kBinPrefabs[prefab]), Bin::kSpecialBinType);
    bin->isFree = free;
    return bin;
  }
  // The bin's centre of mass in the truck's frame.
  Vector3 InTruck(Bin& bin) const {
    return truck->transform().InverseTransformPoint(
        bin.GetComponent<Rigidbody>()->worldCenterOfMass());
  }

  TestGame game;
  bool ok = false;
  Truck* truck = nullptr;

 private:
  double frame_;
  std::mt19937_64 random_{5};
};

// Over the hopper's open top, in the truck's frame: between its end walls along the street and
// well inside its side walls, so that something let go there falls in.
bool OverTheHopper(const Vector3& p) {
  return p.x > -1.45f && p.x < 0.15f && std::abs(p.z) < 0.9f && p.y > 2.1f;
}

struct Row {
  int prefab;
  double drag;   // seconds each lever drag takes
  double frame;  // frame length, 0 for uneven ones
};
constexpr Row kRows[] = {
    {kTV, 0.2, 1.0 / 60},
    {kTV, 0.5, 1.0 / 60},
    {kTV, 1.0, 1.0 / 60},
    {kTV, 0.2, 0},
    {kTV, 1.0, 0},
    {kBriefcase, 0.2, 1.0 / 60},
    {kBriefcase, 1.0, 1.0 / 60},
    {kBriefcase, 0.5, 0},
};

TEST(SpecialBinE2E, GrabbedTippedAndEatenStartsItsReward) {
  for (const Row& row : kRows) {
    const bool tv = row.prefab == kTV;
    SCOPED_TRACE(testing::Message()
                 << (tv ? "TV" : "briefcase") << ", drags of " << row.drag << " s, "
                 << (row.frame > 0 ? "1/60 s" : "uneven") << " frames");
    Player p(row.frame);
    ASSERT_TRUE(p.ok);
    CurrencyManager& cash = *CurrencyManager::instance;
    FrenzyManager& frenzy = *cash.frenzyManager;
    AdQuestion& question = *M::bon;
    // The first briefcase of a save is free; the TV here is a regular one.
    Bin* placed = p.PlaceSpecialBin(row.prefab, !tv);
    const Ref<Bin> bin = placed;
    p.Seconds(1);
    const float before = cash.currency;

    p.Drag(LeverControl::kArm, {0, -500}, row.drag);
    p.Seconds(1.2);
    p.Drag(LeverControl::kClaw, {-500, 0}, row.drag);
    p.Seconds(0.4);
    ASSERT_EQ(p.truck->arm->heldBin(), placed) << "the closed claw holds the special bin";
    p.Drag(LeverControl::kArm, {0, 500}, row.drag);
    p.Seconds(2.5);
    ASSERT_TRUE(bin);
    EXPECT_EQ(p.truck->arm->heldBin(), placed) << "held through the swing";
    const Vector3 top = p.InTruck(*placed);
    std::printf("[ figures  ] %s held at the top at (%.2f, %.2f, %.2f) in the truck's frame\n",
                tv ? "TV" : "briefcase", top.x, top.y, top.z);
    EXPECT_TRUE(OverTheHopper(top)) << "held over the hopper's open top";

    p.Drag(LeverControl::kClaw, {500, 0}, row.drag);
    ASSERT_TRUE(p.game.StepUntil([&] { return question.IsOpen(); }, 180))
        << "let go over the hopper, the bin falls in and its question comes up";
    EXPECT_FALSE(frenzy.frenzyMode) << "nothing is granted before the answer";
    EXPECT_EQ(cash.currency, before) << "eating a special bin costs nothing";
    EXPECT_TRUE(question.yesButtons[tv ? 0 : 1]->activeInHierarchy());
    const float amount = tv ? 0 : cash.GetBriefcaseAmount();
    if (!tv) {
      EXPECT_GT(amount, 0);
      EXPECT_EQ(question.textDisplay->text, "Secret Mafia stash.\n Take the $" +
                                                std::to_string(static_cast<int>(amount)) + "?");
    }
    ASSERT_TRUE(street_e2e::AcceptOffer(p.game));
    EXPECT_EQ(frenzy.frenzyMode, tv);
    EXPECT_EQ(cash.currency, before + amount) << "the briefcase pays its amount once";
    EXPECT_TRUE(M::canInteract) << "the levers are back";
    p.Seconds(1.5);
    EXPECT_FALSE(bin) << "the eaten bin is gone";
    EXPECT_EQ(cash.currency, before + amount);
    EXPECT_EQ(p.game.log().Count(LogLevel::Error, ""), 0);
  }
}

// Only when KERBSIDE_SPECIAL_BIN_SCREENSHOT names a PNG file: a TV held at the top of the swing
// over the hopper, drawn by the real renderer on SDL's offscreen driver, for a person to look at.
TEST(SpecialBinE2E, HeldOverTheHopperScreenshot) {
  const char* path = std::getenv("KERBSIDE_SPECIAL_BIN_SCREENSHOT");
  if (!path || !*path) GTEST_SKIP() << "set KERBSIDE_SPECIAL_BIN_SCREENSHOT to a PNG path";
  RenderService* renderer = nullptr;
  Player p(1.0 / 60, &renderer);
  ASSERT_NE(renderer, nullptr) << "no GL window on the offscreen driver";
  ASSERT_TRUE(p.ok);
  Bin* bin = p.PlaceSpecialBin(kTV, false);
  p.Seconds(1);
  p.Drag(LeverControl::kArm, {0, -500}, 0.5);
  p.Seconds(1.2);
  p.Drag(LeverControl::kClaw, {-500, 0}, 0.5);
  p.Seconds(0.4);
  p.Drag(LeverControl::kArm, {0, 500}, 0.5);
  p.Seconds(2.5);
  ASSERT_EQ(p.truck->arm->heldBin(), bin);
  std::filesystem::remove(path);
  renderer->RequestScreenshot(path);
  p.Frame();
  EXPECT_TRUE(std::filesystem::exists(path));
  std::printf("[ figures  ] screenshot of the TV held over the hopper: %s\n", path);
}

}  // namespace
