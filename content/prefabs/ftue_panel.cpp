/*
 * Builds the tutorial overlay under HUDCanvas and a hint banner inside the upgrade menu.
 * BuildFTUEPanel creates the overlay panel, adds it to the canvas's initial panels, then makes two
 * chapters and fills them; Section appends each new section to its chapter, so the order of calls
 * is the order of the list. Arrows are added to finished sections and given a target, which
 * HintPointer then follows. Levers, the upgrade button and the menu card are looked up in the
 * scene, so they must exist beforehand; a missing one costs only its own hint.
 */
#include "content/prefabs/ftue_panel.h"

#include <cmath>
#include <memory>

#include "content/prefabs/hud.h"
#include "content/prefabs/ui_pieces.h"
#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "story/ftue.h"
#include "story/mini_ftue.h"
#include "ui/canvas_switching.h"
#include "ui/hud.h"
#include "ui/panel.h"

using namespace hud_style;

namespace {
using Tamsor::LocIDs;

constexpr Color kHintCard{0.99f, 0.97f, 0.90f, 0.96f};
constexpr Color kHintInk{0.12f, 0.14f, 0.13f, 1};

// A bouncing arrow above a lever handle (a world object) or a HUD widget, kept there every
// frame: the levers' places on the screen follow the window's shape.
class HintPointer : public Component {
 public:
  // Wins over uiTarget when both are set. With neither set, LateUpdate returns early and the arrow
  // stays where it was created.
  Ref<Transform> worldTarget;
  Ref<RectTransform> uiTarget;
  Vector2 offset{0, 0};  // canvas units from the target, before the bounce

  // Goes from the target to a point on the screen, then into the parent's local space, because the
  // arrow is positioned relative to its parent. Each early return leaves the arrow at its last
  // position instead of hiding it.
  void LateUpdate() override {
    auto* rt = GetComponent<RectTransform>();
    auto* parent = rt && rt->transform().parent()
                       ? rt->transform().parent()->gameObject().GetComponent<RectTransform>()
                       : nullptr;
    if (!parent) return;
    Vector2 screen;
    if (worldTarget) {
      Camera* cam = Camera::main();
      if (!cam) return;
      const Vector3 p = cam->WorldToScreenPoint(worldTarget->position());
      // A depth of zero or less means the target is not in front of the camera, and its projected
      // x and y would put the arrow in a misleading place.
      if (p.z <= 0) return;
      screen = {p.x, p.y};
    } else if (uiTarget) {
      const ScreenRect b = uiTarget->ScreenBounds();
      screen = {b.x + b.width / 2, b.y + b.height / 2};
    } else {
      return;
    }
    Vector2 local;
    if (!parent->ScreenPointToLocal(screen, local)) return;
    // Swings 18 canvas units either way, about once a second (2π / 6 ≈ 1.05 s). Unscaled time
    // keeps the arrow moving when the game's time is slowed or stopped.
    const float bounce = 18 * std::sin(static_cast<float>(Time::unscaledTime()) * 6);
    // The offset is added after the conversion, so it stays in canvas units at any window size.
    // With the levers' offset of 190 the arrow moves between 172 and 208 above the handle.
    rt->SetAnchoredPosition(local + offset + Vector2(0, bounce));
  }
};

// A downward chevron of two thick bars, `size` canvas units wide, with a dark outline.
void Chevron(Scene& scene, Transform& parent, const Color& color, float size) {
  // For size 150 a bar is 93 long and 33 thick, its centre about 30 to the side. Turned by 45
  // degrees in opposite directions, the two bars meet at the bottom and form a V.
  const float bar = size * 0.62f, thick = size * 0.22f;
  for (int layer = 0; layer < 2; ++layer) {  // both outlines under both bars
    for (int side : {-1, 1}) {
      // An outline bar is 10 larger in both directions, which leaves a dark rim 5 wide around the
      // coloured bar above it.
      const float grow = layer == 0 ? 10 : 0;
      RectTransform* rt =
          CreateUIObject(scene, layer == 0 ? "Outline" : "Bar", &parent,
                         {.position = {side * bar * 0.32f, 0}, .size = {bar + grow, thick + grow}});
      rt->transform().SetLocalEulerAngles({0, 0, side * 45.0f});
      ui_pieces::Plate(rt->gameObject(), Sprites::RoundedRect(12),
                       layer == 0 ? Color{0.05f, 0.06f, 0.06f, 0.9f} : color);
    }
  }
}

std::shared_ptr<AnimationClip> AlphaClip(const char* name, AnimationCurve curve, float length) {
  auto clip = std::make_shared<AnimationClip>(name, length);
  clip->Curve("", AnimProperty::Alpha, 0, curve);
  return clip;
}

// A section's look: it pops in when shown and shrinks away with "Section_Complete".
void AnimateSection(GameObject& section) {
  // Touches pass through the card and the arrow to the lever or button beneath, which is the very
  // thing the hint asks the player to press.
  section.AddComponent<CanvasGroup>()->blocksRaycasts = false;
  auto* anim = section.AddComponent<Animator>();
  anim->AddState("Section_Show",
                 AlphaClip("Section_Show", AnimationCurve::EaseInOut(0, 0, 0.3f, 1), 0.3f));
  // Swells to 1.12 by 0.15 s, then shrinks to nothing at 0.45 s. The alpha holds at 1 until 0.2 s,
  // so the swelling is seen at full strength before the fade begins.
  auto done =
      ScaleClip("Section_Complete", AnimationCurve{{0, 1}, {0.15f, 1.12f}, {0.45f, 0}}, 0.45f);
  done->Curve("", AnimProperty::Alpha, 0, AnimationCurve::EaseInOut(0.2f, 1, 0.45f, 0));
  anim->AddState("Section_Complete", done);
  anim->SetDefaultState("Section_Show");
}

// A hint card with its text, at `at` of the screen (anchor), `position` from there.
RectTransform* HintCard(Scene& scene, Transform& section, LocIDs text, Vector2 anchor,
                        Vector2 position) {
  // Both anchors are the same point, so the size is absolute and does not grow with the screen. An
  // anchor at the top with position {0, -600} places the card 600 units below the upper edge.
  RectTransform* card = CreateUIObject(
      scene, "Card", &section,
      {.anchorMin = anchor, .anchorMax = anchor, .position = position, .size = {880, 200}});
  ui_pieces::Plate(card->gameObject(), Sprites::RoundedRect(44), kHintCard);
  RectTransform* box = CreateUIObject(scene, "Text", &card->transform());
  box->Stretch();
  // On a stretched rectangle this is a difference from the parent's size: 880 x 200 becomes 810 x
  // 160, a margin of 35 at the sides and 20 above and below.
  box->SetSizeDelta({-70, -40});
  Text* label = ui_pieces::StretchedLabel(scene, "Label", box->transform(), "", 60, kHintInk,
                                          TextAnchor::MiddleCenter);
  ui_pieces::Localise(label->gameObject(), text);
  label->style.wrap = true;
  // Translations differ in length: the text may break into lines and shrink from 60 down to 30 to
  // stay inside the card.
  label->style.bestFit = true;
  label->style.minSize = 30;
  label->style.maxSize = 60;
  return card;
}

// The caller must set worldTarget or uiTarget on the returned pointer. The chevron sits on a
// child, "Mark", so that it can be turned around without disturbing the position HintPointer
// writes to the arrow itself.
HintPointer* Arrow(Scene& scene, Transform& section, const Color& color, Vector2 offset) {
  RectTransform* arrow = CreateUIObject(scene, "Arrow", &section, {.size = {160, 160}});
  RectTransform* mark = CreateUIObject(scene, "Mark", &arrow->transform());
  mark->Stretch();
  Chevron(scene, mark->transform(), color, 150);
  auto* pointer = arrow->gameObject().AddComponent<HintPointer>();
  pointer->offset = offset;
  return pointer;
}

// One row of a chapter's script. `next` names the section that follows, and FTUESections::None
// ends the chapter.
struct SectionDef {
  FTUESections type;
  FTUESections next;
  LocIDs text;
  Vector2 anchor;    // of the card on the screen
  Vector2 position;  // from the anchor, canvas units
};

FTUESECTION* Section(Scene& scene, FTUECHAPTER& chapter, const SectionDef& def) {
  RectTransform* rt = CreateUIObject(scene, std::string(ToName(def.type)), &chapter.transform());
  rt->Stretch();
  AnimateSection(rt->gameObject());
  HintCard(scene, rt->transform(), def.text, def.anchor, def.position);
  auto* section = rt->gameObject().AddComponent<FTUESECTION>();
  section->sectionType = def.type;
  section->nextSection = def.next;
  chapter.sections.push_back(section);
  // Switched off once its parts are in place, so no card shows before its turn. Arrows added later
  // by the caller become children of this object and are hidden along with it.
  rt->gameObject().SetActive(false);
  return section;
}

// Creates an empty, inactive chapter. `start` only names the first section; the sections
// themselves are added by later calls to Section.
FTUECHAPTER* Chapter(Scene& scene, Transform& panel, FTUEChapters type, FTUESections start) {
  RectTransform* rt = CreateUIObject(scene, std::string(ToName(type)), &panel);
  rt->Stretch();
  auto* chapter = rt->gameObject().AddComponent<FTUECHAPTER>();
  chapter->chapterType = type;
  chapter->startSection = start;
  rt->gameObject().SetActive(false);
  return chapter;
}

// A missing lever is logged and gives null. That leaves the arrow's worldTarget empty, so
// HintPointer never moves it, but the section and its card still work.
Transform* Lever(Scene& scene, const char* name) {
  GameObject* lever = scene.Find(name);
  if (!lever) LogError(Str("BuildFTUEPanel: no lever \"", name, "\"; its hint points nowhere"));
  return lever ? &lever->transform() : nullptr;
}

// Over the upgrade menu's title until the player dismisses it: what the menu is for. A banner,
// not a cover: the tabs and rows under the card stay free to touch.
void AddMenuHint(Scene& scene) {
  GameObject* canvas = scene.Find("HUDCanvas");
  Transform* card = canvas ? canvas->transform().Find("UpgradeMenu/Card") : nullptr;
  GameObject* menu = card ? &card->parent()->gameObject() : nullptr;
  if (!menu) {
    LogError("BuildFTUEPanel: no \"UpgradeMenu/Card\"; its hint screen is not built");
    return;
  }
  // A child of the card, so the banner moves with it. MiniFTUE receives this container as its
  // hierarchy and the banner inside it as an entry of its list.
  RectTransform* screens =
      CreateUIObject(scene, "HintScreens", card, {.position = {-40, 725}, .size = {780, 130}});
  RectTransform* hint = CreateUIObject(scene, "WorkshopHint", &screens->transform());
  hint->Stretch();
  ui_pieces::Plate(hint->gameObject(), Sprites::RoundedRect(40), kHintCard);
  // Leaves room for the button: of the banner's 780 x 130 the text takes 550 x 106, from 20 to 570
  // across, and the OK button covers 592 to 762.
  RectTransform* body = CreateUIObject(
      scene, "Text", &hint->transform(),
      {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .position = {-95, 0}, .size = {-230, -24}});
  Text* text = ui_pieces::StretchedLabel(scene, "Label", body->transform(), "", 40, kHintInk,
                                         TextAnchor::MiddleLeft);
  ui_pieces::Localise(text->gameObject(), LocIDs::MiniFTUE_Workshop);
  text->style.wrap = true;
  text->style.bestFit = true;
  text->style.minSize = 24;
  text->style.maxSize = 40;
  RectTransform* ok = CreateUIObject(scene, "OkButton", &hint->transform(),
                                     {.anchorMin = {1, 0.5f},
                                      .anchorMax = {1, 0.5f},
                                      .pivot = {1, 0.5f},
                                      .position = {-18, 0},
                                      .size = {170, 110}});
  auto* face = ok->gameObject().AddComponent<Image>();
  face->sprite = Sprites::RoundedRect(36);
  face->type = Image::Type::Sliced;
  face->color = kButton;
  Text* okText = ui_pieces::StretchedLabel(scene, "Text", ok->transform(), "", 46, kText,
                                           TextAnchor::MiddleCenter);
  ui_pieces::Localise(okText->gameObject(), LocIDs::MiniFTUE_OK);
  // Sits on the menu object, not inside the container it controls, because that container is
  // switched off below.
  auto* mini = menu->AddComponent<MiniFTUE>();
  mini->ftueHierarchy = &screens->gameObject();
  mini->ftues = {&hint->gameObject()};
  Ref<MiniFTUE> self = mini;
  ok->gameObject().AddComponent<Button>()->onClick.Connect([self] {
    if (MiniFTUE* m = self.get()) m->MiniFTUEComplete();
  });
  screens->gameObject().SetActive(false);
}
}  // namespace

// Without the canvas it returns before creating anything, so there is no FTUEManager either.
void BuildFTUEPanel(Scene& scene) {
  GameObject* canvas = scene.Find("HUDCanvas");
  if (!canvas) {
    LogError("BuildFTUEPanel: no \"HUDCanvas\"; the tutorial shows no hints");
    return;
  }
  scene.CreateObject("FTUEManager")->AddComponent<FTUEManager>();

  RectTransform* root = CreateUIObject(scene, "FTUE", &canvas->transform());
  root->Stretch();
  auto* panel = root->gameObject().AddComponent<Panel>();
  panel->id = PanelID::FTUE;
  panel->addToNavigationHistory = false;
  AuthorPanelTransitions(*panel, 0.2f);
  auto* ftue = root->gameObject().AddComponent<PNL_FTUE>();
  // The canvas components are optional here: a missing UIManager or PanelManager is skipped
  // without a message. The panel is appended to the list that AddHud began with the HUD.
  if (auto* ui = canvas->GetComponent<UIManager>()) ui->pnl_ftue = panel;
  // Up from the start, over everything on the canvas; its hints take no touches.
  if (auto* panels = canvas->GetComponent<PanelManager>())
    panels->initialPanels.push_back(PanelID::FTUE);

  Transform& p = root->transform();
  FTUECHAPTER* howToPlay = Chapter(scene, p, FTUEChapters::HowToPlay, FTUESections::Drive);
  const Vector2 middle{0.5f, 0.5f};
  const Vector2 top{0.5f, 1};
  FTUESECTION* drive = Section(
      scene, *howToPlay, {FTUESections::Drive, FTUESections::Lower, LocIDs::FTUE_Drive, top, {0, -600}});
  FTUESECTION* lower = Section(
      scene, *howToPlay, {FTUESections::Lower, FTUESections::Claw, LocIDs::FTUE_Lower, top, {0, -600}});
  FTUESECTION* claw = Section(
      scene, *howToPlay, {FTUESections::Claw, FTUESections::Collect, LocIDs::FTUE_Claw, top, {0, -600}});
  Section(scene, *howToPlay,
          {FTUESections::Collect, FTUESections::None, LocIDs::FTUE_Collect, top, {0, -600}});
  // A section returned by Section can still take children, so the arrow is added afterwards and
  // hides with it. The offset of 190 puts it above the handle.
  Arrow(scene, drive->transform(), {0.2f, 0.75f, 0.3f, 1}, {0, 190})->worldTarget =
      Lever(scene, "LeverDrive");
  Arrow(scene, lower->transform(), {0.95f, 0.75f, 0.15f, 1}, {0, 190})->worldTarget =
      Lever(scene, "LeverArm");
  Arrow(scene, claw->transform(), {0.9f, 0.3f, 0.2f, 1}, {0, 190})->worldTarget =
      Lever(scene, "LeverClaw");

  FTUECHAPTER* upgrading = Chapter(scene, p, FTUEChapters::Upgrading, FTUESections::UpgradeMenu);
  FTUESECTION* menu = Section(
      scene, *upgrading,
      {FTUESections::UpgradeMenu, FTUESections::Advance, LocIDs::FTUE_UpgradeMenu, middle, {0, 200}});
  Section(scene, *upgrading,
          {FTUESections::Advance, FTUESections::Upgrade, LocIDs::FTUE_Advance, top, {0, -110}});
  Section(scene, *upgrading,
          {FTUESections::Upgrade, FTUESections::None, LocIDs::FTUE_Upgrade, top, {0, -110}});
  HintPointer* toButton = Arrow(scene, menu->transform(), kAccent, {0, -130});
  // Passing true lets the search find a HUD that is inactive at this moment. Without a HUD or its
  // button the arrow stays without a target.
  if (UI_HUD* hud = canvas->GetComponentInChildren<UI_HUD>(true); hud && hud->UpgradeButton)
    toButton->uiTarget = hud->UpgradeButton->GetComponent<RectTransform>();
  // Pointing up at the button from below it.
  if (Transform* mark = toButton->transform().Find("Mark")) mark->SetLocalEulerAngles({0, 0, 180});

  // Assigned after both chapters have been filled, with HowToPlay first.
  ftue->chapters = {howToPlay, upgrading};
  AddMenuHint(scene);
}
