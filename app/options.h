// The developer flags of the kerbside binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
  bool headless = false;
  int frames = -1;  // -1: run until the window closes
  uint64_t seed = 0;
  bool seedGiven = false;
  std::string dataDir;
  bool help = false;
};

// Parses argv (without the program name). On a bad flag returns nullopt and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
