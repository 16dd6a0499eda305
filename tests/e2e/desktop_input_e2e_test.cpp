// The street played from the keyboard alone, and from a game controller alone: the lever keys and
// the sticks go through the engine's input path (the controller through SDL's game controller
// API, plugged in as SDL's virtual controller) and move the on-screen handles as a finger would,
// so the truck drives, the claw grabs and tips a bin, the hopper collects; Escape or Start pause
// and resume.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "economy/currency_manager.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "rewards/ad_question.h"
#include "story/cutscene_control.h"
#include "street/bin.h"
#include "street/frenzy_manager.h"
#include "street/trash.h"
#include "street_e2e.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/claw_joints.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/truck.h"
#include "truck/truck_run.h"
#include "truck/upgrade_manager.h"
#include "ui/buttons.h"
#include "ui/hud.h"
#include "ui/upgrade_menu_ui.h"
#include "ui/upgrade_ui.h"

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

// A controller plugged in through SDL's virtual joystick, so the game meets it through the same
// SDL game controller path as a real one. Every change steps the game a frame, as Keyboard does.
class VirtualPad {
 public:
  explicit VirtualPad(TestGame& game) : game_(game) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    joystick_ = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    game_.Step();
  }
  ~VirtualPad() { Unplug(); }
  bool plugged() const { return joystick_ != nullptr; }

  // Engine axes: sticks -1..1 with y up, triggers 0..1.
  void Move(GamepadAxis axis, float value) {
    const bool y = axis == GamepadAxis::LeftY || axis == GamepadAxis::RightY;
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    // A virtual trigger's raw axis spans the whole range, its rest at the bottom.
    const float raw = trigger ? value * 65535 - 32768 : (y ? -value : value) * 32767;
    SDL_JoystickSetVirtualAxis(joystick_, static_cast<int>(axis), static_cast<Sint16>(raw));
    game_.Step();
  }
  // The axis held at `value` for `frames`, then back to rest.
  void Push(GamepadAxis axis, float value, int frames) {
    Move(axis, value);
    game_.Step(std::max(0, frames - 1));
    Move(axis, 0);
  }
  void Set(GamepadButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, static_cast<int>(button), down ? 1 : 0);
    game_.Step();
  }
  void Hold(GamepadButton button, int frames) {
    Set(button, true);
    game_.Step(std::max(0, frames - 1));
    Set(button, false);
  }
  void Tap(GamepadButton button) { Hold(button, 1); }
  void Unplug() {
    if (!joystick_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    game_.Step();
  }

 private:
  TestGame& game_;
  SDL_Joystick* joystick_ = nullptr;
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

TEST(DesktopInputE2E, GamepadPlaysTheStreet) {
  KeyboardStreet street;
  ASSERT_TRUE(street.ok);
  GamepadService* gamepads = street.game.engine().AddService(CreateGamepadService());
  ASSERT_TRUE(gamepads) << "SDL starts its game controller support";
  auto pad = std::make_unique<VirtualPad>(street.game);
  ASSERT_TRUE(pad->plugged()) << SDL_GetError();
  street.game.Step();
  EXPECT_TRUE(Input::gamepadConnected());
  EXPECT_EQ(street.game.log().Count(LogLevel::Info, "Gamepad: Test Pad connected"), 1);
  const float cashBefore = street.cash();
  Lever& drive = street.lever(LeverControl::kDrive);
  Lever& arm = street.lever(LeverControl::kArm);
  Lever& claw = street.lever(LeverControl::kClaw);

  // A stick resting a little off centre is inside the dead zone: nothing moves.
  pad->Move(GamepadAxis::LeftY, 0.12f);
  street.game.StepSeconds(0.5);
  EXPECT_EQ(drive.value, 0);
  EXPECT_FALSE(drive.pressed);

  // The left stick pushed up drives forward with the handle at the top; let go, it springs back
  // and the truck stops. Half a push holds the handle half way, as a finger there would.
  const float startX = street.truck->transform().position().x;
  pad->Move(GamepadAxis::LeftY, 0.6f);
  street.game.StepSeconds(1);
  EXPECT_NEAR(drive.value, 0.5f, 0.08f) << "past the dead zone, rescaled: half way";
  pad->Move(GamepadAxis::LeftY, 1);
  street.game.StepSeconds(1.5);
  EXPECT_NEAR(street.HandleAt(LeverControl::kDrive), drive.limit, 1e-4f) << "held at the top";
  EXPECT_EQ(drive.value, 1);
  EXPECT_TRUE(drive.pressed);
  pad->Move(GamepadAxis::LeftY, 0);
  street.game.StepSeconds(1);
  EXPECT_EQ(drive.value, 0) << "the drive lever springs back like a lifted finger's";
  EXPECT_FALSE(drive.pressed);
  const float drivenX = street.truck->transform().position().x;
  EXPECT_LT(drivenX, startX - 2) << "driven forward";

  // The left trigger reverses: the same lever, the other end.
  pad->Move(GamepadAxis::LeftTrigger, 1);
  street.game.StepSeconds(1);
  EXPECT_EQ(drive.value, -1);
  pad->Move(GamepadAxis::LeftTrigger, 0);
  street.game.StepSeconds(2);
  EXPECT_GT(street.truck->transform().position().x, drivenX + 0.3f) << "backed up";
  ASSERT_TRUE(street.game.StepUntil(
      [&] { return glm::length(street.truck->body()->velocity()) < 0.05f; }, 600))
      << "the truck rolls to a stop with the lever at rest";

  // The right stick down lowers the arm to the kerb; a short push up lifts it part way and it
  // stays where the stick let go of it.
  pad->Push(GamepadAxis::RightY, -1, 90);
  street.game.StepSeconds(1);
  EXPECT_NEAR(street.truck->ArmHinge->angle(), 0, 5) << "lowered to the kerb";
  const Vector3 kerb = street.truck->arm->ClawTransform->position();
  pad->Push(GamepadAxis::RightY, 1, 20);
  const float stopped = street.HandleAt(LeverControl::kArm);
  street.game.StepSeconds(1);
  EXPECT_NEAR(street.HandleAt(LeverControl::kArm), stopped, 0.01f)
      << "the arm stays where it was let go";
  EXPECT_GT(stopped, -arm.limit + 0.05f);
  EXPECT_LT(stopped, arm.limit - 0.05f);
  Bin* bin = street_e2e::PlaceLiftableBin(street.game, kerb, kBinType);
  const std::vector<Ref<Trash>> pieces = bin->trashes;
  ASSERT_FALSE(pieces.empty());
  street.game.StepSeconds(1.5);
  pad->Push(GamepadAxis::RightY, -1, 60);
  street.game.StepSeconds(1);
  EXPECT_NEAR(street.truck->ArmHinge->angle(), 0, 5) << "lowered over the bin";
  EXPECT_NEAR(street.HandleAt(LeverControl::kArm), -arm.limit, 0.01f);

  // The left shoulder closes the claw on the bin, and it stays closed once let go.
  pad->Hold(GamepadButton::LeftShoulder, 60);
  street.game.StepSeconds(1);
  ASSERT_EQ(street.truck->arm->heldBin(), bin) << "the closed claw holds the bin";
  EXPECT_NEAR(street.HandleAt(LeverControl::kClaw), -claw.limit, 0.01f);

  // The right stick up raises the arm over the hopper; a thumb straying sideways on the way
  // (less than the push up) leaves the claw alone, so the bin stays held.
  pad->Move(GamepadAxis::RightY, 1);
  pad->Move(GamepadAxis::RightX, 0.45f);
  street.game.Step(150);
  pad->Move(GamepadAxis::RightX, 0);
  pad->Move(GamepadAxis::RightY, 0);
  EXPECT_NEAR(street.HandleAt(LeverControl::kClaw), -claw.limit, 0.01f) << "the claw untouched";
  street.game.StepSeconds(3);
  EXPECT_NEAR(street.truck->ArmHinge->angle(), -110, 6) << "raised over the hopper";
  EXPECT_EQ(street.truck->arm->heldBin(), bin) << "held through the swing";
  const int collected = street_e2e::CountCollected(pieces);
  EXPECT_GE(collected, 3) << "the tipped bin empties into the hopper";
  EXPECT_EQ(street.cash() - cashBefore, kPiecePay * static_cast<float>(collected));

  // The right stick sideways opens the claw and drops the empty bin.
  pad->Push(GamepadAxis::RightX, 1, 60);
  EXPECT_NEAR(street.HandleAt(LeverControl::kClaw), claw.limit, 0.01f);

  // Start pauses (no lever moves behind the pause screen) and resumes.
  pad->Tap(GamepadButton::Start);
  street.game.StepSeconds(0.5);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_FALSE(M::canInteract);
  const Vector3 pausedAt = street.truck->transform().position();
  pad->Move(GamepadAxis::LeftY, 1);
  street.game.StepSeconds(0.5);
  EXPECT_EQ(drive.value, 0) << "no lever moves behind the pause screen";
  pad->Move(GamepadAxis::LeftY, 0);
  EXPECT_EQ(street.truck->transform().position(), pausedAt);
  pad->Tap(GamepadButton::Start);
  street.game.StepSeconds(0.5);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(M::canInteract);

  // Pulled out with the stick held up: the lever lets go, as a lifted finger's would.
  pad->Move(GamepadAxis::LeftY, 1);
  street.game.StepSeconds(0.5);
  ASSERT_TRUE(drive.pressed);
  pad->Unplug();
  street.game.StepSeconds(1);
  EXPECT_FALSE(Input::gamepadConnected());
  EXPECT_EQ(street.game.log().Count(LogLevel::Info, "Gamepad: Test Pad disconnected"), 1);
  EXPECT_FALSE(drive.pressed);
  EXPECT_EQ(drive.value, 0);
  EXPECT_EQ(street.game.log().Count(LogLevel::Error, ""), 0);
}

// The menus worked with keys alone: arrow presses toward what the player wants, as one who looks
// at the screen would press them.
class KeyMenus {
 public:
  KeyMenus() {
    SuperButton::cooldownEndTime = 0;  // the buttons' shared lock runs on the last game's clock
    // A returning player past the tutorial with 2000 in cash.
    std::filesystem::create_directories(dir + "/Saves");
    std::ofstream(dir + "/Saves/save.txt")
        << R"({"dataVersion":1,"gameStages":[{"index":0,"isUnlocked":true,"skinsUnlocked":)"
        << R"(["Green"],"currentSkin":"Green"}],"currentGameStage":0,"currency":2000,)"
        << R"("tutorialComplete":true})";
    game = std::make_unique<TestGame>(
        TestGame::Options{.registerContent = RegisterContent, .dataDir = dir});
    ok = game->Load("Garbage") && PlayOpening(*game);
    PassTutorial();
    game->StepSeconds(1.5);
    keys = std::make_unique<Keyboard>(*game);
    menu = game->scene().FindObjectOfType<UpgradeMenuUI>(true);
    ok = ok && M::canInteract && menu;
  }
  ~KeyMenus() {
    game.reset();
    std::filesystem::remove_all(dir);
  }

  UIService& ui() { return EnsureUIService(game->engine()); }
  GameObject* focused() {
    Selectable* s = ui().focused();
    return s ? &s->gameObject() : nullptr;
  }
  static Vector2 Centre(GameObject& g) {
    const ScreenRect r = g.GetComponent<RectTransform>()->ScreenBounds();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Arrow presses toward `target` until it has the focus; false if it never gets it.
  bool FocusOn(GameObject& target) {
    for (int press = 0; press < 20 && focused() && focused() != &target; ++press) {
      const Vector2 d = Centre(target) - Centre(*focused());
      const bool across = std::abs(d.x) > std::abs(d.y);
      keys->Tap(across ? (d.x > 0 ? KeyCode::RightArrow : KeyCode::LeftArrow)
                       : (d.y > 0 ? KeyCode::UpArrow : KeyCode::DownArrow));
    }
    return focused() == &target;
  }
  // Return, then the press plays out and the buttons' shared lock runs down.
  void Submit() {
    keys->Tap(KeyCode::Return);
    game->StepSeconds(0.6);
  }
  UpgradeUI* Row(UpgradeTypes type) {
    for (const Ref<UpgradeUI>& row : menu->upgradeUiList)
      if (row && row->upgrade->upgradeType == type) return row.get();
    return nullptr;
  }
  GameObject* Tab(const std::string& caption) {
    for (const Ref<UpgradeUISelector>& tab : menu->upgradeSelectorUiList)
      if (tab->nameText->text == caption) return &tab->gameObject();
    return nullptr;
  }
  static float Cash() { return CurrencyManager::instance->currency; }

  std::string dir = MakeScratchFolder("kerbside-key-menus");
  std::unique_ptr<TestGame> game;
  std::unique_ptr<Keyboard> keys;
  Ref<UpgradeMenuUI> menu;
  bool ok = false;
};

TEST(DesktopInputE2E, KeysBuyAnUpgradeThroughTheMenu) {
  KeyMenus t;
  ASSERT_TRUE(t.ok);
  EXPECT_FALSE(EventSystem::MenuHasFocus()) << "the street alone: the keys work the levers";

  // E opens the upgrade menu, which takes the focus.
  t.keys->Tap(KeyCode::E);
  t.game->StepSeconds(0.6);
  ASSERT_TRUE(t.menu->gameObject().activeInHierarchy()) << "E opens the upgrade menu";
  ASSERT_TRUE(EventSystem::MenuHasFocus());
  ASSERT_TRUE(t.focused() && t.focused()->transform().IsChildOf(&t.menu->transform()));

  // The truck tab, then the engine's buy button, each reached with arrows and pressed with
  // Return: one step of the engine bought.
  GameObject* truckTab = t.Tab("TRUCK");
  ASSERT_TRUE(truckTab);
  ASSERT_TRUE(t.FocusOn(*truckTab));
  t.Submit();
  UpgradeUI* speed = t.Row(UpgradeTypes::Speed);
  ASSERT_TRUE(speed && speed->buyButton);
  ASSERT_TRUE(t.FocusOn(*speed->buyButton)) << "the arrows reach the engine's buy button";
  t.Submit();
  EXPECT_EQ(speed->upgrade->subLevel.Current(), 1);
  EXPECT_EQ(t.Cash(), 1990);
  t.keys->Tap(KeyCode::Space);  // Space presses as Return does
  t.game->StepSeconds(0.6);
  EXPECT_EQ(t.Cash(), 1980);

  // The arrows moved the focus, not the levers; W does nothing under the menu.
  Lever& drive = *truck_run::Levers()->levers[LeverControl::kDrive];
  t.keys->Press(KeyCode::W);
  t.game->StepSeconds(0.5);
  EXPECT_EQ(drive.value, 0);
  t.keys->Release(KeyCode::W);

  // Escape closes the menu (and does not pause the street behind it).
  t.keys->Tap(KeyCode::Escape);
  t.game->StepSeconds(0.6);
  EXPECT_FALSE(t.menu->gameObject().activeInHierarchy()) << "Escape closes the menu";
  EXPECT_EQ(Time::timeScale(), 1) << "only the menu took the key";
  EXPECT_FALSE(EventSystem::MenuHasFocus());
  EXPECT_TRUE(M::canInteract);

  // Escape pauses; the focus starts on the resume hint, moves up into the settings and back, and
  // Return on the hint resumes.
  t.keys->Tap(KeyCode::Escape);
  t.game->StepSeconds(0.6);
  ASSERT_EQ(Time::timeScale(), 0);
  GameObject* hint = t.focused();
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->name(), "Hint");
  t.keys->Tap(KeyCode::UpArrow);
  EXPECT_NE(t.focused(), hint);
  t.keys->Tap(KeyCode::DownArrow);
  EXPECT_EQ(t.focused(), hint);
  t.Submit();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(M::canInteract);
  EXPECT_EQ(t.game->log().Count(LogLevel::Error, ""), 0);
}

// A special bin's question answered from the keyboard: it takes the focus while it is asked,
// Return takes the offer, Escape declines it, and the focus goes back to the street after each.
TEST(DesktopInputE2E, KeysAnswerASpecialBinsQuestion) {
  KeyMenus t;
  ASSERT_TRUE(t.ok && M::bon);
  AdQuestion& question = *M::bon;
  FrenzyManager& frenzy = *CurrencyManager::instance->frenzyManager;

  question.AteSpecialBin(SpecialBinTypes::Frenzy, false);
  t.game->StepSeconds(0.5);
  ASSERT_TRUE(question.IsOpen());
  ASSERT_TRUE(EventSystem::MenuHasFocus()) << "the question holds the keys";
  EXPECT_EQ(t.focused(), &question.yesButton->gameObject()) << "the offer is focused first";
  t.Submit();
  EXPECT_TRUE(frenzy.frenzyMode) << "Return took the booster";
  EXPECT_FALSE(question.IsOpen());
  t.game->StepSeconds(0.5);
  EXPECT_FALSE(EventSystem::MenuHasFocus()) << "after the answer the keys drive again";
  frenzy.ActivateFrenzy(false);

  const float cash = t.Cash();
  question.AteSpecialBin(SpecialBinTypes::Cash, false);
  t.game->StepSeconds(0.5);
  ASSERT_TRUE(question.IsOpen() && EventSystem::MenuHasFocus());
  t.keys->Tap(KeyCode::Escape);
  t.game->StepSeconds(0.6);
  EXPECT_FALSE(question.IsOpen()) << "Escape declines";
  EXPECT_EQ(t.Cash(), cash) << "a declined briefcase pays nothing";
  EXPECT_EQ(Time::timeScale(), 1) << "Escape answered the question and did not pause";
  EXPECT_TRUE(M::canInteract);
  t.game->StepSeconds(0.5);
  EXPECT_FALSE(EventSystem::MenuHasFocus());
  EXPECT_EQ(t.game->log().Count(LogLevel::Error, ""), 0);
}

}  // namespace
