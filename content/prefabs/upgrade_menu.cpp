/*
 * Assembles the upgrade menu in code and hands UpgradeMenuUI what it works with: the holders and
 * pages to fill, and the functions that build a tab, cell or row on demand. When the panel's
 * transition to on runs, Init fills the menu; presses then travel from a button through a Ref to
 * the script that owns it. BuildUpgradeMenu looks up HUDCanvas, so the canvas must exist first,
 * while AdController is found only at the moment of a press. AddUpgradeTabs stands apart from that
 * tree: it hangs locators holding plain data, tab ids and upgrade lists, under a truck's body.
 */
#include "content/prefabs/upgrade_menu.h"

#include <memory>
#include <string>

#include "content/prefabs/cosmetic_cells.h"
#include "content/prefabs/ui_pieces.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "rewards/ad_controller.h"
#include "ui/canvas_switching.h"
#include "ui/panel.h"
#include "ui/scroll_widgets.h"
#include "ui/truck_cosmetic_ui.h"
#include "ui/ui_bar.h"
#include "ui/upgrade_menu_ui.h"
#include "ui/upgrade_ui.h"

namespace {
constexpr Color kCard{0.13f, 0.20f, 0.36f, 0.97f};
constexpr Color kRow{0.95f, 0.96f, 0.98f, 1};
constexpr Color kInk{0.12f, 0.14f, 0.2f, 1};
constexpr float kPageWidth = 960, kPageHeight = 1180;
// The pips' start and 50-unit step in BuildRow are worked out for ten across the 500-wide bar;
// another count needs both changed.
constexpr int kPips = 10;

// Unlike ui_pieces::Plate, this also creates the object. Touches are off unless asked for, so a
// plate laid over a button's area does not swallow its presses.
Image* Plate(Scene& scene, const std::string& name, Transform& parent, const UIObjectDef& def,
             const Color& colour, bool touchable = false) {
  RectTransform* rt = CreateUIObject(scene, name, &parent, def);
  auto* image = rt->gameObject().AddComponent<Image>();
  image->sprite = Sprites::RoundedRect(24);
  image->type = Image::Type::Sliced;
  image->color = colour;
  image->raycastTarget = touchable;
  return image;
}

Text* Label(Scene& scene, const std::string& name, Transform& parent, const UIObjectDef& def,
            const std::string& text, float size, const Color& colour,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
  RectTransform* rt = CreateUIObject(scene, name, &parent, def);
  auto* label = rt->gameObject().AddComponent<Text>();
  label->text = text;
  label->style.fontSize = size;
  label->style.bold = true;
  label->style.color = colour;
  label->style.alignment = alignment;
  // Every language's text keeps inside the box: a longer or taller one shrinks, to half size.
  label->style.bestFit = true;
  label->style.minSize = size * 0.5f;
  label->style.maxSize = size;
  return label;
}

// [SECTION] Templates

UpgradeUISelector* BuildTab(Scene& scene, Transform& parent) {
  // Four tabs of 225 with three gaps of 20 come to 960, exactly kPageWidth, so a wider tab or a
  // fifth one would overrun the strip.
  RectTransform* root = CreateUIObject(scene, "Tab", &parent, {.size = {225, 110}});
  auto* tab = root->gameObject().AddComponent<UpgradeUISelector>();
  Transform& t = root->transform();
  tab->active =
      &Plate(scene, "Active", t, {.size = {225, 110}}, {1.0f, 0.78f, 0.25f, 1})->gameObject();
  tab->inactive =
      &Plate(scene, "Inactive", t, {.size = {225, 110}}, {0.30f, 0.38f, 0.58f, 1})->gameObject();
  tab->nameText = Label(scene, "Name", t, {.size = {215, 100}}, "", 40, {1, 1, 1, 1});
  auto* button = root->gameObject().AddComponent<Button>();
  // The handler keeps a Ref and tests it at each press, so a press that finds no selector does
  // nothing.
  Ref<UpgradeUISelector> self = tab;
  button->onClick.Connect([self] {
    if (UpgradeUISelector* s = self.get()) s->OnPressed();
  });
  // Both plates refuse touches, so this image with alpha 0 gives the button an area to be pressed
  // without showing anything.
  root->gameObject().AddComponent<Image>()->color = {1, 1, 1, 0};
  return tab;
}

// Scales x and y together from 1 up to the peak at half time and back to 1. Press, with 1.08 and
// 0.2 s, is largest at 0.1 s. Idle has length 0 and peak 1, so its keys all hold the resting size.
std::shared_ptr<AnimationClip> Pulse(const std::string& name, float peak, float length) {
  auto clip = std::make_shared<AnimationClip>(name, length);
  for (int axis = 0; axis < 2; ++axis)
    clip->Curve("", AnimProperty::Scale, axis,
                AnimationCurve({{0, 1}, {length / 2, peak}, {length, 1}}));
  return clip;
}

// Lays the row out in three columns, measured in x from its centre: the icon from -455 to -325,
// the texts from -320 to 180 and the buy button from 200 to 460, inside edges at -480 and 480.
// Widening one column means moving its neighbours. The texts set here are only starting values.
UpgradeUI* BuildRow(Scene& scene, Transform& parent) {
  RectTransform* root = CreateUIObject(scene, "UpgradeRow", &parent, {.size = {kPageWidth, 210}});
  auto* row = root->gameObject().AddComponent<UpgradeUI>();
  Transform& t = root->transform();
  row->bg = Plate(scene, "Background", t, {.size = {kPageWidth, 210}}, kRow);
  RectTransform* iconRect =
      CreateUIObject(scene, "Icon", &t, {.position = {-390, 10}, .size = {130, 130}});
  auto* icon = iconRect->gameObject().AddComponent<Image>();
  icon->sprite = Sprites::Circle(128);
  icon->color = {0.95f, 0.6f, 0.15f, 1};
  icon->raycastTarget = false;
  row->icon = icon;
  row->levelText =
      Label(scene, "Level", iconRect->transform(), {.size = {130, 130}}, "0", 56, {1, 1, 1, 1});
  // Name and description stop short of the buy button, so a right-aligned (Arabic) line keeps
  // clear of it.
  row->nameText = Label(scene, "Name", t, {.position = {-70, 62}, .size = {500, 60}}, "", 44, kInk,
                        TextAnchor::MiddleLeft);
  row->descText = Label(scene, "Description", t, {.position = {-70, 0}, .size = {500, 70}}, "", 26,
                        {0.3f, 0.32f, 0.4f, 1}, TextAnchor::MiddleLeft);
  // The sub-level: a bar under a row of pips, one per step of the level.
  Image* track =
      Plate(scene, "Bar", t, {.position = {-80, -62}, .size = {500, 34}}, {0.25f, 0.28f, 0.35f, 1});
  Image* fill =
      Plate(scene, "Fill", track->transform(), {.size = {500, 34}}, {1.0f, 0.78f, 0.2f, 1});
  // Plate sets up a sliced, rounded sprite; the bar's fill has to be cut to a share of its length
  // instead, so both settings are replaced.
  fill->type = Image::Type::Filled;
  fill->sprite = nullptr;
  auto* bar = track->gameObject().AddComponent<UIBar>();
  bar->fill = fill;
  row->upgradeBar = bar;
  // The bar is centred on -80 and 500 wide, so it starts at -330. Each pip sits in the middle of
  // its 50-wide step: the first at -305, the last at 145. They are stored from left to right, so
  // an index in pips is also the step's position.
  for (int i = 0; i < kPips; ++i) {
    Image* pip = Plate(scene, "Pip" + std::to_string(i), t,
                       {.position = {-305 + 50.0f * i, -62}, .size = {22, 22}}, row->pipUnlit);
    pip->sprite = Sprites::Circle(64);
    pip->type = Image::Type::Simple;
    row->pips.push_back(pip);
  }

  // The buy button: its three looks under the price and the step's name.
  RectTransform* buy =
      CreateUIObject(scene, "BuyButton", &t, {.position = {330, 0}, .size = {260, 170}});
  Transform& b = buy->transform();
  row->buyButtonActive =
      &Plate(scene, "Upgrade", b, {.size = {260, 170}}, {0.2f, 0.72f, 0.3f, 1})->gameObject();
  row->buyButtonAdvance =
      &Plate(scene, "Advance", b, {.size = {260, 170}}, {0.2f, 0.5f, 0.9f, 1})->gameObject();
  row->buyButtonInactive =
      &Plate(scene, "Inactive", b, {.size = {260, 170}}, {0.6f, 0.62f, 0.66f, 1})->gameObject();
  row->actionText = Label(scene, "Action", b, {.position = {0, 36}, .size = {250, 60}}, "ADVANCE",
                          40, {1, 1, 1, 1});
  row->costText =
      Label(scene, "Cost", b, {.position = {0, -34}, .size = {250, 70}}, "0", 52, {1, 1, 1, 1});
  auto* animator = buy->gameObject().AddComponent<Animator>();
  animator->AddState("Idle", Pulse("Idle", 1, 0));
  animator->AddState("Press", Pulse("Press", 1.08f, 0.2f));
  animator->AddState("Upgrade", Pulse("Upgrade", 1.2f, 0.35f));
  // Each trigger shares its name with the state it starts, and can fire from all three states, so
  // a press during a pulse is answered too. The exit transitions below bring the button back to
  // Idle.
  for (const char* trigger : {"Press", "Upgrade"}) {
    animator->AddParameter(trigger, AnimatorParameterType::Trigger);
    for (const char* from : {"Idle", "Press", "Upgrade"})
      animator->AddTriggerTransition(from, trigger, trigger);
  }
  animator->AddExitTransition("Press", "Idle");
  animator->AddExitTransition("Upgrade", "Idle");
  row->buyButtonAnimScript = buy->gameObject().AddComponent<UpgradeButtonAnim>();
  row->buyButton = &buy->gameObject();
  auto* button = buy->gameObject().AddComponent<Button>();
  Ref<UpgradeUI> self = row;
  button->onClick.Connect([self] {
    if (UpgradeUI* r = self.get()) r->OnPressed();
  });
  // As on the tab, the looks take no touches, so the button needs this invisible image to be
  // pressed.
  buy->gameObject().AddComponent<Image>()->color = {1, 1, 1, 0};

  // The free-advance mark: a ribbon over the buy button, hidden until the reward offers pick
  // this row. A press reaches AdController::AdAdvance, which grants nothing.
  Image* mark = Plate(scene, "FreeAdvance", t, {.position = {330, 88}, .size = {200, 48}},
                      {1.0f, 0.45f, 0.1f, 1}, true);
  Text* markText =
      Label(scene, "Label", mark->transform(), {.size = {190, 44}}, "", 32, {1, 1, 1, 1});
  ui_pieces::Localise(markText->gameObject(), Tamsor::LocIDs::Upgrade_Free);
  auto* markButton = mark->gameObject().AddComponent<Button>();
  markButton->onClick.Connect([self] {
    if (UpgradeUI* r = self.get()) r->PressedAdAdvance();
  });
  // The controller is looked up at each press rather than captured, so a row does not depend on it
  // when built, and a press without one does nothing.
  row->onAdAdvancePressed.Connect([] {
    if (AdController* offers = AdController::instance.get()) offers->AdAdvance();
  });
  // The mark takes touches and overlaps the buy button's top edge: it spans y 64 to 112 and the
  // button reaches 85. Switched off, it leaves the whole button free.
  mark->gameObject().SetActive(false);
  row->adAdvanceButton = &mark->gameObject();
  return row;
}

// A scrolling page holding a grid of cells three wide.
ScrollRectScaler* GridPage(Scene& scene, const std::string& name, Transform& parent,
                           Transform*& grid) {
  RectTransform* view = CreateUIObject(scene, name, &parent,
                                       {.position = {0, -90}, .size = {kPageWidth, kPageHeight}});
  view->gameObject().AddComponent<Image>()->color = {1, 1, 1, 0.06f};
  view->gameObject().AddComponent<Mask>();
  // Anchored along the view's top edge with its pivot there, the grid takes the view's width and
  // grows downward. Its height starts at 0.
  RectTransform* content = CreateUIObject(
      scene, "Grid", &view->transform(),
      {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 0}});
  auto* layout = content->gameObject().AddComponent<GridLayoutGroup>();
  layout->cellSize = {kCosmeticCellSize, kCosmeticCellSize};
  layout->spacing = {20, 20};
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = UpgradeMenuUI::kGridColumns;
  layout->padding = {10, 10, 20, 20};
  layout->childAlignment = {0.5f, 1};
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->horizontal = false;
  // The caller needs two things, the scaler as the result and, through this reference, the
  // transform that receives the cells.
  grid = &content->transform();
  auto* scaler = view->gameObject().AddComponent<ScrollRectScaler>();
  // These repeat the layout's cell size and spacing, and the padding of 20; change them together,
  // or the scaler would work from a different grid than the one laid out.
  scaler->cellSize = {kCosmeticCellSize, kCosmeticCellSize};
  scaler->spacing = {20, 20};
  scaler->bottomPadding = 20;
  scaler->rectTransform = content;
  return scaler;
}
}  // namespace

// Without the canvas the tree is still built, but with no parent, and the UIManager is never told
// of it. Callers get a valid object either way.
GameObject* BuildUpgradeMenu(Scene& scene) {
  GameObject* canvas = scene.Find("HUDCanvas");
  if (!canvas) LogError("BuildUpgradeMenu: no \"HUDCanvas\"; the menu is no panel and never opens");
  RectTransform* root =
      CreateUIObject(scene, "UpgradeMenu", canvas ? &canvas->transform() : nullptr);
  root->Stretch();
  Transform& r = root->transform();
  // The shade takes every touch that misses the card, so the levers rest under the menu.
  RectTransform* shade = CreateUIObject(scene, "Shade", &r);
  shade->Stretch();
  shade->gameObject().AddComponent<Image>()->color = {0.02f, 0.03f, 0.06f, 0.6f};

  Image* card = Plate(scene, "Card", r, {.position = {0, -20}, .size = {1020, 1600}}, kCard, true);
  Transform& c = card->transform();
  ui_pieces::Localise(
      Label(scene, "Title", c, {.position = {0, 730}, .size = {700, 100}}, "", 72, {1, 1, 1, 1})
          ->gameObject(),
      Tamsor::LocIDs::Upgrades_Title);

  auto* menu = root->gameObject().AddComponent<UpgradeMenuUI>();
  // The card is 1600 high, so y runs from 800 to -800. From the top, the title covers 780 to 680,
  // the tabs 660 to 540, the page 500 to -680 and the hat warning -690 to -750. A taller part
  // needs the others shifted.
  RectTransform* tabs =
      CreateUIObject(scene, "Tabs", &c, {.position = {0, 600}, .size = {kPageWidth, 120}});
  auto* strip = tabs->gameObject().AddComponent<HorizontalLayoutGroup>();
  strip->spacing = 20;
  strip->childAlignment = {0.5f, 0.5f};
  menu->upgradeSelectHolder = &tabs->transform();

  Transform* skinGrid = nullptr;
  Transform* hatGrid = nullptr;
  // Both grids and the upgrade rows below occupy the same rectangle, so they would cover one
  // another if shown together.
  menu->skinsScaler = GridPage(scene, "SkinsPage", c, skinGrid);
  menu->hatsScaler = GridPage(scene, "HatsPage", c, hatGrid);
  menu->skinUiGrid = skinGrid;
  menu->hatUiGrid = hatGrid;
  RectTransform* rows = CreateUIObject(scene, "UpgradeRows", &c,
                                       {.position = {0, -90}, .size = {kPageWidth, kPageHeight}});
  // This page does not scroll. Rows 210 high with gaps of 20 take 900 for four and 1130 for five;
  // a sixth would run past the page's 1180.
  auto* column = rows->gameObject().AddComponent<VerticalLayoutGroup>();
  column->spacing = 20;
  column->childAlignment = {0.5f, 1};
  menu->upgradeHolder = &rows->transform();
  Text* hatWarning = Label(scene, "HatWarning", c, {.position = {0, -720}, .size = {900, 60}}, "",
                           34, {1, 0.85f, 0.4f, 1});
  ui_pieces::Localise(hatWarning->gameObject(), Tamsor::LocIDs::Upgrades_HatWarning);
  // The warning belongs to the card, not to HatsPage, so it neither scrolls with the cells nor
  // hides with that page; the menu needs this reference to switch it.
  menu->hatWarning = &hatWarning->gameObject();

  // These are functions, not ready objects: each call to BuildTab or BuildRow makes a new one
  // under the parent it is given.
  menu->upgradeSelectorPrefab = BuildTab;
  menu->skinUiPrefab = BuildSkinCell;
  menu->hatUiPrefab = BuildHatCell;
  menu->upgradePrefab = BuildRow;

  // The close button, top right of the card.
  Image* close = Plate(scene, "CloseButton", c, {.position = {440, 730}, .size = {110, 110}},
                       {0.9f, 0.25f, 0.2f, 1}, true);
  close->sprite = Sprites::Circle(128);
  close->type = Image::Type::Simple;
  Label(scene, "X", close->transform(), {.size = {110, 110}}, "X", 60, {1, 1, 1, 1});
  Ref<UpgradeMenuUI> self = menu;
  auto* closeButton = close->gameObject().AddComponent<Button>();
  closeButton->onClick.Connect([self] {
    if (UpgradeMenuUI* m = self.get()) m->ClosePressed();
  });
  // The keys and a controller work the menu; Escape or B closes it.
  root->gameObject().AddComponent<FocusScope>()->cancelButton = closeButton;
  // A panel of the HUD's canvas: its "On" builds the menu afresh.
  auto* panel = root->gameObject().AddComponent<Panel>();
  panel->id = PanelID::UpgradeMenu;
  AuthorPanelTransitions(*panel, 0.25f);
  panel->onTransitionOn.Connect([self] {
    if (UpgradeMenuUI* m = self.get()) m->Init();
  });
  // The UIManager is looked for on the canvas object itself; if there is none, this step is
  // skipped without a message.
  if (UIManager* ui = canvas ? canvas->GetComponent<UIManager>() : nullptr) ui->pnl_Upgrade = panel;
  // Switched off last, once everything is wired. Later searches must include inactive objects, as
  // AddRewards does when it connects to the menu's rows.
  root->gameObject().SetActive(false);
  return &root->gameObject();
}

void AddUpgradeTabs(Scene& scene, Transform& body, int index) {
  GameObject* tabs = scene.CreateObject("UpgradeTabs");
  // Passing false keeps the local pose, so the holder and its locators sit at the body's origin
  // instead of staying put in the world.
  tabs->transform().SetParent(&body, false);
  auto add = [&](const char* caption, UpgradeTabIDs id, std::vector<UpgradeTypes> types) {
    GameObject* g = scene.CreateObject(caption);
    g->transform().SetParent(&tabs->transform(), false);
    auto* locator = g->AddComponent<UpgradeUILocator>();
    locator->tabID = id;
    locator->upgradeTypes = std::move(types);
  };
  // Each tab's name is its caption's row in the string table.
  add("Tab_Skins", UpgradeTabIDs::skins, {});
  add("Tab_Hats", UpgradeTabIDs::hats, {});
  // The arm and truck tabs share the id upgrade; their captions and lists of types tell them
  // apart. The skins and hats tabs have ids of their own and need no list.
  add("Tab_Arm", UpgradeTabIDs::upgrade,
      {UpgradeTypes::ClawArm, UpgradeTypes::MagnetArm, UpgradeTypes::Sucker, UpgradeTypes::Vacuum});
  // The later trucks bring the automatic helpers to their truck tab.
  std::vector<UpgradeTypes> truck{UpgradeTypes::Speed, UpgradeTypes::Board};
  // Truck 0 offers Speed and Board; truck 1 and later offer four, with AutoDrive and Birds after
  // those two.
  if (index > 0) truck.insert(truck.end(), {UpgradeTypes::AutoDrive, UpgradeTypes::Birds});
  add("Tab_Truck", UpgradeTabIDs::upgrade, std::move(truck));
}
