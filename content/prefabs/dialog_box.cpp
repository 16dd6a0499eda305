#include "content/prefabs/dialog_box.h"

#include "content/prefabs/dialog_text.h"
#include "content/prefabs/hud.h"
#include "content/prefabs/ui_pieces.h"
#include "engine/ui.h"
#include "story/dialog.h"

using namespace hud_style;
using Tamsor::LocIDs;

namespace {
constexpr Color kCard{0.98f, 0.96f, 0.90f, 0.97f};
constexpr Color kInk{0.12f, 0.14f, 0.13f, 1};
constexpr Color kGus{0.93f, 0.55f, 0.16f, 1};
constexpr Color kDot{0.22f, 0.55f, 0.86f, 1};
constexpr float kCardHeight = 440;
constexpr float kPortrait = 210;

// The arrow at the card's corner shows while the player may move on.
class DialogPrompt : public Component {
 public:
  Ref<Dialog> dialog;
  Ref<GameObject> arrow;
  void Update() override {
    if (dialog && arrow) arrow->SetActive(!dialog->playingText);
  }
};

// A localised label filling `parent`.
void LocalisedLabel(Scene& scene, const char* name, Transform& parent, LocIDs row, float size,
                    const Color& color) {
  Text* text =
      ui_pieces::StretchedLabel(scene, name, parent, "", size, color, TextAnchor::MiddleCenter);
  ui_pieces::Localise(text->gameObject(), row);
}

// A round portrait: a coloured disc with the speaker's initial and a name tag under it.
Image* Portrait(Scene& scene, const char* name, Transform& card, float x, const Color& color,
                LocIDs nameRow, LocIDs initialRow) {
  RectTransform* rt = CreateUIObject(scene, name, &card,
                                     {.anchorMin = {x, 1},
                                      .anchorMax = {x, 1},
                                      .position = {0, 30},
                                      .size = {kPortrait, kPortrait}});
  auto* ring = rt->gameObject().AddComponent<Image>();
  ring->sprite = Sprites::Circle(256);
  ring->raycastTarget = false;
  RectTransform* face =
      CreateUIObject(scene, "Face", &rt->transform(), {.size = {kPortrait - 24, kPortrait - 24}});
  auto* disc = face->gameObject().AddComponent<Image>();
  disc->sprite = Sprites::Circle(256);
  disc->color = color;
  disc->raycastTarget = false;
  LocalisedLabel(scene, "Initial", face->transform(), initialRow, 110, kText);
  RectTransform* tag = CreateUIObject(
      scene, "Name", &rt->transform(),
      {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .position = {0, -10}, .size = {220, 64}});
  ui_pieces::Plate(tag->gameObject(), Sprites::RoundedRect(24), kInk);
  LocalisedLabel(scene, "Text", tag->transform(), nameRow, 40, kText);
  return ring;
}

// An illustration card above the dialog: a plate with a big symbol and a caption.
GameObject* Illustration(Scene& scene, const char* name, Transform& parent, const char* symbol,
                         LocIDs caption, const Color& color) {
  RectTransform* rt = CreateUIObject(scene, name, &parent,
                                     {.anchorMin = {0.5f, 1},
                                      .anchorMax = {0.5f, 1},
                                      .pivot = {0.5f, 0},
                                      .position = {0, 260},
                                      .size = {440, 300}});
  ui_pieces::Plate(rt->gameObject(), Sprites::RoundedRect(40), kPlate);
  RectTransform* art =
      CreateUIObject(scene, "Art", &rt->transform(),
                     {.anchorMin = {0, 0.3f}, .anchorMax = {1, 1}, .size = {0, 0}});
  ui_pieces::StretchedLabel(scene, "Symbol", art->transform(), symbol, 150, color,
                            TextAnchor::MiddleCenter);
  RectTransform* text =
      CreateUIObject(scene, "Caption", &rt->transform(),
                     {.anchorMin = {0, 0}, .anchorMax = {1, 0.3f}, .size = {0, 0}});
  LocalisedLabel(scene, "Text", text->transform(), caption, 44, kText);
  rt->gameObject().SetActive(false);
  return &rt->gameObject();
}
// A top hat drawn from two plates: brim and crown, with a band.
GameObject* HatPicture(Scene& scene, Transform& parent) {
  GameObject* picture =
      Illustration(scene, "HatPicture", parent, "", LocIDs::Dialog_Caption_Hats, kText);
  Transform* art = picture->transform().Find("Art");
  auto part = [&](const char* name, Vector2 at, Vector2 size, const Color& color) {
    RectTransform* rt = CreateUIObject(scene, name, art, {.position = at, .size = size});
    ui_pieces::Plate(rt->gameObject(), Sprites::RoundedRect(12), color);
  };
  const Color hat{0.10f, 0.10f, 0.12f, 1};
  part("Crown", {0, 20}, {130, 150}, hat);
  part("Band", {0, -30}, {132, 28}, {0.85f, 0.15f, 0.2f, 1});
  part("Brim", {0, -55}, {230, 30}, hat);
  return picture;
}
}  // namespace

Dialog* BuildDialogBox(Scene& scene) {
  RectTransform* root = CreateUIObject(scene, "DialogBox", nullptr);
  auto* canvas = root->gameObject().AddComponent<Canvas>();
  canvas->sortingOrder = 10;  // over the HUD and the tutorial's hints, under the pause screen
  root->gameObject().AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;

  // The whole screen is the box's button, so a tap anywhere reads on; it also keeps the
  // player's touches off the levers and the HUD while the story talks.
  RectTransform* tapArea = CreateUIObject(scene, "TapArea", &root->transform());
  tapArea->Stretch();
  auto* shade = tapArea->gameObject().AddComponent<Image>();
  shade->color = {0, 0, 0, 0.18f};
  auto* tap = tapArea->gameObject().AddComponent<Button>();
  // Return, Space or a controller's A read on as a tap does.
  root->gameObject().AddComponent<FocusScope>()->firstSelected = tap;

  RectTransform* card = CreateUIObject(scene, "Card", &root->transform(),
                                       {.anchorMin = {0, 0},
                                        .anchorMax = {1, 0},
                                        .pivot = {0.5f, 0},
                                        .position = {0, 60},
                                        .size = {-80, kCardHeight}});
  ui_pieces::Plate(card->gameObject(), Sprites::RoundedRect(48), kCard);

  auto* dialog = root->gameObject().AddComponent<Dialog>();
  dialog->blocks = DialogBlocks();
  // Portrait 0 is Gus (blocks 2 and 8 only), portrait 1 Dot.
  dialog->characterImages = {Portrait(scene, "Gus", card->transform(), 0.82f, kGus,
                                      LocIDs::Dialog_Gus, LocIDs::Dialog_Gus_Initial),
                             Portrait(scene, "Dot", card->transform(), 0.18f, kDot,
                                      LocIDs::Dialog_Dot, LocIDs::Dialog_Dot_Initial)};

  RectTransform* textBox = CreateUIObject(
      scene, "Text", &card->transform(),
      {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .position = {0, -40}, .size = {-100, -170}});
  auto* text = textBox->gameObject().AddComponent<Text>();
  text->style.fontSize = 58;
  text->style.color = kInk;
  text->style.alignment = TextAnchor::UpperLeft;
  text->style.wrap = true;
  text->style.richText = true;
  dialog->textDisplay = text;
  auto* lineLabel = textBox->gameObject().AddComponent<DialogLineLabel>();
  lineLabel->dialog = dialog;
  dialog->lineLabel = lineLabel;

  RectTransform* arrow = CreateUIObject(
      scene, "TapArrow", &card->transform(),
      {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .position = {-70, 60}, .size = {90, 90}});
  // A small play-style triangle: a square turned edge on, half hidden under the card's corner.
  RectTransform* mark = CreateUIObject(scene, "Mark", &arrow->transform(), {.size = {46, 46}});
  mark->transform().SetLocalEulerAngles({0, 0, 45});
  ui_pieces::Plate(mark->gameObject(), Sprites::RoundedRect(8), kGus);
  auto* prompt = root->gameObject().AddComponent<DialogPrompt>();
  prompt->dialog = dialog;
  prompt->arrow = &arrow->gameObject();

  // Index 0 is unused; 1 shows with the first crossing's fifty, 2 with the hat dialog.
  dialog->videoObjects = {nullptr,
                          Illustration(scene, "CashPicture", card->transform(), "$50",
                                       LocIDs::Dialog_Caption_Cash, kAccent),
                          HatPicture(scene, card->transform())};

  Ref<Dialog> self = dialog;
  tap->onClick.Connect([self] {
    Dialog* d = self.get();
    if (!d) return;
    if (d->playingText)
      d->SkipText();
    else
      d->Pressed();
  });
  root->gameObject().SetActive(false);
  return dialog;
}
