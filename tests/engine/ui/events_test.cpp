// Raycasts through canvas groups and masks; button clicks; scroll dragging; the joystick.
#include <cmath>

#include "engine/joystick.h"
#include "ui_fixture.h"

TEST_F(UIFixture, RaycastFindsTopMostTargetThroughGroupsAndCanvases) {
  Image* back = AddImage("Back", {.size = {400, 400}});
  Image* front = AddImage("Front", {.size = {200, 200}});
  EXPECT_EQ(ui().Raycast({540, 960}), front);  // later sibling on top
  EXPECT_EQ(ui().Raycast({540 + 150, 960}), back);

  front->raycastTarget = false;
  EXPECT_EQ(ui().Raycast({540, 960}), back);
  front->raycastTarget = true;

  auto* group = front->gameObject().AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(ui().Raycast({540, 960}), back);
  // A group that stops blocking also hides its children from raycasts...
  Image* child = AddImage("Child", {.size = {50, 50}}, &front->transform());
  EXPECT_EQ(ui().Raycast({540, 960}), back);
  // ...unless a child group ignores its parents.
  auto* childGroup = child->gameObject().AddComponent<CanvasGroup>();
  childGroup->ignoreParentGroups = true;
  EXPECT_EQ(ui().Raycast({540, 960}), child);
  // Transparent but blocking still takes the touch, as a faded-out panel guards the screen.
  group->blocksRaycasts = true;
  group->alpha = 0;
  childGroup->ignoreParentGroups = false;
  EXPECT_EQ(ui().Raycast({540, 960}), child);

  // A canvas with a higher sorting order is hit first, wherever it sits in the scene.
  RectTransform* top = CreateUIObject(game.scene(), "Top", nullptr);
  top->gameObject().AddComponent<Canvas>()->sortingOrder = 5;
  game.Step();
  Image* popup = AddImage("Popup", {.size = {10, 10}}, &top->transform());
  EXPECT_EQ(ui().Raycast({540, 960}), popup);
  top->gameObject().SetActive(false);
  EXPECT_EQ(ui().Raycast({540, 960}), child);
}

TEST_F(UIFixture, MaskClipsRaycastsAndDrawing) {
  RectTransform* view = AddImage("View", {.size = {200, 200}})->rectTransform();
  view->gameObject().AddComponent<Mask>()->showMaskGraphic = false;
  Image* item = AddImage("Item", {.position = {0, 150}, .size = {100, 200}}, &view->transform());
  // The item reaches 50..250 above the centre; the mask ends 100 above it.
  EXPECT_EQ(ui().Raycast({540, 960 + 80}), item);
  EXPECT_EQ(ui().Raycast({540, 960 + 180}), nullptr);
  DrawList2D list;
  ui().BuildDrawList(list);
  ASSERT_EQ(list.commands.size(), 1u);  // only the item: the mask graphic is hidden
  EXPECT_TRUE(list.commands[0].clipped);
  EXPECT_FLOAT_EQ(list.commands[0].clip.y + list.commands[0].clip.height, 960 + 100);
}

TEST_F(UIFixture, ButtonClicksOnlyWhenPressAndReleaseAreOnIt) {
  auto* button = AddWidget<Button>("Button", {.size = {200, 100}});
  auto* other = AddWidget<Button>("Other", {.position = {0, 300}, .size = {200, 100}});
  int clicks = 0, otherClicks = 0;
  button->onClick.Connect([&] { ++clicks; });
  other->onClick.Connect([&] { ++otherClicks; });
  const Vector2 centre(540, 960);

  Tap(centre);
  EXPECT_EQ(clicks, 1);

  Down(centre);  // press on it, slide off, release elsewhere
  Move(centre + Vector2(0, 300));
  Up(centre + Vector2(0, 300));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(otherClicks, 0);  // released on the other button, but not pressed there

  Down(centre + Vector2(0, 300));
  Up(centre);
  EXPECT_EQ(clicks, 1);

  button->interactable = false;
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  button->interactable = true;
  button->gameObject().AddComponent<CanvasGroup>()->interactable = false;
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  game.Step();
  EXPECT_EQ(button->targetGraphic->tint, button->disabledColor);

  // A finger lifted in the frame it went down still clicks.
  button->GetComponent<CanvasGroup>()->interactable = true;
  game.engine().input().FingerDown(0, centre);
  game.engine().input().FingerUp(0, centre);
  game.Step(2);
  EXPECT_EQ(clicks, 2);
}

TEST_F(UIFixture, UIClaimsTouchesForTheWorldToSkip) {
  AddWidget<Button>("Button", {.size = {200, 100}});
  // A component reading the flag in Update sees it in the frame the touch began.
  struct WorldInput : Component {
    std::vector<bool> seen;
    void Update() override {
      for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began) seen.push_back(EventSystem::IsPointerOverUI(t.fingerId));
    }
  };
  auto* world = game.scene().CreateObject("World")->AddComponent<WorldInput>();
  game.Step();
  Down({540, 960}, 0);
  Down({100, 100}, 1);
  EXPECT_EQ(world->seen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(ui().IsPointerOverUI(0));
  EXPECT_FALSE(ui().IsPointerOverUI(1));
  Up({540, 960}, 0);
  EXPECT_FALSE(ui().IsPointerOverUI(0));
  EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

class ScrollFixture : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    RectTransform* view = AddImage("View", {.size = {400, 600}})->rectTransform();
    view->gameObject().AddComponent<Mask>();
    content = CreateUIObject(
        game.scene(), "Content", &view->transform(),
        {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 0}});
    auto* group = content->gameObject().AddComponent<VerticalLayoutGroup>();
    group->childForceExpandCross = true;
    content->gameObject().AddComponent<ContentSizeFitter>();
    for (int i = 0; i < 20; ++i) {
      auto* b =
          AddWidget<Button>("Item" + std::to_string(i), {.size = {0, 100}}, &content->transform());
      b->onClick.Connect([this] { ++itemClicks; });
    }
    scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    game.Step();
  }
  // Drags over a few frames, the finger moving `step` pixels each frame.
  void Drag(Vector2 from, Vector2 step, int frames) {
    Down(from);
    for (int i = 1; i <= frames; ++i) Move(from + step * static_cast<float>(i));
    Up(from + step * static_cast<float>(frames));
  }
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
  int itemClicks = 0;
};

TEST_F(ScrollFixture, FlingCoastsThenSettlesWithoutClickingItems) {
  Drag({540, 800}, {0, 40}, 5);
  EXPECT_EQ(itemClicks, 0);  // the list took the drag from the item under the finger
  const float released = content->anchoredPosition().y;
  EXPECT_GT(released, 150);
  EXPECT_GT(scroll->velocity().y, 500);
  game.Step(30);
  EXPECT_GT(content->anchoredPosition().y, released);  // inertia carries it on
  game.StepSeconds(10);
  EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
  const float rest = content->anchoredPosition().y;
  EXPECT_GE(rest, 0);
  EXPECT_LE(rest, 2000 - 600 + 0.5f);  // never left past the end
  game.Step(10);
  EXPECT_EQ(content->anchoredPosition().y, rest);  // settled
  Tap({540, 960});
  EXPECT_EQ(itemClicks, 1);  // a plain tap still reaches the items
}

TEST_F(ScrollFixture, OverscrollSpringsBackAndSnappingCentresAnItem) {
  Drag({540, 900}, {0, -60}, 4);  // pull down past the top
  EXPECT_LT(content->anchoredPosition().y, 0);
  EXPECT_GT(content->anchoredPosition().y, -240);  // rubber band: less than the finger moved
  game.StepSeconds(2);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);

  scroll->snapToChildren = true;
  Drag({540, 800}, {0, 37}, 3);
  game.StepSeconds(3);
  // Item k is centred when the content is scrolled by 100 k + 50 - 300.
  const float y = content->anchoredPosition().y;
  EXPECT_NEAR(std::remainder(y + 250, 100.0f), 0, 0.6f);
  EXPECT_FALSE(scroll->snapping());

  scroll->SnapTo(12, true);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 12 * 100 + 50 - 300);
  scroll->SnapTo(99);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "no content child 99"), 1);
}

TEST_F(UIFixture, EmptyScrollContentStaysPut) {
  RectTransform* view = AddImage("View", {.size = {400, 600}})->rectTransform();
  RectTransform* content =
      CreateUIObject(game.scene(), "Content", &view->transform(), {.size = {0, 0}});
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->snapToChildren = true;
  game.Step();
  Down({540, 960});
  Move({540, 1100});
  Up({540, 1100});
  game.StepSeconds(2);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
  EXPECT_EQ(scroll->NearestChild(), -1);
  EXPECT_EQ(scroll->normalizedPosition(), Vector2(0, 0));
}

TEST_F(UIFixture, JoystickDirectionFollowsTheDragAndResets) {
  auto* stick = AddWidget<Joystick>("Stick", {.size = {300, 300}});
  RectTransform* knob =
      CreateUIObject(game.scene(), "Knob", &stick->transform(), {.size = {80, 80}});
  stick->knob = knob;
  stick->radius = 100;
  game.Step();
  Down({540 + 50, 960});
  EXPECT_NEAR(stick->Direction().x, 0.5f, 1e-4f);
  Move({540, 960 + 400});  // beyond the radius: clamped to length 1
  EXPECT_NEAR(stick->Direction().y, 1, 1e-4f);
  EXPECT_NEAR(glm::length(stick->Direction()), 1, 1e-4f);
  EXPECT_EQ(knob->anchoredPosition(), Vector2(0, 100));
  Move({540 + 2, 960});  // inside the dead zone
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  Move({540 - 80, 960 - 60});
  Up({540 - 80, 960 - 60});
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  EXPECT_EQ(knob->anchoredPosition(), Vector2(0, 0));
}
