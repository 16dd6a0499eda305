// The --restart-every development check: restarts the run every N frames and measures each
// reload, so a leak shows as growing counts in the headless summary.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

class Engine;

class RestartCheck {
 public:
  // Every restart replays the street of `seed`, so leak-free reloads give equal counts.
  RestartCheck(int every, uint64_t seed) : every_(every), seed_(seed) {}
  void BeforeFrame(Engine& engine, int frame);
  void AfterFrame(Engine& engine);
  void PrintSummary() const;

 private:
  struct Counts {
    size_t objects = 0;
    size_t handles = 0;
    long residentKb = 0;
  };
  int every_;
  uint64_t seed_;
  bool pending_ = false;
  int loadsBefore_ = 0;
  int setupFrames_ = 0;
  std::chrono::steady_clock::time_point start_;
  int restarts_ = 0;
  double longestMs_ = 0;
  Counts first_, last_;
};
