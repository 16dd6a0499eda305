// kerbside --headless --autoplay: the real game, played for as long as asked by the bot
// (autoplay/bot.h) through the engine's input, relaunched now and then (sometimes quitting in
// the middle of a save), with every invariant (autoplay/invariants.h) checked every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "autoplay/bot.h"
#include "autoplay/invariants.h"

class Engine;

struct AutoplayOptions {
  uint64_t seed = 1;    // the bot's choices and every launch's street
  std::string dataDir;  // saves and preferences; must be given (a scratch folder)
  int frames = 36000;   // frames of 1/60 s to play in all, over every launch
  int launchSecondsMin = 100, launchSecondsMax = 240;  // how long one launch plays
  int crashEvery = 3;  // every n-th launch ends by quitting in the middle of a save
  // Cash of a player who has played a while, written as the first save when there is none (the
  // tutorial done), so the automatic mode, the birds and the frenzies come within minutes.
  float startCash = 6000;
};

struct AutoplayResult {
  int frames = 0;
  double wallSeconds = 0;
  int launches = 0, quitsMidSave = 0, sceneLoads = 0, bonusRuns = 0;
  int piecesPaid = 0;
  float cash = 0;
  BotCounts bot;
  std::vector<BrokenInvariant> broken;

  bool ok() const { return broken.empty(); }
  // One line: what was played, what the bot did, and every broken invariant.
  std::string Summary(uint64_t seed) const;
};

// Plays. `registerContent` loads the game's scenes and prefabs into each new engine.
AutoplayResult RunAutoplay(const AutoplayOptions& options,
                           const std::function<void(Engine&)>& registerContent);
