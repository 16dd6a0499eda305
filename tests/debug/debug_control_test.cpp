// The debug switch board: release values, setting switches from text, and the command-line
// overrides that every DebugControl of the run picks up, also after a reload.
#include <gtest/gtest.h>

#include "core/street.h"
#include "options.h"
#include "support/opening.h"

// Follows a debug switch from text to effect: option parsing splits name and value, SetDebugSwitch
// checks and stores them in a set of switches, and overrides are applied to the DebugControl of
// each run. The authored scene is checked on its own first, without overrides. Overrides are added
// through static calls and outlive a scene, so a test that adds them has to clear them as well.
TEST(DebugSwitches, TheAuthoredSwitchBoardHasEveryReleaseValueOff) {
  TestGame game({.registerContent = RegisterContent});
  ASSERT_TRUE(game.Load("Garbage"));
  PlayOpening(game);
  const DebugControl* deb = game.scene().Find("DebugManager")->GetComponent<DebugControl>();
  ASSERT_NE(deb, nullptr);
  const DebugSwitches release;
  EXPECT_EQ(deb->bonusLevel, BonusLevel::None);
  EXPECT_EQ(deb->debugCurrency, 0.f);
  EXPECT_EQ(deb->debugLightType, LightSetting::None);
  EXPECT_FALSE(deb->debugBin);
  // Pointers to members let one loop check all these flags. A new bool switch is not picked up by
  // itself and has to be added to this list.
  const bool DebugSwitches::*flags[] = {&DebugSwitches::showTutorial,
                                        &DebugSwitches::neverShowTutorial,
                                        &DebugSwitches::quickCashReward,
                                        &DebugSwitches::quickChestCooldown,
                                        &DebugSwitches::hideTVBriefaceBonusPopup,
                                        &DebugSwitches::alwaysHatPrize,
                                        &DebugSwitches::moreBins,
                                        &DebugSwitches::recordingUISet,
                                        &DebugSwitches::showHand,
                                        &DebugSwitches::debugMenu,
                                        &DebugSwitches::noPopups,
                                        &DebugSwitches::quickFrenzy,
                                        &DebugSwitches::noCharacters};
  for (auto flag : flags) EXPECT_FALSE(deb->*flag);
  EXPECT_TRUE(deb->handCanvas);
  EXPECT_TRUE(deb->debugPauseMenu);
}

TEST(DebugSwitches, SetFromTextOrRefusedWithAReason) {
  struct Case {
    const char* name;
    const char* value;
    const char* errorPart;  // null: accepted
  };
  // Names are case-sensitive, so MoreBins is refused while moreBins is known. A number has to use
  // up the whole text, which rules out 12abc, and truckType takes whole numbers only: 1.5 is
  // refused there although debugCurrency accepts -2.5.
  const Case cases[] = {
      {"moreBins", "true", nullptr},
      {"noPopups", "on", nullptr},
      {"quickFrenzy", "1", nullptr},
      {"debugCurrency", "5000", nullptr},
      {"debugCurrency", "-2.5", nullptr},
      {"truckType", "2", nullptr},
      {"bonusLevel", "BasketBall", nullptr},
      {"debugLightType", "Night", nullptr},
      {"moreBins", "yes please", "takes true or false"},
      {"debugCurrency", "lots", "takes a number"},
      {"debugCurrency", "12abc", "takes a number"},
      {"truckType", "1.5", "takes a number"},
      {"bonusLevel", "eggs", "takes one of None, Balls, Eggs"},
      {"debugLightType", "Dusk", "takes one of Day, Sunset"},
      {"debugBin", "NoSuchBin", "registered bin prefab"},
      {"MoreBins", "true", "no debug switch is named 'MoreBins'"},
      {"", "true", "no debug switch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    // Fresh switches and a fresh error text for each case keep an earlier message from satisfying
    // a later check.
    DebugSwitches s;
    std::string error;
    const bool ok = SetDebugSwitch(s, c.name, c.value, error);
    EXPECT_EQ(ok, c.errorPart == nullptr);
    if (c.errorPart) {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
  }
  // The table only shows whether a text is accepted, so the stored values are checked here. An
  // exact comparison works because -2.5 has an exact float form.
  DebugSwitches s;
  std::string error;
  ASSERT_TRUE(SetDebugSwitch(s, "debugCurrency", "-2.5", error));
  EXPECT_EQ(s.debugCurrency, -2.5f);
  ASSERT_TRUE(SetDebugSwitch(s, "debugLightType", "Sunset", error));
  EXPECT_EQ(s.debugLightType, LightSetting::Sunset);
  // The switch already holds Sunset, which is not its release value, so a refusal that reset it
  // would be noticed.
  ASSERT_FALSE(SetDebugSwitch(s, "debugLightType", "Dusk", error));
  EXPECT_EQ(s.debugLightType, LightSetting::Sunset) << "a refused value changes nothing";
}

TEST(DebugSwitches, OverridesHoldForEveryRunAndRefusedOnesAreNotKept) {
  TestGame game({.registerContent = RegisterContent});
  std::string error;
  // Overrides are added before the load so that the first DebugControl of the scene already picks
  // them up.
  ASSERT_TRUE(DebugControl::AddOverride("bonusLevel", "Eggs", error));
  ASSERT_TRUE(DebugControl::AddOverride("moreBins", "true", error));
  // The refused text names a switch that already has an override. The earlier true must stay in
  // force, which the loop below checks.
  EXPECT_FALSE(DebugControl::AddOverride("moreBins", "maybe", error));
  ASSERT_TRUE(game.Load("Garbage"));
  PlayOpening(game);
  game.Step();
  // The first pass checks the loaded scene and the second the scene after a restart, where a new
  // DebugControl must get the same overrides.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(M::deb);
    EXPECT_TRUE(M::deb->moreBins);
    EXPECT_EQ(Controller().bonusLevel, BonusLevel::Eggs) << "every run, not only bonus runs";
    Controller().RestartLevel();
    game.Step(2);
  }
  // Without this the overrides would reach every DebugControl created by later tests in the same
  // process.
  DebugControl::ClearOverrides();
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
}

TEST(DebugFlag, ParsesRepeatedNameValuePairsAndTheRestartInterval) {
  std::string error;
  // Pairs keep the order in which they were given. An empty value after the equals sign is passed
  // on as it is, while an empty name is refused below.
  auto o = ParseOptions(
      {"--debug", "bonusLevel=Eggs", "--debug", "debugCurrency=", "--restart-every", "60"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->debugSwitches, (std::vector<std::pair<std::string, std::string>>{
                                  {"bonusLevel", "Eggs"}, {"debugCurrency", ""}}));
  EXPECT_EQ(o->restartEvery, 60);

  // In turn: a flag without its argument, a pair without an equals sign, an empty name, an
  // interval of zero, and an interval that is not a number.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--debug"},
                                              {"--debug", "moreBins"},
                                              {"--debug", "=true"},
                                              {"--restart-every", "0"},
                                              {"--restart-every", "often"}}) {
    SCOPED_TRACE(bad.back());
    // The text left by the previous case would otherwise make the check for a message pass without
    // a new one.
    error.clear();
    EXPECT_FALSE(ParseOptions(bad, error));
    EXPECT_FALSE(error.empty());
  }
}
