// Timed sequences and invokes: waits in scaled and real time, nesting, and stopping with the
// owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace {
// Runs coroutine sequences and invokes in a test game that advances 1/60 s per step, and checks on
// which frame each one resumes. Host's sequences write their progress to a log or a counter, so
// the tests can match it against frame numbers. The fixture builds a scene with one Host before
// each test; a test then starts sequences on it, steps the game and reads the records back.
// Starting a sequence runs it at once up to its first wait, and stopping it destroys its coroutine
// frame with the locals inside.
class Host : public Component {
 public:
  std::vector<std::string> log;
  bool flag = false;

  Sequence Waits(double scaled, double realtime) {
    log.push_back("start");
    co_await WaitForSeconds{scaled};
    log.push_back("scaled@" + std::to_string(Time::frameCount()));
    co_await WaitForSecondsRealtime{realtime};
    log.push_back("realtime@" + std::to_string(Time::frameCount()));
  }
  Sequence Child() {
    log.push_back("child start");
    co_await NextFrame{};
    log.push_back("child end");
  }
  Sequence Parent() {
    co_await Child();
    log.push_back("parent after child");
    co_await WaitUntil{[this] { return flag; }};
    log.push_back("flag seen");
    co_await EndOfFrame{};
    log.push_back("end of frame");
  }
  // The coroutine frame keeps a reference to ticks, so the caller's variable must outlive the
  // sequence. The first increment happens inside StartSequence, before any step, so the count
  // after n steps is n + 1.
  Sequence Forever(int& ticks) {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
};

// Counts destruction of a local inside a coroutine frame: stopped sequences must unwind.
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};
// A plain function, so the component that runs it need not define it. The 100 s wait cannot end
// within the few steps a test takes, so g can only be destroyed by stopping the sequence.
Sequence GuardedWait(int* destroyed) {
  Guard g{destroyed};
  co_await WaitForSeconds{100};
}

class Sequences : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Build([this](Scene& s) { host = s.CreateObject("Host")->AddComponent<Host>(); });
  }
  TestGame game;
  Host* host = nullptr;
};
}  // namespace

TEST_F(Sequences, ScaledWaitFreezesAtTimeScaleZeroRealtimeDoesNot) {
  struct Case {
    float timeScale;
    int framesToScaled;  // frames until the 0.5 s scaled wait ends (-1: never within 120)
  };
  // One step is 1/60 s, so 0.5 s of scaled time takes 30 steps at scale 1, and 15 at scale 2,
  // where each step counts double.
  const Case cases[] = {{1.0f, 30}, {2.0f, 15}, {0.0f, -1}};
  for (const Case& c : cases) {
    host->log.clear();
    Time::SetTimeScale(c.timeScale);
    // The frame counter keeps running from case to case, so the expected frames are relative to
    // this one.
    const int startFrame = Time::frameCount();
    host->StartSequence(host->Waits(0.5, 0.25));
    EXPECT_EQ(host->log, (std::vector<std::string>{"start"}))
        << "runs synchronously to its first wait";
    game.StepUntil([&] { return host->log.size() >= 2; }, 120);
    if (c.framesToScaled < 0) {
      EXPECT_EQ(host->log.size(), 1u) << "scale 0 must freeze the scaled wait";
      host->StopAllSequences();
      continue;
    }
    ASSERT_EQ(host->log.size(), 2u);
    EXPECT_EQ(host->log[1], "scaled@" + std::to_string(startFrame + c.framesToScaled))
        << "scale " << c.timeScale;
    // The realtime wait ignores the scale, even a frozen one.
    Time::SetTimeScale(0);
    game.StepUntil([&] { return host->log.size() >= 3; }, 60);
    // 0.25 s of real time is 15 steps, counted from the frame in which the scaled wait ended:
    // frame 45 after the start in the first case, 30 in the second.
    EXPECT_EQ(host->log.back(), "realtime@" + std::to_string(startFrame + c.framesToScaled + 15));
  }
}

TEST_F(Sequences, NestedSequenceWaitUntilAndEndOfFrame) {
  host->StartSequence(host->Parent());
  EXPECT_EQ(host->log, (std::vector<std::string>{"child start"}));
  game.Step();
  // One step ends the child's wait, finishes the child and resumes the parent, with no extra frame
  // for the return from the nested sequence.
  EXPECT_EQ(host->log,
            (std::vector<std::string>{"child start", "child end", "parent after child"}));
  game.Step(3);
  EXPECT_EQ(host->log.size(), 3u);
  host->flag = true;
  game.Step();
  EXPECT_EQ(host->log, (std::vector<std::string>{"child start", "child end", "parent after child",
                                                 "flag seen", "end of frame"}))
      << "EndOfFrame resumes in the same frame, after rendering";
  EXPECT_EQ(game.engine().runningSequenceCount(), 0u);
}

TEST_F(Sequences, StopWithOwnerDestroyOrDeactivationUnwindsTheFrame) {
  struct Case {
    const char* how;
    std::function<void(Host&)> stop;
  };
  const Case cases[] = {
      {"deactivate", [](Host& h) { h.gameObject().SetActive(false); }},
      {"destroy", [](Host& h) { Destroy(&h.gameObject()); }},
      {"stop all", [](Host& h) { h.StopAllSequences(); }},
  };
  for (const Case& c : cases) {
    // Each case needs its own Host, because two of the ways to stop leave the object inactive or
    // destroyed.
    Host* h = game.scene().CreateObject(c.how)->AddComponent<Host>();
    int ticks = 0, destroyed = 0;
    h->StartSequence(h->Forever(ticks));
    h->StartSequence(GuardedWait(&destroyed));
    game.Step(2);
    // One tick from the start itself and one for each of the two steps.
    EXPECT_EQ(ticks, 3);
    c.stop(*h);
    game.Step(3);
    EXPECT_EQ(ticks, 3) << c.how;
    EXPECT_EQ(destroyed, 1) << c.how << ": the frame's locals are destroyed";
  }
  EXPECT_EQ(game.engine().runningSequenceCount(), 0u);
}

TEST_F(Sequences, StartOnInactiveObjectIsRefused) {
  host->gameObject().SetActive(false);
  int ticks = 0;
  EXPECT_FALSE(host->StartSequence(host->Forever(ticks)));
  // Calling Forever only creates the sequence. Its body has not begun, so a refused start leaves
  // even the increment before the first wait undone.
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(game.log().Count(LogLevel::Error, "'Host' is inactive"), 1);
}

TEST_F(Sequences, StopOneSequenceByHandle) {
  int a = 0, b = 0;
  SequenceHandle ha = host->StartSequence(host->Forever(a));
  host->StartSequence(host->Forever(b));
  host->StopSequence(ha);
  game.Step(2);
  // a keeps the tick from its synchronous start and gets no more, while b adds two steps to its
  // own.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
}

TEST_F(Sequences, InvokeCancelAndRepeat) {
  int once = 0, repeated = 0, cancelled = 0;
  host->Invoke(
      "Once", [&] { ++once; }, 0.5f);
  host->InvokeRepeating(
      "Tick", [&] { ++repeated; }, 0.0f, 0.25f);
  host->Invoke(
      "Never", [&] { ++cancelled; }, 0.1f);
  EXPECT_TRUE(host->IsInvoking("Never"));
  host->CancelInvoke("Never");
  EXPECT_FALSE(host->IsInvoking("Never"));
  // 29 steps are 0.483 s, just short of the 0.5 s delay; the next step reaches it.
  game.Step(29);
  EXPECT_EQ(once, 0);
  game.Step(1);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeated, 3);  // at 0, 0.25 and 0.5 s
  game.Step(60);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(cancelled, 0);
  Destroy(&host->gameObject());
  game.Step();
  // Read after the step that follows Destroy, so a tick during that step would not count against
  // the check.
  const int before = repeated;
  game.Step(60);
  EXPECT_EQ(repeated, before) << "invokes end with their component";
}
