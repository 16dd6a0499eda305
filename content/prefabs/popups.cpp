/*
 * Builds the popup layer on the HUD canvas and the ad question on a canvas of its own. The popup
 * windows are made switched off inside one shared panel, and each pairs a PopupWindowContainer,
 * which holds the labels and cancel button, with a behaviour component that holds the texts' row
 * names and its buttons. Button presses travel through onAnimFinish either to the shared layer, as
 * confirmed or cancelled, or straight to the window's own component. The question instead sends
 * its answers to AdQuestion and opens and closes through animation clips. AddPopups needs the HUD
 * canvas to exist first.
 */
#include "content/prefabs/popups.h"

#include <memory>
#include <string>

#include "content/prefabs/hud.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "rewards/ad_question.h"
#include "rewards/collect_chest.h"
#include "rewards/prize_menu.h"
#include "ui/buttons.h"
#include "ui/canvas_switching.h"
#include "ui/panel.h"
#include "ui/popup_manager.h"
#include "ui/popup_texts.h"
#include "ui/popup_window.h"

namespace {
// [SECTION] Look

constexpr Color kCard{0.98f, 0.96f, 0.90f, 1};
constexpr Color kCardEdge{0.36f, 0.22f, 0.10f, 1};
constexpr Color kRibbon{0.90f, 0.30f, 0.22f, 1};
constexpr Color kInk{0.22f, 0.16f, 0.12f, 1};
constexpr Color kGreen{0.20f, 0.66f, 0.30f, 1};
constexpr Color kGold{1, 0.76f, 0.14f, 1};
constexpr Color kGrey{0.55f, 0.55f, 0.58f, 1};
constexpr Color kWood{0.62f, 0.36f, 0.16f, 1};
constexpr Color kWoodDark{0.44f, 0.24f, 0.10f, 1};
constexpr Color kDim{0.02f, 0.03f, 0.05f, 0.66f};
constexpr Color kWhite{1, 1, 1, 1};
constexpr float kCardWidth = 900;

// The radius also picks the shape: 0 leaves the image without a sprite, 1000 or more gives a
// circle, and anything between gives a sliced rounded rectangle whose corners keep their size when
// it is stretched. Touches are off by default so that decoration does not block the buttons
// beneath it.
RectTransform* Box(Scene& s, const char* name, Transform& parent, const UIObjectDef& def,
                   const Color& color, int radius, bool touchable = false) {
  RectTransform* rt = CreateUIObject(s, name, &parent, def);
  auto* image = rt->gameObject().AddComponent<Image>();
  if (radius > 0) {
    image->sprite = radius >= 1000 ? Sprites::Circle(128) : Sprites::RoundedRect(radius);
    image->type = radius >= 1000 ? Image::Type::Simple : Image::Type::Sliced;
  }
  image->color = color;
  image->raycastTarget = touchable;
  return rt;
}

// The given size is the upper limit: best fit may shrink the text to half of it, so a label of
// size 80 can go down to 40 when a longer text has to fit its box.
Text* Words(Scene& s, const char* name, Transform& parent, const UIObjectDef& def,
            const std::string& text, float size, const Color& color) {
  RectTransform* rt = CreateUIObject(s, name, &parent, def);
  auto* label = rt->gameObject().AddComponent<Text>();
  label->text = text;
  label->style.fontSize = size;
  label->style.bold = true;
  label->style.color = color;
  label->style.bestFit = true;
  label->style.minSize = size * 0.5f;
  label->style.maxSize = size;
  return label;
}

// A label showing a row of the popup texts.
PopupLabel* RowLabel(Scene& s, const char* name, Transform& parent, const UIObjectDef& def,
                     const std::string& row, float size, const Color& color) {
  // The text starts empty, and only the row name is stored here.
  Text* text = Words(s, name, parent, def, "", size, color);
  auto* label = text->gameObject().AddComponent<PopupLabel>();
  label->text = text;
  label->row = row;
  return label;
}

// The pieces callers still need after building: the button to connect, the root to show or hide as
// a whole, the face to swap for another look, and the label for the window's text lists.
struct Btn {
  SuperButton* button;
  RectTransform* root;
  RectTransform* face;
  PopupLabel* label;
};

// A chunky button: a darker rim under a coloured face carrying the label; the root takes the
// touch, the face squashes and flashes.
Btn MakeButton(Scene& s, const char* name, Transform& parent, const UIObjectDef& def,
               const Color& color, const std::string& row, float textSize = 56) {
  // Fully transparent but touchable, so it catches touches over the whole button while the rim and
  // face ignore them.
  RectTransform* root = Box(s, name, parent, def, {0, 0, 0, 0}, 0, true);
  RectTransform* rim = Box(s, "Rim", root->transform(), {}, color * Color(0.6f, 0.6f, 0.6f, 1), 36);
  rim->Stretch();
  RectTransform* face = Box(s, "Face", root->transform(), {}, color, 36);
  face->Stretch();
  // Being 12 shorter and raised by 6 keeps the face's top edge level with the root and leaves a 12
  // unit lip of the rim showing below.
  face->SetSizeDelta({0, -12});
  face->SetAnchoredPosition({0, 6});
  PopupLabel* label = RowLabel(s, "Label", face->transform(), {}, row, textSize, kWhite);
  label->gameObject().GetComponent<RectTransform>()->Stretch();
  auto* button = root->gameObject().AddComponent<SuperButton>();
  button->targetGraphic = face->gameObject().GetComponent<Image>();
  button->disableCanvasGroup = root->gameObject().AddComponent<CanvasGroup>();
  // Only the face is scaled, so the touch area keeps its full size during the squash. The label is
  // a child of the face and shrinks with it.
  button->transformToAnimate = face;
  // The curve dips to 90% at about a third of the way and ends at 1, so the face returns to its
  // normal size.
  button->animCurveScale = AnimationCurve{{0, 1}, {0.35f, 0.9f}, {1, 1}};
  // Unscaled time lets the animation finish even when the game's time scale is zero. The handlers
  // hang on onAnimFinish, so without this a press made during such a pause would not get through.
  button->updateMethod = AnimatorUpdateMode::UnscaledTime;
  return {button, root, face, label};
}

// A parchment card with a ribbon title across its top.
RectTransform* Card(Scene& s, Transform& parent, float height, const std::string& titleRow,
                    PopupWindowContainer& window) {
  // The edge is 16 larger than the paper in both directions, which shows as a border 8 wide. It
  // takes touches, so a tap on the card does not fall through to what lies behind.
  RectTransform* edge =
      Box(s, "Card", parent, {.size = {kCardWidth + 16, height + 16}}, kCardEdge, 56, true);
  RectTransform* card = Box(s, "Paper", edge->transform(), {}, kCard, 50);
  card->Stretch();
  card->SetSizeDelta({-16, -16});
  // The ribbon hangs on the edge, not the paper, and is created after it, so it is drawn over the
  // paper and may stick out above the card's top.
  RectTransform* ribbon = Box(s, "Ribbon", edge->transform(),
                              {.anchorMin = {0.5f, 1},
                               .anchorMax = {0.5f, 1},
                               .position = {0, -10},
                               .size = {kCardWidth - 120, 150}},
                              kRibbon, 40);
  window.titleText = RowLabel(s, "Title", ribbon->transform(), {.size = {kCardWidth - 180, 130}},
                              titleRow, 80, kWhite);
  // The paper is returned, so callers place their content relative to its centre. The window's
  // title label has already been set by then.
  return card;
}

Transform& Parent(RectTransform* rt) {
  return rt->transform();
}

// A coin with "$" on it.
RectTransform* Coin(Scene& s, const char* name, Transform& parent, Vector2 at, float size) {
  RectTransform* rim = Box(s, name, parent, {.position = at, .size = {size, size}},
                           {0.80f, 0.52f, 0.06f, 1}, 1000);
  RectTransform* face = Box(s, "Face", rim->transform(), {.size = {size * 0.84f, size * 0.84f}},
                            kGold, 1000);
  Words(s, "Mark", face->transform(), {.size = {size, size}}, "$", size * 0.55f,
        {0.70f, 0.42f, 0.04f, 1});
  return rim;
}

// The chest: a wooden box with gold bands, its lid raised on a glow, coins spilling out.
void DrawChest(Scene& s, Transform& parent, Vector2 at) {
  // Siblings are drawn in the order they are created, so this runs from back to front: the glow
  // first, then the box and lid, the coins over the lid's trim, and the lock last. Reordering the
  // calls changes what covers what.
  RectTransform* art = CreateUIObject(s, "ChestArt", &parent, {.position = at, .size = {420, 320}});
  Transform& t = art->transform();
  Box(s, "Glow", t, {.position = {0, 40}, .size = {440, 300}}, {1, 0.92f, 0.5f, 0.55f}, 1000);
  Box(s, "Body", t, {.position = {0, -60}, .size = {340, 170}}, kWood, 24);
  Box(s, "BodyShade", t, {.position = {0, -115}, .size = {340, 60}}, kWoodDark, 24);
  for (float x : {-120.f, 120.f})
    Box(s, "Band", t, {.position = {x, -60}, .size = {34, 172}}, kGold, 8);
  Box(s, "Lid", t, {.position = {0, 60}, .size = {360, 100}}, kWoodDark, 40);
  Box(s, "LidTrim", t, {.position = {0, 22}, .size = {364, 24}}, kGold, 10);
  for (Vector2 c : {Vector2{-80, 5}, Vector2{0, 20}, Vector2{80, 5}, Vector2{-40, -5},
                    Vector2{40, -5}})
    Coin(s, "Coin", t, c, 74);
  Box(s, "Lock", t, {.position = {0, -40}, .size = {70, 84}}, kGold, 16);
  Box(s, "Keyhole", t, {.position = {0, -44}, .size = {18, 34}}, kWoodDark, 8);
}

// A small spinner shown while an offer would be loading (never, with offers granted at once).
GameObject* LoadingIcon(Scene& s, Transform& parent, Vector2 at) {
  RectTransform* dot = Box(s, "LoadingIcon", parent, {.position = at, .size = {60, 60}}, kGrey,
                           1000);
  dot->gameObject().SetActive(false);
  return &dot->gameObject();
}

// [SECTION] Windows

PopupWindowContainer* Window(Scene& s, const char* name, Transform& panel, PopupIDs id) {
  // The window covers the whole panel and is already switched off when it is returned, so the
  // callers add their components and children to an inactive object.
  RectTransform* rt = CreateUIObject(s, name, &panel);
  rt->Stretch();
  auto* window = rt->gameObject().AddComponent<PopupWindowContainer>();
  window->popupId = id;
  rt->gameObject().SetActive(false);
  return window;
}

// Three ways out are wired here. The green button confirms option 0 through the layer, the grey
// one cancels through the layer, and the cross calls the chest's own OnBackPressed without going
// through the layer.
void AddChestWindow(Scene& s, Transform& panel, PopupMessageBase& layer) {
  PopupWindowContainer* window = Window(s, "ChestWindow", panel, PopupIDs::CollectChest);
  Transform& w = window->transform();
  auto* chest = window->gameObject().AddComponent<CollectChest>();
  chest->Title = "Chest_Free_Title";
  chest->Message = "Chest_Earnt";
  chest->confirmLocIDs = {"Chest_Free_Multiplier"};
  chest->popupID = PopupIDs::CollectChest;

  RectTransform* card = Card(s, w, 1180, "Chest_Free_Title", *window);
  Transform& c = Parent(card);
  DrawChest(s, c, {0, 210});
  window->messageText = RowLabel(s, "Message", c, {.position = {0, -90}, .size = {780, 170}},
                                 "Chest_Earnt", 70, kInk);
  // The chest gets the plain Text inside the label that the window holds, so both refer to the
  // same words on screen.
  chest->messageText = window->messageText->text;
  chest->loadingIcon = LoadingIcon(s, c, {330, -260});

  // The handlers capture a Ref and test it on each call instead of holding a bare pointer, so a
  // press does nothing once the Ref is empty.
  Ref<PopupMessageBase> l = &layer;
  Btn twice = MakeButton(s, "ConfirmButton", c, {.position = {0, -280}, .size = {640, 150}},
                         kGreen, "Chest_Free_Multiplier", 66);
  twice.button->onAnimFinish.Connect([l] {
    if (l) l->PopupConfirmed(0);
  });
  // One label for the one entry in confirmLocIDs; the button sends the matching index, 0. Another
  // confirm choice would need its entry, its label and its index kept in step.
  window->confirmButtonText = {twice.label};
  chest->confirmButton = twice.button;

  Btn once = MakeButton(s, "DenyButton", c, {.position = {0, -450}, .size = {480, 120}}, kGrey,
                        "Chest_Free_Collect", 52);
  once.button->onAnimFinish.Connect([l] {
    if (l) l->PopupCancelled();
  });
  window->cancelButton = &once.root->gameObject();
  window->cancelButtonText = once.label;
  chest->denyButton = once.button;

  // The close cross, and the back key: leave without collecting.
  Btn close = MakeButton(s, "CloseButton", c,
                         {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .position = {-20, -20},
                          .size = {110, 110}},
                         kRibbon, "", 60);
  // The button was made with an empty row, so the cross is written straight into the text.
  close.label->text->text = "X";
  Ref<CollectChest> ch = chest;
  close.button->onAnimFinish.Connect([ch] {
    if (ch) ch->OnBackPressed();
  });
  // The back key's object is a child of the close button, so it is active only while this window
  // is.
  s.CreateObject("BackKey", &close.root->transform())
      ->AddComponent<AndroidBackButton>()
      ->superButton = close.button;
}

// One slot of the track: a round plate with its icon, the amount under it and a tick when taken.
PrizeDisplay* Slot(Scene& s, Transform& parent, int index, Vector2 at, bool mystery) {
  // The index becomes part of the object's name, PrizeDisplay0 to PrizeDisplay2 as called here.
  // The PrizeDisplay component gets no references to the icon, the overlay or the amount from this
  // function; they are only present as named children.
  const std::string name = "PrizeDisplay" + std::to_string(index);
  RectTransform* root = Box(s, name.c_str(), parent, {.position = at, .size = {230, 230}},
                            kCardEdge, 1000);
  Box(s, "Plate", root->transform(), {.size = {206, 206}}, {1, 0.93f, 0.72f, 1}, 1000);
  RectTransform* icon = Box(s, "PrizeIcon", root->transform(), {.size = {140, 140}},
                            mystery ? Color{0.55f, 0.30f, 0.75f, 1} : kGold, 1000);
  Words(s, "Mark", icon->transform(), {.size = {140, 140}}, mystery ? "?" : "$", 96,
        mystery ? kWhite : Color{0.70f, 0.42f, 0.04f, 1});
  // The overlay is as large as the whole plate and is created after the icon, so once switched on
  // it tints both. It starts hidden.
  RectTransform* claimed =
      Box(s, "BackgroundClaimed", root->transform(), {.size = {230, 230}}, {0.1f, 0.6f, 0.25f, 0.85f},
          1000);
  Words(s, "Tick", claimed->transform(), {.size = {200, 200}}, "OK", 80, kWhite);
  claimed->gameObject().SetActive(false);
  Words(s, "CostDisplay", root->transform(), {.position = {0, -155}, .size = {260, 70}}, "", 58,
        kInk);
  return root->gameObject().AddComponent<PrizeDisplay>();
}

// A node of the track between the slots: a dot that lights up once its prize is taken.
Animator* Node(Scene& s, Transform& parent, Vector2 at) {
  // The green dot lies over the grey one at alpha 0, so lighting the node means fading in the
  // upper dot while the grey one stays as it is.
  RectTransform* dot = Box(s, "Node", parent, {.position = at, .size = {54, 54}}, kGrey, 1000);
  RectTransform* lit = Box(s, "Lit", dot->transform(), {.size = {54, 54}}, kGreen, 1000);
  auto* group = lit->gameObject().AddComponent<CanvasGroup>();
  group->alpha = 0;
  auto* anim = dot->gameObject().AddComponent<Animator>();
  anim->updateMode = AnimatorUpdateMode::UnscaledTime;
  auto off = std::make_shared<AnimationClip>("Off", 0);
  // "Lit" is the child's path below the animated object, so renaming that child would leave both
  // clips without a target. This clip has no length and simply holds alpha 0.
  off->Curve("Lit", AnimProperty::Alpha, 0, AnimationCurve::Constant(0));
  auto idle = std::make_shared<AnimationClip>("Idle", 0.25f);
  // Fades the green dot in over a quarter of a second and ends at full alpha.
  idle->Curve("Lit", AnimProperty::Alpha, 0, AnimationCurve::EaseInOut(0, 0, 0.25f, 1));
  anim->AddState("Off", off);
  anim->AddState("Idle", idle);
  return anim;
}

// Unlike the chest, the accept button goes to the PrizeMenu component, while the close button
// cancels through the layer. The slots, nodes and accept button hang on a separate Display object;
// the message, timer and close button hang on the paper. Both parents are centred on the window,
// so their coordinates can be compared directly.
void AddPrizeWindow(Scene& s, Transform& panel, PopupMessageBase& layer) {
  PopupWindowContainer* window = Window(s, "PrizeWindow", panel, PopupIDs::CashPrize);
  Transform& w = window->transform();
  RectTransform* card = Card(s, w, 1100, "Prize_Title", *window);
  Transform& c = Parent(card);
  window->messageText = RowLabel(s, "Message", c, {.position = {0, 330}, .size = {780, 110}},
                                 "Prize_Message", 60, kInk);

  // A direct child of the window, over the card, where the track looks for its slots.
  RectTransform* display = CreateUIObject(s, "Display", &w, {.size = {kCardWidth, 700}});
  Transform& d = display->transform();
  Box(s, "Track", d, {.position = {0, 60}, .size = {640, 22}}, {0.80f, 0.70f, 0.52f, 1}, 10);
  // Slots are 230 wide and 270 apart, which leaves 40 between neighbours. The third one gets the
  // mystery look.
  const float xs[3] = {-270, 0, 270};
  for (int i = 0; i < 3; ++i) Slot(s, d, i, {xs[i], 60}, i == 2);
  Btn next = MakeButton(s, "WatchButton", d, {.position = {0, -290}, .size = {600, 150}}, kGreen,
                        "Prize_Next", 64);

  auto* menu = window->gameObject().AddComponent<PrizeMenu>();
  menu->Title = "Prize_Title";
  menu->Message = "Prize_Message";
  menu->confirmLocIDs = {"Prize_Next"};
  menu->popupID = PopupIDs::CashPrize;
  menu->confirmButton = next.button;
  window->confirmButtonText = {next.label};
  // Nodes reuse the slots' x values so that they line up. At y -165 a node's top is at -138, just
  // below the amount text, whose box ends at -130.
  for (int i = 0; i < 3; ++i) menu->nodes[static_cast<size_t>(i)] = Node(s, d, {xs[i], -165});
  menu->loadingIcon = LoadingIcon(s, c, {330, -260});
  menu->limitedTimeText = Words(s, "LimitedTime", c, {.position = {0, 250}, .size = {700, 60}},
                                "", 40, kInk);
  // The track's accept goes to the track itself: the popup stays up for the next prize.
  Ref<PrizeMenu> m = menu;
  next.button->onAnimFinish.Connect([m] {
    if (m) m->ConfirmAction();
  });

  Ref<PopupMessageBase> l = &layer;
  Btn close = MakeButton(s, "CloseButton", c, {.position = {0, -450}, .size = {400, 110}}, kGrey,
                         "Prize_Close", 50);
  close.button->onAnimFinish.Connect([l] {
    if (l) l->PopupCancelled();
  });
  // The window gets the button's root object, so hiding it takes the rim, face and label along.
  window->cancelButton = &close.root->gameObject();
  window->cancelButtonText = close.label;
  menu->denyButton = close.button;
}

// The only button here confirms option 0, and no cancel button is set on the window. The two
// message lines are plain texts instead of row labels: they start empty and are handed to the
// reward component, as is the icon's image.
void AddItemRewardWindow(Scene& s, Transform& panel, PopupMessageBase& layer) {
  PopupWindowContainer* window = Window(s, "ItemRewardWindow", panel, PopupIDs::ItemReward);
  Transform& w = window->transform();
  RectTransform* card = Card(s, w, 1000, "Reward_Title", *window);
  Transform& c = Parent(card);
  auto* reward = window->gameObject().AddComponent<Popup_ItemReward>();
  reward->Title = "Reward_Title";
  reward->confirmLocIDs = {"Confirm_Ok"};
  reward->popupID = PopupIDs::ItemReward;

  Box(s, "Burst", c, {.position = {0, 200}, .size = {380, 380}}, {1, 0.86f, 0.4f, 0.6f}, 1000);
  RectTransform* icon =
      Box(s, "ItemIcon", c, {.position = {0, 200}, .size = {280, 280}}, kWhite, 0);
  reward->itemIcon = icon->gameObject().GetComponent<Image>();
  // The icon's image is created without a sprite, and this circle is supplied separately for cash
  // rewards.
  reward->cashRewardSprite = Sprites::Circle(128);
  reward->message = Words(s, "Message", c, {.position = {0, -40}, .size = {800, 110}}, "", 72, kInk);
  reward->message2 =
      Words(s, "Message2", c, {.position = {0, -150}, .size = {800, 80}}, "", 48, kInk);

  Ref<PopupMessageBase> l = &layer;
  Btn ok = MakeButton(s, "ConfirmButton", c, {.position = {0, -330}, .size = {480, 140}}, kGreen,
                      "Confirm_Ok", 64);
  ok.button->onAnimFinish.Connect([l] {
    if (l) l->PopupConfirmed(0);
  });
  window->confirmButtonText = {ok.label};
  reward->confirmButton = ok.button;
}
}  // namespace

// Call it once the HUD canvas exists. Without one it logs an error and returns before creating
// anything.
void AddPopups(Scene& scene) {
  GameObject* canvas = scene.Find("HUDCanvas");
  if (!canvas) {
    LogError("AddPopups: no \"HUDCanvas\"; the game shows no popups");
    return;
  }
  RectTransform* root = CreateUIObject(scene, "PopupLayer", &canvas->transform());
  root->Stretch();
  // The layer and the manager sit on the outer object, while the panel sits on a child, so
  // switching off the panel's object leaves both components active.
  auto* layer = root->gameObject().AddComponent<PopupWindowUI>();
  auto* manager = root->gameObject().AddComponent<PopupManager>();

  RectTransform* panelRect = CreateUIObject(scene, "Popups", &root->transform());
  panelRect->Stretch();
  auto* panel = panelRect->gameObject().AddComponent<Panel>();
  panel->id = PanelID::Popups;
  panel->addToNavigationHistory = false;
  AuthorPanelTransitions(*panel, 0.2f);
  // The dim takes every touch, so nothing below answers while a popup is up.
  RectTransform* dim = Box(scene, "Dim", panelRect->transform(), {}, kDim, 0, true);
  dim->Stretch();
  // The keys and a controller work the window shown; each window's back key is its own.
  panelRect->gameObject().AddComponent<FocusScope>();

  Transform& p = panelRect->transform();
  // The windows are added after the dim, so they are drawn over it and their buttons get the
  // touches first.
  AddChestWindow(scene, p, *layer);
  AddPrizeWindow(scene, p, *layer);
  AddItemRewardWindow(scene, p, *layer);

  // Both links are optional: if the canvas lacks one of these components, that link is skipped
  // without a message and the popups are still built.
  if (PanelManager* panels = canvas->GetComponent<PanelManager>()) panels->popupController = layer;
  if (UIManager* ui = canvas->GetComponent<UIManager>()) ui->popupManager = manager;
}

// [SECTION] Question canvas

namespace {
// The curve drives the alpha of the child called MenuItems, found by its path below the animated
// canvas. That child therefore needs its CanvasGroup and must keep its name.
std::shared_ptr<AnimationClip> Fade(const char* name, float from, float to, float length) {
  auto clip = std::make_shared<AnimationClip>(name, length);
  clip->Curve("MenuItems", AnimProperty::Alpha, 0, AnimationCurve::EaseInOut(0, from, length, to));
  return clip;
}
}  // namespace

// Expects an object that has a RectTransform; otherwise it logs an error and returns before adding
// the question. The animator sits on the canvas itself and not on the items, because its clips
// switch the items off and it must stay active to bring them back.
void AuthorQuestionCanvas(Scene& scene, GameObject& bonusCanvas) {
  auto* canvas = bonusCanvas.AddComponent<Canvas>();
  // Places this canvas above those with a lower sorting order.
  canvas->sortingOrder = 10;
  bonusCanvas.AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
  if (!bonusCanvas.GetComponent<RectTransform>()) {
    LogError("AuthorQuestionCanvas: the bonus canvas needs a RectTransform");
    return;
  }
  auto* question = bonusCanvas.AddComponent<AdQuestion>();
  auto* anim = bonusCanvas.AddComponent<Animator>();
  anim->updateMode = AnimatorUpdateMode::UnscaledTime;
  question->anim = anim;

  // The dim is also the parent of the card, so one alpha fades both together, and it takes touches
  // across the whole canvas while it is up.
  RectTransform* items = Box(scene, "MenuItems", bonusCanvas.transform(), {}, kDim, 0, true);
  items->Stretch();
  items->gameObject().AddComponent<CanvasGroup>();
  question->menuItems = &items->gameObject();
  Transform& m = items->transform();

  RectTransform* edge =
      Box(scene, "Card", m, {.size = {kCardWidth + 16, 900}}, kCardEdge, 56, true);
  RectTransform* card = Box(scene, "Paper", edge->transform(), {}, kCard, 50);
  card->Stretch();
  card->SetSizeDelta({-16, -16});
  Transform& c = card->transform();
  RectTransform* star =
      Box(scene, "Star", c, {.position = {0, 260}, .size = {240, 240}}, kGold, 1000);
  Words(scene, "Mark", star->transform(), {.size = {240, 240}}, "$", 150,
        {0.70f, 0.42f, 0.04f, 1});
  Text* text = Words(scene, "Question", c, {.position = {0, 40}, .size = {800, 200}}, "", 68, kInk);
  text->style.wrap = true;
  question->textDisplay = text;

  Ref<AdQuestion> q = question;
  Btn yes = MakeButton(scene, "YesButton", c, {.position = {0, -170}, .size = {600, 150}},
                       kGreen, "Confirm_Yes", 70);
  // Look 1: the free offer, gold over the regular green.
  RectTransform* free = Box(scene, "FreeLook", yes.root->transform(), {}, kGold, 36);
  // The gold look is a child of the root and not of the face, so it covers the rim as well and
  // stays visible when the face is switched off. It takes no touches, which leaves the root
  // beneath it to answer for either look.
  free->Stretch();
  RowLabel(scene, "Label", free->transform(), {.size = {560, 130}}, "Question_Free", 70, kWhite);
  yes.button->onAnimFinish.Connect([q] {
    // The options are numbered 1 for yes and 0 for no.
    if (q) q->PressedOption(1);
  });
  question->yesButton = yes.button;
  // The order matters: index 0 is the regular green face and index 1 the gold one. Neither is
  // hidden here.
  question->yesButtons = {&yes.face->gameObject(), &free->gameObject()};

  Btn no = MakeButton(scene, "NoButton", c, {.position = {0, -340}, .size = {440, 110}}, kGrey,
                      "Question_No", 50);
  no.button->onAnimFinish.Connect([q] {
    if (q) q->PressedOption(0);
  });
  question->loadingIcon = LoadingIcon(scene, c, {330, -170});
  // The keyboard and a controller answer as well: Return or A takes the offer, Escape or B
  // declines. The question switches the scope on only while it is asked, since its items stay
  // up through the closing fade.
  auto* focus = items->gameObject().AddComponent<FocusScope>();
  focus->firstSelected = yes.button;
  focus->cancelButton = no.button;
  focus->set_enabled(false);
  question->focus = focus;

  auto entry = Fade("BonusEntry", 0, 1, 0.2f);
  // Width and height follow the same curve, so the card grows evenly: from 60% past full size to
  // 106% at 0.14 s, then back to 100% as the fade ends.
  for (int axis = 0; axis < 2; ++axis)
    entry->Curve("MenuItems/Card", AnimProperty::Scale, axis,
                 AnimationCurve{{0, 0.6f}, {0.14f, 1.06f}, {0.2f, 1}});
  auto close = Fade("BonusClose", 1, 0, 0.2f);
  // The event fires at the clip's end, when the alpha has reached 0. Without it the invisible dim
  // would remain active and could go on taking touches.
  close->Event(0.2f, [](Animator& a) {
    if (Transform* t = a.transform().Find("MenuItems")) t->gameObject().SetActive(false);
  });
  // A clip without length whose event fires at time 0, so the items go away at once, with no fade.
  auto off = std::make_shared<AnimationClip>("BonusOff", 0);
  off->Event(0, [](Animator& a) {
    if (Transform* t = a.transform().Find("MenuItems")) t->gameObject().SetActive(false);
  });
  anim->AddState("BonusOff", off);
  anim->AddState("BonusEntry", entry);
  anim->AddState("BonusClose", close);
}
