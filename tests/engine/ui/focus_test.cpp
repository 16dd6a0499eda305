// Keyboard and controller focus: the top-most scope takes it, the arrows step to the nearest
// selectable in their direction, Return and A submit, Escape and B cancel, and the frame is drawn
// only while the latest press was not a touch.
#include "ui_fixture.h"

namespace {
// Sends simulated key, button and stick input to a UI and checks which object holds the focus.
// Each Tap overload presses, steps, releases and steps again, so the press and the release fall in
// separate frames. The tests build widgets, add a FocusScope and step once so that it can take the
// focus; then they send input and compare the result of focused(), which is null while nothing has
// the focus.
class FocusFixture : public UIFixture {
 protected:
  using UIFixture::Tap;
  // The using declaration above is needed because this overload would otherwise hide the base's
  // Tap, which takes a point on the screen.
  void Tap(KeyCode key) {
    game.engine().input().Key(key, true);
    game.Step();
    game.engine().input().Key(key, false);
    game.Step();
  }
  void Tap(GamepadButton button) {
    game.engine().input().GamepadButtonChanged(button, true);
    game.Step();
    game.engine().input().GamepadButtonChanged(button, false);
    game.Step();
  }
  GameObject* focused() {
    Selectable* s = ui().focused();
    return s ? &s->gameObject() : nullptr;
  }
};

TEST_F(FocusFixture, ArrowsStepToTheNearestButtonAndReturnPressesIt) {
  // A tap-anywhere backdrop holding a card of two buttons over three, and one more hidden outside
  // the card's mask.
  auto* backdrop = AddWidget<Button>("Backdrop", {.size = {1000, 1000}});
  RectTransform* card =
      AddImage("Card", {.size = {800, 800}}, &backdrop->transform())->rectTransform();
  card->gameObject().AddComponent<Mask>();
  auto* topLeft = AddWidget<Button>("TopLeft", {.position = {-200, 200}, .size = {200, 100}},
                                    &card->transform());
  auto* topRight = AddWidget<Button>("TopRight", {.position = {200, 200}, .size = {200, 100}},
                                     &card->transform());
  AddWidget<Button>("LowLeft", {.position = {-300, -200}, .size = {160, 100}}, &card->transform());
  auto* lowMid =
      AddWidget<Button>("LowMid", {.position = {0, -200}, .size = {160, 100}}, &card->transform());
  auto* lowRight = AddWidget<Button>("LowRight", {.position = {300, -200}, .size = {160, 100}},
                                     &card->transform());
  // It spans 550 to 650 above the card's centre, while the mask ends at 400, so no part of it is
  // visible.
  AddWidget<Button>("Clipped", {.position = {0, 600}, .size = {200, 100}}, &card->transform());
  int presses = 0;
  lowRight->onClick.Connect([&] { ++presses; });
  game.Step();
  EXPECT_FALSE(EventSystem::MenuHasFocus());
  EXPECT_EQ(focused(), nullptr) << "no scope, no focus";

  backdrop->gameObject().AddComponent<FocusScope>();
  game.Step();
  EXPECT_TRUE(EventSystem::MenuHasFocus());
  EXPECT_EQ(focused(), &topLeft->gameObject()) << "the top-left button first, not the backdrop";
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(focused(), &topRight->gameObject());
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(focused(), &topRight->gameObject()) << "nothing further right: it stays";
  // From x = 200, LowRight at 300 is 100 to the side and LowMid at 0 is 200 away, so LowRight
  // wins.
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(focused(), &lowRight->gameObject()) << "the nearer column below";
  Tap(KeyCode::UpArrow);
  EXPECT_EQ(focused(), &topRight->gameObject()) << "the clipped button above is not reachable";
  Tap(GamepadButton::DpadDown);
  EXPECT_EQ(focused(), &lowRight->gameObject());
  // Return, A and Space each press the focused button once, which makes the three presses.
  Tap(KeyCode::Return);
  Tap(GamepadButton::A);
  Tap(KeyCode::Space);
  EXPECT_EQ(presses, 3);

  // The left stick steps once per push, not once per frame.
  InputService& in = game.engine().input();
  in.GamepadAxisMoved(GamepadAxis::LeftX, -1);
  // The stick is held for ten frames. Stepping in each of them would run past LowMid to LowLeft.
  game.Step(10);
  EXPECT_EQ(focused(), &lowMid->gameObject());
  // Back at the centre, the stick has ended its push and no longer acts on the focus.
  in.GamepadAxisMoved(GamepadAxis::LeftX, 0);
  game.Step();

  // A button turned non-interactable loses the focus to the scope's first one.
  lowMid->interactable = false;
  // The focus is moved during the step, and it goes to TopLeft, not to a neighbour of the button
  // that lost it.
  game.Step();
  EXPECT_EQ(focused(), &topLeft->gameObject());
}

TEST_F(FocusFixture, TheLatestScopeHoldsFocusAndCancelBacksOut) {
  auto* menuButton = AddWidget<Button>("MenuButton", {.size = {200, 100}});
  menuButton->gameObject().AddComponent<FocusScope>();
  RectTransform* popup = AddImage("Popup", {.size = {600, 600}})->rectTransform();
  auto* ok =
      AddWidget<Button>("Ok", {.position = {0, -100}, .size = {200, 100}}, &popup->transform());
  auto* close =
      AddWidget<Button>("Close", {.position = {0, 200}, .size = {100, 100}}, &popup->transform());
  auto* scope = popup->gameObject().AddComponent<FocusScope>();
  // Needed to start on Ok, since Close sits higher in the popup.
  scope->firstSelected = ok;
  scope->cancelButton = close;
  // Hiding the popup also takes its scope out of play, which is what hands the focus back to the
  // menu.
  close->onClick.Connect([&] { popup->gameObject().SetActive(false); });
  game.Step();
  EXPECT_EQ(focused(), &ok->gameObject()) << "the popup enabled last, on its first selected";
  // InFocus asks whether an object belongs to the scope that has the focus. Close passes although
  // Ok is the focused button.
  EXPECT_TRUE(EventSystem::InFocus(close->gameObject()));
  EXPECT_FALSE(EventSystem::InFocus(menuButton->gameObject())) << "the menu below waits";

  Tap(GamepadButton::B);
  EXPECT_FALSE(popup->gameObject().activeSelf()) << "B presses the cancel button";
  game.Step();
  EXPECT_EQ(focused(), &menuButton->gameObject()) << "the menu below has the focus back";
}

TEST_F(FocusFixture, TheFrameShowsUnlessATouchCameLast) {
  auto* button = AddWidget<Button>("Button", {.size = {200, 100}});
  button->gameObject().AddComponent<FocusScope>();
  game.Step();
  DrawList2D keys;
  ui().BuildDrawList(keys);
  Tap(Vector2{10, 10});  // a touch beside the button
  DrawList2D touched;
  ui().BuildDrawList(touched);
  // Eight bars with four corners each make 32 vertices, the whole difference between the two
  // lists.
  EXPECT_EQ(keys.vertices.size(), touched.vertices.size() + 8 * 4) << "two frames of four bars";
  EXPECT_EQ(focused(), &button->gameObject()) << "the focus stays, only unframed";
}
}  // namespace
