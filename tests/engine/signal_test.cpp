// Signal re-entrancy: listeners that connect and disconnect during an emit.
#include "engine/signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Checks that a signal calls its listeners in the order they were connected, and that they may
// connect, disconnect or emit again from inside a call. The listeners record into local vectors
// and counters, which are compared after each Emit.
TEST(Signal, CallsListenersInOrderWithArguments) {
  Signal<int, const std::string&> s;
  std::vector<std::string> got;
  s.Connect([&](int n, const std::string& t) { got.push_back("a" + std::to_string(n) + t); });
  s.Connect([&](int n, const std::string& t) { got.push_back("b" + std::to_string(n) + t); });
  s.Emit(3, "x");
  EXPECT_EQ(got, (std::vector<std::string>{"a3x", "b3x"}));
}

TEST(Signal, DisconnectDuringEmit) {
  struct Case {
    const char* what;
    int victim;  // which listener the first one disconnects (0: itself)
    std::vector<int> firstEmit, secondEmit;
  };
  // Listener 0 runs first, so victims 1 and 2 are removed before their turn and are missing from
  // the first emit already. A listener that removes itself has still been called once.
  const Case cases[] = {
      {"itself", 0, {0, 1, 2}, {1, 2}},
      {"a later listener", 2, {0, 1}, {0, 1}},
      {"an earlier-called one is harmless", 1, {0, 2}, {0, 2}},
  };
  for (const Case& c : cases) {
    Signal<> s;
    std::vector<int> calls;
    Connection conns[3];
    conns[0] = s.Connect([&] {
      calls.push_back(0);
      // Unless the victim is listener 0, this runs again in the second emit, on a connection that
      // has already ended.
      conns[c.victim].Disconnect();
    });
    conns[1] = s.Connect([&] { calls.push_back(1); });
    conns[2] = s.Connect([&] { calls.push_back(2); });
    s.Emit();
    EXPECT_EQ(calls, c.firstEmit) << c.what;
    calls.clear();
    s.Emit();
    EXPECT_EQ(calls, c.secondEmit) << c.what;
  }
}

TEST(Signal, ConnectDuringEmitJoinsFromTheNextEmit) {
  Signal<> s;
  int late = 0;
  bool added = false;
  s.Connect([&] {
    if (!added) {
      added = true;
      s.Connect([&] { ++late; });
    }
  });
  s.Emit();
  EXPECT_EQ(late, 0);
  s.Emit();
  EXPECT_EQ(late, 1);
}

TEST(Signal, NestedEmitAndScopedConnections) {
  Signal<int> s;
  std::vector<int> seen;
  {
    ScopedConnection keep = s.Connect([&](int n) {
      seen.push_back(n);
      // The argument falls by one per level, so Emit(2) nests twice and stops at 0.
      if (n > 0) s.Emit(n - 1);
    });
    s.Emit(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
  }
  s.Emit(5);
  EXPECT_EQ(seen.size(), 3u) << "the scoped connection ended with its scope";
  EXPECT_TRUE(s.empty());
}

TEST(Signal, ConnectionOutlivingItsSignalReadsDisconnected) {
  Connection c;
  {
    Signal<> s;
    c = s.Connect([] {});
    EXPECT_TRUE(c.connected());
  }
  EXPECT_FALSE(c.connected());
  c.Disconnect();  // harmless
}
