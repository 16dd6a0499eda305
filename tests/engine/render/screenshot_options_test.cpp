// The --screenshot flag: accepted only where a last frame of the real renderer exists.
#include <gtest/gtest.h>

#include "options.h"

namespace {
// Runs argument lists through ParseOptions and checks both outcomes: an accepted list keeps the
// file name, and a refused one gives an error naming the cause. The order of the flags doesn't
// matter, and a frame count of 0 is refused like a missing one.
TEST(ScreenshotOption, NeedsFramesAndTheWindow) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    // Matched as a substring, so the rest of the message may change freely.
    const char* errorPart;
  };
  const Case cases[] = {
      {{"--frames", "60", "--screenshot", "/tmp/a.png"}, true, ""},
      {{"--screenshot", "/tmp/a.png", "--frames", "1"}, true, ""},
      {{"--screenshot", "/tmp/a.png"}, false, "needs --frames"},
      {{"--frames", "0", "--screenshot", "/tmp/a.png"}, false, "needs --frames"},
      {{"--headless", "--frames", "5", "--screenshot", "/tmp/a.png"}, false, "drop --headless"},
      {{"--frames", "5", "--screenshot"}, false, "needs a value"},
      {{"--frames", "5", "--screenshot", ""}, false, "needs a file name"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<Options> o = ParseOptions(c.args, error);
    EXPECT_EQ(o.has_value(), c.ok) << c.args.back();
    if (c.ok)
      EXPECT_EQ(o->screenshot, "/tmp/a.png");
    else
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
  }
}
}  // namespace
