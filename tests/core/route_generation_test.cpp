// Route generation: blocks, bins, special bins, obstacles and replay, on the street's authored
// templates.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>

#include "engine/prefs.h"
#include "route_rig.h"

namespace {
// Builds streets from fixed random seeds and checks each block's place, bins and obstacles by
// walking its EndPoint, Bins and Obstacles children. Signature turns a street into text, so that
// two runs can be compared as a whole. The rig's controller and switch fields must be set before
// blocks are placed, because a block takes its shape as it is built. Block names repeat every five
// route levels: route 7 gives Block_Works, as route 2 does.
std::string BlockName(int routeLevel) {
  static const char* kNames[] = {"Block_Suburb", "Block_Terraces", "Block_Works", "Block_Park",
                                 "Block_Downtown"};
  return kNames[routeLevel % 5];
}

// The street as a text: block, bin positions and kinds, surviving obstacles.
std::string Signature(RouteRig& rig) {
  std::string out;
  for (const Ref<GameObject>& block : rig.gen->levelBlocks) {
    out += block->name() + "@" + std::to_string(block->transform().position().x) + ":";
    // Positions are written in rounded tenths, so 12.34 becomes 123. The bin type follows, with an
    // f for a free bin.
    for (const Bin* b : RouteRig::BinsOf(*block))
      out += std::to_string(static_cast<int>(std::lround(b->transform().position().x * 10))) + "/" +
             std::to_string(b->binType) + (b->isFree ? "f" : "") + " ";
    // Removed obstacles may still be listed as children, so without the destroyed check two
    // streets thinned differently would read the same.
    for (Transform* o : block->transform().Find("Obstacles")->children())
      if (!o->gameObject().destroyed()) out += o->gameObject().name() + " ";
  }
  return out;
}
}  // namespace

struct RouteCase {
  uint64_t seed;
  int routeLevel;
};

class OrdinaryRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(OrdinaryRoute, BlocksChainFromX23WithSevenOrEightBinsATVAndABriefcaseEveryOtherBlock) {
  RouteRig rig(GetParam().seed);
  rig.gen->Setup(GetParam().routeLevel);
  Vector3 expectedStart = LevelGenerator::kFirstBlockPosition;
  int survivors = 0, candidates = 0;
  for (int i = 0; i < 6; ++i) {
    rig.gen->SetupBlock();
    GameObject* block = rig.Newest();
    ASSERT_EQ(block->name(), BlockName(GetParam().routeLevel));
    EXPECT_EQ(block->transform().position(), expectedStart) << "block " << i;
    // The end of this block is where the next one must start, so a gap or an overlap fails in the
    // next round.
    expectedStart = block->transform().Find("EndPoint")->position();

    const auto bins = RouteRig::BinsOf(*block);
    EXPECT_TRUE(bins.size() == 7 || bins.size() == 8) << "block " << i << ": " << bins.size();
    EXPECT_EQ(RouteRig::Count(bins, true, SpecialBinTypes::Frenzy), 1) << "block " << i;
    // Blocks 0, 2 and 4 of the six carry the briefcase, the others none.
    EXPECT_EQ(RouteRig::Count(bins, true, SpecialBinTypes::Cash), i % 2 == 0 ? 1 : 0)
        << "block " << i;
    for (const Bin* b : bins) {
      if (b->binType != Bin::kSpecialBinType) continue;
      EXPECT_FLOAT_EQ(b->transform().position().z, kBinLineZ);
      EXPECT_FLOAT_EQ(b->transform().position().y, kPavementTop);
    }
    // No spare spawn points stay behind, and every bin is listed with the controller.
    for (Transform* t : block->transform().Find("Bins")->children())
      EXPECT_TRUE(t->gameObject().destroyed() || t->gameObject().GetComponent<Bin>());
    for (Transform* o : block->transform().Find("Obstacles")->children()) {
      // Counted before the destroyed check, so candidates holds all the obstacles of the template
      // and survivors only those left standing.
      ++candidates;
      if (o->gameObject().destroyed()) continue;
      ++survivors;
      EXPECT_EQ(o->gameObject().layer(), LayerMask::NameToLayer("Obstacle"));
      for (const Bin* b : RouteRig::BinsOf(*block))
        EXPECT_GE(std::abs(b->transform().position().x - o->position().x), 1.5f)
            << "an obstacle beside a bin would be knocked over by it as the block is built";
    }
    rig.game.Step(1);
    // Holds however many blocks have been built: older ones leave the list as new ones arrive.
    EXPECT_LE(rig.gen->levelBlocks.size(), 2u);
    EXPECT_EQ(rig.game.scene().FindObjectsOfType<LevelGenerator>().size(), 1u);
  }
  size_t live = 0;
  // Sums only the blocks still listed, so a bin that stayed with the controller after its block
  // was destroyed makes the totals differ.
  for (const Ref<GameObject>& block : rig.gen->levelBlocks) live += RouteRig::BinsOf(*block).size();
  EXPECT_EQ(rig.con->bins.size(), live) << "destroyed blocks took their bins off the list";
  // About one obstacle in three survives the thinning, fewer once those beside bins are gone.
  EXPECT_GT(survivors, candidates / 10);
  // Both bounds are strict and use whole-number division: of 60 candidates, 7 to 29 survivors
  // would pass.
  EXPECT_LT(survivors, candidates / 2);
}

// Routes 7 and 12 lie beyond the five block names and both wrap to Block_Works.
INSTANTIATE_TEST_SUITE_P(SeedsAndRoutes, OrdinaryRoute,
                         ::testing::Values(RouteCase{1, 1}, RouteCase{7, 3}, RouteCase{42, 4},
                                           RouteCase{7, 7}, RouteCase{99, 12}),
                         [](const ::testing::TestParamInfo<RouteCase>& p) {
                           // The route is part of the name because test names must be unique and
                           // seed 7 is used twice.
                           return "Seed" + std::to_string(p.param.seed) + "Route" +
                                  std::to_string(p.param.routeLevel);
                         });

TEST(TutorialRoute, FirstBlockHoldsOnlyTheStartBinsAndTutorialBlocksCountForTheBriefcase) {
  RouteRig rig(7);
  // Set before the first block is placed, since the start bins belong only to a first block built
  // during the tutorial.
  rig.con->tutorial = true;
  rig.Place(0, 1);
  auto bins = RouteRig::BinsOf(*rig.Newest());
  // The suburb's "StartBin" points: 6 m ahead of the truck's start, then every 10 m.
  ASSERT_EQ(bins.size(), 7u);
  // The street runs towards lower x, so the bin nearest the truck is the one with the highest x.
  float nearest = -1000;
  for (const Bin* b : bins) {
    EXPECT_EQ(b->binType, 0) << "the start bins are all the small bin";
    nearest = std::max(nearest, b->transform().position().x);
  }
  // The first block stands at x 23, so this is 23 - 29 = -6.
  EXPECT_FLOAT_EQ(nearest, LevelGenerator::kFirstBlockPosition.x - 29);

  rig.Place(0, 1);  // still the tutorial: ordinary bins only
  bins = RouteRig::BinsOf(*rig.Newest());
  EXPECT_TRUE(bins.size() == 7 || bins.size() == 8);
  EXPECT_EQ(RouteRig::Count(bins, false, SpecialBinTypes::Frenzy), static_cast<int>(bins.size()));

  rig.con->tutorial = false;  // the tutorial ended; the third block of the run gets both
  // The two tutorial blocks were numbers 0 and 1, so this is number 2, an even one, and a
  // briefcase is due.
  rig.gen->SetupBlock();
  bins = RouteRig::BinsOf(*rig.Newest());
  EXPECT_EQ(RouteRig::Count(bins, true, SpecialBinTypes::Frenzy), 1);
  EXPECT_EQ(RouteRig::Count(bins, true, SpecialBinTypes::Cash), 1);
}

TEST(Replay, TheSameSeedBuildsTheSameStreetAndAnotherSeedAnother) {
  // Each call builds and discards its own rig, so the second street cannot take anything over from
  // the first.
  auto street = [](uint64_t seed) {
    RouteRig rig(seed);
    rig.Place(2, 4);
    return Signature(rig);
  };
  const std::string a = street(5);
  EXPECT_EQ(a, street(5));
  // Without this, a generator that ignored its seed would pass as well.
  EXPECT_NE(a, street(6));
}

struct SwitchCase {
  const char* name;
  BonusLevel bonus;
  bool moreBins;
  bool debugBin;
  int binsPerBlock;  // -1: 7 or 8
  bool allBonusBins;
  // Three placements leave two blocks on a street that goes on, but one on a BasketBall or
  // SkeeBall run.
  int blocksAfterThreeMidpoints;
};

class SwitchesAndBonusRuns : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchesAndBonusRuns, ShapeEveryBlock) {
  const SwitchCase& c = GetParam();
  RouteRig rig(3);
  rig.con->bonusLevel = c.bonus;
  rig.deb->moreBins = c.moreBins;
  if (c.debugBin) rig.deb->debugBin = Prefabs::Get("Bin_Gold");
  // The order matters: the first entry serves the Balls run and the second the Eggs run.
  rig.gen->bonusBinPrefabs = {Prefabs::Get("Bin_Black"), Prefabs::Get("Bin_Grey")};
  rig.Place(1, 3);
  EXPECT_EQ(rig.game.scene().FindObjectsOfType<LevelGenerator>().size(), 1u);
  size_t blocks = 0;
  // A listed block may already be gone, in which case its Ref is false and adds nothing.
  for (const Ref<GameObject>& b : rig.gen->levelBlocks) blocks += b ? 1 : 0;
  EXPECT_EQ(static_cast<int>(blocks), c.blocksAfterThreeMidpoints);
  const auto bins = RouteRig::BinsOf(*rig.Newest());
  if (c.binsPerBlock >= 0) {
    EXPECT_EQ(static_cast<int>(bins.size()), c.binsPerBlock);
  } else {
    EXPECT_TRUE(bins.size() == 7 || bins.size() == 8);
  }
  for (const Bin* b : bins) {
    EXPECT_EQ(b->isBonus, c.allBonusBins);
    if (c.allBonusBins) {
      // Where the bins are all bonus bins, no special bin may take the place of one.
      EXPECT_NE(b->binType, Bin::kSpecialBinType);
    }
  }
}

// BasketBall and SkeeBall blocks have no bins, so for those rows the loop over the bins checks
// nothing and the counts alone decide.
INSTANTIATE_TEST_SUITE_P(
    Table, SwitchesAndBonusRuns,
    ::testing::Values(SwitchCase{"MoreBins", BonusLevel::None, true, false, 35, false, 2},
                      SwitchCase{"DebugBin", BonusLevel::None, false, true, -1, true, 2},
                      SwitchCase{"Balls", BonusLevel::Balls, false, false, 4, true, 2},
                      SwitchCase{"Eggs", BonusLevel::Eggs, false, false, 4, true, 2},
                      SwitchCase{"BasketBall", BonusLevel::BasketBall, false, false, 0, false, 1},
                      SwitchCase{"SkeeBall", BonusLevel::SkeeBall, false, false, 0, false, 1}),
    [](const ::testing::TestParamInfo<SwitchCase>& param) {
      return std::string(param.param.name);
    });

TEST(BonusRuns, TheEggsRunUsesTheEggsBinAndAMissingBonusBlockFallsBackWithAWarning) {
  RouteRig rig(3);
  rig.con->bonusLevel = BonusLevel::Eggs;
  // With no bonus blocks to choose from, the run falls back to the ordinary block of its route,
  // here route 4.
  rig.gen->bonusBlockPrefabs.clear();
  // Told apart by weight: the Balls stand-in is a 12 kg bin, the Eggs stand-in a 60 kg skip.
  rig.gen->bonusBinPrefabs = {Prefabs::Get("Bin_Black"), Prefabs::Get("Skip_Yellow")};
  rig.Place(4, 1);
  EXPECT_EQ(rig.game.log().Count(LogLevel::Warning, "no bonus block for Eggs"), 1);
  EXPECT_EQ(rig.Newest()->name(), "Block_Downtown");
  const auto bins = RouteRig::BinsOf(*rig.Newest());
  // The bonus run's four bins are kept even though the block itself is an ordinary one.
  ASSERT_EQ(bins.size(), 4u);
  for (const Bin* b : bins) EXPECT_FLOAT_EQ(b->GetComponent<Rigidbody>()->mass(), 60);
}

TEST(BonusRuns, WithoutBonusBinsTheOrdinaryBinsStayWithAWarning) {
  RouteRig rig(3);
  rig.con->bonusLevel = BonusLevel::Balls;
  rig.gen->bonusBinPrefabs.clear();
  rig.Place(0, 1);
  const auto bins = RouteRig::BinsOf(*rig.Newest());
  EXPECT_EQ(bins.size(), 4u);
  for (const Bin* b : bins) EXPECT_FALSE(b->isBonus);
  // One warning for each of the four bins, not one for the block.
  EXPECT_EQ(rig.game.log().Count(LogLevel::Warning, "no bonus bin for Balls"), 4);
}

TEST(BadTemplates, ABlockWithTooFewSpawnPointsUsesThemAllAndAnUnknownBinTypeFallsBackToType0) {
  RouteRig rig(2);
  // Asks for 35 bins on a template that offers only three spawn points.
  rig.deb->moreBins = true;
  rig.gen->levelBlockPrefabs = {
      {"Tiny", [](Scene& s) {
         GameObject* b = s.CreateObject("Tiny");
         s.CreateObject("EndPoint", &b->transform())->transform().SetLocalPosition({-10, 0, 0});
         GameObject* bins = s.CreateObject("Bins", &b->transform());
         for (int k = 0; k < 3; ++k) {
           GameObject* p = s.CreateObject("P", &bins->transform());
           p->transform().SetLocalPosition({-2.0f * k, 0.25f, 5.5f});
           // The first point asks for type 42, which has no template and falls back to type 0; the
           // other two ask for type 1.
           p->AddComponent<BinSpawner>()->index = k == 0 ? 42 : 1;
         }
         return b;
       }}};
  rig.gen->specialBinPrefabs.clear();
  rig.Place(0, 2);
  const auto bins = RouteRig::BinsOf(*rig.Newest());
  EXPECT_EQ(bins.size(), 3u) << "no special bin templates: the ordinary bins stay";
  EXPECT_EQ(RouteRig::Count(bins, false, SpecialBinTypes::Frenzy), 3);
  // Two blocks are placed and each reports its own shortage, hence 2 here and in the two checks
  // below.
  EXPECT_EQ(rig.game.log().Count(LogLevel::Warning, "has 3 spawn points for 35 bins"), 2);
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, "no bin template of type 42"), 2);
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, "no special bin template 0"), 2);
  // The first block starts at x 23 and its EndPoint lies 10 further down, so the second starts at
  // 13.
  EXPECT_EQ(rig.Newest()->transform().position(), Vector3(13, 0, 0));
}

TEST(BadTemplates, NoTemplatesMeansNoStreetAndAnErrorNotACrash) {
  RouteRig rig;
  rig.gen->levelBlockPrefabs.clear();
  rig.Place(0, 2);
  EXPECT_TRUE(rig.gen->levelBlocks.empty());
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, "no street-block templates"), 1);
  // The empty template list is reported once, but each of the two placements logs its own failure.
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, "no block template for this run"), 2);
}
