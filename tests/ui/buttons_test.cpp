/*
 * Builds small UI scenes in code, presses their buttons by injected touches, keys or direct
 * OnClick calls, and checks what the buttons and scroll widgets do. The SuperButton tests share
 * one rig: a press plays an animation, and onAnimFinish then adds to that button's count, or adds
 * to it within the call when the button has no animation. The press lock, the time scale and the
 * event listeners are reached through static members, so they can outlast a test. The rig
 * therefore clears the lock when it is built, and tests that change the other two put them back.
 */
#include "ui/buttons.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "support/harness.h"
#include "ui/scroll_widgets.h"

namespace {
// Two SuperButtons side by side on a 1080 x 1920 canvas, counting their actions.
struct ButtonRig {
  // The screen has the size of the canvas described above, so its centre is at pixel (540, 960)
  // and canvas units match pixels. The buttons sit 300 units left and right of that centre.
  ButtonRig() {
    game.engine().input().SetScreenSize(1080, 1920);
    game.Build([this](Scene& s) {
      RectTransform* root = CreateUIObject(s, "Canvas", nullptr);
      root->gameObject().AddComponent<Canvas>();
      root->gameObject().AddComponent<CanvasScaler>();
      for (int i = 0; i < 2; ++i) {
        RectTransform* rt =
            CreateUIObject(s, "Button" + std::to_string(i), &root->transform(),
                           {.position = {i == 0 ? -300.f : 300.f, 0}, .size = {300, 200}});
        rt->gameObject().AddComponent<Image>();
        SuperButton* b = rt->gameObject().AddComponent<SuperButton>();
        // A squash around the rest size, as the game's buttons are authored.
        b->animCurveScale = AnimationCurve{{0, 1}, {0.4f, 0.85f}, {1, 1}};
        // The handler captures this and writes to presses, so the rig must stay at one address for
        // as long as its game runs.
        b->onAnimFinish.Connect([this, i] { ++presses[i]; });
        buttons[i] = b;
      }
    });
    // The lock is shared by every SuperButton, so a press in an earlier rig could otherwise block
    // the first press in this one.
    SuperButton::cooldownEndTime = 0;
  }
  // Screen point at the centre of a button: 540 - 300 = 240 for the left one, 540 + 300 = 840 for
  // the right one. Change these together with the positions in the constructor.
  Vector2 At(int i) const { return {i == 0 ? 240.f : 840.f, 960}; }

  TestGame game;
  SuperButton* buttons[2] = {};
  int presses[2] = {0, 0};
};

// Presses of the two buttons at various gaps and time scales: a press acts once its 0.2 s
// animation has played; any press within the lock of another press does nothing.
TEST(SuperButtonCooldown, PressesInsideTheSharedLockAreIgnoredAtAnyTimeScale) {
  struct Case {
    const char* label;
    float timeScale;
    bool unscaled;  // the buttons animate in real time
    double gap;     // seconds between the two presses
    int second;     // which button the second press hits
    int p0, p1;     // actions of each button, 1.5 s after the second press
  };
  // The lock spans the 0.2 s animation and then a 0.3 s cooldown, about 0.5 s in all. A second
  // press after 0.1 or 0.4 s is therefore lost, and one after 0.6 s counts.
  const Case cases[] = {
      {"0.1 s apart, other button", 1, false, 0.1, 1, 1, 0},
      {"0.1 s apart, same button", 1, false, 0.1, 0, 1, 0},
      {"0.6 s apart, same button", 1, false, 0.6, 0, 2, 0},
      {"0.6 s apart, other button", 1, false, 0.6, 1, 1, 1},
      {"0.4 s apart is still inside the cooldown", 1, false, 0.4, 1, 1, 0},
      {"paused, real-time buttons, 0.1 s apart", 0, true, 0.1, 1, 1, 0},
      {"paused, real-time buttons, 0.6 s apart", 0, true, 0.6, 1, 1, 1},
      // A game-time animation cannot finish while paused; the lock still lets go in real time.
      {"paused, game-time buttons, 0.6 s apart", 0, false, 0.6, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new rig for each case starts with zero counts and an open lock.
    ButtonRig rig;
    for (SuperButton* b : rig.buttons)
      b->updateMethod = c.unscaled ? AnimatorUpdateMode::UnscaledTime : AnimatorUpdateMode::Normal;
    rig.game.Step();
    Time::SetTimeScale(c.timeScale);
    Finger finger(rig.game);
    finger.Tap(rig.At(0));
    rig.game.StepSeconds(c.gap);
    finger.Tap(rig.At(c.second));
    // Much longer than the animation, so a second press that was accepted has acted by the time
    // the counts are read.
    rig.game.StepSeconds(1.5);
    EXPECT_EQ(rig.presses[0], c.p0);
    EXPECT_EQ(rig.presses[1], c.p1);
    // The time scale outlives the rig, so without this the cases after a paused one would run
    // paused too. A failed EXPECT does not leave the loop, so this line is still reached.
    Time::SetTimeScale(1);
  }
}

// Both touches go down in one frame and up in one frame, so neither button has a head start. The
// sum is checked because either button may win, as long as the other is locked out.
TEST(SuperButtonCooldown, TwoButtonsTouchedInOneFrameActOnce) {
  ButtonRig rig;
  rig.game.Step();
  InputService& input = rig.game.engine().input();
  input.FingerDown(0, rig.At(0));
  input.FingerDown(1, rig.At(1));
  rig.game.Step();
  input.FingerUp(0, rig.At(0));
  input.FingerUp(1, rig.At(1));
  rig.game.Step();
  rig.game.StepSeconds(1);
  EXPECT_EQ(rig.presses[0] + rig.presses[1], 1);
}
}  // namespace

namespace {
TEST(SuperButtonPress, ANonInteractableButtonIgnoresPressesAndShowsItsDisabledLook) {
  ButtonRig rig;
  CanvasGroup* dim = rig.buttons[0]->gameObject().AddComponent<CanvasGroup>();
  rig.buttons[0]->disableCanvasGroup = dim;
  rig.buttons[0]->SetInteractable(false);
  EXPECT_FLOAT_EQ(dim->alpha, 0.5f);
  rig.game.Step();
  Finger(rig.game).Tap(rig.At(0));
  // Longer than the 0.2 s animation, so a count of zero means the press was refused and not merely
  // unfinished.
  rig.game.StepSeconds(1);
  EXPECT_EQ(rig.presses[0], 0);
  rig.buttons[0]->SetInteractable(true);
  EXPECT_FLOAT_EQ(dim->alpha, 1);

  // The swap look: one object per state.
  GameObject* on = rig.game.scene().CreateObject("On");
  GameObject* off = rig.game.scene().CreateObject("Off");
  // No frame is stepped between SetInteractable and the checks below: the look must change within
  // the call.
  rig.buttons[1]->disableType = SuperButton::DisableTypes::HierarchySwap;
  rig.buttons[1]->enableWhenInteractable = {on};
  rig.buttons[1]->enableWhenNotInteractable = {off};
  rig.buttons[1]->SetInteractable(false);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
}

TEST(SuperButtonPress, ADisabledPressRestoresTheLookAndNeverActs) {
  ButtonRig rig;
  rig.game.Step();
  Transform& t = rig.buttons[0]->transform();
  // A rest scale other than 1 tells restoring the button's own scale apart from resetting it to 1.
  t.SetLocalScale({2, 2, 2});
  Finger(rig.game).Tap(rig.At(0));
  rig.game.Step(4);
  ASSERT_TRUE(rig.buttons[0]->animating());
  ASSERT_NE(t.localScale().x, 2) << "the squash is under way";
  // Switching the object off in mid-squash must put the scale back at once, as no frame runs
  // before the check. The second that follows shows that the interrupted press does not act later.
  rig.buttons[0]->gameObject().SetActive(false);
  EXPECT_EQ(t.localScale(), Vector3(2, 2, 2));
  rig.game.StepSeconds(1);
  EXPECT_EQ(rig.presses[0], 0);
}

TEST(SuperButtonPress, NoAnimationActsInThePressAndStartsTheCooldown) {
  ButtonRig rig;
  rig.buttons[0]->animationType = SuperButton::AnimationTypes::None;
  rig.game.Step();
  // OnClick is called directly and the count is read with no frame between, so the action has to
  // happen inside the call.
  rig.buttons[0]->OnClick();
  EXPECT_EQ(rig.presses[0], 1);
  // Button 1 still has its animation, so each wait of 0.6 s gives an accepted press time to show.
  // Counted from button 0's press, these clicks come at 0 s, 0.25 s and 0.85 s; with the lock
  // ending at 0.3 s, just the last one acts.
  rig.buttons[1]->OnClick();
  rig.game.StepSeconds(0.25);
  rig.buttons[1]->OnClick();
  rig.game.StepSeconds(0.6);
  EXPECT_EQ(rig.presses[1], 0) << "still inside the 0.3 s cooldown";
  rig.buttons[1]->OnClick();
  rig.game.StepSeconds(0.6);
  EXPECT_EQ(rig.presses[1], 1) << "the cooldown has passed";
}

TEST(SuperButtonPress, MoveButtonsNudgeAlongTheirAxisAndComeBack) {
  ButtonRig rig;
  rig.buttons[0]->animationType = SuperButton::AnimationTypes::MoveUpDown;
  // The curve rises from 0 to 1 and returns to 0, so the button should end where it began. A curve
  // value of 1 stands for a nudge of about 10 units.
  rig.buttons[0]->animCurveMove = AnimationCurve{{0, 0}, {0.5f, 1}, {1, 0}};
  RectTransform* rt = rig.buttons[0]->GetComponent<RectTransform>();
  const Vector2 rest = rt->anchoredPosition();
  rig.game.Step();
  rig.buttons[0]->OnClick();
  float highest = 0;
  for (int i = 0; i < 20; ++i) {
    rig.game.Step();
    highest = std::max(highest, rt->anchoredPosition().y - rest.y);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, rest.x);
  }
  // The height is sampled once per frame and can miss the exact peak, hence the tolerance of 1.
  EXPECT_NEAR(highest, 10, 1);
  EXPECT_NEAR(rt->anchoredPosition().y, rest.y, 0.01f);
  EXPECT_EQ(rig.presses[0], 1);
}

// The back key presses its button, whatever the time scale; nothing happens without a button.
TEST(BackKey, EscapePressesTheBackButton) {
  ButtonRig rig;
  // Without an animation the action comes with the press. A game-time animation would never finish
  // at the zero time scale set below.
  rig.buttons[0]->animationType = SuperButton::AnimationTypes::None;
  auto* back = rig.game.scene().CreateObject("Back")->AddComponent<AndroidBackButton>();
  rig.game.Step();
  InputService& input = rig.game.engine().input();
  input.Key(KeyCode::Escape, true);
  rig.game.Step();
  input.Key(KeyCode::Escape, false);
  rig.game.Step();
  EXPECT_EQ(rig.presses[0], 0);
  // Assigned after Escape was let go, so the next key press is a new one and the earlier press,
  // made with no button set, must not count.
  back->superButton = rig.buttons[0];
  Time::SetTimeScale(0);
  input.Key(KeyCode::Escape, true);
  rig.game.Step();
  rig.game.Step(3);  // held: one press only
  input.Key(KeyCode::Escape, false);
  rig.game.Step();
  Time::SetTimeScale(1);
  EXPECT_EQ(rig.presses[0], 1);
}

TEST(Badges, ReadyNotifierAndTwoLookButtonsShowTheRequestedState) {
  TestGame game;
  GameObject *badge = nullptr, *active = nullptr, *inactive = nullptr;
  ReadyNotifier* notifier = nullptr;
  UIButton* toggle = nullptr;
  game.Build([&](Scene& s) {
    badge = s.CreateObject("Badge");
    badge->SetActive(false);
    notifier = s.CreateObject("Notifier")->AddComponent<ReadyNotifier>();
    notifier->notification = badge;
    active = s.CreateObject("Active");
    inactive = s.CreateObject("Inactive");
    toggle = s.CreateObject("Toggle")->AddComponent<UIButton>();
    toggle->Active = active;
    toggle->Inactive = inactive;
  });
  notifier->SetNotification(true);
  EXPECT_TRUE(notifier->IsShowing());
  // Asking for the state already shown must leave the badge on, not toggle it.
  notifier->SetNotification(true);
  EXPECT_TRUE(notifier->IsShowing());
  notifier->SetNotification(false);
  EXPECT_FALSE(badge->activeSelf());
  toggle->SetActive(true);
  EXPECT_TRUE(active->activeSelf());
  EXPECT_FALSE(inactive->activeSelf());
  toggle->SetActive(false);
  EXPECT_FALSE(active->activeSelf());
  EXPECT_TRUE(inactive->activeSelf());
}

TEST(TriggerEventButtonTest, AClickRaisesItsEvent) {
  TestGame game;
  game.engine().input().SetScreenSize(1080, 1920);
  int raised = 0;
  EventCallback counter([&] { ++raised; });
  game.Build([&](Scene& s) {
    RectTransform* root = CreateUIObject(s, "Canvas", nullptr);
    root->gameObject().AddComponent<Canvas>();
    RectTransform* rt = CreateUIObject(s, "Start", &root->transform(), {.size = {400, 400}});
    rt->gameObject().AddComponent<Image>();
    rt->gameObject().AddComponent<Button>();
    rt->gameObject().AddComponent<TriggerEventButton>()->eventToTrigger = Events::StartGame;
  });
  // The counter has to be listening before the tap, because the event is expected by the time Tap
  // returns.
  EventManager::StartListening(Events::StartGame, counter);
  game.Step();
  Finger(game).Tap({540, 960});
  EXPECT_EQ(raised, 1);
  // The callback refers to the local variable raised, so it must be taken off before the test
  // returns or a later StartGame event would write to a dead variable.
  EventManager::StopListening(Events::StartGame, counter);
}

// [Scroll widgets]

TEST(ScrollWidgets, GridSizerAndEdgeShrink) {
  TestGame game;
  ScrollRectScaler* scaler = nullptr;
  ScrollShrink* shrink = nullptr;
  std::vector<ScrollShrinkItem*> items;
  RectTransform* content = nullptr;
  game.Build([&](Scene& s) {
    RectTransform* root = CreateUIObject(s, "Canvas", nullptr);
    root->gameObject().AddComponent<Canvas>();
    RectTransform* view = CreateUIObject(s, "View", &root->transform(), {.size = {400, 300}});
    content = CreateUIObject(s, "Content", &view->transform(), {.size = {2000, 300}});
    scaler = content->gameObject().AddComponent<ScrollRectScaler>();
    scaler->cellSize = {200, 200};
    scaler->spacing = {10, 10};
    scaler->bottomPadding = 50;
    scaler->rectTransform = content;
    for (float x : {150.f, 190.f, 0.f, -260.f}) {
      RectTransform* item = CreateUIObject(s, "Item", &content->transform(), {.position = {x, 0}});
      items.push_back(item->gameObject().AddComponent<ScrollShrinkItem>());
    }
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->content = content;
    shrink = view->gameObject().AddComponent<ScrollShrink>();
    shrink->minScale = 0.2f;
  });
  scaler->Init(3, 3);
  // Each cell brings its own gap, the last one included: 3 * (200 + 10) = 630 wide, and the same
  // 630 plus the bottom padding of 50 = 680 high.
  EXPECT_EQ(content->sizeDelta(), Vector2(630, 680));
  // The test never hands the items over itself; Initialize has to find all four.
  shrink->Initialize();
  EXPECT_EQ(shrink->scrollItems.size(), 4u);
  content->SetAnchoredPosition({0, 0});
  shrink->Update();
  // The view reaches 200 units either side of its centre, and the values fit the distance to the
  // nearer edge divided by 100, kept between minScale and 1. At 150 that is 50 / 100 = 0.5; at 190
  // it is 0.1, raised to 0.2; at 0 it is 2, cut to 1; -260 lies outside and gets 0.2.
  const float expected[] = {0.5f, 0.2f, 1, 0.2f};
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_NEAR(items[i]->transform().localScale().x, expected[i], 1e-5f) << i;
  // The first item moves from 150 to 50, which is 150 units from the edge, so it is back at full
  // size.
  content->SetAnchoredPosition({-100, 0});  // scrolled: the first item is now nearer the centre
  shrink->Update();
  EXPECT_NEAR(items[0]->transform().localScale().x, 1, 1e-5f);
}

TEST(ScrollWidgets, LoadingIconTurnsAtItsSpeed) {
  TestGame game;
  LoadingIcon* icon = nullptr;
  game.Build([&](Scene& s) {
    GameObject* g = s.CreateObject("Spinner");
    icon = g->AddComponent<LoadingIcon>();
    // The icon turns its own transform here, so the angle can be read from it below.
    icon->image = &g->transform();
    icon->speed = 90;
  });
  game.StepSeconds(0.5);
  const float z = icon->transform().localEulerAngles().z;
  // 90 degrees per second for 0.5 s gives 45. Adding 360 before fmod brings a negative angle into
  // 0 to 360, so a turn the wrong way reads 315 and fails. The tolerance is just over the 1.5
  // degrees turned in 1/60 s.
  EXPECT_NEAR(std::fmod(z + 360, 360), 45, 1.6f);
}
}  // namespace
