// The developer flags of the kerbside binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct Options {
  bool headless = false;
  int frames = -1;  // -1: run until the window closes
  uint64_t seed = 0;
  bool seedGiven = false;
  std::string dataDir;
  bool help = false;
  bool version = false;  // --version: print the version and quit
  // --debug name=value, in the order given; the game checks names and values.
  std::vector<std::pair<std::string, std::string>> debugSwitches;
  // --upgrade TYPE=LEVEL, in the order given; the game checks types and levels.
  std::vector<std::pair<std::string, std::string>> upgrades;
  int restartEvery = 0;           // --restart-every N: restart the run every N frames (0: never)
  std::string screenshot;         // --screenshot FILE: the last frame as PNG (empty: none)
  std::string scene = "Garbage";  // --scene NAME: the scene to start in
  bool autoplay = false;          // --autoplay: the bot plays (headless only)
  std::string quality;            // --quality low|medium|high|auto (empty: the stored setting)
};

// Parses argv (without the program name). On a bad flag returns nullopt and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
// "kerbside <version>", the first line of --version.
std::string VersionText();
