/*
 * Checks ParseOptions from both sides: accepted flags land in their fields, and bad input gives a
 * result that tests false plus a message about the trouble. The argument lists start at the first
 * flag, with no program name in front.
 */
#include "options.h"

#include <gtest/gtest.h>

TEST(Options, ParsesEveryFlag) {
  std::string error;
  auto o = ParseOptions({"--headless", "--frames", "600", "--seed", "42", "--data-dir", "/tmp/x"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 600);
  EXPECT_EQ(o->seed, 42u);
  EXPECT_TRUE(o->seedGiven);
  EXPECT_EQ(o->dataDir, "/tmp/x");

  // A repeated --upgrade adds a pair each time, in the order given, and the levels stay text: "2"
  // and "4".
  o = ParseOptions({"--upgrade", "Speed=2", "--upgrade", "ClawArm=4"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->upgrades, (std::vector<std::pair<std::string, std::string>>{{"Speed", "2"},
                                                                          {"ClawArm", "4"}}));
  o = ParseOptions({"--quality", "low"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->quality, "low");
  o = ParseOptions({"--version"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->version);
  EXPECT_FALSE(o->help);
}

TEST(Options, RejectsBadInputWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* needle;
  };
  const Case cases[] = {
      {{"--frames"}, "needs a value"},
      {{"--frames", "-3"}, "--frames"},
      {{"--frames", "12x"}, "--frames"},
      {{"--seed", "abc"}, "--seed"},
      {{"--quality", "ultra"}, "--quality takes low, medium, high or auto"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--fly"}, "unknown flag '--fly'"},
      {{"--upgrade", "Speed"}, "TYPE=LEVEL"},
      {{"--upgrade"}, "needs a value"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, error)) << c.args[0];
    // The needle is only part of the message, so the wording around it may change without breaking
    // the test.
    EXPECT_NE(error.find(c.needle), std::string::npos) << error;
  }
}
