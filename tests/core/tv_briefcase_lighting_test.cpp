// Free special bins and their preference counters, the trigger points, and the lighting cycle.
#include <gtest/gtest.h>

#include <string>

#include "control/environment_lighting.h"
#include "control/trigger_points.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "persistence/save_system.h"
#include "route_rig.h"
#include "truck/truck.h"
#include "support/opening.h"

TEST(FreeSpecials, TVsAreFreeUntilOneIsEatenThenOneInFiveAndBriefcasesUntilTheFreeOneIsTaken) {
  RouteRig rig;
  EXPECT_TRUE(rig.gen->CheckForFreeSpecial(LevelGenerator::kSpecialBinTypeTV));
  // The second question gets the same answer, since asking does not use up the free TV. Only the
  // eaten count ends that phase.
  EXPECT_TRUE(rig.gen->CheckForFreeSpecial(LevelGenerator::kSpecialBinTypeTV));
  EXPECT_FALSE(Prefs::HasKey(prefkeys::kTVSpawnGapCount)) << "no gap is counted before an eaten TV";

  Prefs::SetInt(prefkeys::kTVEatenCount, 1);
  Prefs::SetInt(prefkeys::kTVSpawnGapCount, 0);  // as eating one leaves it
  // With the gap starting at 0, four calls are refused and the fifth is free and starts the count
  // again, which puts the free ones at indexes 4 and 9.
  const bool expected[] = {false, false, false, false, true, false, false, false, false, true};
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(rig.gen->CheckForFreeSpecial(LevelGenerator::kSpecialBinTypeTV), expected[i]) << i;

  // A check for exactly the fifth call would never match when counting up from 17. The stored
  // value has to count as a gap already full, and the free TV then brings it back to 0.
  Prefs::SetInt(prefkeys::kTVSpawnGapCount, 17);  // a bad stored gap does not stop free TVs
  EXPECT_TRUE(rig.gen->CheckForFreeSpecial(LevelGenerator::kSpecialBinTypeTV));
  EXPECT_EQ(Prefs::GetInt(prefkeys::kTVSpawnGapCount), 0);

  EXPECT_TRUE(rig.gen->CheckForFreeSpecial(LevelGenerator::kSpecialBinTypeBriefcase));
  Prefs::SetInt(prefkeys::kFirstFreeBriefcase, 1);
  EXPECT_FALSE(rig.gen->CheckForFreeSpecial(LevelGenerator::kSpecialBinTypeBriefcase));
  EXPECT_FALSE(rig.gen->CheckForFreeSpecial(7));
}

TEST(FreeSpecials, AFreshStoresFirstBlockHasTheFreeTVAndAFreeBriefcase) {
  RouteRig rig(11);
  rig.Place(1, 1);
  int freeTV = 0, freeCase = 0;
  for (const Bin* b : RouteRig::BinsOf(*rig.Newest())) {
    if (b->binType != Bin::kSpecialBinType) continue;
    (b->specialBinType == SpecialBinTypes::Frenzy ? freeTV : freeCase) += b->isFree ? 1 : 0;
  }
  EXPECT_EQ(freeTV, 1);
  EXPECT_EQ(freeCase, 1);
}

TEST(TriggerPoints, FireOnceForTheTruckOnlyAndTheMidpointBuildsTheNextBlock) {
  RouteRig rig(4);
  rig.Place(1, 1);
  GameObject* first = rig.Newest();
  // Both positions are read before anything moves. A start 3 above the crossing and a target 3
  // below the midpoint make one run pass both points.
  const float midX = first->transform().Find("MidPoint")->position().x;
  const float crossingX = first->transform().Find("IntersectionPoint")->position().x;

  // Something that is not the truck passes both points: nothing happens, nothing is used up.
  Mover* other = SpawnStandInTruck(rig.game.scene(), {crossingX + 3, 1.5f, 1}, "Bin");
  // The spawn helper sets the target to the starting place, so the box stands still until this
  // assignment.
  other->targetX = midX - 3;
  rig.game.Step(60);
  EXPECT_EQ(rig.gen->levelBlocks.size(), 1u);
  EXPECT_EQ(rig.con->intersectionsCrossed, 0);

  Mover* truck = SpawnStandInTruck(rig.game.scene(), {crossingX + 3, 1.5f, 1});
  truck->targetX = midX - 3;
  rig.game.Step(60);
  EXPECT_EQ(rig.con->intersectionsCrossed, 1);
  // This is an assert because the next check indexes the second block.
  ASSERT_EQ(rig.gen->levelBlocks.size(), 2u);
  EXPECT_EQ(rig.gen->levelBlocks[1]->transform().position(),
            first->transform().Find("EndPoint")->position());

  // Back over the midpoint and forward again: no third block.
  truck->GetComponent<Rigidbody>()->MovePosition({midX + 3, 1.5f, 1});
  rig.game.Step(5);
  truck->targetX = midX - 3;
  rig.game.Step(30);
  // The midpoint is spent by its first crossing, so driving over it again leaves the list at two
  // blocks.
  EXPECT_EQ(rig.gen->levelBlocks.size(), 2u);
  EXPECT_EQ(rig.con->intersectionsCrossed, 1);
}

TEST(TriggerPoints, TutorialPointsActOnlyInTheTutorialAndPointTwoCompletesIt) {
  RouteRig rig(4);
  // The flag is set before the truck moves, because the points act only while it is true.
  rig.con->tutorial = true;
  rig.Place(0, 1);
  GameObject* block = rig.Newest();
  ASSERT_TRUE(block->transform().Find("TutPoint1"));
  EXPECT_EQ(block->transform().Find("TutPoint2")->gameObject().GetComponent<TutPoint>()->order, 2);
  const float x2 = block->transform().Find("TutPoint2")->position().x;
  // Starting 12 before point two leaves room to cross point one first. The run is 15 units long,
  // which at 1.5 per fixed step takes ten fixed steps.
  Mover* truck = SpawnStandInTruck(rig.game.scene(), {x2 + 12, 1.5f, 1});
  truck->targetX = x2 - 3;
  rig.game.Step(60);
  EXPECT_EQ(rig.game.log().Count(LogLevel::Info, "tutorial point 1 crossed"), 1);
  EXPECT_FALSE(rig.con->tutorial);
  EXPECT_TRUE(rig.con->tutorialComplete);

  // The call goes straight to the controller, since driving over the point again would not show
  // whether the flag or the spent point stopped it. The log count has to stay at 1.
  rig.con->CrossedTutPoint(1);  // outside the tutorial the points do nothing
  EXPECT_EQ(rig.game.log().Count(LogLevel::Info, "tutorial point 1 crossed"), 1);
}

// The whole street scene, driven for ten blocks: the street stays two blocks long, the object
// count stays bounded, and intersections save.
TEST(EndlessDrive, TenBlocksStayBoundedAndEveryIntersectionSaves) {
  TestGame game({.seed = 9, .registerContent = RegisterContent});
  ASSERT_TRUE(game.Load("Garbage"));
  PlayOpening(game);
  game.Step(2);
  LevelGenerator* gen = M::levelGen.get();
  ASSERT_TRUE(gen);
  ASSERT_EQ(gen->levelBlocks.size(), 1u);
  EXPECT_EQ(gen->levelBlocks[0]->transform().position(), Vector3(23, 0, 0));

  // In the far lane, clear of the real truck, which stays at the start.
  Mover* truck = SpawnStandInTruck(game.scene(), {0, 1.5f, -2.8f});
  size_t most = 0, afterTwo = 0;
  for (int block = 1; block <= 10; ++block) {
    // Block n ends at 23 minus n block lengths, and the target lies 20 short of that end. That is
    // past the block's midpoint, so each pass brings the next block.
    truck->targetX = 23 - kStreetBlockLength * static_cast<float>(block) + 20;
    game.StepUntil([&] { return truck->transform().position().x <= truck->targetX; }, 600);
    game.Step(2);
    EXPECT_LE(gen->levelBlocks.size(), 2u);
    EXPECT_EQ(game.scene().FindObjectsOfType<LevelGenerator>().size(), 1u);
    // The baseline is taken once the street has reached its full length of two blocks. A count
    // from the first block alone would be too low to compare with.
    if (block == 2) afterTwo = game.scene().objectCount();
    most = std::max(most, game.scene().objectCount());
  }
  // The first block's side road is behind the start; blocks 2 to 10 each bring one.
  EXPECT_EQ(M::conG->intersectionsCrossed, 9);
  // Ten midpoints have been crossed, so the newest block is the eleventh and starts ten lengths
  // after the first.
  EXPECT_EQ(gen->levelBlocks.back()->transform().position().x, 23 - 10 * kStreetBlockLength);
  // Multiplying before dividing keeps the integer limit at one and a half times the baseline: 200
  // objects would allow up to 299.
  EXPECT_LT(most, afterTwo * 3 / 2) << "old blocks are cleaned up";
  EXPECT_TRUE(Files::Exists(SaveSystem::SavePath()));
  // Every midpoint moved the real truck's rear limit to where that truck stood.
  ASSERT_TRUE(Truck::instance);
  // Larger x is behind the truck, so the limit lies 20 units behind it.
  EXPECT_NEAR(Truck::instance->minimumX, Truck::instance->transform().position().x + 20, 0.5f);
}

// One row of the lighting table: the inputs, the setting they must give, and the cycle value left
// in the preferences afterwards. Stored cycles are 0 or above, which leaves -1 free to mean that
// there is none.
struct LightCase {
  int route;
  int storedCycle;  // -1: none stored
  BonusLevel bonus;
  LightSetting debug;
  LightSetting expected;
  int storedAfter;  // -1: nothing stored
};

class LightingChoice : public ::testing::TestWithParam<LightCase> {};

TEST_P(LightingChoice, FollowsTheRouteTheCycleTheBonusLevelAndTheSwitch) {
  const LightCase& c = GetParam();
  TestGame game;
  if (c.storedCycle >= 0) Prefs::SetInt(prefkeys::kLightCycle, c.storedCycle);
  // This call both reads and advances the stored cycle, so it runs exactly once per row. Choose
  // then lets the debug switch win over the bonus level, and the bonus level over the cycle.
  const LightSetting cycle = EnvironmentLighting::NextCycleSetting(c.route);
  EXPECT_EQ(EnvironmentLighting::Choose(cycle, c.bonus, c.debug), c.expected);
  if (c.storedAfter < 0) {
    EXPECT_EQ(Prefs::HasKey(prefkeys::kLightCycle), c.storedCycle >= 0);
  } else {
    // The default of -1 makes a missing key fail, since the rows that get here expect 0 or more.
    EXPECT_EQ(Prefs::GetInt(prefkeys::kLightCycle, -1), c.storedAfter);
  }
}

// The cycle is 0 Day, 1 Sunset, 2 Night, and each call moves one on: stored 1 gives Night and
// stores 2, stored 2 wraps to Day. With nothing stored it moves to 1. Route 0 is Day and leaves
// the store alone. Out-of-range values such as 9 restart at 0, and so does the largest int, where
// simply adding one would overflow. A bonus level changes the light but the cycle still advances:
// stored 1 with Balls gives Day and stores 2.
INSTANTIATE_TEST_SUITE_P(
    Table, LightingChoice,
    ::testing::Values(
        LightCase{0, 2, BonusLevel::None, LightSetting::None, LightSetting::Day, -1},
        LightCase{0, -1, BonusLevel::None, LightSetting::None, LightSetting::Day, -1},
        LightCase{1, -1, BonusLevel::None, LightSetting::None, LightSetting::Sunset, 1},
        LightCase{2, 1, BonusLevel::None, LightSetting::None, LightSetting::Night, 2},
        LightCase{3, 2, BonusLevel::None, LightSetting::None, LightSetting::Day, 0},
        LightCase{3, 9, BonusLevel::None, LightSetting::None, LightSetting::Day, 0},
        LightCase{1, 2147483647, BonusLevel::None, LightSetting::None, LightSetting::Day, 0},
        LightCase{1, 0, BonusLevel::BasketBall, LightSetting::None, LightSetting::Night, 1},
        LightCase{1, 1, BonusLevel::Balls, LightSetting::None, LightSetting::Day, 2},
        LightCase{0, -1, BonusLevel::None, LightSetting::Night, LightSetting::Night, -1},
        LightCase{2, 0, BonusLevel::BasketBall, LightSetting::Sunset, LightSetting::Sunset, 1}),
    [](const ::testing::TestParamInfo<LightCase>& p) {
      // Test names must be unique and may hold only letters and digits, so -1 is written as None:
      // route 1 with nothing stored becomes Route1StoredNone.
      const LightCase& c = p.param;
      std::string name = "Route" + std::to_string(c.route) + "Stored" +
                         (c.storedCycle < 0 ? std::string("None") : std::to_string(c.storedCycle));
      if (c.bonus != BonusLevel::None) name += std::string(ToName(c.bonus));
      if (c.debug != LightSetting::None) name += "Debug" + std::string(ToName(c.debug));
      return name;
    });

TEST(Lighting, NightShowsOnlyTheNightLightWithItsColoursAndBonusRunsShowNoLight) {
  TestGame game({.registerContent = RegisterContent});
  ASSERT_TRUE(game.Load("Garbage"));
  PlayOpening(game);
  game.Step(2);
  auto* env = game.scene().Find("EnvironmentManager")->GetComponent<EnvironmentLighting>();
  // The checks below index the lights directly, with Day at 0 and Night at 2, so a different count
  // has to stop the test.
  ASSERT_EQ(env->lights.size(), 3u);
  EXPECT_EQ(env->setting, LightSetting::Day);
  EXPECT_TRUE(env->lights[0]->activeSelf());

  M::deb->debugLightType = LightSetting::Night;
  // The switch is read during Setup, so changing it has no effect on the lights until this call.
  env->Setup();
  EXPECT_FALSE(env->lights[0]->activeSelf());
  EXPECT_FALSE(env->lights[1]->activeSelf());
  EXPECT_TRUE(env->lights[2]->activeSelf());
  EXPECT_EQ(RenderSettings::Current().ambientSkyColor, env->nightSky);
  EXPECT_EQ(RenderSettings::Current().fogColor, env->nightFog);

  M::conG->bonusLevel = BonusLevel::BasketBall;
  // The switch has to be cleared, or it would win over the bonus level and hide what the bonus
  // level chooses.
  M::deb->debugLightType = LightSetting::None;
  env->Setup();
  EXPECT_EQ(env->setting, LightSetting::Night);
  // A setting is still chosen in a bonus run, yet none of the light objects stays active.
  for (const Ref<GameObject>& light : env->lights) EXPECT_FALSE(light->activeSelf());
}
