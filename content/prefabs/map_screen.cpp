/*
 * Builds the map panel and the truck menu as UI object trees under the canvas named "HUDCanvas",
 * and wires their buttons to the components that act on them. BuildMapAndTruckMenu is the only
 * entry point: it builds the truck menu, then the map that keeps a pointer to it, then adds a
 * TRUCKS button to the upgrade menu, which has to exist by then. Small helpers create plates,
 * pictures, labels and buttons; the builders stack these and store pointers to them in the fields
 * of PNL_Map, LevelUI, TruckUI and the button components. RouteMarks keeps the pins, street glows
 * and page dots in step with the page shown and the routes reached. Siblings are drawn in the
 * order they are created, so the order of calls decides what covers what.
 */
#include "content/prefabs/map_screen.h"

#include <memory>
#include <string>
#include <vector>

#include "content/prefabs/map_art.h"
#include "content/prefabs/ui_pieces.h"
#include "core/level_manager.h"
#include "economy/currency_manager.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "ui/buttons.h"
#include "ui/canvas_switching.h"
#include "ui/currency_ui.h"
#include "ui/map_ui.h"
#include "ui/panel.h"
#include "ui/scroll_widgets.h"
#include "ui/truck_menu.h"
#include "ui/upgrade_menu_ui.h"

namespace {
using Tamsor::LocIDs;
// Indexed by truck row; BuildTruckRow takes the index modulo 3, so the two must change together if
// a truck is added.
constexpr LocIDs kTruckNames[] = {LocIDs::Truck_Name_0, LocIDs::Truck_Name_1, LocIDs::Truck_Name_2};

constexpr Color kCard{0.13f, 0.20f, 0.36f, 0.97f};
// The truck menu can lie over the map, so its card has full alpha and nothing shows through it.
constexpr Color kCardOpaque{0.13f, 0.20f, 0.36f, 1};
constexpr Color kPaper{0.95f, 0.96f, 0.98f, 1};
constexpr Color kInk{0.12f, 0.14f, 0.2f, 1};
constexpr Color kInkSoft{0.30f, 0.32f, 0.40f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGreen{0.20f, 0.72f, 0.30f, 1};
constexpr Color kBlue{0.20f, 0.50f, 0.90f, 1};
constexpr Color kGold{1.0f, 0.78f, 0.25f, 1};
constexpr Color kGrey{0.58f, 0.60f, 0.65f, 1};
constexpr Color kRed{0.90f, 0.25f, 0.20f, 1};
constexpr Color kShade{0.02f, 0.03f, 0.06f, 0.6f};
// The turn distance is larger than the page width, so a page moved by 900 is wholly outside the
// 800-wide mask, and two pages in motion stay 100 apart.
constexpr float kPageWidth = 800, kPageHeight = 420, kPageTurn = 900, kTurnSeconds = 0.3f;
// The height follows the picture's proportions: 960 * 560 / 720 is about 746.7. The product is a
// float before the division, so nothing is truncated.
constexpr float kMapWidth = 960, kMapHeight = kMapWidth * kTownMapHeight / kTownMapWidth;
// Centres measured from the card's centre. The map's frame ends at 305 - 373.3 - 12, about -80,
// and the page's top edge is at -300 + 210 = -90, which leaves a gap of about 10; changing either
// height or centre can close it.
constexpr float kMapY = 305, kPagesY = -300;

// [SECTION] Pieces

Image* Plate(Scene& scene, const std::string& name, Transform& parent, const UIObjectDef& def,
             const Color& colour, int radius = 24, bool touchable = false) {
  RectTransform* rt = CreateUIObject(scene, name, &parent, def);
  auto* image = rt->gameObject().AddComponent<Image>();
  // A radius of 1000 or more asks for a circle, 1 to 999 for a rounded rectangle, and 0 leaves the
  // sprite unset for a plain rectangle.
  if (radius >= 1000) {
    image->sprite = Sprites::Circle(128);
  } else if (radius > 0) {
    image->sprite = Sprites::RoundedRect(radius);
    // Slicing keeps the corners at their radius while the middle stretches to the plate's size.
    image->type = Image::Type::Sliced;
  }
  image->color = colour;
  // Off unless asked for, so decoration lying over a button's hit plate does not take the touch
  // from it.
  image->raycastTarget = touchable;
  return image;
}

// Goes through Plate with radius 0, which sets no shape of its own, and with white, which leaves
// the sprite's colours as painted.
Image* Picture(Scene& scene, const std::string& name, Transform& parent, const UIObjectDef& def,
               std::shared_ptr<Sprite> sprite) {
  Image* image = Plate(scene, name, parent, def, kWhite, 0);
  image->sprite = std::move(sprite);
  return image;
}

Text* Label(Scene& scene, const std::string& name, Transform& parent, const UIObjectDef& def,
            const std::string& text, float size, const Color& colour,
            TextAnchor alignment = TextAnchor::MiddleCenter, bool wrap = false) {
  RectTransform* rt = CreateUIObject(scene, name, &parent, def);
  auto* label = rt->gameObject().AddComponent<Text>();
  label->text = text;
  label->style.fontSize = size;
  label->style.bold = true;
  label->style.color = colour;
  label->style.alignment = alignment;
  label->style.wrap = wrap;
  // Every language's text keeps inside its box, a wrapped one too: a longer one shrinks.
  label->style.bestFit = true;
  // The text may shrink to half its size and no further: a 72 title goes down to 36 at the least.
  label->style.minSize = size * 0.5f;
  label->style.maxSize = size;
  return label;
}

// A label showing a row of the string table in the current language.
Text* Label(Scene& scene, const std::string& name, Transform& parent, const UIObjectDef& def,
            LocIDs row, float size, const Color& colour,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
  // Starts with no text, as Localise supplies it from the row. Numbers and symbols that need no
  // translation use the string overload instead.
  Text* label = Label(scene, name, parent, def, std::string(), size, colour, alignment);
  ui_pieces::Localise(label->gameObject(), row);
  return label;
}

// A button that squashes and flashes when pressed and acts when the squash ends. The root takes
// the touch; the face carries the look.
struct Pressable {
  // Callers connect to the button's onAnimFinish, add visible children to the face so they squash
  // with it, and put further components on the root.
  SuperButton* button;
  RectTransform* root;
  RectTransform* face;
};
// A colour with zero alpha builds no "Look" plate, so the caller can draw its own on the face, as
// the map pins do.
Pressable MakeButton(Scene& scene, const std::string& name, Transform& parent,
                     const UIObjectDef& def, const Color& colour, int radius = 36) {
  RectTransform* root = CreateUIObject(scene, name, &parent, def);
  // The hit plate is a child of the root and not of the face, so the touch area keeps its size
  // while the face shrinks. It is transparent but touchable.
  Plate(scene, "Hit", root->transform(), {}, {0, 0, 0, 0}, 0, true)->rectTransform()->Stretch();
  RectTransform* face = CreateUIObject(scene, "Face", &root->transform());
  face->Stretch();
  if (colour.a > 0) {
    Image* look = Plate(scene, "Look", face->transform(), {}, colour, radius);
    look->rectTransform()->Stretch();
  }
  auto* button = root->gameObject().AddComponent<SuperButton>();
  // Unscaled time lets the squash finish, and so the button act, even when game time is stopped.
  button->updateMethod = AnimatorUpdateMode::UnscaledTime;
  button->transformToAnimate = face;
  // The scale dips to 0.88 and comes back to 1. The last key has to be 1, or the face would end a
  // press at the wrong size.
  button->animCurveScale = AnimationCurve{{0, 1}, {0.35f, 0.88f}, {1, 1}};
  button->animDuration = 0.15f;
  button->lockCooldownAfterAnim = 0.1f;
  // The whole root is the target, so its hit plate answers the press.
  button->targetGraphic = root->transform().Find("Hit")->gameObject().GetComponent<Image>();
  return {button, root, face};
}

// A red dot with "!" at a button's upper-right corner, hidden until something is ready.
ReadyNotifier* Badge(Scene& scene, Pressable& b) {
  // A child of the face, anchored to its upper-right corner, so it follows the squash and fits a
  // button of any size.
  Image* dot =
      Plate(scene, "Badge", b.face->transform(),
            {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .position = {-6, -6}, .size = {56, 56}},
            {0.92f, 0.20f, 0.18f, 1}, 1000);
  Label(scene, "Mark", dot->transform(), {.size = {56, 56}}, "!", 40, kWhite);
  dot->gameObject().SetActive(false);
  // The notifier sits on the root and not on the dot, because it has to go on working while the
  // dot is switched off.
  auto* notifier = b.root->gameObject().AddComponent<ReadyNotifier>();
  notifier->notification = &dot->gameObject();
  return notifier;
}

// A round close button with an X.
Pressable CloseButton(Scene& scene, Transform& parent, Vector2 at) {
  Pressable b =
      MakeButton(scene, "CloseButton", parent, {.position = at, .size = {110, 110}}, kRed, 1000);
  Label(scene, "X", b.face->transform(), {.size = {110, 110}}, "X", 60, kWhite);
  return b;
}

// The TRUCKS button with its badge: the second truck affordable and not yet owned.
Pressable TrucksButton(Scene& scene, Transform& parent, const UIObjectDef& def, float textSize) {
  Pressable b = MakeButton(scene, "TrucksButton", parent, def, kGold);
  Label(scene, "Label", b.face->transform(), {.size = {def.size.x - 20, def.size.y}},
        LocIDs::Map_Trucks, textSize, kInk);
  // The badge's notifier is handed to TruckMenuButton, which sits on the same root as the button.
  b.root->gameObject().AddComponent<TruckMenuButton>()->readyNotifier = Badge(scene, b);
  return b;
}

// [SECTION] Route page

void AddLook(Scene& scene, Transform& parent, Ref<GameObject>& look, const char* name,
             const Color& colour, LocIDs caption, const Color& ink) {
  // Every look has the same size and place, so looks for different states stack exactly on one
  // another. The new plate is written to the caller's field through the reference.
  Image* plate = Plate(scene, name, parent, {.size = {420, 120}}, colour, 36);
  // The two buy looks pass None, because their words and price are separate labels laid over them.
  if (caption != LocIDs::None)
    Label(scene, "Caption", plate->transform(), {.size = {400, 110}}, caption, 44, ink);
  look = &plate->gameObject();
}

// Called twice, for the page on screen and for the one that slides in, so both have the same
// layout. Name, description and price are left empty here and are reached later through the fields
// set on LevelUI.
LevelUI* BuildRoutePage(Scene& scene, Transform& parent, const char* name) {
  RectTransform* root = CreateUIObject(scene, name, &parent, {.size = {kPageWidth, kPageHeight}});
  Transform& t = root->transform();
  auto* page = root->gameObject().AddComponent<LevelUI>();
  Plate(scene, "Paper", t, {.size = {kPageWidth, kPageHeight}}, kPaper, 32);
  Plate(scene, "Frame", t, {.position = {-245, 0}, .size = {280, 280}}, {0.85f, 0.87f, 0.92f, 1},
        28);
  Image* icon = Plate(scene, "Icon", t, {.position = {-245, 0}, .size = {256, 256}}, kGrey, 20);
  page->icon = icon;
  page->nameText = Label(scene, "Name", t, {.position = {145, 140}, .size = {480, 80}}, "", 52,
                         kInk, TextAnchor::MiddleLeft);
  Text* description = Label(scene, "Description", t, {.position = {145, 35}, .size = {480, 130}},
                            "", 30, kInkSoft, TextAnchor::UpperLeft, true);
  page->descriptionText = description;

  // The button: the buy looks under the price, the three state looks over it.
  RectTransform* b =
      CreateUIObject(scene, "RouteButton", &t, {.position = {145, -125}, .size = {420, 120}});
  Transform& bt = b->transform();
  auto* progress = b->gameObject().AddComponent<LevelProgressButton>();
  // Fills the field on the component directly; the padlock further down relies on its look having
  // been stored this way.
  AddLook(scene, bt, progress->active, "Buy", kGreen, LocIDs::None, kWhite);
  AddLook(scene, bt, progress->inactive, "CannotBuy", kGrey, LocIDs::None, kWhite);
  Text* buy = Label(scene, "BuyText", bt, {.position = {-95, 0}, .size = {160, 100}},
                    LocIDs::Map_Buy, 44, kWhite);
  Text* price = Label(scene, "Price", bt, {.position = {85, 0}, .size = {200, 100}}, "", 48, kWhite,
                      TextAnchor::MiddleLeft);
  progress->routeCostText = buy;
  progress->costText = price;
  // Created after the buy words and the price, so any of these three looks hides them when it is
  // shown.
  AddLook(scene, bt, progress->Unlocked, "Unlocked", kBlue, LocIDs::Map_DriveHere, kWhite);
  AddLook(scene, bt, progress->Current, "Current", kGold, LocIDs::Map_YouAreHere, kInk);
  AddLook(scene, bt, progress->Locked, "Locked", kGrey, LocIDs::Map_Locked, kWhite);
  // A child of the Locked look, so it appears and disappears with it. The look must be added
  // first, since its field is read here.
  Picture(scene, "Padlock", progress->Locked->transform(),
          {.position = {-150, 0}, .size = {64, 64}}, PadlockSprite());
  // Last, so it lies over all the looks and labels and takes the press whichever of them is
  // showing.
  Plate(scene, "Hit", bt, {.size = {420, 120}}, {0, 0, 0, 0}, 0, true);
  auto* button = b->gameObject().AddComponent<Button>();
  // The handler holds a Ref and tests it, so a press after the component is gone does nothing. The
  // other handlers here follow the same pattern.
  Ref<LevelProgressButton> self = progress;
  button->onClick.Connect([self] {
    if (LevelProgressButton* p = self.get()) p->OnPressed();
  });
  page->button = progress;
  return page;
}

// The page turn: the page on screen slides out as the incoming one slides in, then both snap
// back (the one on screen now showing the new route) when the callback has refilled it.
void AuthorPageTurn(GameObject& pages) {
  // The curves find the two pages by their child names, so "LevelUI" and "NextUI" here must match
  // the names BuildMap gives them.
  auto* animator = pages.AddComponent<Animator>();
  animator->updateMode = AnimatorUpdateMode::UnscaledTime;
  auto rest = std::make_shared<AnimationClip>(PNL_Map::kScrollRestState, 0);
  rest->Curve("LevelUI", AnimProperty::Position, 0, AnimationCurve::Constant(0));
  // At rest the second page is parked at 2 * 900 = 1800, far outside the mask.
  rest->Curve("NextUI", AnimProperty::Position, 0, AnimationCurve::Constant(2 * kPageTurn));
  animator->AddState(PNL_Map::kScrollRestState, rest);
  // Direction 1 moves the shown page from 0 to -900 and the incoming one from 900 to 0; direction
  // -1 mirrors both, so the incoming page enters from the left.
  auto turn = [&](const char* name, float direction) {
    auto clip = std::make_shared<AnimationClip>(name, kTurnSeconds);
    clip->Curve("LevelUI", AnimProperty::Position, 0,
                AnimationCurve::EaseInOut(0, 0, kTurnSeconds, -direction * kPageTurn));
    clip->Curve("NextUI", AnimProperty::Position, 0,
                AnimationCurve::EaseInOut(0, direction * kPageTurn, kTurnSeconds, 0));
    // The event fires at the clip's end, before the return to rest. Without that refill the snap
    // back would bring the old route into view again.
    clip->Event(kTurnSeconds, [](Animator& a) {
      if (auto* callback = a.GetComponent<ScrollAnimCalback>()) callback->UpdatePage();
    });
    animator->AddState(name, clip);
    // One name serves as clip, state and trigger, so setting the trigger of that name plays that
    // turn.
    animator->AddParameter(name, AnimatorParameterType::Trigger);
    animator->AddTriggerTransition(PNL_Map::kScrollRestState, name, name);
    // Returns to rest when the clip is over, with no trigger needed.
    animator->AddExitTransition(name, PNL_Map::kScrollRestState);
  };
  turn(PNL_Map::kScrollForward, 1);
  turn(PNL_Map::kScrollBack, -1);
  animator->SetDefaultState(PNL_Map::kScrollRestState);
  // Must be on the same object as the animator, because the clip event looks it up there.
  pages.AddComponent<ScrollAnimCalback>();
}

// [SECTION] Map marks

// The town map's pins, the glow along the street of the page shown and the page dots. Pins show
// each route's state on the current truck; a tap on a pin turns to its page.
class RouteMarks : public Component {
 public:
  // Has to be set before Start, which reads it to subscribe and to draw the first page.
  Ref<PNL_Map> map;
  struct Pin {
    Ref<Image> face;
    Ref<Text> number;
    // The dot is stored by BuildMap, the other fields by AddTownMap. An unset one is skipped when
    // the marks are drawn.
    Ref<GameObject> lock, ring, glow, dot;
  };
  // The index is both the route's number and its page's number.
  std::vector<Pin> pins;

  // Subscribes first and then draws once, so the marks are right before any event has arrived. A
  // change of routes redraws with the remembered page, as that event carries none.
  void Start() override {
    if (PNL_Map* m = map.get())
      pageShown_ = m->onPageShown.Connect([this](int page) { Show(page); });
    if (LevelManager* levels = LevelManager::instance.get())
      routesChanged_ = levels->onMaxRouteLevelUpdated.Connect([this] { Show(shown_); });
    if (PNL_Map* m = map.get()) Show(m->page);
  }

  // Redraws every mark from scratch, so it can be called at any time and in any order. With max 1,
  // current 0 and page 2, pin 0 is gold, pin 1 blue, pin 2 green with ring and glow, and pins 3
  // and 4 are grey with padlocks.
  void Show(int page) {
    shown_ = page;
    const LevelManager* levels = LevelManager::instance.get();
    // With no level manager or no game stages the highest route counts as 0, which avoids asking
    // for a current stage that does not exist.
    const int max = levels ? levels->gameStages.empty()
                                 ? 0
                                 : LevelManager::instance->CurrentGameStage().maxRouteLevel
                           : 0;
    const int current = levels ? levels->currentLevel : 0;
    for (int i = 0; i < static_cast<int>(pins.size()); ++i) {
      Pin& pin = pins[i];
      // The route right after the highest one reached is not locked: it is the next to buy, and
      // gets green below.
      const bool locked = i > max + 1;
      Color colour = kGrey;
      // Tested first, because the current route normally also satisfies i <= max and would
      // otherwise turn blue.
      if (i == current)
        colour = kGold;
      else if (i <= max)
        colour = kBlue;
      else if (i == max + 1)
        colour = kGreen;
      if (Image* face = pin.face.get()) face->color = colour;
      // The number and the padlock share the pin's centre, so exactly one of them is shown.
      if (Text* n = pin.number.get()) n->gameObject().SetActive(!locked);
      SetShown(pin.lock, locked);
      SetShown(pin.ring, i == page);
      SetShown(pin.glow, i == page);
      if (GameObject* dot = pin.dot.get())
        if (Image* image = dot->GetComponent<Image>()) image->color = i == page ? kGold : kGrey;
    }
  }

 private:
  static void SetShown(const Ref<GameObject>& g, bool shown) {
    if (GameObject* o = g.get()) o->SetActive(shown);
  }
  // The page last drawn, kept for redraws that come from a change of routes.
  int shown_ = 0;
  // Held as members so that the handlers, which capture this, end with the component.
  ScopedConnection pageShown_, routesChanged_;
};

// Fills marks.pins with everything but the page dots.
void AddTownMap(Scene& scene, Transform& card, PNL_Map& map, RouteMarks& marks) {
  Plate(scene, "MapFrame", card,
        {.position = {0, kMapY}, .size = {kMapWidth + 24, kMapHeight + 24}},
        {0.96f, 0.93f, 0.84f, 1}, 28);
  RectTransform* holder = CreateUIObject(scene, "TownMap", &card,
                                         {.position = {0, kMapY}, .size = {kMapWidth, kMapHeight}});
  Picture(scene, "Town", holder->transform(), {.size = {kMapWidth, kMapHeight}}, TownMapSprite());
  const std::vector<TownRoute>& routes = TownRoutes();
  // Sized before the loops, which fill the entries by route index.
  marks.pins.resize(routes.size());
  for (int i = 0; i < static_cast<int>(routes.size()); ++i) {
    // The glow picture has the map's own size and centre, so its street falls on the painted one
    // with no offset.
    Image* glow = Picture(scene, "Glow" + std::to_string(i), holder->transform(),
                          {.size = {kMapWidth, kMapHeight}}, RouteGlowSprite(i));
    glow->gameObject().SetActive(false);
    marks.pins[i].glow = &glow->gameObject();
  }
  // A second loop, so that all pins are created after all glows and no street glow covers a
  // neighbouring pin.
  for (int i = 0; i < static_cast<int>(routes.size()); ++i) {
    // Turns a map fraction, measured from the top left with y down, into an offset from the centre
    // with y up. A pin at (0.25, 0.25) lands at (-240, 186.7).
    const Vector2 at{(routes[i].pin.x - 0.5f) * kMapWidth, (0.5f - routes[i].pin.y) * kMapHeight};
    // Raised by 34 so the round pin stands above its point on the street instead of covering it.
    Pressable pin = MakeButton(scene, "Pin" + std::to_string(i), holder->transform(),
                               {.position = at + Vector2(0, 34), .size = {84, 84}}, {0, 0, 0, 0});
    // Lies under the face and is wider, 104 against 78, so a white rim of 13 shows around the pin
    // of the page on view.
    Image* ring = Plate(scene, "Ring", pin.face->transform(), {.size = {104, 104}}, kWhite, 1000);
    Plate(scene, "Shadow", pin.face->transform(), {.position = {4, -6}, .size = {80, 80}},
          {0, 0, 0, 0.3f}, 1000);
    Image* face = Plate(scene, "Face", pin.face->transform(), {.size = {78, 78}}, kGrey, 1000);
    Text* number = Label(scene, "Number", pin.face->transform(), {.size = {78, 78}},
                         std::to_string(i + 1), 46, kWhite);
    Image* lock =
        Picture(scene, "Lock", pin.face->transform(), {.size = {48, 48}}, PadlockSprite());
    marks.pins[i].face = face;
    marks.pins[i].number = number;
    marks.pins[i].lock = &lock->gameObject();
    marks.pins[i].ring = &ring->gameObject();
    Ref<PNL_Map> self = &map;
    // The route index is captured by value, as the loop variable is gone by the time of a tap.
    pin.button->onAnimFinish.Connect([self, i] {
      if (PNL_Map* m = self.get()) {
        m->SetPage(i);
        m->UpdatePage();
      }
    });
  }
}

// [SECTION] Map

void BuildMap(Scene& scene, Transform& canvas, TruckMenu& truckMenu) {
  RectTransform* root = CreateUIObject(scene, "Map", &canvas);
  root->Stretch();
  Transform& r = root->transform();
  // The shade takes every touch that misses the card, so the levers rest under the map.
  Plate(scene, "Shade", r, {}, kShade, 0, true)->rectTransform()->Stretch();
  Image* card =
      Plate(scene, "Card", r, {.position = {0, -10}, .size = {1020, 1780}}, kCard, 48, true);
  Transform& c = card->transform();
  auto* map = root->gameObject().AddComponent<PNL_Map>();
  map->truckMenu = &truckMenu;

  Label(scene, "Title", c, {.position = {0, 815}, .size = {560, 100}}, LocIDs::Map_Title, 72,
        kWhite);
  Pressable close = CloseButton(scene, c, {440, 815});
  Ref<PNL_Map> self = map;
  close.button->onAnimFinish.Connect([self] {
    if (PNL_Map* m = self.get()) m->Close();
  });
  root->gameObject().AddComponent<FocusScope>()->cancelButton = close.button;
  // The balance, so the prices on the page read against it.
  Image* cash =
      Plate(scene, "Cash", c, {.position = {-350, 815}, .size = {250, 84}}, {0, 0, 0, 0.35f}, 42);
  Picture(scene, "Coin", cash->transform(), {.position = {-85, 0}, .size = {64, 64}}, CoinSprite());
  auto* counter = cash->gameObject().AddComponent<CurrencyUI>();
  counter->currencyText =
      Label(scene, "Amount", cash->transform(), {.position = {30, 0}, .size = {160, 70}}, "0", 46,
            kWhite, TextAnchor::MiddleLeft);
  Image* progress =
      Plate(scene, "Progress", c, {.position = {0, 735}, .size = {340, 64}}, {0, 0, 0, 0.35f}, 35);
  Label(scene, "Caption", progress->transform(), {.position = {-55, 0}, .size = {200, 60}},
        LocIDs::Map_Routes, 36, {0.8f, 0.85f, 0.95f, 1});
  map->progressText = Label(scene, "Count", progress->transform(),
                            {.position = {95, 0}, .size = {110, 60}}, "1/5", 40, kGold);

  // Gets its pins from AddTownMap and its dots from the loop further down; both have to run before
  // the marks are complete.
  auto* marks = root->gameObject().AddComponent<RouteMarks>();
  marks->map = map;
  AddTownMap(scene, c, *map, *marks);

  // The pages, clipped to one page's width.
  RectTransform* pages = CreateUIObject(
      scene, "Pages", &c, {.position = {0, kPagesY}, .size = {kPageWidth, kPageHeight}});
  // The mask takes its shape from an image on its own object, so a transparent one is added that
  // shows nothing itself.
  pages->gameObject().AddComponent<Image>()->color = {1, 1, 1, 0};
  pages->gameObject().AddComponent<Mask>()->showMaskGraphic = false;
  map->levelUI = BuildRoutePage(scene, pages->transform(), "LevelUI");
  map->nextUI = BuildRoutePage(scene, pages->transform(), "NextUI");
  map->nextUI->transform().SetSiblingIndex(0);  // under the page on screen when both rest
  AuthorPageTurn(pages->gameObject());
  // AuthorPageTurn adds this animator, so it has to run first.
  map->scrollAnimator = pages->gameObject().GetComponent<Animator>();
  // The page reaches 400 to each side and an arrow spans 410 to 500, so the arrows stay clear of
  // the page and inside the card's half width of 510.
  for (bool back : {true, false}) {
    Pressable arrow =
        MakeButton(scene, back ? "Prev" : "Next", c,
                   {.position = {back ? -455.f : 455.f, kPagesY}, .size = {90, 170}}, kGold, 30);
    Label(scene, "Arrow", arrow.face->transform(), {.size = {90, 170}}, back ? "<" : ">", 72, kInk);
    arrow.button->onAnimFinish.Connect([self, back] {
      if (PNL_Map* m = self.get()) m->NextPage(back);
    });
    (back ? map->prev : map->next) = &arrow.root->gameObject();
  }
  for (int i = 0; i < kRouteCount; ++i) {
    // The offset i - 2 centres five dots, from -88 to 88; another kRouteCount needs another
    // middle.
    Image* dot = Plate(scene, "Dot" + std::to_string(i), c,
                       {.position = {(i - 2) * 44.f, -545}, .size = {24, 24}}, kGrey, 1000);
    // The dots are counted by kRouteCount but the pins by TownRoutes, so the index is checked
    // before it is used.
    if (i < static_cast<int>(marks->pins.size())) marks->pins[i].dot = &dot->gameObject();
  }

  Pressable trucks = TrucksButton(scene, c, {.position = {0, -670}, .size = {520, 140}}, 56);
  trucks.button->onAnimFinish.Connect([self] {
    if (PNL_Map* m = self.get()) m->OpenTruckUI(true);
  });
  Label(scene, "Hint", c, {.position = {0, -810}, .size = {900, 60}}, LocIDs::Map_Hint, 32,
        {0.75f, 0.80f, 0.92f, 1});

  auto* panel = root->gameObject().AddComponent<Panel>();
  panel->id = PanelID::Map;
  // The map has its own cash label; the HUD comes back when it closes.
  panel->otherPanelsToNotShow = {PanelID::HUD};
  AuthorPanelTransitions(*panel, 0.25f);
  if (UIManager* ui = canvas.gameObject().GetComponent<UIManager>()) ui->pnl_map = panel;
  // Hidden last, once everything is built; the panel starts closed.
  root->gameObject().SetActive(false);
}

// [SECTION] Truck menu

// The row's stat: a big value over its caption.
Text* Stat(Scene& scene, Transform& parent, const char* name, Vector2 at, LocIDs caption) {
  Text* value = Label(scene, name, parent, {.position = at, .size = {200, 80}}, "", 64, kInk);
  // A child of the value, so the pair moves as one when the stat is placed.
  Label(scene, "Caption", value->transform(), {.position = {0, -58}, .size = {200, 40}}, caption,
        28, kInkSoft);
  return value;
}

// Builds one row centred at y. The picture, the two stats and the cost stay blank here and are
// reached through the row's fields.
TruckUI* BuildTruckRow(Scene& scene, Transform& parent, int index, float y) {
  Image* plate = Plate(scene, "Truck" + std::to_string(index), parent,
                       {.position = {0, y}, .size = {920, 440}}, kPaper, 36);
  Transform& t = plate->transform();
  auto* row = plate->gameObject().AddComponent<TruckUI>();
  Plate(scene, "Backdrop", t, {.position = {-225, 45}, .size = {420, 270}},
        {0.80f, 0.90f, 0.98f, 1}, 28);
  // The road spans -90 to -20, the lowest 70 units of the backdrop, and the picture is created
  // after it, so the truck is drawn on top of the road.
  Plate(scene, "Road", t, {.position = {-225, -55}, .size = {420, 70}}, {0.62f, 0.64f, 0.68f, 1},
        0);
  row->truckImage =
      Plate(scene, "Picture", t, {.position = {-225, 45}, .size = {400, 250}}, kGrey, 0);
  Label(scene, "Name", t, {.position = {-225, -150}, .size = {420, 70}}, kTruckNames[index % 3], 44,
        kInk);
  row->MultiplierText = Stat(scene, t, "Multiplier", {110, 110}, LocIDs::Trucks_Income);
  row->Stagestext = Stat(scene, t, "Routes", {320, 110}, LocIDs::Map_Routes);

  RectTransform* b =
      CreateUIObject(scene, "BuyButton", &t, {.position = {215, -110}, .size = {400, 130}});
  Transform& bt = b->transform();
  auto* buy = b->gameObject().AddComponent<TruckBuyButton>();
  // Like AddLook for the route page, but returns the object so it can be stored in the fields
  // below.
  auto look = [&](const char* name, const Color& colour, LocIDs caption, const Color& ink) {
    Image* p = Plate(scene, name, bt, {.size = {400, 130}}, colour, 36);
    if (caption != LocIDs::None)
      Label(scene, "Caption", p->transform(), {.size = {380, 120}}, caption, 48, ink);
    return &p->gameObject();
  };
  buy->buyAfford = look("Buy", kGreen, LocIDs::None, kWhite);
  buy->buyCantAfford = look("CannotBuy", kGrey, LocIDs::None, kWhite);
  buy->current = look("Current", kGold, LocIDs::Trucks_Driving, kInk);
  buy->use = look("Use", kBlue, LocIDs::Trucks_Drive, kWhite);
  // Unlike on the route button, the words, coin and cost are created after all four looks and lie
  // over each of them, so they have to be hidden whenever a captioned look is shown.
  buy->description =
      Label(scene, "Description", bt, {.position = {-120, 0}, .size = {130, 100}}, "", 44, kWhite);
  buy->moneyIcon =
      &Picture(scene, "Coin", bt, {.position = {-20, 0}, .size = {56, 56}}, CoinSprite())
           ->gameObject();
  buy->costText = Label(scene, "Cost", bt, {.position = {95, 0}, .size = {170, 100}}, "", 46,
                        kWhite, TextAnchor::MiddleLeft);
  Plate(scene, "Hit", bt, {.size = {400, 130}}, {0, 0, 0, 0}, 0, true);
  Ref<TruckBuyButton> self = buy;
  b->gameObject().AddComponent<Button>()->onClick.Connect([self] {
    if (TruckBuyButton* p = self.get()) p->Pressed();
  });
  row->button = buy;
  return row;
}

// TruckMenu sits on the root, which stays active, and only the "Content" child is switched off.
// The component therefore stays reachable while the menu is closed.
TruckMenu* BuildTruckMenu(Scene& scene, Transform& canvas) {
  RectTransform* root = CreateUIObject(scene, "TruckMenu", &canvas);
  root->Stretch();
  auto* menu = root->gameObject().AddComponent<TruckMenu>();
  RectTransform* content = CreateUIObject(scene, "Content", &root->transform());
  content->Stretch();
  Transform& ct = content->transform();
  Plate(scene, "Shade", ct, {}, kShade, 0, true)->rectTransform()->Stretch();
  Image* card =
      Plate(scene, "Card", ct, {.position = {0, -10}, .size = {1000, 1740}}, kCardOpaque, 48, true);
  Transform& c = card->transform();
  Label(scene, "Title", c, {.position = {0, 800}, .size = {560, 100}}, LocIDs::Map_Trucks, 72,
        kWhite);
  Pressable close = CloseButton(scene, c, {430, 800});
  Ref<TruckMenu> self = menu;
  close.button->onAnimFinish.Connect([self] {
    if (TruckMenu* m = self.get()) m->CloseTruckMenu();
  });
  content->gameObject().AddComponent<FocusScope>()->cancelButton = close.button;
  // Rows are centred at 480, 0 and -480; each is 440 high, which leaves 40 between them.
  for (int i = 0; i < 3; ++i) BuildTruckRow(scene, c, i, 480 - i * 480.f);
  Label(scene, "Hint", c, {.position = {0, -790}, .size = {900, 60}}, LocIDs::Trucks_Hint, 32,
        {0.75f, 0.80f, 0.92f, 1});
  content->gameObject().SetActive(false);
  return menu;
}

// The upgrade menu's way to the trucks: a button at the card's top left.
void AddTrucksButtonToUpgradeMenu(Scene& scene, TruckMenu& menu) {
  // The flag includes inactive objects, since the upgrade menu may be closed while this runs.
  UpgradeMenuUI* upgrades = scene.FindObjectOfType<UpgradeMenuUI>(true);
  Transform* card = upgrades ? upgrades->transform().Find("Card") : nullptr;
  // Covers both a missing menu and a menu without a "Card" child. Only this button is lost; the
  // map and truck menu are already built.
  if (!card) {
    LogError("BuildMapAndTruckMenu: no upgrade menu card; the upgrade menu has no TRUCKS button");
    return;
  }
  upgrades->truckMenu = &menu;
  Pressable trucks = TrucksButton(scene, *card, {.position = {-390, 730}, .size = {200, 90}}, 36);
  Ref<UpgradeMenuUI> self = upgrades;
  trucks.button->onAnimFinish.Connect([self] {
    if (UpgradeMenuUI* u = self.get()) u->OpenTruckUI(true);
  });
}
}  // namespace

// Needs the canvas to exist; without it nothing is built and the icon lookups stay unset.
void BuildMapAndTruckMenu(Scene& scene) {
  GameObject* canvas = scene.Find("HUDCanvas");
  if (!canvas) {
    LogError("BuildMapAndTruckMenu: no \"HUDCanvas\"; there is no map and no truck menu");
    return;
  }
  // The icons the pages and rows show, by the names the route and truck assets give.
  LevelUI::icons = MapIcon;
  TruckUI::icons = MapIcon;
  // Built before the map and moved last, so it lies over every panel.
  TruckMenu* trucks = BuildTruckMenu(scene, canvas->transform());
  // The map stores the truck menu's address for its own TRUCKS button, which is why the menu comes
  // first.
  BuildMap(scene, canvas->transform(), *trucks);
  AddTrucksButtonToUpgradeMenu(scene, *trucks);
  trucks->transform().SetAsLastSibling();
}
