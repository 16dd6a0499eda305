/*
 * Builds the HUD canvas, the pause screen on a canvas of its own, and the popup prefabs. AddHud
 * creates the canvas and its managers, then each helper builds a group of widgets and hands the
 * objects to the component that drives them: UI_HUD, UpgradeManager, TimedChest, ControlGarbage or
 * CurrencyManager. Most buttons come from RoundButton, and their action runs on onAnimFinish,
 * after the press animation, not at the touch. Scene managers are looked up while building, so
 * they must exist first; those needed only on a press are fetched at that time through M.
 */
#include "content/prefabs/hud.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "content/prefabs/cash_counter.h"
#include "content/prefabs/ui_pieces.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "localisation/loc_labels.h"
#include "localisation/loc_notifier.h"
#include "rewards/ad_question.h"
#include "rewards/cash_reward_button.h"
#include "rewards/timed_chest.h"
#include "truck/upgrade_manager.h"
#include "ui/access_layout.h"
#include "ui/access_panel.h"
#include "ui/buttons.h"
#include "ui/canvas_switching.h"
#include "ui/hud.h"
#include "ui/map_ui.h"
#include "ui/panel.h"
#include "ui/popups.h"
#include "ui/settings_panel.h"

using namespace hud_style;

namespace {
// [SECTION] Pieces

Image* Paint(GameObject& g, const Color& color, int radius, bool touchable = false) {
  // The radius picks the shape: 0 leaves a plain rectangle without a sprite, 1 to 999 gives a
  // rounded rectangle, sliced so its corners keep their shape at any size, and 1000 or more gives
  // a circle. Images ignore touches unless asked, so decoration does not block the button under
  // it.
  auto* image = g.AddComponent<Image>();
  if (radius > 0) {
    image->sprite = radius >= 1000 ? Sprites::Circle(128) : Sprites::RoundedRect(radius);
    image->type = radius >= 1000 ? Image::Type::Simple : Image::Type::Sliced;
  }
  image->color = color;
  image->raycastTarget = touchable;
  return image;
}

// Fills its parent, so callers that need a smaller text area create a rectangle for it first. The
// text stays on one line and shrinks to half its size at most: 48 may go down to 24.
Text* Label(Scene& scene, const char* name, Transform& parent, std::string content, float size,
            const Color& color = kText) {
  RectTransform* rt = CreateUIObject(scene, name, &parent);
  rt->Stretch();
  auto* text = rt->gameObject().AddComponent<Text>();
  text->text = std::move(content);
  text->style.fontSize = size;
  text->style.bold = true;
  text->style.color = color;
  text->style.bestFit = true;
  text->style.minSize = size * 0.5f;
  text->style.maxSize = size;
  text->style.wrap = false;
  return text;
}

// A label showing a row of the string table in the current language.
Text* Label(Scene& scene, const char* name, Transform& parent, Tamsor::LocIDs row, float size,
            const Color& color = kText) {
  // Starts empty and leaves the words to Localise. The settings and accessibility rows later fetch
  // the UILocLabelText from this same object, so the localising component has to stay on it.
  Text* text = Label(scene, name, parent, std::string(), size, color);
  ui_pieces::Localise(text->gameObject(), row);
  return text;
}

// A squash of the button's face: down to 85 % and back, with a white flash.
void SquashOnPress(SuperButton& button, RectTransform& face, Scene& scene) {
  // Keys are time and scale: full size, 0.85 at 0.35, full size again at 1. The flash is the first
  // child of the face, so labels and icons added afterwards are drawn over it.
  button.transformToAnimate = &face;
  button.animCurveScale = AnimationCurve{{0, 1}, {0.35f, 0.85f}, {1, 1}};
  RectTransform* flash = CreateUIObject(scene, "Flash", &face.transform());
  flash->Stretch();
  Paint(flash->gameObject(), {1, 1, 1, 0.35f}, 36);
  auto* group = flash->gameObject().AddComponent<CanvasGroup>();
  // Invisible at rest. The button gets the group as its highlight, and the flash takes no touches
  // of its own.
  group->alpha = 0;
  group->blocksRaycasts = false;
  button.highlightCanvasGroup = group;
}

// A round-cornered button: the root takes the touch; its face carries the look and squashes.
struct ButtonParts {
  // Place contents on `face`, so they squash and dim with it. Components that must keep working
  // apart from the look go on `root`.
  SuperButton* button;
  RectTransform* root;
  RectTransform* face;
};
ButtonParts RoundButton(Scene& scene, const char* name, Transform& parent, const UIObjectDef& def,
                        const Color& color) {
  // Only the face is scaled during a press. The hit area keeps its full size, so a finger near the
  // edge does not slip off the button while it shrinks.
  RectTransform* root = CreateUIObject(scene, name, &parent, def);
  Paint(root->gameObject(), {0, 0, 0, 0}, 0, true);  // the hit area
  RectTransform* face = CreateUIObject(scene, "Face", &root->transform());
  face->Stretch();
  Paint(face->gameObject(), color, 36);
  auto* button = root->gameObject().AddComponent<SuperButton>();
  // The press darkens the face, not the transparent hit area.
  button->targetGraphic = face->gameObject().GetComponent<Image>();
  // One group over the whole face, so a disabled button dims its label and icons together with the
  // plate.
  auto* dim = face->gameObject().AddComponent<CanvasGroup>();
  button->disableCanvasGroup = dim;
  SquashOnPress(*button, *face, scene);
  return {button, root, face};
}

// A red dot with "!" at the button's upper-left corner, hidden until something is ready.
ReadyNotifier* Badge(Scene& scene, ButtonParts& b) {
  // Drawn over whatever the face already holds, so call this after adding the contents it should
  // cover.
  RectTransform* dot = CreateUIObject(
      scene, "Badge", &b.face->transform(),
      {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .position = {6, -6}, .size = {56, 56}});
  Paint(dot->gameObject(), kBadge, 1000);
  Label(scene, "Mark", dot->transform(), "!", 40);
  dot->gameObject().SetActive(false);
  // The notifier goes on the button's root, not on the dot: the dot starts inactive, and a
  // component on it would be switched off too.
  auto* notifier = b.root->gameObject().AddComponent<ReadyNotifier>();
  notifier->notification = &dot->gameObject();
  return notifier;
}

// A key and a controller button that press the button as a tap would.
void AddShortcut(ButtonParts& b, KeyCode key, GamepadButton pad) {
  // On the root, so hiding the button also takes its key and pad shortcut away.
  auto* shortcut = b.root->gameObject().AddComponent<ShortcutButton>();
  shortcut->superButton = b.button;
  shortcut->key = key;
  shortcut->gamepadButton = pad;
}

}  // namespace

// Scales x and y by the same curve and leaves z alone. It stands outside the unnamed namespace
// because the tutorial panel uses it as well.
std::shared_ptr<AnimationClip> ScaleClip(const char* name, AnimationCurve curve, float length) {
  auto clip = std::make_shared<AnimationClip>(name, length);
  for (int axis = 0; axis < 2; ++axis) clip->Curve("", AnimProperty::Scale, axis, curve);
  return clip;
}

namespace {
// [SECTION] HUD widgets

void AddPauseButton(Scene& scene, Transform& hud, UI_HUD& ui) {
  // Anchor and pivot are both the upper-right corner, so the position is simply the inset from the
  // screen's edges, whatever its size. The other buttons at the screen's edges use the same
  // scheme.
  ButtonParts b = RoundButton(scene, "PauseButton", hud,
                              {.anchorMin = {1, 1},
                               .anchorMax = {1, 1},
                               .pivot = {1, 1},
                               .position = {-kMargin, -kMargin},
                               .size = {kButtonSize, kButtonSize}},
                              kPlate);
  // The pause sign: two bars 26 wide with centres at -22 and 22, which leaves a gap of 18 between
  // them.
  for (float x : {-22.f, 22.f}) {
    RectTransform* bar =
        CreateUIObject(scene, "Bar", &b.face->transform(), {.position = {x, 0}, .size = {26, 76}});
    Paint(bar->gameObject(), kText, 8);
  }
  b.button->onAnimFinish.Connect([h = Ref<UI_HUD>(&ui)] {
    if (h) h->Pause();
  });
  // Escape (and a phone's back key, a controller's B or Start) pauses; the pause screen takes the
  // key while it is shown.
  GameObject* key = scene.CreateObject("BackKey", &b.root->transform());
  // The key has an object of its own so that PauseOverlay can switch it off without hiding the
  // pause button. AddHud finds it by the path "PauseButton/BackKey", so both names must stay as
  // they are.
  auto* back = key->AddComponent<AndroidBackButton>();
  back->superButton = b.button;
  back->alsoOnStart = true;
}

// The upgrade and map buttons down the right edge, each with its badge.
void AddMenuButtons(Scene& scene, Transform& hud, UI_HUD& ui) {
  // Starts 30 below the pause button. The map button follows 150 lower, which is the upgrade
  // button's height of 120 plus another gap of 30.
  const float top = -kMargin - kButtonSize - 30;
  ButtonParts up = RoundButton(scene, "UpgradeButton", hud,
                               {.anchorMin = {1, 1},
                                .anchorMax = {1, 1},
                                .pivot = {1, 1},
                                .position = {-kMargin, top},
                                .size = {260, 120}},
                               kButton);
  Label(scene, "Label", up.face->transform(), Tamsor::LocIDs::HUD_Upgrade, 48);
  ui.upgradeReadyIndicator = Badge(scene, up);
  // Shown while an upgrade is offered a free advance; the reward offers switch it.
  RectTransform* free = CreateUIObject(
      scene, "FreeAdvanceTag", &up.face->transform(),
      {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .position = {0, 4}, .size = {170, 46}});
  Paint(free->gameObject(), {1.0f, 0.45f, 0.1f, 1}, 20);
  Label(scene, "Label", free->transform(), Tamsor::LocIDs::Upgrade_Free, 30);
  // Hidden at first. AddRewardButtons does not touch it, although it builds the other offers.
  free->gameObject().SetActive(false);
  up.button->onAnimFinish.Connect([h = Ref<UI_HUD>(&ui)] {
    if (h) h->UpgradePressed();
  });
  AddShortcut(up, KeyCode::E, GamepadButton::Y);
  // The states the controller and the cutscenes play: in, resting, away.
  auto* anim = up.root->gameObject().AddComponent<Animator>();
  // A clip of zero length that holds scale 1, the resting pose that UBEntry passes into when it
  // ends.
  anim->AddState("UBIdle", ScaleClip("UBIdle", AnimationCurve::Constant(1), 0));
  anim->AddState("UBEntry",
                 ScaleClip("UBEntry", AnimationCurve{{0, 0}, {0.2f, 1.1f}, {0.3f, 1}}, 0.3f));
  // Ends at scale 0. Unlike UBEntry it gets no exit transition here, so it does not lead back to
  // UBIdle by itself.
  anim->AddState("UBOff", ScaleClip("UBOff", AnimationCurve::EaseInOut(0, 1, 0.2f, 0), 0.2f));
  anim->AddExitTransition("UBEntry", "UBIdle");
  // The tutorial's upgrade arrow aims at this object, so it has to be set before BuildFTUEPanel
  // runs.
  ui.UpgradeButton = &up.root->gameObject();

  ButtonParts map = RoundButton(scene, "MapButton", hud,
                                {.anchorMin = {1, 1},
                                 .anchorMax = {1, 1},
                                 .pivot = {1, 1},
                                 .position = {-kMargin, top - 150},
                                 .size = {260, 120}},
                                kButtonDark);
  Label(scene, "Label", map.face->transform(), Tamsor::LocIDs::HUD_Map, 48);
  ui.mapReadyIndicator = Badge(scene, map);
  auto* opener = map.root->gameObject().AddComponent<MapButton>();
  // The MapButton component handles the press, so UI_HUD is not involved. The handler keeps a Ref
  // and checks it when pressed.
  map.button->onAnimFinish.Connect([opener = Ref<MapButton>(opener)] {
    if (opener) opener->OnPressed();
  });
  AddShortcut(map, KeyCode::M, GamepadButton::X);
}

// Claw, magnet and auto down the left edge; the upgrades show them once they are bought.
void AddArmButtons(Scene& scene, Transform& hud, UI_HUD& ui) {
  // `arm` is the index passed to ArmToggle: 0 for the claw and 1 for the magnet. Any negative
  // value means the auto switch.
  struct ArmButton {
    const char* name;
    Tamsor::LocIDs label;
    int arm;  // -1: the auto switch
  };
  const ArmButton buttons[] = {{"ArmButtonClaw", Tamsor::LocIDs::HUD_Claw, 0},
                               {"ArmButtonMagnet", Tamsor::LocIDs::HUD_Magnet, 1},
                               {"AutoButton", Tamsor::LocIDs::HUD_Auto, -1}};
  // Passing true also finds a manager on an inactive object. It may still be null, which is
  // checked in the loop.
  UpgradeManager* upgrades = scene.FindObjectOfType<UpgradeManager>(true);
  // Below the cash counter and the frenzy bar's place.
  float y = -kMargin - 120 - 20 - 120 - 20;
  for (const ArmButton& s : buttons) {
    ButtonParts b = RoundButton(scene, s.name, hud,
                                {.anchorMin = {0, 1},
                                 .anchorMax = {0, 1},
                                 .pivot = {0, 1},
                                 .position = {kMargin, y},
                                 .size = {220, 110}},
                                kPlate);
    Label(scene, "Label", b.face->transform(), s.label, 44);
    // Height of 110 plus a gap of 20. From a first top edge of -kMargin - 280, the next two lie at
    // -kMargin - 410 and -kMargin - 540. A hidden button still keeps its place, so the others do
    // not move up.
    y -= 130;
    const int arm = s.arm;
    // The index is captured by value, so each button keeps its own. A capture by reference would
    // refer to a loop variable that is gone by the time of the press.
    b.button->onAnimFinish.Connect([h = Ref<UI_HUD>(&ui), arm] {
      if (!h) return;
      if (arm < 0)
        h->PressedAuto();
      else
        h->ArmToggle(arm);
    });
    // Hidden before the check for the manager. Without an UpgradeManager the buttons exist but
    // nothing receives them, so they stay hidden.
    b.root->gameObject().SetActive(false);
    if (!upgrades) continue;
    if (arm == 0) upgrades->clawButton = &b.root->gameObject();
    if (arm == 1) upgrades->magnetButton = &b.root->gameObject();
    if (arm < 0) {
      upgrades->autoButton = &b.root->gameObject();
      // The "on" look: a yellow ring around the face.
      RectTransform* on = CreateUIObject(scene, "On", &b.face->transform());
      on->Stretch();
      on->SetSizeDelta({12, 12});
      Paint(on->gameObject(), kAccent, 40);
      on->transform().SetSiblingIndex(0);
      GameObject* off = scene.CreateObject("Off", &b.face->transform());
      // The order matters: the "on" look first, the "off" look second. The second is an object
      // without any graphic, because the plain face already serves as the off look.
      upgrades->autoImages = {&on->gameObject(), off};
    }
  }
}

// The chest button and the cash offer under the map button. The chest shows its countdown in a
// darker, counting look and the award with a badge once ready; the cash offer lights up its coin
// and glow when the prize track can be opened.
void AddRewardButtons(Scene& scene, Transform& hud, UI_HUD& ui) {
  // Starts where the menu buttons do and skips two steps of 150, for the upgrade and map buttons,
  // which leaves the usual gap of 30 under the map button.
  const float top = -kMargin - kButtonSize - 30 - 300;
  ButtonParts chest = RoundButton(scene, "ChestButton", hud,
                                  {.anchorMin = {1, 1},
                                   .anchorMax = {1, 1},
                                   .pivot = {1, 1},
                                   .position = {-kMargin, top},
                                   .size = {260, 150}},
                                  kAccent);
  RectTransform* lid = CreateUIObject(scene, "Lid", &chest.face->transform(),
                                      {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1},
                                       .position = {0, -34}, .size = {96, 40}});
  Paint(lid->gameObject(), {0.44f, 0.24f, 0.10f, 1}, 14);
  RectTransform* box = CreateUIObject(scene, "Box", &chest.face->transform(),
                                      {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1},
                                       .position = {0, -70}, .size = {96, 44}});
  Paint(box->gameObject(), {0.62f, 0.36f, 0.16f, 1}, 10);
  // A strip 54 high along the lower edge of the face, 10 narrower at either side. Its text starts
  // empty and is handed to TimedChest below.
  RectTransform* timer = CreateUIObject(scene, "Timer", &chest.face->transform(),
                                        {.anchorMin = {0, 0}, .anchorMax = {1, 0},
                                         .pivot = {0.5f, 0}, .position = {0, 8},
                                         .size = {-20, 54}});
  Label(scene, "Text", timer->transform(), "", 40);
  // The counting look: the face dimmed while the countdown runs.
  RectTransform* counting = CreateUIObject(scene, "Counting", &chest.face->transform());
  counting->Stretch();
  Paint(counting->gameObject(), {0.05f, 0.07f, 0.06f, 0.55f}, 36);
  // At index 1 the shade lies over the flash, which is at 0, but under the lid, the box and the
  // timer. The plate darkens while the chest and the countdown stay bright.
  counting->transform().SetSiblingIndex(1);
  auto* timed = chest.root->gameObject().AddComponent<TimedChest>();
  timed->button = chest.button;
  // Finds the label created above by searching the strip, so the strip must hold only this one
  // Text.
  timed->timerText = timer->gameObject().GetComponentInChildren<Text>(true);
  timed->inactiveTransform = &counting->gameObject();
  // Added last, so the dot is drawn over the chest and the shade.
  timed->readyNotifier = Badge(scene, chest);
  chest.button->onAnimFinish.Connect([h = Ref<UI_HUD>(&ui)] {
    if (h) h->PressedTimedChest();
  });
  ui.timedChest = &chest.root->gameObject();

  ButtonParts cash = RoundButton(scene, "CashRewardButton", hud,
                                 {.anchorMin = {1, 1},
                                  .anchorMax = {1, 1},
                                  .pivot = {1, 1},
                                  .position = {-kMargin, top - 180},
                                  .size = {260, 120}},
                                 kButtonDark);
  // Belongs to the root and is moved in front of the face in the list, so it is drawn behind the
  // face. Being 36 larger, it shows as a rim 18 wide, and it does not shrink when the face is
  // squashed.
  RectTransform* glow = CreateUIObject(scene, "Glow", &cash.root->transform());
  glow->Stretch();
  glow->SetSizeDelta({36, 36});
  Paint(glow->gameObject(), {1, 0.9f, 0.3f, 0.7f}, 50);
  glow->transform().SetSiblingIndex(0);
  RectTransform* coin = CreateUIObject(scene, "CashIcon", &cash.face->transform(),
                                       {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f},
                                        .position = {58, 0}, .size = {84, 84}});
  Paint(coin->gameObject(), kAccent, 1000);
  Label(scene, "Mark", coin->transform(), "$", 56, {0.55f, 0.34f, 0.04f, 1});
  // Keeps the text clear of the coin: on a face of 260 x 120 the coin covers 16 to 100 across, and
  // this area runs from 101 to 251.
  RectTransform* countdown = CreateUIObject(scene, "Countdown", &cash.face->transform(),
                                            {.anchorMin = {0, 0}, .anchorMax = {1, 1},
                                             .position = {46, 0}, .size = {-110, -20}});
  Text* countdownText = Label(scene, "Text", countdown->transform(), "", 44);
  auto* offer = cash.root->gameObject().AddComponent<CashRewardButton>();
  offer->timerText = countdownText;
  offer->readyRow = "Prize_Ready";
  // Looks the question up at the press and captures nothing, so it may enter the scene after the
  // HUD is built. If there is none, the press only logs a warning.
  cash.button->onAnimFinish.Connect([] {
    if (AdQuestion* question = M::bon.get())
      question->PressedMoneyButton();
    else
      LogWarning("HUD: no reward-offer question in the scene; the cash button does nothing");
  });
  ui.cashIcon = &coin->gameObject();
  ui.glow = &glow->gameObject();
  ui.cashRewardButton = cash.button;
}

// [SECTION] Pause screen

// While the pause screen is up it owns the back key: the HUD's key object is switched off.
class PauseOverlay : public Component {
 public:
  // May be empty: AddHud passes null when the HUD's key object is not found, and both handlers
  // then do nothing.
  Ref<GameObject> hudBackKey;
  void OnEnable() override {
    // Without this, one press of Escape could reach both back keys, and the pause button and the
    // resume button would answer it together.
    if (hudBackKey) hudBackKey->SetActive(false);
  }
  void OnDisable() override {
    if (hudBackKey) hudBackKey->SetActive(true);
  }
};

// One settings row across the card: its name on the left, its controls on the right.
RectTransform* SettingsRow(Scene& scene, Transform& card, const char* name, Tamsor::LocIDs caption,
                           float y) {
  // The name takes the left 45 % of the row, 297 of 660 units. Controls are anchored to the right
  // edge and must stay clear of that part.
  RectTransform* row = CreateUIObject(scene, name, &card, {.position = {0, y}, .size = {660, 110}});
  RectTransform* label = CreateUIObject(
      scene, "Name", &row->transform(),
      {.anchorMin = {0, 0}, .anchorMax = {0.45f, 1}, .pivot = {0, 0.5f}, .size = {0, 0}});
  Label(scene, "Text", label->transform(), caption, 64)->style.alignment = TextAnchor::MiddleLeft;
  return row;
}

// A button of the settings rows: real time, since the game is paused while they are pressed.
ButtonParts SettingsButton(Scene& scene, Transform& row, const char* name, float x, float width) {
  // `x` is where the button's right edge lies, measured from the row's right edge, so 0 or
  // negative. In the volume row, plus covers 570 to 660, the value 425 to 565 and minus 330 to
  // 420, with 5 between neighbours.
  ButtonParts b = RoundButton(scene, name, row,
                              {.anchorMin = {1, 0.5f}, .anchorMax = {1, 0.5f},
                               .pivot = {1, 0.5f}, .position = {x, 0}, .size = {width, 100}},
                              kButton);
  b.button->updateMethod = AnimatorUpdateMode::UnscaledTime;
  return b;
}

// Sound on or off, the volume and the graphics quality, over the card's middle.
void AddSettingsRows(Scene& scene, Transform& card) {
  // The handlers below capture this as a plain pointer, without the check that a Ref allows. The
  // buttons are children of the same card, so the panel must stay on it as long as they do.
  auto* panel = card.gameObject().AddComponent<SettingsPanel>();
  RectTransform* sound = SettingsRow(scene, card, "SoundRow", Tamsor::LocIDs::Settings_Sound, 270);
  ButtonParts toggle = SettingsButton(scene, sound->transform(), "SoundToggle", 0, 260);
  toggle.button->onAnimFinish.Connect([panel] { panel->ToggleSound(); });
  Text* state = Label(scene, "Text", toggle.face->transform(), Tamsor::LocIDs::Settings_On, 56);
  // Hands over the localising component, not the Text, so the panel can choose another row and the
  // caption still follows the language. The volume is a bare number and uses the Text directly.
  panel->soundValue = state->gameObject().GetComponent<Tamsor::UILocLabelText>();
  RectTransform* volume =
      SettingsRow(scene, card, "VolumeRow", Tamsor::LocIDs::Settings_Volume, 155);
  ButtonParts up = SettingsButton(scene, volume->transform(), "VolumeUp", 0, 90);
  up.button->onAnimFinish.Connect([panel] { panel->StepVolume(+1); });
  Label(scene, "Text", up.face->transform(), "+", 56);
  RectTransform* value = CreateUIObject(scene, "Value", &volume->transform(),
                                        {.anchorMin = {1, 0.5f}, .anchorMax = {1, 0.5f},
                                         .pivot = {1, 0.5f}, .position = {-95, 0},
                                         .size = {140, 100}});
  panel->volumeValue = Label(scene, "Text", value->transform(), "100%", 56);
  ButtonParts down = SettingsButton(scene, volume->transform(), "VolumeDown", -240, 90);
  down.button->onAnimFinish.Connect([panel] { panel->StepVolume(-1); });
  Label(scene, "Text", down.face->transform(), "-", 56);
  RectTransform* graphics =
      SettingsRow(scene, card, "GraphicsRow", Tamsor::LocIDs::Settings_Graphics, 40);
  ButtonParts quality = SettingsButton(scene, graphics->transform(), "QualityToggle", 0, 260);
  quality.button->onAnimFinish.Connect([panel] { panel->NextQuality(); });
  Text* level = Label(scene, "Text", quality.face->transform(), Tamsor::LocIDs::Quality_Auto, 56);
  panel->qualityValue = level->gameObject().GetComponent<Tamsor::UILocLabelText>();
}

// The language chooser on the pause card: the language's own name between a step back and a
// step on (each step switches every label at once and is stored), and the privacy page's link.
// Its buttons take their taps; the rest of the card still resumes.
void AddLanguageChooser(Scene& scene, Transform& card) {
  // All three parts lie below the card's centre, at -60, -150 and -245. The settings rows fill the
  // space above it, from 270 down to 40.
  RectTransform* caption =
      CreateUIObject(scene, "LanguageCaption", &card, {.position = {0, -60}, .size = {600, 70}});
  Label(scene, "Text", caption->transform(), Tamsor::LocIDs::Language, 40, kText);
  RectTransform* chooser =
      CreateUIObject(scene, "LanguageChooser", &card, {.position = {0, -150}, .size = {600, 110}});
  auto* notifier = chooser->gameObject().AddComponent<Tamsor::LocNotifier>();
  Ref<Tamsor::LocNotifier> self = notifier;
  RectTransform* name = CreateUIObject(scene, "Name", &chooser->transform(), {.size = {360, 100}});
  Label(scene, "Text", name->transform(), Tamsor::LocIDs::Current_Language_Name, 56, kAccent);
  // Builds both arrows in one pass: previous at -245, next at 245. Each is 110 wide, so it starts
  // 10 beyond the name's edge at 180 and ends at the chooser's own edge, 300.
  for (const bool next : {false, true}) {
    RectTransform* step =
        CreateUIObject(scene, next ? "NextLanguage" : "PreviousLanguage", &chooser->transform(),
                       {.position = {next ? 245.f : -245.f, 0}, .size = {110, 110}});
    // Touchable, so the tap stops here. On an image that ignores touches it would fall through to
    // the dimmed screen and resume the game.
    Paint(step->gameObject(), kButton, 1000, true);
    Label(scene, "Arrow", step->transform(), next ? ">" : "<", 64);
    step->gameObject().AddComponent<Button>()->onClick.Connect([self, next] {
      if (!self) return;
      if (next)
        self->ChangeToNextLanguage();
      else
        self->ChangeToPreviousLanguage();
    });
  }
  RectTransform* privacy =
      CreateUIObject(scene, "PrivacyPolicy", &card, {.position = {0, -245}, .size = {500, 70}});
  Paint(privacy->gameObject(), {0, 0, 0, 0}, 0, true);  // the link's hit area
  Label(scene, "Text", privacy->transform(), Tamsor::LocIDs::Privacy_Policy, 36,
        {0.75f, 0.85f, 1, 1});
  auto* opener = privacy->gameObject().AddComponent<Tamsor::LocalisedURLOpener>();
  // The address is a row of the string table too, passed by its number, so it can differ from one
  // language to another. The next field gives the address to fall back on.
  opener->csvLineNo = static_cast<int>(Tamsor::LocIDs::Privacy_Policy_URL);
  opener->fallbackUrlToOpen = "https://kerbside.game/privacy";
  Ref<Tamsor::LocalisedURLOpener> link = opener;
  privacy->gameObject().AddComponent<Button>()->onClick.Connect([link] {
    if (link) link->OpenURL();
  });
}

// The keys and a controller work the pause screen's buttons; the focus starts on the resume
// hint, which Return or A presses (a finger's tap on it falls through to the dimmed screen).
void AddPauseFocus(RectTransform& root, RectTransform& hint, SuperButton& resume) {
  // Gives the hint a Button for keyboard and controller focus only; its image was painted without
  // touch. It calls OnClick on the resume button, so the key takes the same path as a tap, with
  // the same animation before the game goes on.
  auto* resumeKey = hint.gameObject().AddComponent<Button>();
  resumeKey->onClick.Connect([r = Ref<SuperButton>(&resume)] {
    if (r) r->OnClick();
  });
  root.gameObject().AddComponent<FocusScope>()->firstSelected = resumeKey;
}

// [SECTION] Accessibility page

// The pause screen opens on its first card; the accessibility page takes the card's place.
class PausePages : public Component {
 public:
  // Both pages are set after the component has been added, so Show checks each one. The component
  // belongs on the screen's root: on one of the cards it would be switched off along with that
  // card.
  Ref<GameObject> first;
  Ref<GameObject> access;
  // Returns to the first card each time the screen appears, even if it was closed while the
  // accessibility page was open.
  void OnEnable() override { Show(false); }
  void Show(bool accessPage) {
    if (first) first->SetActive(!accessPage);
    if (access) access->SetActive(accessPage);
  }
};

// The accessibility figure, arms out, on the button that opens the page.
void DrawAccessFigure(Scene& scene, Transform& face) {
  struct Part {
    const char* name;
    Vector2 at, size;
    int radius;
  };
  // Positions are measured from the face's centre with y upwards. The figure reaches from 47 at
  // the top of the head to -53 at the feet, inside the 120 x 120 button, whose edges are at 60 and
  // -60. The head's radius of 1000 makes Paint draw a circle.
  const Part parts[] = {{"Head", {0, 34}, {26, 26}, 1000},
                        {"Arms", {0, 10}, {76, 12}, 6},
                        {"Body", {0, -8}, {14, 40}, 6},
                        {"LegLeft", {-11, -38}, {12, 30}, 6},
                        {"LegRight", {11, -38}, {12, 30}, 6}};
  for (const Part& p : parts) {
    RectTransform* rt = CreateUIObject(scene, p.name, &face, {.position = p.at, .size = p.size});
    Paint(rt->gameObject(), kText, p.radius);
  }
}

// One switch of the page: its name and a button showing its value.
Tamsor::UILocLabelText* AccessRow(Scene& scene, Transform& card, const char* name,
                                  Tamsor::LocIDs caption, float y, std::function<void()> press) {
  // Reuses the pause card's row and button, then returns the value's localising component so that
  // AccessPanel can change the text. `press` runs when the button's animation ends.
  RectTransform* row = SettingsRow(scene, card, name, caption, y);
  // Longer names than the pause card's: the name takes the room up to the value's button.
  if (Transform* label = row->transform().Find("Name"))
    label->gameObject().GetComponent<RectTransform>()->SetAnchorMax({0.56f, 1});
  ButtonParts toggle = SettingsButton(scene, row->transform(), "Toggle", 0, 260);
  toggle.button->onAnimFinish.Connect(std::move(press));
  Text* value = Label(scene, "Text", toggle.face->transform(), Tamsor::LocIDs::Settings_Off, 56);
  return value->gameObject().GetComponent<Tamsor::UILocLabelText>();
}

// Two-handed touch, the left-handed layout and the text size, on a page of their own opened from
// the round button in the pause card's corner.
void AddAccessPage(Scene& scene, Transform& root, Transform& dim, RectTransform& card) {
  // Lies beside the card under the dimmed screen, with the same size, so switching pages changes
  // nothing around it. The plate takes no touches: a tap outside its buttons reaches the dimmed
  // screen and resumes.
  RectTransform* page = CreateUIObject(scene, "AccessCard", &dim, {.size = card.sizeDelta()});
  Paint(page->gameObject(), kPlate, 48);
  auto* pages = root.gameObject().AddComponent<PausePages>();
  pages->first = &card.gameObject();
  pages->access = &page->gameObject();
  Ref<PausePages> switcher = pages;

  ButtonParts open = RoundButton(scene, "AccessButton", card.transform(),
                                 {.anchorMin = {0, 1},
                                  .anchorMax = {0, 1},
                                  .pivot = {0, 1},
                                  .position = {30, -40},
                                  .size = {120, 120}},
                                 kButton);
  open.button->updateMethod = AnimatorUpdateMode::UnscaledTime;
  DrawAccessFigure(scene, open.face->transform());
  // Opening and going back both work through PausePages, which keeps exactly one of the two cards
  // active.
  open.button->onAnimFinish.Connect([switcher] {
    if (switcher) switcher->Show(true);
  });

  RectTransform* title = CreateUIObject(scene, "Title", &page->transform(),
                                        {.anchorMin = {0, 1},
                                         .anchorMax = {1, 1},
                                         .pivot = {0.5f, 1},
                                         .position = {0, -60},
                                         .size = {-60, 120}});
  Label(scene, "Text", title->transform(), Tamsor::LocIDs::Access_Title, 80, kAccent);
  auto* panel = page->gameObject().AddComponent<AccessPanel>();
  Ref<AccessPanel> self = panel;
  // The three rows are 180 apart, at 220, 40 and -140, with more room than the 115 between the
  // rows on the pause card.
  panel->twoHandedValue = AccessRow(scene, page->transform(), "TwoHandedRow",
                                    Tamsor::LocIDs::Access_TwoHanded, 220, [self] {
                                      if (self) self->ToggleTwoHanded();
                                    });
  panel->leftHandedValue = AccessRow(scene, page->transform(), "LeftHandedRow",
                                     Tamsor::LocIDs::Access_LeftHanded, 40, [self] {
                                       if (self) self->ToggleLeftHanded();
                                     });
  panel->textSizeValue = AccessRow(scene, page->transform(), "TextSizeRow",
                                   Tamsor::LocIDs::Access_TextSize, -140, [self] {
                                     if (self) self->NextTextSize();
                                   });

  // Has the same place and size as the resume hint on the first card, so the main button stays put
  // when the page changes.
  ButtonParts back = RoundButton(scene, "AccessBack", page->transform(),
                                 {.anchorMin = {0, 0},
                                  .anchorMax = {1, 0},
                                  .pivot = {0.5f, 0},
                                  .position = {0, 60},
                                  .size = {-60, 150}},
                                 kButton);
  // The game stands still while this page is open. On scaled time the press animation would not
  // advance, onAnimFinish would not come and the page could not be left by this button.
  back.button->updateMethod = AnimatorUpdateMode::UnscaledTime;
  Label(scene, "Text", back.face->transform(), Tamsor::LocIDs::Access_Back, 60);
  back.button->onAnimFinish.Connect([switcher] {
    if (switcher) switcher->Show(false);
  });
}

// Builds a canvas apart from the HUD's and returns its root, which ControlGarbage receives as its
// pause screen. `hudBackKey` may be null.
GameObject* AddPauseScreen(Scene& scene, GameObject* hudBackKey) {
  RectTransform* root = CreateUIObject(scene, "PauseScreen", nullptr);
  auto* canvas = root->gameObject().AddComponent<Canvas>();
  // Raised so that it is drawn over the HUD's canvas, which is given no order of its own in
  // AddHud.
  canvas->sortingOrder = 20;
  root->gameObject().AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
  root->gameObject().AddComponent<PauseOverlay>()->hudBackKey = hudBackKey;

  // A tap anywhere resumes: the dimmed screen is the resume button.
  RectTransform* dim = CreateUIObject(scene, "Dim", &root->transform());
  dim->Stretch();
  Paint(dim->gameObject(), {0.02f, 0.04f, 0.03f, 0.62f}, 0, true);
  auto* resume = dim->gameObject().AddComponent<SuperButton>();
  resume->updateMethod = AnimatorUpdateMode::UnscaledTime;

  // Title, sound, volume and graphics, language, privacy link, resume hint, top to bottom; the
  // card stays inside a 1280 x 720 window.
  RectTransform* card = CreateUIObject(scene, "Card", &dim->transform(), {.size = {760, 1060}});
  Paint(card->gameObject(), kPlate, 48);
  // The button is the full screen, but only the card moves on a press, dipping to 94 %. The
  // dimming therefore never pulls away from the screen's edges.
  resume->transformToAnimate = card;
  resume->animCurveScale = AnimationCurve{{0, 1}, {0.35f, 0.94f}, {1, 1}};
  // The title is 760 - 340 = 420 wide and begins at 170, while the accessibility button in the
  // corner ends at 30 + 120 = 150.
  RectTransform* title = CreateUIObject(scene, "Title", &card->transform(),
                                        {.anchorMin = {0, 1},
                                         .anchorMax = {1, 1},
                                         .pivot = {0.5f, 1},
                                         .position = {0, -50},
                                         .size = {-340, 140}});  // clear of the corner button
  Label(scene, "Text", title->transform(), Tamsor::LocIDs::Pause_Title, 110, kAccent);
  AddLanguageChooser(scene, card->transform());
  RectTransform* hint = CreateUIObject(scene, "Hint", &card->transform(),
                                       {.anchorMin = {0, 0},
                                        .anchorMax = {1, 0},
                                        .pivot = {0.5f, 0},
                                        .position = {0, 60},
                                        .size = {-60, 150}});
  // Not touchable: a tap on the hint goes through to the dimmed screen, whose button resumes the
  // game.
  Paint(hint->gameObject(), kButton, 40);
  Label(scene, "Text", hint->transform(), Tamsor::LocIDs::Pause_Resume, 60);
  AddSettingsRows(scene, card->transform());
  AddAccessPage(scene, root->transform(), dim->transform(), *card);
  AddPauseFocus(*root, *hint, *resume);

  // Looks the control up when resuming and does nothing if it is gone.
  resume->onAnimFinish.Connect([] {
    if (ControlGarbage* control = M::conG.get()) control->Unpause();
  });
  // Sits under this screen's root, so it works only while the screen is shown. It mirrors the
  // HUD's key, which makes the same key or Start button pause and resume in turn.
  auto* back = scene.CreateObject("BackKey", &root->transform())->AddComponent<AndroidBackButton>();
  back->superButton = resume;
  back->alsoOnStart = true;
  return &root->gameObject();
}

// [SECTION] Popups

Vector3 MainCameraProjection(const Vector3& world) {
  // Without a main camera it answers with depth -1, the sign of a point behind the camera, so the
  // label has no valid place on the screen. The camera is looked up on every call, so a change of
  // camera takes effect at once.
  Camera* cam = Camera::main();
  return cam ? cam->WorldToScreenPoint(world) : Vector3(0, 0, -1);
}

// A world-space label on a dark plate, 1 canvas unit = 1 cm, so it reads as a sign over the
// street about 3 m wide.
// `row` is the popup's fixed text; None for an amount written when it is shown.
GameObject* BuildPopup(Scene& scene, const char* name, Tamsor::LocIDs row, const Color& color,
                       bool good) {
  // The popup component is on the root and the scaled canvas on a child, so the root keeps its
  // ordinary scale. At 0.01 the 320 x 110 plate measures 3.2 x 1.1 in the world.
  GameObject* root = scene.CreateObject(name);
  auto* popup = root->AddComponent<UIPopup>();
  popup->good = good;
  RectTransform* canvasRect =
      CreateUIObject(scene, "Text", &root->transform(), {.size = {320, 110}});
  canvasRect->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  auto* canvas = canvasRect->gameObject().AddComponent<Canvas>();
  canvas->renderMode = RenderMode::WorldSpace;
  canvas->worldToScreen = MainCameraProjection;
  Paint(canvasRect->gameObject(), {0.05f, 0.07f, 0.06f, 0.72f}, 40);
  // Both branches call a different Label: the plain one leaves the text empty for whoever shows
  // the popup, the other ties it to the string table and follows the language.
  Text* label = row == Tamsor::LocIDs::None
                    ? Label(scene, "Label", canvasRect->transform(), std::string(), 84)
                    : Label(scene, "Label", canvasRect->transform(), row, 84);
  label->color = color;
  popup->textDisplay = label;
  return root;
}
}  // namespace

// A prefab here is a name and a function that builds the object. Nothing enters the scene until
// that function is called.
Prefab MoneyPopupPrefab() {
  return {"MoneyPopup",
          [](Scene& s) { return BuildPopup(s, "MoneyPopup", Tamsor::LocIDs::None, kText, false); }};
}

Prefab PenaltyPopupPrefab() {
  return {"PenaltyPopup", [](Scene& s) {
            return BuildPopup(s, "PenaltyPopup", Tamsor::LocIDs::None, kPenalty, false);
          }};
}

Prefab CannotLiftPopupPrefab() {
  return {"CannotLiftPopup", [](Scene& s) {
            GameObject* g =
                BuildPopup(s, "CannotLiftPopup", Tamsor::LocIDs::Popup_TooHeavy, kAccent, false);
            // A longer message than an amount: a wider plate.
            if (Transform* t = g->transform().Find("Text"))
              t->gameObject().GetComponent<RectTransform>()->SetSizeDelta({440, 110});
            return g;
          }};
}

// Call once the scene holds its managers and the lever panel; whatever is missing leaves its part
// of the HUD unconnected. Inside, the widgets come before the pause screen, which needs the pause
// button's key object.
void AddHud(Scene& scene) {
  RectTransform* canvasRect = CreateUIObject(scene, "HUDCanvas", nullptr);
  canvasRect->gameObject().AddComponent<Canvas>();
  canvasRect->gameObject().AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
  auto* panels = canvasRect->gameObject().AddComponent<PanelManager>();
  // Sets the whole list, so other panels must be added after this, as BuildFTUEPanel does.
  panels->initialPanels = {PanelID::HUD};
  panels->FallbackReturnToPanel = PanelID::HUD;
  auto* manager = canvasRect->gameObject().AddComponent<UIManager>();

  RectTransform* hudRect = CreateUIObject(scene, "HUD", &canvasRect->transform());
  hudRect->Stretch();
  Panel* panel = hudRect->gameObject().AddComponent<Panel>();
  panel->id = PanelID::HUD;
  AuthorPanelTransitions(*panel, 0.25f);
  auto* hud = hudRect->gameObject().AddComponent<UI_HUD>();
  manager->pnl_Hud = hud;

  AddCashCounter(scene, hudRect->transform());
  AddPauseButton(scene, hudRect->transform(), *hud);
  AddMenuButtons(scene, hudRect->transform(), *hud);
  AddArmButtons(scene, hudRect->transform(), *hud);
  AddRewardButtons(scene, hudRect->transform(), *hud);

  // The left-handed layout mirrors the lever panel and the HUD; built after both.
  auto* access = canvasRect->gameObject().AddComponent<AccessLayout>();
  // Optional and not logged: without the lever panel, AccessLayout keeps an empty reference and
  // receives only the HUD.
  if (GameObject* levers = scene.Find("Main Camera/LeverPanel"))
    access->leverPanel = &levers->transform();
  access->hud = hudRect;

  // Follows the names given in AddPauseButton. If the path does not match, the pause screen is
  // still built, but the HUD's key stays on while it is shown.
  Transform* backKey = hudRect->transform().Find("PauseButton/BackKey");
  GameObject* pause = AddPauseScreen(scene, backKey ? &backKey->gameObject() : nullptr);
  if (ControlGarbage* control = scene.FindObjectOfType<ControlGarbage>(true)) {
    control->pauseScreen = pause;
    control->messagePopup = CannotLiftPopupPrefab();
  } else {
    LogError("AddHud: no ControlGarbage in the scene; the pause screen is never shown");
  }
  // Both popups are handed over as prefabs, so the currency manager can build a new one for each
  // amount.
  if (CurrencyManager* cash = scene.FindObjectOfType<CurrencyManager>(true)) {
    cash->moneyPopup = MoneyPopupPrefab();
    cash->penaltyPopup = PenaltyPopupPrefab();
  } else {
    LogError("AddHud: no CurrencyManager in the scene; no money popups");
  }
}
