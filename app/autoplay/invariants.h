// What must hold every frame of a played game, checked by the autoplay bot. A broken invariant
// is recorded once per kind, with the game time and what was seen, and makes the run fail.
//
// - cash: finite, a whole number, never below zero;
// - each piece paid once: in a frame without a cash reward (a briefcase, a basket), the cash
//   rises by no more than the pieces collected in it can pay, and a collected piece never
//   becomes collectable again;
// - no error lines in the log;
// - the save always loads: a relaunch starts with the cash the save on disk holds;
// - no object leak: every run starts with about as many objects as the first one did.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"

class Engine;
class Trash;

struct BrokenInvariant {
  std::string kind;
  std::string detail;
  double gameTime = 0;  // seconds since the bot started
};

class InvariantChecker {
 public:
  // Call before and after every frame. `clock` is the bot's game time so far.
  void BeforeFrame();
  void AfterFrame(Engine& engine, const LogCapture& log, size_t logFrom, double clock);
  // Once per launch, on the first frame its run is set up: `savedCash` is what the save on disk
  // held when the launch began (negative when there was none).
  void RunStarted(Engine& engine, float savedCash, double clock);
  // Error lines among the log's entries from `from` on.
  void CheckLog(const LogCapture& log, size_t from, double clock);

  const std::vector<BrokenInvariant>& broken() const { return broken_; }
  int piecesPaid() const { return piecesPaid_; }

 private:
  struct Tracked {
    Ref<Trash> piece;
    float pay = 0;  // what collecting it pays, at the truck's factor, outside a frenzy
    bool collected = false;
  };
  void Break(const std::string& kind, const std::string& detail, double clock);
  void TrackNewPieces();

  std::vector<BrokenInvariant> broken_;
  std::unordered_map<uint64_t, Tracked> pieces_;  // by the piece's serial
  float cashBefore_ = -1;
  bool frenzyBefore_ = false;
  size_t firstRunObjects_ = 0;
  int piecesPaid_ = 0;
};
