// The accessibility settings played in the real street: two fingers on two levers at once with
// two-handed touch on (and the second finger ignored with it off), the left-handed layout chosen
// on the pause screen's page (levers and HUD mirrored, nothing under a handle, the claw still
// following the finger and the keys, remembered at the next launch), and the text size.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "device/access_settings.h"
#include "engine/camera.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "localisation/loc_ids.h"
#include "localisation/loc_manager.h"
#include "story/cutscene_control.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/truck.h"
#include "truck/truck_run.h"
#include "ui/buttons.h"

namespace {

// A returning player past the tutorial, so the levers are live once the opening ends.
class AccessStreet {
 public:
  explicit AccessStreet(const std::string& dataDir = {},
                        std::function<void()> storedBeforeLaunch = nullptr)
      : game({.registerContent = RegisterContent, .dataDir = dataDir}) {
    SuperButton::cooldownEndTime = 0;  // the buttons' shared lock runs on the last game's clock
    std::string error;
    DebugControl::AddOverride("neverShowTutorial", "true", error);
    Prefs::SetInt(prefkeys::kSeenDialog, 1);
    if (storedBeforeLaunch) storedBeforeLaunch();
    ok = game.Load("Garbage") && PlayOpening(game);
    control = truck_run::Levers();
    ok = ok && control && Truck::instance && M::canInteract;
  }

  // The buttons' shared lock is static: the next game must not find it set on this one's clock.
  ~AccessStreet() { SuperButton::cooldownEndTime = 0; }

  Lever& lever(int index) { return *control->levers[index]; }
  Vector2 ScreenOf(const Transform& t) {
    const Vector3 p = Camera::main()->WorldToScreenPoint(t.position());
    return {p.x, p.y};
  }
  Vector2 HandleOnScreen(int index) { return ScreenOf(lever(index).transform()); }

  GameObject& Find(const std::string& path) {
    GameObject* g = game.scene().Find(path);
    EXPECT_TRUE(g) << path;
    return g ? *g : *game.scene().Find("ControlGarbage");
  }
  void Tap(const std::string& path) {
    const ScreenRect r = Find(path).GetComponent<RectTransform>()->ScreenBounds();
    Finger(game, 3).Tap({r.x + r.width / 2, r.y + r.height / 2});
    game.StepSeconds(0.6);  // the squash, then the buttons' shared cooldown, in real time
  }

  // The screen area a lever's handle sweeps over its whole travel, with the knob around it.
  ScreenRect SweptRect(int index) {
    Lever& l = lever(index);
    const Transform& base = *l.transform().parent();
    const Vector3 axis = l.horizontal ? base.up() : base.right();
    const Vector3 across = l.horizontal ? base.right() : base.up();
    const Vector3 toward = glm::cross(axis, across);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    constexpr float kKnob = 0.07f;  // half the handle's touch box
    for (float end : {-l.limit, l.limit})
      for (float a : {-kKnob, kKnob})
        for (float b : {-kKnob, kKnob}) {
          const Vector3 p = base.position() + axis * (end + a) + across * b + toward * 0.05f;
          const Vector3 s = Camera::main()->WorldToScreenPoint(p);
          x0 = std::min(x0, s.x), y0 = std::min(y0, s.y);
          x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
        }
    return {x0, y0, x1 - x0, y1 - y0};
  }

  TestGame game;
  bool ok = false;
  LeverControl* control = nullptr;
};

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Two thumbs at once: the left on the drive lever pushing it up, the right on the claw lever
// sliding it shut, frame by frame together for 0.4 s. With two-handed touch on both levers move
// and the truck drives; off, the second finger is ignored and the claw stays open.
TEST(AccessE2E, TwoHandedTouchWorksALeverPerFinger) {
  for (const bool twoHanded : {true, false}) {
    SCOPED_TRACE(twoHanded ? "two-handed" : "one finger");
    AccessStreet street({}, [&] { Prefs::SetInt(prefkeys::kTwoHandedTouch, twoHanded ? 1 : 0); });
    ASSERT_TRUE(street.ok);
    Lever& drive = street.lever(LeverControl::kDrive);
    Lever& claw = street.lever(LeverControl::kClaw);
    ASSERT_EQ(claw.value, 1) << "the claw starts open";
    const float startX = Truck::instance->transform().position().x;

    Finger left(street.game, 0), right(street.game, 1);
    left.Press(street.HandleOnScreen(LeverControl::kDrive));
    right.Press(street.HandleOnScreen(LeverControl::kClaw));
    for (int frame = 0; frame < 12; ++frame) {
      left.Drag({0, 20}, 1);
      right.Drag({-25, 0}, 1);
    }
    left.Hold(40);

    EXPECT_TRUE(drive.pressed);
    EXPECT_EQ(drive.value, 1) << "the first finger pushed the drive lever to the top";
    if (twoHanded) {
      EXPECT_TRUE(claw.pressed);
      EXPECT_LT(claw.value, -0.5f) << "the second finger slid the claw lever shut";
    } else {
      EXPECT_FALSE(claw.pressed) << "a second finger is ignored";
      EXPECT_EQ(claw.value, 1) << "the claw stays open";
    }
    EXPECT_LT(Truck::instance->transform().position().x, startX - 0.3f) << "the truck drives";

    // The first finger lifts: the drive lever springs back while the other thumb still holds.
    left.Release();
    street.game.StepSeconds(0.5);
    EXPECT_EQ(drive.value, 0);
    EXPECT_FALSE(drive.pressed);
    EXPECT_EQ(claw.pressed, twoHanded);
    right.Release();
    street.game.Step();
    EXPECT_FALSE(claw.pressed);
  }
}

// In two-handed play a lever held by one finger is not taken by another, and a finger that
// pressed beside every handle moves none, whatever the others do.
TEST(AccessE2E, TwoHandedTouchGivesEachLeverOneFinger) {
  AccessStreet street({}, [] { Prefs::SetInt(prefkeys::kTwoHandedTouch, 1); });
  ASSERT_TRUE(street.ok);
  Lever& arm = street.lever(LeverControl::kArm);
  const float armAt = arm.transform().localPosition().x;
  Finger holder(street.game, 0), thief(street.game, 1), stray(street.game, 2);
  holder.Press(street.HandleOnScreen(LeverControl::kArm));
  thief.Press(street.HandleOnScreen(LeverControl::kArm));
  stray.Press({540, 1200});  // the street, far above the panel
  thief.Drag({0, -200}, 10);
  stray.Drag({0, -200}, 10);
  street.game.StepSeconds(1);
  EXPECT_TRUE(arm.pressed);
  EXPECT_NEAR(arm.transform().localPosition().x, armAt, 1e-4f)
      << "only the finger holding the arm lever moves it";
  holder.Drag({0, -200}, 10);
  street.game.StepSeconds(1.5);
  EXPECT_GT(std::abs(arm.transform().localPosition().x - armAt), 0.1f) << "its own finger moves it";
  for (Finger* f : {&holder, &thief, &stray}) f->Release();
  EXPECT_FALSE(arm.pressed);
}

// The left-handed layout, chosen on the pause screen's accessibility page the way a player does.
TEST(AccessE2E, LeftHandedLayoutMirrorsTheLeversAndTheHud) {
  const std::string dataDir = MakeScratchFolder();
  std::vector<Vector3> authored;
  {
    AccessStreet street(dataDir);
    ASSERT_TRUE(street.ok);
    GameObject& panel = street.Find("Main Camera/LeverPanel");
    for (Transform* piece : panel.transform().children())
      authored.push_back(piece->localPosition());
    const float pauseX =
        street.Find("HUDCanvas/HUD/PauseButton").GetComponent<RectTransform>()->ScreenBounds().x;

    street.Tap("HUDCanvas/HUD/PauseButton");
    ASSERT_TRUE(street.Find("PauseScreen").activeInHierarchy());
    street.Tap("PauseScreen/Dim/Card/AccessButton");
    ASSERT_TRUE(street.Find("PauseScreen/Dim/AccessCard").activeInHierarchy());
    EXPECT_FALSE(street.game.scene().Find("PauseScreen/Dim/Card")) << "the page takes its place";
    street.Tap("PauseScreen/Dim/AccessCard/LeftHandedRow/Toggle");
    EXPECT_TRUE(AccessSettings::LeftHanded());
    EXPECT_EQ(street.Find("PauseScreen/Dim/AccessCard/LeftHandedRow/Toggle/Face/Text")
                  .GetComponent<Text>()
                  ->text,
              "On");
    street.Tap("PauseScreen/Dim/AccessCard/AccessBack");
    street.Tap("PauseScreen/Dim/Card/Hint");
    ASSERT_FALSE(street.game.scene().Find("PauseScreen")) << "resumed";
    ASSERT_TRUE(M::canInteract);

    // Claw on the left, drive on the right; the HUD's columns change sides.
    const float clawX = street.HandleOnScreen(LeverControl::kClaw).x;
    const float armX = street.HandleOnScreen(LeverControl::kArm).x;
    const float driveX = street.HandleOnScreen(LeverControl::kDrive).x;
    EXPECT_LT(clawX, armX);
    EXPECT_LT(armX, driveX);
    const ScreenRect pause =
        street.Find("HUDCanvas/HUD/PauseButton").GetComponent<RectTransform>()->ScreenBounds();
    EXPECT_NEAR(pause.x, 1080 - pauseX - pause.width, 1) << "the pause button at the other edge";

    // The open claw's handle stands at the outer end of its slot, and still follows the finger:
    // slid right, toward the middle, it shuts.
    Lever& claw = street.lever(LeverControl::kClaw);
    EXPECT_LT(clawX, street.ScreenOf(*claw.transform().parent()).x) << "open toward the edge";
    Finger finger(street.game);
    finger.Press({clawX, street.HandleOnScreen(LeverControl::kClaw).y});
    finger.Drag({280, 0}, 15);
    finger.Hold(30);
    EXPECT_NEAR(street.HandleOnScreen(LeverControl::kClaw).x, finger.position().x, 30)
        << "the handle stays under the finger";
    EXPECT_LT(claw.value, -0.5f) << "slid toward the middle, the claw shuts";
    finger.Release();
    // The keys push it the way they point: A (left) opens it toward the edge again.
    Keyboard keys(street.game);
    const float shutX = street.HandleOnScreen(LeverControl::kClaw).x;
    keys.Hold(KeyCode::A, 40);
    EXPECT_EQ(claw.value, 1);
    EXPECT_LT(street.HandleOnScreen(LeverControl::kClaw).x, shutX - 50);

    // Nothing of the HUD lies under a lever, in either layout, portrait or landscape.
    GameObject& hud = street.Find("HUDCanvas/HUD");
    for (const char* shown : {"ArmButtonClaw", "ArmButtonMagnet", "AutoButton", "FrenzyBar"})
      if (Transform* t = hud.transform().Find(shown)) t->gameObject().SetActive(true);
    UIService& ui = EnsureUIService(street.game.engine());
    for (const bool left : {true, false}) {
      AccessSettings::SetLeftHanded(left);
      for (const auto& [w, h] : {std::pair{1080, 1920}, {720, 1280}, {1280, 720}, {1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + (left ? " left" : " right"));
        street.game.engine().input().SetScreenSize(w, h);
        ui.UpdateLayout();
        for (Transform* child : hud.transform().children()) {
          auto* rect = child->gameObject().GetComponent<RectTransform>();
          if (!rect || !child->gameObject().activeSelf()) continue;
          for (int lever = 0; lever < 3; ++lever)
            EXPECT_FALSE(Overlap(rect->ScreenBounds(), street.SweptRect(lever)))
                << child->gameObject().name() << " lies under lever " << lever;
        }
      }
    }
    street.game.engine().input().SetScreenSize(1080, 1920);

    // Back to the right-handed layout: every piece where it was authored.
    for (size_t i = 0; i < authored.size(); ++i) {
      const Vector3 p = panel.transform().children()[i]->localPosition();
      EXPECT_NEAR(p.y, authored[i].y, 1e-6f)
          << panel.transform().children()[i]->gameObject().name();
    }
    EXPECT_FALSE(claw.mirrored);
    AccessSettings::SetLeftHanded(true);
  }
  // Remembered at the next launch.
  AccessStreet again(dataDir);
  ASSERT_TRUE(again.ok);
  EXPECT_LT(again.HandleOnScreen(LeverControl::kClaw).x,
            again.HandleOnScreen(LeverControl::kDrive).x);
  std::filesystem::remove_all(dataDir);
}

// The text size steps through Normal, Large and Largest on the page: every label grows at once
// and keeps inside its box.
TEST(AccessE2E, TextSizeGrowsEveryLabelWithinItsBox) {
  AccessStreet street;
  ASSERT_TRUE(street.ok);
  auto fontOf = [&](const std::string& path) {
    DrawList2D list;
    EnsureUIService(street.game.engine()).BuildDrawList(list);
    return street.Find(path).GetComponent<Text>()->layout().fontSize;
  };
  const std::string map = "HUDCanvas/HUD/MapButton/Face/Label";
  const float normal = fontOf(map);
  ASSERT_GT(normal, 0);
  street.Tap("HUDCanvas/HUD/PauseButton");
  street.Tap("PauseScreen/Dim/Card/AccessButton");
  const std::string row = "PauseScreen/Dim/AccessCard/TextSizeRow/Toggle";
  const std::string value = row + "/Face/Text";
  EXPECT_EQ(street.Find(value).GetComponent<Text>()->text, "Normal");
  street.Tap(row);
  EXPECT_EQ(street.Find(value).GetComponent<Text>()->text, "Large");
  const float large = fontOf(map);
  street.Tap(row);
  EXPECT_EQ(street.Find(value).GetComponent<Text>()->text, "Largest");
  EXPECT_EQ(AccessSettings::Size(), TextSize::Largest);
  const float largest = fontOf(map);
  EXPECT_GT(large, normal * 1.1f);
  EXPECT_GT(largest, large * 1.1f);
  for (Text* text : street.Find("PauseScreen").GetComponentsInChildren<Text>()) {
    EXPECT_LE(text->layout().size.x, text->laidBox().x + 0.5f) << text->gameObject().name();
    EXPECT_LE(text->layout().size.y, text->laidBox().y + 0.5f) << text->gameObject().name();
  }
  street.Tap(row);
  EXPECT_EQ(AccessSettings::Size(), TextSize::Normal) << "Largest steps round to Normal";
  EXPECT_NEAR(fontOf(map), normal, 0.01f);
}

}  // namespace
