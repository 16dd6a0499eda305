// The truck's skins and hats in the real street: prices per truck, ownership and equipping per
// truck, what the truck wears, the save, and the bad inputs (unknown or unowned items, missing
// materials or models, too little cash, a second press).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "content/content.h"
#include "core/level_manager.h"
#include "economy/currency_manager.h"
#include "economy/customisation_manager.h"
#include "engine/files.h"
#include "engine/json.h"
#include "persistence/save_handler.h"
#include "support/harness.h"
#include "support/opening.h"
#include "truck/truck.h"

namespace {
namespace fs = std::filesystem;

// The authored assets copied to a scratch folder, so a test can replace one skin or hat asset,
// and a data folder that outlives a launch, so a test can relaunch on what the game saved.
class Cosmetics : public ::testing::Test {
 protected:
  // The member initialisers have already made the scratch folders when this body runs. The
  // variable must be set before a test calls Start, so that the launched game reads the copied
  // assets.
  Cosmetics() {
    fs::copy(fs::path(KERBSIDE_SOURCE_ASSETS) / "Resources", fs::path(assets) / "Resources",
             fs::copy_options::recursive);
    setenv("KERBSIDE_ASSETS", assets.c_str(), 1);
  }
  ~Cosmetics() override {
    // The game is shut down first, while its asset and data folders still exist.
    game.reset();
    unsetenv("KERBSIDE_ASSETS");
    fs::remove_all(assets);
    fs::remove_all(dir);
  }

  void WriteAsset(const std::string& file, const std::string& json) const {
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the next launch. An existing file is replaced, not extended.
    std::ofstream(fs::path(assets) / "Resources" / file) << json;
  }
  // A save of the first truck owning `skins` and wearing `skin`, owning `hats` and wearing `hat`.
  void WriteSave(const std::string& skins, const std::string& skin, const std::string& hats,
                 const std::string& hat, float cash = 0) const {
    // Also recreates the data folder itself, which the loop over bad items deletes after each
    // case.
    fs::create_directories(dir + "/Saves");
    // `skins` and `hats` are inserted as raw JSON arrays, while `skin` and `hat` are bare names
    // that get their quotes here. The save holds a record for truck 0 alone.
    std::ofstream(dir + "/Saves/save.txt")
        << R"({"dataVersion":1,"gameStages":[{"index":0,"maxRoute":0,"upgrades":[],)"
        << R"("isUnlocked":true,"skinsUnlocked":)" << skins << R"(,"currentSkin":")" << skin
        << R"("}],"currentRouteLevel":0,"currentGameStage":0,"ownedTruckHats":)" << hats
        << R"(,"equippedHat":")" << hat << R"(","currency":)" << cash << "}";
  }
  void Start() {
    game = std::make_unique<TestGame>(
        TestGame::Options{.registerContent = RegisterContent, .dataDir = dir});
    // A fatal assertion returns from Start itself, not from the test that called it.
    ASSERT_TRUE(game->Load("Garbage"));
    PlayOpening(*game);
    game->Step(2);
    // The helpers below dereference these instances without a check, so they may be used only
    // after Start has succeeded.
    ASSERT_TRUE(CustomisationManager::instance && CurrencyManager::instance &&
                LevelManager::instance && Truck::instance);
  }
  void Relaunch() {
    SaveHandler::instance->SaveToJson();
    // The old game must be gone before Start builds the next one. Assigning over it would
    // construct the new game while the old one was still alive.
    game.reset();
    Start();
  }
  Json SavedRecord() const {
    // A missing or unparsable save ends up as an empty Json value instead of an exception.
    return ParseJson(Files::ReadText(dir + "/Saves/save.txt").value_or("")).value_or(Json());
  }

  static CustomisationManager& Wardrobe() { return *CustomisationManager::instance; }
  // Returns a reference to the balance, so a test can set it directly without the rounding and
  // notifications of a normal change.
  static float& Cash() { return CurrencyManager::instance->currency; }
  static Truck& TheTruck() { return *Truck::instance; }
  // Materials are compared by name, as this tells which skin the truck wears without needing the
  // material object.
  static std::string BodyPaint() { return TheTruck().backRenderer->sharedMaterial()->name(); }
  static std::string CabPaint() { return TheTruck().cabRenderer->sharedMaterial()->name(); }
  static std::string HatWorn() {
    GameObject* hat = TheTruck().equippedHatGameObject.get();
    return hat ? hat->name() : "none";
  }
  LogCapture& log() { return game->log(); }

  std::string assets = MakeScratchFolder("kerbside-cosmetic-assets");
  std::string dir = MakeScratchFolder("kerbside-cosmetic-data");
  // Held by pointer so that one test can tear a game down and launch another on the same folders.
  std::unique_ptr<TestGame> game;
};

TEST_F(Cosmetics, CatalogueIsAuthoredAndTheFirstSaveHoldsTheDefaults) {
  Start();
  ASSERT_EQ(Wardrobe().truckSkins.size(), 9u);
  ASSERT_EQ(Wardrobe().truckHats.size(), 12u) << "eleven hats and the bare roof";
  // Checks neighbouring pairs. Equal sorting orders are allowed, as the list must merely never go
  // down.
  for (size_t i = 1; i < Wardrobe().truckSkins.size(); ++i)
    EXPECT_LE(Wardrobe().truckSkins[i - 1].sortingOrder, Wardrobe().truckSkins[i].sortingOrder);
  EXPECT_EQ(log().Count(LogLevel::Error, "Skins:"), 0);
  EXPECT_EQ(log().Count(LogLevel::Error, "Hats:"), 0);
  EXPECT_EQ(BodyPaint(), "GreenBody");
  EXPECT_EQ(CabPaint(), "GreenCab");
  EXPECT_EQ(HatWorn(), "none");

  SaveHandler::instance->SaveToJson();
  const Json saved = SavedRecord();
  // The first truck starts out owning Green, and the bare roof counts as an owned hat named None.
  EXPECT_EQ(saved["gameStages"][0]["skinsUnlocked"], Json::parse(R"(["Green"])"));
  EXPECT_EQ(saved["gameStages"][0]["currentSkin"], "Green");
  EXPECT_EQ(saved["ownedTruckHats"], Json::parse(R"(["None"])"));
  EXPECT_EQ(saved["equippedHat"], "None");
}

// Prices follow the current truck's cost factor, truncated to a whole number first.
TEST_F(Cosmetics, PriceIsTheBaseCostTimesTheTrucksWholeCostFactor) {
  Start();
  LevelManager& levels = *LevelManager::instance;
  struct Case {
    int stage;
    float factor;  // < 0: the authored one
    TruckSkinIDs skin;
    int cost;
  };
  // Leopard costs 1500 x 6 = 9000 on truck 1 and 1500 x 12 = 18000 on truck 2. The factor 2.7 is
  // cut to 2, so Red costs 250 x 2 = 500, and 0.5 is cut to 0, which makes Gold free.
  const Case cases[] = {
      {0, -1, TruckSkinIDs::Leopard, 1500},  {1, -1, TruckSkinIDs::Leopard, 9000},
      {2, -1, TruckSkinIDs::Leopard, 18000}, {2, -1, TruckSkinIDs::Green, 0},
      {0, 2.7f, TruckSkinIDs::Red, 500},     {0, 0.5f, TruckSkinIDs::Gold, 0},
  };
  for (const Case& c : cases) {
    levels.SetStageLevel(c.stage);
    // The override stays in the stage for the rest of the test, so rows that rely on the authored
    // factor of a truck must come before rows that replace it.
    if (c.factor >= 0) levels.CurrentGameStage().gameStageData.costMultiplier = c.factor;
    ASSERT_TRUE(Wardrobe().GetSkin(c.skin));
    EXPECT_EQ(Wardrobe().GetSkin(c.skin)->cost(), c.cost)
        << ToName(c.skin) << " on truck " << c.stage << " at x" << c.factor;
  }
}

// Ownership and the equipped skin belong to each truck; buying charges exactly the price once.
TEST_F(Cosmetics, SkinsAreBoughtAndWornPerTruck) {
  Start();
  LevelManager& levels = *LevelManager::instance;
  struct Step {
    int stage;
    TruckSkinIDs skin;
    float cashBefore;
    bool bought;
    float cashAfter;
  };
  // The steps build on each other: ownership carries over from row to row, and just the cash is
  // set anew. Red costs 250 on truck 0 and 250 x 6 = 1500 on truck 1. Flames takes 12000 there,
  // leaving 8000 of 20000.
  const Step steps[] = {
      {0, TruckSkinIDs::Red, 249, false, 249},    // too little cash: nothing happens
      {0, TruckSkinIDs::Red, 250, true, 0},       // exactly enough
      {0, TruckSkinIDs::Red, 5000, false, 5000},  // the second tap on an owned skin is free
      {1, TruckSkinIDs::Red, 1499, false, 1499},  // truck 1 does not own it, and pays x6
      {1, TruckSkinIDs::Red, 1500, true, 0},        {1, TruckSkinIDs::Flames, 20000, true, 8000},
      {1, TruckSkinIDs::Flames, 8000, false, 8000},
  };
  for (const Step& s : steps) {
    levels.SetStageLevel(s.stage);
    Cash() = s.cashBefore;
    EXPECT_EQ(Wardrobe().AttemptSkinPurchase(s.skin), s.bought)
        << ToName(s.skin) << " on truck " << s.stage << " with " << s.cashBefore;
    EXPECT_EQ(Cash(), s.cashAfter);
  }
  EXPECT_EQ(levels.GetStage(0).skinsUnlocked,
            (std::vector<TruckSkinIDs>{TruckSkinIDs::Green, TruckSkinIDs::Red}));
  // Green is missing here because truck 1 was given no default skin; its list holds the two
  // purchases in the order they were made.
  EXPECT_EQ(levels.GetStage(1).skinsUnlocked,
            (std::vector<TruckSkinIDs>{TruckSkinIDs::Red, TruckSkinIDs::Flames}));
  EXPECT_EQ(levels.GetStage(0).currentSkin, TruckSkinIDs::Red);
  EXPECT_EQ(levels.GetStage(1).currentSkin, TruckSkinIDs::Flames);
  EXPECT_TRUE(levels.GetStage(2).skinsUnlocked.empty()) << "a truck never driven owns nothing";
  // The truck wears the last purchase; the hopper walls take the body's paint with it.
  EXPECT_EQ(BodyPaint(), "FlamesBody");
  EXPECT_EQ(CabPaint(), "FlamesCab");
  // The hopper is a separate child with its own renderer, so it has to be repainted along with the
  // body and is checked on its own.
  EXPECT_EQ(TheTruck()
                .currentTruckMesh->transform()
                .Find("TruckHopper")
                ->gameObject()
                .GetComponent<MeshRenderer>()
                ->sharedMaterial()
                ->name(),
            "FlamesBody");

  // Re-equipping an owned skin costs nothing.
  levels.SetStageLevel(0);
  Wardrobe().EquipSkin(TruckSkinIDs::Green);
  // 8000 is the balance left by the last step, so equipping has charged nothing.
  EXPECT_EQ(Cash(), 8000);
  EXPECT_EQ(BodyPaint(), "GreenBody");
}

TEST_F(Cosmetics, TronShowsAndWearsTheCurrentTrucksNeonColour) {
  Start();
  LevelManager& levels = *LevelManager::instance;
  for (int stage : {0, 1, 2}) {
    levels.SetStageLevel(stage);
    // The skin is looked up again after the truck changes, because the material behind this entry
    // depends on the current truck: on truck 2 it is Tron2Body.
    const TruckSkin* tron = Wardrobe().GetSkin(TruckSkinIDs::Tron);
    ASSERT_TRUE(tron);
    EXPECT_EQ(tron->mainMat->name(), "Tron" + std::to_string(stage) + "Body");
    EXPECT_EQ(tron->baseCost, 3000) << "priced by the catalogue entry";
    // Enough for the dearest case, 3000 x 12 = 36000. The purchase can succeed three times because
    // ownership is kept per truck.
    Cash() = 1e6f;
    ASSERT_TRUE(Wardrobe().AttemptSkinPurchase(TruckSkinIDs::Tron));
    EXPECT_EQ(BodyPaint(), "Tron" + std::to_string(stage) + "Body");
  }
}

TEST_F(Cosmetics, HatsAreWonOnceAndANewOneIsWornOnABareRoof) {
  Start();
  CustomisationManager& w = Wardrobe();
  w.HatPurchaseSucess(TruckHatIDs::Crown, true);
  EXPECT_EQ(HatWorn(), "Hat_Crown") << "the first hat goes on at once";
  EXPECT_EQ(TheTruck().equippedHatGameObject->transform().parent(), TheTruck().hatSpawn.get());
  w.HatPurchaseSucess(TruckHatIDs::Fez, true);
  EXPECT_EQ(HatWorn(), "Hat_Crown") << "a second hat keeps the worn one";
  w.HatPurchaseSucess(TruckHatIDs::Crown, true);
  // Winning the crown a second time adds no duplicate. The list keeps the order of winning, after
  // the None entry that is there from the start.
  EXPECT_EQ(w.unlockedHats,
            (std::vector<TruckHatIDs>{TruckHatIDs::None, TruckHatIDs::Crown, TruckHatIDs::Fez}));
  w.EquipHat(TruckHatIDs::Fez);
  // Equipping the worn hat again must not leave a second model on the roof, which the child count
  // below would reveal.
  w.EquipHat(TruckHatIDs::Fez);
  // Taking a hat off destroys its object, and a step lets that finish before the children are
  // counted.
  game->Step();
  EXPECT_EQ(HatWorn(), "Hat_Fez");
  EXPECT_EQ(TheTruck().hatSpawn->childCount(), 1) << "the crown was taken off";
  w.EquipHat(TruckHatIDs::None);
  game->Step();
  EXPECT_EQ(HatWorn(), "none");
  EXPECT_EQ(TheTruck().hatSpawn->childCount(), 0);

  // A new hat is never one already owned; with all owned there is none left.
  for (int draw = 0; draw < 20; ++draw) EXPECT_FALSE(w.OwnsHat(w.RandomNewHat()));
  // The loop also passes hats that are already owned, and None itself. Afterwards no unowned hat
  // is left, and RandomNewHat answers None to say so.
  for (const TruckHat& hat : w.truckHats) w.HatPurchaseSucess(hat.id, false);
  EXPECT_EQ(w.RandomNewHat(), TruckHatIDs::None);
}

TEST_F(Cosmetics, ARelaunchWearsWhatWasBoughtAndWon) {
  Start();
  Cash() = 2000;
  ASSERT_TRUE(Wardrobe().AttemptSkinPurchase(TruckSkinIDs::Leopard));
  // The hat is never equipped explicitly. It goes on because the roof is bare, and the save must
  // carry that over.
  Wardrobe().HatPurchaseSucess(TruckHatIDs::Wizard, false);
  Relaunch();
  // 2000 - 1500 = 500: the charge was saved, and loading the owned skin does not charge again.
  EXPECT_EQ(Cash(), 500);
  EXPECT_EQ(BodyPaint(), "LeopardBody");
  EXPECT_EQ(HatWorn(), "Hat_Wizard");
  EXPECT_TRUE(Wardrobe().OwnsSkin(TruckSkinIDs::Leopard));
  EXPECT_EQ(Wardrobe().unlockedHats,
            (std::vector<TruckHatIDs>{TruckHatIDs::None, TruckHatIDs::Wizard}));
}

// Bad saves and assets: the default item, one clear log line, nothing lost, no crash.
TEST_F(Cosmetics, BadItemsFallBackToTheDefaultsWithALogLine) {
  struct Case {
    const char* name;
    const char* assetFile;  // replaced with `asset` when set
    const char* asset;
    const char* skins;
    const char* skin;
    const char* hats;
    const char* hat;
    const char* body;  // the material the truck's body wears
    const char* hatWorn;
    // Part of a message that must appear somewhere in the log of this launch.
    const char* logLine;
    const char* savedSkin;  // what the next save keeps as the truck's skin
    const char* savedHats;  // and as the owned hats
  };
  // What the next save keeps depends on the kind of error. An unknown or unowned skin is replaced
  // by Green, but a skin whose asset is broken stays Leopard in the save although the truck wears
  // Green. Hat ownership is kept as it was, even for the unknown name Sombrero, so falling back
  // never costs the player an item.
  const Case cases[] = {
      {"skin name of no skin", nullptr, nullptr, R"(["Green","Chrome"])", "Chrome", R"(["None"])",
       "None", "GreenBody", "none", "'Chrome' is not a skin", "Green", R"(["None"])"},
      {"skin worn but not owned", nullptr, nullptr, R"(["Green"])", "Gold", R"(["None"])", "None",
       "GreenBody", "none", "does not own skin Gold", "Green", R"(["None"])"},
      {"hat name of no hat", nullptr, nullptr, R"(["Green"])", "Green", R"(["None","Sombrero"])",
       "Sombrero", "GreenBody", "none", "'Sombrero' is not a hat", "Green",
       R"(["None","Sombrero"])"},
      {"hat worn but not owned", nullptr, nullptr, R"(["Green"])", "Green", R"(["None","Cap"])",
       "Crown", "GreenBody", "none", "hat Crown is not owned", "Green", R"(["None","Cap"])"},
      {"skin asset without its material", "Skins/6_Leopard.json",
       R"({"id":"Leopard","baseCost":1500,"mainMat":"NoSuchBody","cabMat":"LeopardCab"})",
       R"(["Green","Leopard"])", "Leopard", R"(["None"])", "None", "GreenBody", "none",
       "names material 'NoSuchBody'", "Leopard", R"(["None"])"},
      {"hat asset without its model", "Hats/07_Crown.json",
       R"({"id":"Crown","baseCost":1000,"hatPrefab":"Hat_Missing"})", R"(["Green"])", "Green",
       R"(["None","Crown"])", "Crown", "GreenBody", "none", "names the model 'Hat_Missing'",
       "Green", R"(["None","Crown"])"},
      {"hat asset that is no record", "Hats/03_TopHat.json", R"({"id":"TopHat")", R"(["Green"])",
       "Green", R"(["None","TopHat"])", "TopHat", "GreenBody", "none", "03_TopHat.json", "Green",
       R"(["None","TopHat"])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files must be in place before Start, as the game loads its catalogue and its save
    // during the launch.
    if (c.assetFile) WriteAsset(c.assetFile, c.asset);
    WriteSave(c.skins, c.skin, c.hats, c.hat, 300);
    Start();
    EXPECT_EQ(BodyPaint(), c.body);
    EXPECT_EQ(HatWorn(), c.hatWorn);
    EXPECT_TRUE(log().Contains(c.logLine));
    // The cash from the save must survive the bad item, which shows that the rest of the record
    // was still loaded.
    EXPECT_EQ(Cash(), 300);
    SaveHandler::instance->SaveToJson();
    const Json saved = SavedRecord();
    EXPECT_EQ(saved["gameStages"][0]["currentSkin"], c.savedSkin);
    EXPECT_EQ(saved["ownedTruckHats"], Json::parse(c.savedHats));
    // The game goes first, then its folders. Restoring the assets keeps a replaced file from
    // leaking into the next case, and the parent folder must exist again before the copy can
    // create Resources in it.
    game.reset();
    fs::remove_all(dir);
    fs::remove_all(assets);
    fs::create_directories(assets);
    fs::copy(fs::path(KERBSIDE_SOURCE_ASSETS) / "Resources", fs::path(assets) / "Resources",
             fs::copy_options::recursive);
  }
}

TEST_F(Cosmetics, ASkinNotForSaleChargesNothing) {
  // X and Y name no material, so the skin cannot be worn and must not be sold.
  WriteAsset("Skins/5_Gold.json", R"({"id":"Gold","baseCost":1000,"mainMat":"X","cabMat":"Y"})");
  Start();
  // More than the price, so the refusal below cannot come from too little cash.
  Cash() = 5000;
  EXPECT_FALSE(Wardrobe().AttemptSkinPurchase(TruckSkinIDs::Gold));
  // The second press must be refused like the first: no charge, no ownership, and one more
  // warning, hence the count of 2.
  EXPECT_FALSE(Wardrobe().AttemptSkinPurchase(TruckSkinIDs::Gold));
  EXPECT_EQ(Cash(), 5000);
  EXPECT_FALSE(Wardrobe().OwnsSkin(TruckSkinIDs::Gold));
  EXPECT_EQ(log().Count(LogLevel::Warning, "skin Gold is not for sale"), 2);
}
}  // namespace
