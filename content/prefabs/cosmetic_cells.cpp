/*
 * Paints small icons pixel by pixel into bitmaps and assembles the menu cells that show them.
 * UseCosmeticIcons paints every icon up front into one name-to-sprite map and gives the cell
 * classes a lookup into it, while BuildCell creates the shared widget tree and stores the pieces
 * in the cell's fields. Cells start with a plain disc as their icon. Which card, lock or tag is
 * visible is not decided here, since the builder switches none of them off.
 */
#include "content/prefabs/cosmetic_cells.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "content/prefabs/ui_pieces.h"
#include "engine/ui.h"
#include "ui/truck_cosmetic_ui.h"

namespace {
// [SECTION] Painted icons

constexpr int kIcon = 128;

// Overwrites a pixel without blending, so in every painter below the later shape hides the earlier
// one. Points off the bitmap are dropped, which lets shapes run over the edge. The clamp keeps the
// cast to a byte in range.
void Put(Bitmap& b, int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
  uint8_t* p = b.Pixel(x, y);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::clamp(c[i], 0.0f, 1.0f) * 255);
}

// The colour of a material at texture point (u, v): its texture (repeating) times its colour.
Color Sample(const Material& m, float u, float v) {
  Color c = m.color();
  if (const Bitmap* t = m.mainTexture.get()) {
    // The remainder makes the texture repeat: with a width of 128, u = 1.25 gives 160 % 128 =
    // column 32. Both u and v must be zero or more, because a negative remainder would index
    // before the pixels. The material's own texture scale is not applied, so the caller sets the
    // repeat through u and v.
    const int x = static_cast<int>(u * static_cast<float>(t->width)) % t->width;
    const int y = static_cast<int>(v * static_cast<float>(t->height)) % t->height;
    const uint8_t* p = &t->rgba[(static_cast<size_t>(y) * t->width + x) * 4];
    c = c * Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1);
  }
  // The icon must be opaque whatever alpha the paint carries.
  c.a = 1;
  return c;
}

// The right and bottom bounds are exclusive, so a rectangle ending at 92 and one starting at 92
// meet without overlap. The callback gets bitmap coordinates, not ones relative to the rectangle.
void FillRect(Bitmap& b, int x0, int y0, int x1, int y1, const std::function<Color(int, int)>& at) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Put(b, x, y, at(x, y));
}

void FillDisc(Bitmap& b, float cx, float cy, float r, Color c) {
  for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
    for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
      if (std::hypot(x - cx, y - cy) <= r) Put(b, x, y, c);
}

std::shared_ptr<Sprite> ToSprite(std::shared_ptr<Bitmap> b) {
  auto s = std::make_shared<Sprite>();
  // Touch has to come before the move, which leaves b empty.
  b->Touch();
  s->bitmap = std::move(b);
  return s;
}

// A side view of the truck (cab on the left) in the skin's body and cab paint.
std::shared_ptr<Sprite> SkinIcon(const Material& body, const Material& cab) {
  auto b = Bitmap::Create(kIcon, kIcon);
  // Row 0 is the top of the icon. The divisors set the size of one texture repeat: 32 x 52 pixels
  // on the cab, which is the whole cab, and 39 x 64 on the body, so the 78-pixel body shows two
  // repeats across. The window follows the cab because it is painted over it.
  FillRect(*b, 8, 40, 40, 92, [&](int x, int y) { return Sample(cab, x / 32.0f, y / 52.0f); });
  FillRect(*b, 14, 46, 34, 64, [](int, int) { return Color(0.55f, 0.75f, 0.88f, 1); });  // window
  FillRect(*b, 44, 28, 122, 92, [&](int x, int y) { return Sample(body, x / 39.0f, y / 64.0f); });
  FillRect(*b, 8, 92, 122, 100, [](int, int) { return Color(0.15f, 0.15f, 0.17f, 1); });  // chassis
  for (float cx : {28.0f, 100.0f}) {
    FillDisc(*b, cx, 102, 13, {0.1f, 0.1f, 0.1f, 1});
    FillDisc(*b, cx, 102, 5, {0.75f, 0.75f, 0.78f, 1});
  }
  return ToSprite(b);
}

enum class HatShape { Bare, Dome, Cone, Tall, Flat, Brim, Crown, Banana };
// One row per hat icon: the lookup key, the outline to draw and its two colours. Several hats
// share an outline and differ only in colour. Bare and Flat do not use the trim.
struct HatLook {
  const char* icon;
  HatShape shape;
  Color colour, trim;
};
constexpr HatLook kHatLooks[] = {
    {"hat_none", HatShape::Bare, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"hat_cap", HatShape::Dome, {0.15f, 0.35f, 0.85f, 1}, {0.15f, 0.35f, 0.85f, 1}},
    {"hat_party", HatShape::Cone, {0.95f, 0.25f, 0.55f, 1}, {1.0f, 0.85f, 0.2f, 1}},
    {"hat_tophat", HatShape::Tall, {0.08f, 0.08f, 0.09f, 1}, {0.75f, 0.1f, 0.12f, 1}},
    {"hat_propeller", HatShape::Dome, {0.9f, 0.15f, 0.12f, 1}, {1.0f, 0.85f, 0.15f, 1}},
    {"hat_beret", HatShape::Flat, {0.12f, 0.12f, 0.30f, 1}, {0.12f, 0.12f, 0.30f, 1}},
    {"hat_cowboy", HatShape::Brim, {0.55f, 0.34f, 0.16f, 1}, {0.25f, 0.14f, 0.06f, 1}},
    {"hat_crown", HatShape::Crown, {1.0f, 0.80f, 0.18f, 1}, {0.9f, 0.1f, 0.15f, 1}},
    {"hat_fez", HatShape::Tall, {0.72f, 0.08f, 0.10f, 1}, {0.1f, 0.1f, 0.1f, 1}},
    {"hat_wizard", HatShape::Cone, {0.20f, 0.15f, 0.65f, 1}, {1.0f, 0.9f, 0.3f, 1}},
    {"hat_fireman", HatShape::Dome, {0.85f, 0.1f, 0.08f, 1}, {1.0f, 0.78f, 0.2f, 1}},
    {"hat_banana", HatShape::Banana, {1.0f, 0.88f, 0.2f, 1}, {0.35f, 0.25f, 0.1f, 1}},
};

// The hat on a grey cab roof.
std::shared_ptr<Sprite> HatIcon(const HatLook& look) {
  auto b = Bitmap::Create(kIcon, kIcon);
  FillRect(*b, 24, 96, 104, 124, [](int, int) { return Color(0.6f, 0.62f, 0.66f, 1); });
  const Color c = look.colour, t = look.trim;
  switch (look.shape) {
    case HatShape::Bare:
      break;
    case HatShape::Dome:
      // The upper half of an ellipse centred on the roof line at (64, 96), 34 wide and 36 high
      // each way from the centre. Stopping at row 96 cuts off the lower half.
      for (int y = 60; y < 96; ++y)
        for (int x = 30; x < 98; ++x)
          if (std::hypot((x - 64) / 34.0f, (y - 96) / 36.0f) <= 1) Put(*b, x, y, c);
      FillRect(*b, 20, 90, 64, 96, [&](int, int) { return c; });  // the peak
      FillDisc(*b, 64, 62, 5, t);
      break;
    case HatShape::Cone:
      for (int y = 14; y < 96; ++y) {
        // The half width grows from 0 at the tip to 29 at row 95, in whole pixels. Stripes are 14
        // rows deep: rows 14 to 27 give y / 14 = 1 and take the main colour, rows 28 to 41 give 2
        // and take the trim.
        const int half = (y - 14) * 30 / 82;
        for (int x = 64 - half; x <= 64 + half; ++x) Put(*b, x, y, (y / 14) % 2 ? c : t);
      }
      FillDisc(*b, 64, 14, 7, t);
      break;
    case HatShape::Tall:
      FillRect(*b, 40, 30, 88, 92, [&](int, int) { return c; });
      FillRect(*b, 40, 76, 88, 86, [&](int, int) { return t; });
      FillRect(*b, 26, 90, 102, 96, [&](int, int) { return c; });
      break;
    case HatShape::Flat:
      for (int y = 70; y < 96; ++y)
        for (int x = 18; x < 110; ++x)
          if (std::hypot((x - 62) / 44.0f, (y - 84) / 13.0f) <= 1) Put(*b, x, y, c);
      FillRect(*b, 60, 62, 66, 72, [&](int, int) { return c; });
      break;
    case HatShape::Brim:
      FillRect(*b, 8, 88, 120, 96, [&](int, int) { return c; });
      FillRect(*b, 36, 50, 92, 88, [&](int, int) { return c; });
      FillRect(*b, 36, 78, 92, 86, [&](int, int) { return t; });
      break;
    case HatShape::Crown:
      FillRect(*b, 32, 66, 96, 96, [&](int, int) { return c; });
      for (int k = 0; k < 5; ++k)
        for (int y = 40; y < 66; ++y) {
          // Five points, 13 pixels apart, each widening from one pixel to a half width of 6 at row
          // 65. Neighbours then just touch (32 to 44, 45 to 57), and the outer two line up with
          // the band's edges at 32 and 95.
          const int half = (y - 40) * 7 / 26;
          for (int x = 38 + k * 13 - half; x <= 38 + k * 13 + half; ++x) Put(*b, x, y, c);
        }
      FillDisc(*b, 48, 80, 5, t);
      FillDisc(*b, 80, 80, 5, t);
      break;
    case HatShape::Banana:
      for (int x = 16; x < 112; ++x) {
        // u runs from -1 at the left end to almost 1 at the right. The middle of the fruit is at
        // row 80 with a half thickness of 11; at u = -1 it is at row 54 with 4. Smaller rows are
        // higher, so both ends turn up, and the trim discs cap them.
        const float u = (x - 64) / 48.0f;
        const int mid = static_cast<int>(80 - 26 * u * u);
        const int half = static_cast<int>(11 * (1 - 0.6f * u * u));
        for (int y = mid - half; y <= mid + half; ++y) Put(*b, x, y, c);
      }
      FillDisc(*b, 16, 56, 4, t);
      FillDisc(*b, 111, 56, 4, t);
      break;
  }
  return ToSprite(b);
}

std::string Lower(std::string s) {
  // The cast to unsigned char is required: tolower is undefined for negative values other than
  // EOF.
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// [SECTION] Cells

Text* Label(Scene& scene, const char* name, Transform& parent, const UIObjectDef& def,
            const std::string& text, float size) {
  RectTransform* rt = CreateUIObject(scene, name, &parent, def);
  auto* label = rt->gameObject().AddComponent<Text>();
  label->text = text;
  label->style.fontSize = size;
  label->style.bold = true;
  label->style.color = {1, 1, 1, 1};
  label->style.alignment = TextAnchor::MiddleCenter;
  // Every language's text keeps inside the box: a longer or taller one shrinks, to half size.
  label->style.bestFit = true;
  label->style.minSize = size * 0.5f;
  label->style.maxSize = size;
  return label;
}

Image* Card(Scene& scene, const char* name, Transform& parent, const UIObjectDef& def,
            const Color& colour, bool stretch = false) {
  RectTransform* rt = CreateUIObject(scene, name, &parent, def);
  // Stretching comes after creation and makes the card fill its parent, so stretched cards are
  // given an empty layout.
  if (stretch) rt->Stretch();
  auto* image = rt->gameObject().AddComponent<Image>();
  image->sprite = Sprites::RoundedRect(28);
  image->type = Image::Type::Sliced;
  image->color = colour;
  // Cards are decoration; the root's plate takes the touch for the whole cell.
  image->raycastTarget = false;
  return image;
}

// The card, icon, price, lock, tag and looks shared by both cells; the root takes the press.
template <typename CellUI>
CellUI* BuildCell(Scene& scene, Transform& parent, const char* name) {
  // CellUI must offer the fields filled in below and an OnPressed method. The order of creation
  // matters, since later siblings draw over earlier ones: the cards lie at the back, the lock dims
  // the icon and price, and the tag stays on top of the lock.
  RectTransform* root =
      CreateUIObject(scene, name, &parent, {.size = {kCosmeticCellSize, kCosmeticCellSize}});
  auto* cell = root->gameObject().AddComponent<CellUI>();
  Transform& t = root->transform();
  // Looks: a warm card when the balance covers the price, a grey one when it does not.
  cell->active = &Card(scene, "Active", t, {}, {1.0f, 0.78f, 0.25f, 1}, true)->gameObject();
  cell->inactive = &Card(scene, "Inactive", t, {}, {0.55f, 0.57f, 0.62f, 1}, true)->gameObject();
  Card(scene, "Frame", t, {.position = {0, 30}, .size = {250, 190}}, {1, 1, 1, 1});
  RectTransform* iconRect =
      CreateUIObject(scene, "Icon", &t, {.position = {0, 30}, .size = {180, 180}});
  auto* icon = iconRect->gameObject().AddComponent<Image>();
  icon->sprite = Sprites::Circle(128);  // the placeholder until an icon is shown
  icon->color = {0.35f, 0.37f, 0.42f, 1};
  icon->raycastTarget = false;
  cell->icon = icon;
  cell->priceText = Label(scene, "Price", t, {.position = {0, -108}, .size = {280, 60}}, "0", 46);

  // The lock: the card dimmed under a padlock.
  GameObject* lock = &CreateUIObject(scene, "Locked", &t)->gameObject();
  lock->GetComponent<RectTransform>()->Stretch();
  Card(scene, "Shade", lock->transform(), {}, {0, 0, 0, 0.45f}, true);
  Card(scene, "Shackle", lock->transform(), {.position = {0, 62}, .size = {70, 80}},
       {0.2f, 0.2f, 0.22f, 1});
  // The hole is not a cut-out but a smaller card in the grey of the inactive look. The body comes
  // last to cover the lower ends of both.
  Card(scene, "ShackleHole", lock->transform(), {.position = {0, 56}, .size = {40, 60}},
       {0.55f, 0.57f, 0.62f, 1});
  Card(scene, "Body", lock->transform(), {.position = {0, 20}, .size = {110, 80}},
       {0.2f, 0.2f, 0.22f, 1});
  cell->lockedHeirachy = lock;

  Image* tag =
      Card(scene, "Selected", t, {.position = {0, 128}, .size = {170, 56}}, {0.2f, 0.75f, 0.3f, 1});
  ui_pieces::Localise(
      Label(scene, "Worn", tag->transform(), {.size = {170, 56}}, "", 36)->gameObject(),
      Tamsor::LocIDs::Cell_Worn);
  cell->selectedOverlay = &tag->gameObject();

  auto* button = root->gameObject().AddComponent<Button>();
  // The handler keeps a Ref instead of a raw pointer and tests it at each press, so a press that
  // finds no cell does nothing.
  Ref<CellUI> self = cell;
  button->onClick.Connect([self] {
    if (CellUI* c = self.get()) c->OnPressed();
  });
  // Something must take the touch: an invisible plate over the whole cell.
  auto* hit = root->gameObject().AddComponent<Image>();
  hit->color = {1, 1, 1, 0};
  return cell;
}
}  // namespace

TruckSkinUI* BuildSkinCell(Scene& scene, Transform& parent) {
  return BuildCell<TruckSkinUI>(scene, parent, "SkinCell");
}

TruckHatUI* BuildHatCell(Scene& scene, Transform& parent) {
  return BuildCell<TruckHatUI>(scene, parent, "HatCell");
}

void UseCosmeticIcons(const MaterialLibrary& materials) {
  auto icons = std::make_shared<std::map<std::string, std::shared_ptr<Sprite>>>();
  // Icons are made from pairs: "GreenBody" is cut to "Green", joined with "GreenCab" and stored as
  // "skin_green". Names where "Body" is not the ending are skipped, and a body without a cab gets
  // no icon.
  for (const auto& [name, material] : materials) {
    const size_t at = name.rfind("Body");
    if (at == std::string::npos || at + 4 != name.size()) continue;
    const std::string skin = name.substr(0, at);
    auto cab = materials.find(skin + "Cab");
    if (cab != materials.end()) (*icons)["skin_" + Lower(skin)] = SkinIcon(*material, *cab->second);
  }
  for (const HatLook& look : kHatLooks) (*icons)[look.icon] = HatIcon(look);
  // The lookup owns a share of the map, so the sprites outlive this call, and its three copies
  // read the same one. An unknown name gives null. Calling the function again replaces the lookups
  // with a freshly painted set.
  auto lookup = [icons](const std::string& name) -> std::shared_ptr<Sprite> {
    auto found = icons->find(name);
    return found == icons->end() ? nullptr : found->second;
  };
  TruckSkinUI::icons = lookup;
  TruckHatUI::icons = lookup;
  TruckCosmeticUI::icons = lookup;
}
