// The skins and hats cells in the street, pressed with a finger: buying, equipping, locks,
// selection marks, prices per truck and the affordability looks that follow the balance.
#include <gtest/gtest.h>

#include <vector>

#include "content/content.h"
#include "content/prefabs/cosmetic_cells.h"
#include "core/level_manager.h"
#include "economy/currency_manager.h"
#include "economy/customisation_manager.h"
#include "engine/ui.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/truck.h"
#include "ui/truck_cosmetic_ui.h"

namespace {
// Lays skin and hat cells on a canvas of its own over the loaded street, taps them, and checks the
// balance, the cells' looks and the truck itself. SetUp makes the grid, Cells fills it from a
// catalogue and steps a frame, and Press taps a cell's centre. Cash gives direct access to the
// balance, so a test that wants the cells to follow a new amount must emit onCurrencyUpdated
// itself.
class CosmeticCells : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Load("Garbage"));
    PlayOpening(game);
    game.Step(2);
    ASSERT_TRUE(CustomisationManager::instance);
    RectTransform* canvas = CreateUIObject(game.scene(), "TestCanvas", nullptr);
    // A high order puts this canvas above the street's own UI, so the finger meets the cells.
    canvas->gameObject().AddComponent<Canvas>()->sortingOrder = 100;
    canvas->gameObject().AddComponent<CanvasScaler>();
    grid = &CreateUIObject(game.scene(), "Grid", &canvas->transform(), {.size = {1000, 1600}})
                ->transform();
  }
  // One cell per catalogue entry in rows of three, the way the menu lays them out.
  template <typename Cell, typename Entry>
  std::vector<Cell*> Cells(const std::vector<Entry>& entries, Cell* (*build)(Scene&, Transform&)) {
    std::vector<Cell*> cells;
    for (size_t i = 0; i < entries.size(); ++i) {
      Cell* cell = build(game.scene(), *grid);
      // Columns sit at x -320, 0 and 320, and rows go down from y 640 in steps of 320: entry 4 is
      // column 1, row 1, so (0, 320). The `template` keyword is needed because Cell is a template
      // parameter.
      cell->template GetComponent<RectTransform>()->SetAnchoredPosition(
          {(static_cast<float>(i % 3) - 1) * 320, 640 - static_cast<float>(i / 3) * 320});
      cell->Init(entries[i]);
      cells.push_back(cell);
    }
    game.Step();  // the cells' first frame: they follow the balance from here on
    return cells;
  }
  template <typename Cell>
  void Press(Cell* cell) {
    const ScreenRect r = cell->template GetComponent<RectTransform>()->ScreenBounds();
    Finger(game).Tap({r.x + r.width / 2, r.y + r.height / 2});
    game.Step();
  }
  // Reads the object's own switch and ignores its parents; a missing reference counts as not
  // shown.
  static bool Shown(const Ref<GameObject>& g) { return g && g->activeSelf(); }
  static CustomisationManager& Wardrobe() { return *CustomisationManager::instance; }
  static float& Cash() { return CurrencyManager::instance->currency; }
  TestGame game{TestGame::Options{.registerContent = RegisterContent}};
  Transform* grid = nullptr;
};

TEST_F(CosmeticCells, PressingSkinsBuysOrEquipsAndEveryLookFollows) {
  const std::vector<TruckSkin>& skins = Wardrobe().truckSkins;
  std::vector<TruckSkinUI*> cells = Cells(skins, &BuildSkinCell);
  // The test fills the manager's list itself; the loop below expects the mark to leave the other
  // cells when one is pressed.
  for (TruckSkinUI* c : cells) Wardrobe().truckSkinsUI.push_back(c);
  ASSERT_EQ(cells.size(), 9u);
  TruckSkinUI* green = cells[0];
  TruckSkinUI* red = cells[1];      // 250
  TruckSkinUI* leopard = cells[6];  // 1500
  EXPECT_EQ(red->priceText->text, "250");
  EXPECT_FALSE(Shown(green->lockedHeirachy));
  EXPECT_TRUE(Shown(green->selectedOverlay));
  EXPECT_TRUE(Shown(red->lockedHeirachy));
  EXPECT_NE(red->icon->sprite, nullptr);

  struct Step {
    const char* what;
    float cash;  // set before the press (and announced to the cells)
    TruckSkinUI* press;
    float cashAfter;
    TruckSkinUI* worn;  // the cell with the mark afterwards
    bool leopardAffordable;
  };
  // The rows run on one wardrobe: cash is set anew for each, ownership is not. Red costs 250 once,
  // 1600 to 1350, which also puts the 1500 leopard out of reach; the next tap on red leaves 1600
  // alone. 1499 is one short of leopard's price, and 1500 ends at 0.
  const Step steps[] = {
      {"an unaffordable skin changes nothing", 1499, leopard, 1499, green, false},
      {"an affordable one is bought and worn", 1600, red, 1350, red, false},
      {"a second tap on it costs nothing", 1600, red, 1600, red, true},
      {"an owned skin is equipped for free", 1600, green, 1600, green, true},
      {"exactly the price buys it", 1500, leopard, 0, leopard, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Cash() = s.cash;
    CurrencyManager::instance->onCurrencyUpdated.Emit();
    Press(s.press);
    EXPECT_EQ(Cash(), s.cashAfter);
    // Every cell is checked, so a mark left behind on the previous skin fails too.
    for (TruckSkinUI* c : cells) EXPECT_EQ(Shown(c->selectedOverlay), c == s.worn) << ToName(c->ID);
    EXPECT_EQ(Shown(leopard->active), s.leopardAffordable);
    EXPECT_EQ(Shown(leopard->inactive), !s.leopardAffordable);
    EXPECT_EQ(leopard->priceText->color == TruckSkinUI::kAffordable, s.leopardAffordable);
  }
  EXPECT_FALSE(Shown(red->lockedHeirachy));
  EXPECT_FALSE(Shown(leopard->lockedHeirachy));
  EXPECT_TRUE(Shown(cells[7]->lockedHeirachy)) << "Flames was never bought";
  EXPECT_EQ(Truck::instance->backRenderer->sharedMaterial()->name(), "LeopardBody");
}

TEST_F(CosmeticCells, PricesAndLocksAreTheCurrentTrucks) {
  Cash() = 100;
  Wardrobe().AttemptSkinPurchase(TruckSkinIDs::Red);  // not affordable: stays locked
  // Stages count from 0, so 2 is the third truck, where red costs 250 x 12 = 3000. The cells are
  // built after the switch, so they start out with this truck's prices and locks.
  LevelManager::instance->SetStageLevel(2);
  std::vector<TruckSkinUI*> cells = Cells(Wardrobe().truckSkins, &BuildSkinCell);
  EXPECT_EQ(cells[1]->priceText->text, "3000") << "x12 on the third truck";
  EXPECT_TRUE(Shown(cells[0]->lockedHeirachy)) << "the third truck does not own Green yet";
  EXPECT_TRUE(Shown(cells[1]->lockedHeirachy));
}

TEST_F(CosmeticCells, HatCellsEquipOwnedHatsOnlyAndHideLockedOnes) {
  Wardrobe().HatPurchaseSucess(TruckHatIDs::Crown, false);
  std::vector<TruckHatUI*> cells = Cells(Wardrobe().truckHats, &BuildHatCell);
  for (TruckHatUI* c : cells) Wardrobe().truckHatsUI.push_back(c);
  TruckHatUI* none = cells[0];
  TruckHatUI* cap = cells[1];
  // The index follows catalogue order; the assertion on the ID stops the test if that order
  // changes.
  TruckHatUI* crown = cells[7];
  ASSERT_EQ(crown->ID, TruckHatIDs::Crown);
  EXPECT_TRUE(Shown(crown->selectedOverlay)) << "the first won hat is worn";
  EXPECT_TRUE(Shown(cap->lockedHeirachy));
  // Taken from a locked cell, so later comparisons can tell by pointer whether a cell shows the
  // placeholder or its own icon.
  const std::shared_ptr<Sprite> placeholder = cap->icon->sprite;
  EXPECT_NE(crown->icon->sprite, placeholder) << "an owned hat shows its icon";

  // Far more than enough money, so the refusal below cannot be put down to the price.
  Cash() = 1e6f;
  Press(cap);
  EXPECT_TRUE(Shown(crown->selectedOverlay)) << "a locked hat is never worn";
  EXPECT_EQ(cap->icon->sprite, placeholder) << "and keeps its placeholder";
  EXPECT_EQ(Cash(), 1e6f) << "hats are not sold";
  Press(none);
  EXPECT_TRUE(Shown(none->selectedOverlay));
  EXPECT_FALSE(Shown(crown->selectedOverlay));
  // Wearing None leaves no hat object on the truck, rather than an empty one.
  EXPECT_EQ(Truck::instance->equippedHatGameObject.get(), nullptr);
  Press(crown);
  EXPECT_TRUE(Shown(crown->selectedOverlay));
  ASSERT_TRUE(Truck::instance->equippedHatGameObject);
  EXPECT_EQ(Truck::instance->equippedHatGameObject->name(), "Hat_Crown");
}
}  // namespace
