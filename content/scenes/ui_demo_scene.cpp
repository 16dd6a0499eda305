// A UI sampler to check the toolkit by eye and in screenshots: a panel that slides On and Off
// through its animator, a button that toggles it, a scroll list and a radial fill.
#include <string>

#include "content/scenes/scenes.h"
#include "engine/animation.h"
#include "engine/ui.h"

namespace {
// The 900 wide panel rests centred, so at -1080 its right edge is at -630, beyond the -540 edge of
// a 1080 wide screen.
constexpr float kSlide = 1080;  // the panel waits one screen width to the left when off

// Eases the horizontal position while the alpha changes linearly over the same time. Only
// component 0 of the position is animated, so the panel keeps its authored height. A length of 0
// puts both keys at time 0, so such a clip needs equal start and end values to hold one definite
// pose.
std::shared_ptr<AnimationClip> SlideClip(const std::string& name, float from, float to,
                                         float alphaFrom, float alphaTo, float length) {
  auto clip = std::make_shared<AnimationClip>(name, length);
  clip->Curve("", AnimProperty::Position, 0, AnimationCurve::EaseInOut(0, from, length, to))
      .Curve("", AnimProperty::Alpha, 0, AnimationCurve::Linear(0, alphaFrom, length, alphaTo));
  return clip;
}

// Each moving clip ends on the values its idle clip holds (On ends at 0 with alpha 1, as OnIdle
// does), so the exit transitions cause no jump. Nothing here leaves an idle state; that takes a
// Play call from the button. Change a slide's end values and its idle clip together.
Animator* AddPanelAnimator(GameObject& panel) {
  auto* animator = panel.AddComponent<Animator>();
  animator->AddState("OffIdle", SlideClip("OffIdle", -kSlide, -kSlide, 0, 0, 0));
  animator->AddState("On", SlideClip("On", -kSlide, 0, 0, 1, 0.4f));
  animator->AddState("OnIdle", SlideClip("OnIdle", 0, 0, 1, 1, 0));
  animator->AddState("Off", SlideClip("Off", 0, -kSlide, 1, 0, 0.3f));
  animator->AddExitTransition("On", "OnIdle");
  animator->AddExitTransition("Off", "OffIdle");
  return animator;
}

// Fills the parent, so the parent's rectangle is the text's box. The label is returned so that a
// caller can adjust its style further, as the title does.
Text* AddLabel(Scene& scene, Transform* parent, const std::string& text, float size) {
  RectTransform* rt = CreateUIObject(scene, "Label", parent);
  rt->Stretch();
  auto* label = rt->gameObject().AddComponent<Text>();
  label->text = text;
  label->style.fontSize = size;
  label->style.color = {0.1f, 0.1f, 0.15f, 1};
  return label;
}

// The fifteen rows need 15 * 120 + 14 * 16 + 2 * 20 = 2064 units of height against a view of 900,
// so there is always something to scroll.
void AddScrollList(Scene& scene, Transform* panel, const std::shared_ptr<Sprite>& rounded) {
  RectTransform* view =
      CreateUIObject(scene, "ScrollView", panel, {.position = {0, -120}, .size = {800, 900}});
  view->gameObject().AddComponent<Image>()->color = {0.85f, 0.88f, 0.92f, 1};
  view->gameObject().AddComponent<Mask>();
  // Anchored and pivoted at the top edge, so added height extends downwards and the first row
  // stays at the top. The anchors span the view's width, hence the zero width here.
  RectTransform* content = CreateUIObject(
      scene, "Content", &view->transform(),
      {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 0}});
  auto* group = content->gameObject().AddComponent<VerticalLayoutGroup>();
  group->padding = {20, 20, 20, 20};
  group->spacing = 16;
  // Rows are created with width 0 and get their real width from this: 800 less 20 of padding on
  // each side is 760.
  group->childForceExpandCross = true;
  content->gameObject().AddComponent<ContentSizeFitter>();
  for (int i = 0; i < 15; ++i) {
    RectTransform* row =
        CreateUIObject(scene, "Row" + std::to_string(i), &content->transform(), {.size = {0, 120}});
    auto* image = row->gameObject().AddComponent<Image>();
    image->sprite = rounded;
    image->type = Image::Type::Sliced;
    image->color = i % 2 ? Color(1, 1, 1, 1) : Color(0.95f, 0.97f, 1, 1);
    row->gameObject().AddComponent<Button>();
    AddLabel(scene, &row->transform(), "Upgrade " + std::to_string(i + 1), 44);
  }
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->horizontal = false;
}

void AddRadialFill(Scene& scene, Transform* panel) {
  RectTransform* rt =
      CreateUIObject(scene, "RadialFill", panel, {.position = {0, 470}, .size = {220, 220}});
  auto* fill = rt->gameObject().AddComponent<Image>();
  fill->sprite = Sprites::Circle(256);
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Radial360;
  fill->fillOrigin = 2;
  fill->color = {0.2f, 0.7f, 0.3f, 1};
  auto* animator = rt->gameObject().AddComponent<Animator>();
  // The fill rises evenly, reaching 0.5 after 1.5 seconds and 1 after 3, then starts again from
  // empty.
  auto cycle = std::make_shared<AnimationClip>("Cycle", 3, true);
  cycle->Curve("", AnimProperty::FillAmount, 0, AnimationCurve::Linear(0, 0, 3, 1));
  animator->AddState("Cycle", cycle);
}
}  // namespace

void BuildUIDemoScene(Scene& scene) {
  RectTransform* root = CreateUIObject(scene, "Canvas", nullptr);
  root->gameObject().AddComponent<Canvas>();
  root->gameObject().AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
  const std::shared_ptr<Sprite> rounded = Sprites::RoundedRect(24);

  RectTransform* background = CreateUIObject(scene, "Background", &root->transform());
  background->Stretch();
  background->gameObject().AddComponent<Image>()->color = {0.55f, 0.75f, 0.9f, 1};

  RectTransform* panel = CreateUIObject(scene, "Panel", &root->transform(),
                                        {.position = {0, 100}, .size = {900, 1500}});
  auto* panelImage = panel->gameObject().AddComponent<Image>();
  panelImage->sprite = rounded;
  panelImage->type = Image::Type::Sliced;
  // Gives the panel one alpha for everything below it, so the slide clips fade the title, list and
  // radial fill together.
  panel->gameObject().AddComponent<CanvasGroup>();
  Animator* panelAnimator = AddPanelAnimator(panel->gameObject());
  RectTransform* title = CreateUIObject(
      scene, "Title", &panel->transform(),
      {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 140}});
  AddLabel(scene, &title->transform(), "<b>Kerbside</b> UI", 64)->style.richText = true;
  // Measured from the panel's centre, the title spans 750 to 610, the radial fill 580 to 360 and
  // the list 330 to -570. That leaves gaps of 30, so resizing one means moving its neighbours.
  AddRadialFill(scene, &panel->transform());
  AddScrollList(scene, &panel->transform(), rounded);

  // Parented to the canvas rather than the panel; otherwise it would slide away and fade with the
  // panel, leaving nothing to bring it back.
  RectTransform* buttonRect = CreateUIObject(scene, "PanelButton", &root->transform(),
                                             {.anchorMin = {0.5f, 0},
                                              .anchorMax = {0.5f, 0},
                                              .pivot = {0.5f, 0},
                                              .position = {0, 60},
                                              .size = {600, 140}});
  auto* buttonImage = buttonRect->gameObject().AddComponent<Image>();
  buttonImage->sprite = rounded;
  buttonImage->type = Image::Type::Sliced;
  buttonImage->color = {1, 0.75f, 0.2f, 1};
  auto* button = buttonRect->gameObject().AddComponent<Button>();
  AddLabel(scene, &buttonRect->transform(), "On / Off", 56);
  // The handler holds a Ref and checks it on each click, because the button and the panel are
  // separate objects and the animator may be gone first.
  Ref<Animator> animatorRef = panelAnimator;
  // A panel still sliding in counts as on, so a second press within the 0.4 seconds of On already
  // plays Off. Both Off and OffIdle lead to On.
  button->onClick.Connect([animatorRef] {
    if (Animator* a = animatorRef.get())
      a->Play(a->IsInState("On") || a->IsInState("OnIdle") ? "Off" : "On");
  });
  // The scene opens with the panel at rest on screen, without a slide. The state is named here, so
  // it must already have been added.
  panelAnimator->SetDefaultState("OnIdle");
}
