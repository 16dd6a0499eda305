// Scene loads: deferred to the end of the frame, survivors kept, everything else rebuilt, no
// leaks across many reloads, unknown names refused.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace {
// Checks what a scene load destroys, keeps and rebuilds. BuildStreet is the registered builder: it
// makes twenty bins running endless sequences, plus an EventBus marked to outlive loads. Tests
// request a load, step frames until it has happened, then look at object counts and at Refs, which
// read as false once their object is gone.
class Bus : public Component {
 public:
  static inline int destroyed = 0;
  int loadsSeen = 0;
  void OnDestroy() override { ++destroyed; }
};

class Spinner : public Component {
 public:
  // Never finishes by itself, so a sequence that outlived its bin would stay in the running count.
  Sequence Spin() {
    for (;;) co_await NextFrame{};
  }
  void Start() override { StartSequence(Spin()); }
  void Update() override {}
};

void BuildStreet(Scene& s) {
  GameObject* root = s.CreateObject("Street");
  for (int i = 0; i < 20; ++i) s.CreateObject("Bin", &root->transform())->AddComponent<Spinner>();
  // The survivor is already findable while the builder runs; without this check each reload would
  // add another bus.
  if (!s.Find("EventBus")) {
    GameObject* bus = s.CreateObject("EventBus");
    bus->AddComponent<Bus>();
    s.DontDestroyOnLoad(bus);
  }
}
}  // namespace

TEST(SceneLoad, ReloadKeepsSurvivorsAndRebuildsTheRest) {
  TestGame game;
  game.engine().RegisterScene("Street", BuildStreet);
  ASSERT_TRUE(game.Load("Street"));
  Ref<GameObject> bus = game.scene().Find("EventBus");
  Ref<GameObject> street = game.scene().Find("Street");
  // The counter is static and shared by all tests in the process, so earlier teardowns may have
  // raised it.
  Bus::destroyed = 0;
  game.Step();

  SceneManager::LoadScene("Street");
  EXPECT_TRUE(street) << "the load waits for the end of the frame";
  game.Step();
  EXPECT_FALSE(street);
  EXPECT_TRUE(bus);
  EXPECT_EQ(Bus::destroyed, 0);
  EXPECT_NE(game.scene().Find("Street"), nullptr);
  EXPECT_EQ(game.scene().FindObjectsOfType<Bus>().size(), 1u)
      << "the builder saw the survivor and made no twin";
  EXPECT_EQ(game.engine().sceneLoadCount(), 2);
}

TEST(SceneLoad, FiftyReloadsLeaveObjectsHandlesAndSequencesFlat) {
  TestGame game;
  game.engine().RegisterScene("Street", BuildStreet);
  game.Load("Street");
  game.Step(2);
  const size_t objects = game.scene().objectCount();
  const size_t handles = game.engine().handles().liveCount();
  const size_t sequences = game.engine().runningSequenceCount();
  // One sequence for each of the twenty bins.
  EXPECT_EQ(sequences, 20u);
  for (int i = 0; i < 50; ++i) {
    SceneManager::LoadScene("Street");
    // The first step ends with the load and the second runs the new bins' Start, so the counts are
    // taken in the same state as the baseline.
    game.Step(2);
  }
  // A single object leaked per reload would show here as 50 extra.
  EXPECT_EQ(game.scene().objectCount(), objects);
  EXPECT_EQ(game.engine().handles().liveCount(), handles);
  EXPECT_EQ(game.engine().runningSequenceCount(), sequences);
}

TEST(SceneLoad, UnknownSceneLogsAndKeepsTheCurrentOne) {
  TestGame game;
  game.engine().RegisterScene("Street", BuildStreet);
  game.Load("Street");
  Ref<GameObject> street = game.scene().Find("Street");
  SceneManager::LoadScene("Nowhere");
  game.Step(2);
  EXPECT_TRUE(street);
  EXPECT_EQ(game.scene().name(), "Street");
  EXPECT_EQ(game.log().Count(LogLevel::Error, "no scene is registered as 'Nowhere'"), 1);
}

TEST(SceneLoad, RefsFromAnEarlierEngineReadAsNull) {
  // Declared outside the block so that it outlives the first engine.
  Ref<GameObject> stale;
  {
    TestGame first;
    stale = first.scene().CreateObject("Old");
    EXPECT_TRUE(stale);
  }
  TestGame second;
  // Gives the new engine an object that a match by slot alone could mistake for the old one.
  second.scene().CreateObject("New");
  EXPECT_FALSE(stale) << "a new engine reuses slots, but not serials";
}
