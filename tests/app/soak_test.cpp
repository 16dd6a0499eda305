// The autoplay bot: ten game minutes of it keep every invariant, a seed replays the same game,
// and each invariant it checks catches the fault it stands for when one is planted.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "autoplay/autoplay.h"
#include "autoplay/invariants.h"
#include "content/content.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "street/bin.h"
#include "street/trash.h"
#include "support/harness.h"

namespace {

AutoplayResult Play(uint64_t seed, int frames, const std::string& folder) {
  AutoplayOptions options;
  options.seed = seed;
  options.frames = frames;
  options.dataDir = MakeScratchFolder(folder);
  AutoplayResult result = RunAutoplay(options, RegisterContent);
  std::printf("[ figures  ] %s\n", result.Summary(seed).c_str());
  return result;
}

TEST(Soak, AutoplayTenMinutes) {
  const AutoplayResult r = Play(7, 10 * 60 * 60, "kerbside-soak");
  EXPECT_TRUE(r.ok()) << r.Summary(7);
  EXPECT_EQ(r.frames, 36000);
  // It played the game, not stood in it.
  EXPECT_GE(r.launches, 3);
  EXPECT_GE(r.quitsMidSave, 1);
  // A TV the claw tips brings its question and a frenzy, which take a bin's worth of the time.
  EXPECT_GE(r.bot.binsWorked, 4);
  EXPECT_GE(r.bot.frenzies, 1) << "a TV tipped with the claw starts a frenzy";
  EXPECT_GE(r.piecesPaid, 20);
  EXPECT_GE(r.bot.upgradesBought, 20);
  EXPECT_GE(r.bot.autoToggles, 1);
  EXPECT_GE(r.bot.pauses, 3);
  EXPECT_GE(r.bot.menuVisits, 3);
}

// Everything but the wall clock comes out the same for the same seed.
TEST(Soak, TheSameSeedReplaysTheSameGame) {
  const AutoplayResult a = Play(11, 150 * 60, "kerbside-replay-a");
  const AutoplayResult b = Play(11, 150 * 60, "kerbside-replay-b");
  auto played = [](const AutoplayResult& r) {
    AutoplayResult copy = r;
    copy.wallSeconds = 0;
    return copy.Summary(11);
  };
  EXPECT_EQ(played(a), played(b));
}

// Each invariant against a fault planted in a real street: the checker reports it, once.
TEST(AutoplayInvariants, EachCatchesItsFault) {
  struct Case {
    const char* name;
    std::function<void(TestGame&)> plant;
    const char* kind;                      // "" for none: the plain frame keeps every invariant
    std::function<void()> before = [] {};  // in the frame before, watched and sound
  };
  auto piece = [] {
    for (const Ref<Bin>& b : M::conG->bins)
      if (b && !b->trashes.empty()) return b->trashes.front().get();
    return static_cast<Trash*>(nullptr);
  };
  Ref<Trash> taken;
  const Case cases[] = {
      {"a plain frame", [](TestGame&) {}, ""},
      {"a piece paid twice",
       [&](TestGame&) {
         Trash* t = piece();
         t->Collect();
         M::street()->CollectTrash(*t);  // around the piece's own guard
       },
       "each piece paid once"},
      {"a collected piece made collectable again", [&](TestGame&) { taken->collected = false; },
       "each piece paid once",
       [&] {
         taken = piece();
         taken->Collect();
       }},
      {"cash from nowhere", [](TestGame&) { CurrencyManager::instance->AddCurrency(5); },
       "each piece paid once"},
      {"half a dollar lost", [](TestGame&) { CurrencyManager::instance->currency -= 0.5f; },
       "cash finite and whole"},
      {"an error line", [](TestGame&) { LogError("something went wrong"); }, "error line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame game({.seed = 3, .registerContent = RegisterContent});
    ASSERT_TRUE(game.Load("Garbage"));
    game.StepSeconds(2);
    InvariantChecker checker;
    checker.BeforeFrame();
    c.before();
    game.Step();
    checker.AfterFrame(game.engine(), game.log(), game.log().entries().size(), 0);
    ASSERT_TRUE(checker.broken().empty()) << checker.broken().front().detail;
    const size_t from = game.log().entries().size();
    checker.BeforeFrame();
    c.plant(game);
    game.Step();
    checker.AfterFrame(game.engine(), game.log(), from, 1);
    if (*c.kind == 0) {
      EXPECT_TRUE(checker.broken().empty());
    } else {
      ASSERT_EQ(checker.broken().size(), 1u);
      EXPECT_EQ(checker.broken().front().kind, c.kind) << checker.broken().front().detail;
    }
  }
}

}  // namespace
