// Component lifecycle: the order of hooks across objects created in Awake, Start and Update;
// activation mid-frame; destroy during iteration; the fixed-step accumulator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.h"
#include "support/harness.h"

namespace {
// Where the tracers write. It points at the running fixture's list and is null outside SetUp to
// TearDown. The fixture's game is destroyed after TearDown, so a hook that fires then is dropped
// by the null check in Trace.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
  if (g_trace) g_trace->push_back(s);
}

class Tracer : public Component {
 public:
  explicit Tracer(std::string t = {}) : tag(std::move(t)) {}
  std::string tag;
  // Each callback runs after its hook has been recorded, so whatever it creates or traces appears
  // after that entry. An empty callback is skipped.
  std::function<void(Tracer&)> onAwake, onStart, onUpdate;
  void Awake() override {
    Trace(tag + ".Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Trace(tag + ".OnEnable"); }
  void Start() override {
    Trace(tag + ".Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    Trace(tag + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Trace(tag + ".LateUpdate"); }
  void OnDisable() override { Trace(tag + ".OnDisable"); }
  void OnDestroy() override { Trace(tag + ".OnDestroy"); }
};

Tracer* AddTracer(Scene& s, const std::string& tag, Transform* parent = nullptr) {
  return s.CreateObject(tag, parent)->AddComponent<Tracer>(tag);
}

// Counts calls instead of tracing them, for the test where only the number of fixed steps matters.
class Counter : public Component {
 public:
  int fixed = 0, updates = 0;
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_trace = &trace; }
  void TearDown() override { g_trace = nullptr; }
  std::vector<std::string> trace;
  // Declared after trace, so the game is destroyed first, while the list still exists.
  TestGame game{{.registerContent = RegisterContent}};
};
}  // namespace

// Hooks wait until the build function has returned, which is why A's Awake can find B although B
// was added later. Each object then gets Awake and OnEnable as a pair before the next object
// wakes.
TEST_F(Lifecycle, SceneBuildWakesTogetherThenStartsBeforeFirstUpdate) {
  game.Build([](Scene& s) {
    Tracer* a = AddTracer(s, "A");
    // During the build, B does not exist yet when A is added, but A's Awake finds it.
    a->onAwake = [](Tracer& self) { Trace(self.scene().Find("B") ? "A sees B" : "A misses B"); };
    AddTracer(s, "B");
  });
  EXPECT_EQ(trace, (std::vector<std::string>{"A.Awake", "A sees B", "A.OnEnable", "B.Awake",
                                             "B.OnEnable"}));
  trace.clear();
  game.Step();
  // The phases run across all objects: both Starts come before the first Update, and both Updates
  // before the first LateUpdate.
  EXPECT_EQ(trace, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update",
                                             "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectsCreatedInAwakeStartAndUpdateJoinAtTheRightFrame) {
  game.Build([](Scene& s) {
    Tracer* a = AddTracer(s, "A");
    a->onAwake = [](Tracer& self) { AddTracer(self.scene(), "FromAwake"); };
    a->onStart = [](Tracer& self) { AddTracer(self.scene(), "FromStart"); };
    a->onUpdate = [](Tracer& self) {
      // Without the frame check A would add another object in every frame, and the second frame's
      // trace would hold more than the one newcomer.
      if (Time::frameCount() == 1) AddTracer(self.scene(), "FromUpdate");
    };
  });
  game.Step();
  // Created in A's Awake: enabled before A, so it starts first.
  // Created in Start: woken at once, started in the same pass, updated this frame.
  // Created in Update: woken at once, but not updated nor started until the next frame.
  const std::vector<std::string> frame1(trace.begin() + 4, trace.end());
  // The four entries skipped above are Awake and OnEnable for A and FromAwake. Start follows the
  // order of enabling, so FromAwake comes before A, but Update and LateUpdate follow the order of
  // creation, so A comes first there.
  EXPECT_EQ(frame1, (std::vector<std::string>{
                        "FromAwake.Start", "A.Start", "FromStart.Awake", "FromStart.OnEnable",
                        "FromStart.Start", "A.Update", "FromUpdate.Awake", "FromUpdate.OnEnable",
                        "FromAwake.Update", "FromStart.Update", "A.LateUpdate",
                        "FromAwake.LateUpdate", "FromStart.LateUpdate"}));
  trace.clear();
  game.Step();
  // Everything else has already started, so the object left over from the last frame's Update
  // starts first, ahead of all updates.
  EXPECT_EQ(trace.front(), "FromUpdate.Start");
  EXPECT_NE(std::find(trace.begin(), trace.end(), "FromUpdate.Update"), trace.end());
}

TEST_F(Lifecycle, DeactivationMidFrameSkipsTheRestOfTheFrameAndPropagates) {
  Tracer* victim = nullptr;
  Tracer* child = nullptr;
  game.Build([&](Scene& s) {
    Tracer* a = AddTracer(s, "A");
    victim = AddTracer(s, "V");
    child = AddTracer(s, "C", &victim->transform());
    a->onUpdate = [&](Tracer&) {
      // Waits for the second frame, so that V and C have started and the first frame's entries can
      // be cleared. A updates before them, so in this frame they get OnDisable at once and neither
      // Update nor LateUpdate.
      if (Time::frameCount() == 2) victim->gameObject().SetActive(false);
    };
  });
  game.Step();
  trace.clear();
  game.Step();
  EXPECT_EQ(trace,
            (std::vector<std::string>{"A.Update", "V.OnDisable", "C.OnDisable", "A.LateUpdate"}));
  EXPECT_FALSE(child->gameObject().activeInHierarchy());
  // The child keeps its own active flag. It is inactive only through its parent, so activating the
  // parent below brings it back without touching the child.
  EXPECT_TRUE(child->gameObject().activeSelf());

  trace.clear();
  victim->gameObject().SetActive(true);
  // Activation calls OnEnable at once, without waiting for a frame, and does not repeat Awake.
  EXPECT_EQ(trace, (std::vector<std::string>{"V.OnEnable", "C.OnEnable"}));
}

TEST_F(Lifecycle, AwakeWaitsForFirstActivationAndStartForEnable) {
  GameObject* holder = nullptr;
  game.Build([&](Scene& s) {
    holder = s.CreateObject("Holder");
    holder->SetActive(false);
  });
  auto* t = holder->AddComponent<Tracer>();
  t->tag = "T";
  // Two separate gates are closed here: the object is inactive and the component disabled. Opening
  // the first gives only Awake. OnEnable, Start and the updates need the second as well.
  t->set_enabled(false);
  game.Step();
  EXPECT_TRUE(trace.empty());
  holder->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"T.Awake"}));
  game.Step();
  EXPECT_EQ(trace.size(), 1u) << "a disabled component neither starts nor updates";
  t->set_enabled(true);
  game.Step();
  // The trace is not cleared along the way, so this also shows that enabling did not bring a
  // second Awake.
  EXPECT_EQ(trace, (std::vector<std::string>{"T.Awake", "T.OnEnable", "T.Start", "T.Update",
                                             "T.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyDuringIterationIsDeferredAndStopsHooksAtOnce) {
  Tracer* a = nullptr;
  Tracer* b = nullptr;
  game.Build([&](Scene& s) {
    a = AddTracer(s, "A");
    b = AddTracer(s, "B");
    AddTracer(s, "BChild", &b->transform());
  });
  // The handles are taken while B is alive, because the raw pointer b dangles once the frame has
  // ended. For the same reason A's callback, which uses b, must not run in a second frame.
  Ref<Tracer> bRef = b;
  Ref<GameObject> bObject = &b->gameObject();
  a->onUpdate = [&](Tracer&) {
    Destroy(&b->gameObject());
    Destroy(&b->gameObject());  // twice is harmless
    EXPECT_TRUE(bRef) << "still there until the end of the frame";
  };
  game.Step();
  EXPECT_FALSE(bRef);
  EXPECT_FALSE(bObject);
  EXPECT_EQ(game.scene().Find("BChild"), nullptr);
  // Only the last six entries matter, after the wakes and starts. Destruction comes after
  // LateUpdate and takes the child along: both objects are disabled first, parent before child,
  // and only then get OnDestroy.
  const std::vector<std::string> tail(trace.end() - 6, trace.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"A.Update", "A.LateUpdate", "B.OnDisable", "BChild.OnDisable",
                                      "B.OnDestroy", "BChild.OnDestroy"}));
  // B would have updated right after A in this frame. Being marked for destruction already stops
  // its Update, although the object still exists.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "B.Update"), 0);
}

TEST_F(Lifecycle, DelayedDestroyWaitsInScaledTime) {
  Tracer* t = nullptr;
  game.Build([&](Scene& s) { t = AddTracer(s, "T"); });
  Ref<Tracer> ref = t;
  // The delay counts down in game time. With frames of 1/60 s, 29 of them make 0.483 s and 31 make
  // 0.517 s, so the checks sit on either side of 0.5 s and avoid the frame where rounding could
  // decide.
  Destroy(&t->gameObject(), 0.5f);
  Time::SetTimeScale(0);
  game.Step(60);
  EXPECT_TRUE(ref) << "frozen time never reaches the delay";
  Time::SetTimeScale(1);
  game.Step(29);
  EXPECT_TRUE(ref);
  game.Step(2);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, FixedStepsFollowTheAccumulatorAndTheCap) {
  Counter* c = nullptr;
  game.Build([&](Scene& s) { c = s.CreateObject("C")->AddComponent<Counter>(); });
  struct Case {
    double frameSeconds;
    int frames;
    float timeScale;
    int expectedSteps;
  };
  // Each count is the scaled time divided by the 0.02 s step, in whole steps. Half speed gives 0.5
  // / 0.02 = 25, and the capped hitch gives 0.333 / 0.02 = 16.65, so 16 steps run and the rest is
  // too short for another.
  const Case cases[] = {
      {1.0 / 60, 60, 1, 50},  // 1 s of 0.02 s steps
      {1.0 / 60, 60, 0, 0},   // paused
      {1.0 / 60, 60, 0.5, 25},
      {2.0, 1, 1, 16},  // a 2 s hitch is capped at 0.333 s of game time
  };
  for (const Case& k : cases) {
    Time::SetTimeScale(k.timeScale);
    // Time left over from one case would otherwise count towards the next and could add a step to
    // it.
    game.engine().time().accumulator = 0;
    c->fixed = 0;
    // Frame is called directly because each case supplies its own frame length.
    for (int i = 0; i < k.frames; ++i) game.engine().Frame(k.frameSeconds);
    EXPECT_EQ(c->fixed, k.expectedSteps) << "frame " << k.frameSeconds << " scale " << k.timeScale;
  }
}

TEST_F(Lifecycle, InstantiateWakesThePrefabAfterPlacingIt) {
  game.engine().RegisterPrefab({"Crate", [](Scene& s) {
                                  GameObject* root = s.CreateObject("Crate");
                                  auto* t = root->AddComponent<Tracer>();
                                  // The tag and the callback are set after AddComponent has
                                  // returned. They take effect only because Awake is held back
                                  // until the whole prefab is built and placed; an earlier Awake
                                  // would trace an empty tag and skip the callback.
                                  t->tag = "Crate";
                                  t->onAwake = [](Tracer& self) {
                                    Trace("at x=" +
                                          std::to_string(int(self.transform().position().x)));
                                  };
                                  s.CreateObject("Lid", &root->transform());
                                  return root;
                                }});
  game.Build([](Scene&) {});
  GameObject* parent = game.scene().CreateObject("Parent");
  parent->transform().SetPosition({10, 0, 0});
  GameObject* crate =
      Instantiate(Prefabs::Get("Crate"), {3, 0, 0}, Math::Identity(), &parent->transform());
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{"Crate.Awake", "at x=3", "Crate.OnEnable"}));
  // The position given to Instantiate is in world space, which is why Awake saw x=3. Under a
  // parent at x=10 the local value becomes 3 - 10 = -7.
  EXPECT_FLOAT_EQ(crate->transform().localPosition().x, -7);
  EXPECT_NE(crate->transform().Find("Lid"), nullptr);

  EXPECT_FALSE(Prefabs::Get("Nope"));
  EXPECT_EQ(game.log().Count(LogLevel::Error, "no prefab is registered as 'Nope'"), 1);
  // An unknown name gives an empty prefab, and instantiating it returns null, so callers have to
  // test the result.
  EXPECT_EQ(Instantiate(Prefabs::Get("Nope")), nullptr);
}

TEST_F(Lifecycle, FindByNamePathAndTag) {
  game.Build([](Scene& s) {
    GameObject* truck = s.CreateObject("Truck");
    truck->set_tag("Player");
    GameObject* arm = s.CreateObject("ArmClaw", &truck->transform());
    s.CreateObject("Finger", &arm->transform());
    s.CreateObject("Hidden")->SetActive(false);
  });
  Scene& s = game.scene();
  // A bare name is found at any depth, but a name with slashes is followed from a root object.
  // Inactive objects are skipped unless the lookup asks for them.
  EXPECT_NE(s.Find("Truck/ArmClaw/Finger"), nullptr);
  EXPECT_EQ(s.Find("ArmClaw/Finger"), nullptr) << "a path starts at a root";
  EXPECT_NE(s.Find("Finger"), nullptr);
  EXPECT_EQ(s.Find("Hidden"), nullptr);
  EXPECT_NE(s.FindIncludingInactive("Hidden"), nullptr);
  EXPECT_EQ(s.FindWithTag("Player"), s.Find("Truck"));
  Transform& truck = s.Find("Truck")->transform();
  EXPECT_EQ(truck.FindDeep("Finger"), &s.Find("Finger")->transform());
  // Only direct children count: Finger is below ArmClaw, so FindDeep reaches it but childCount
  // does not include it.
  EXPECT_EQ(truck.childCount(), 1);
  EXPECT_EQ(truck.GetChild(3), nullptr);
  EXPECT_EQ(game.log().Count(LogLevel::Error, "GetChild: index 3"), 1);
}

TEST_F(Lifecycle, LayersByName) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  const int truck = LayerMask::NameToLayer("Truck");
  const int lever = LayerMask::NameToLayer("Lever");
  ASSERT_GE(truck, 0);
  // Each name sets the bit at its layer's index. An unknown name is logged and sets no bit, so a
  // mask made only of unknown names is 0.
  EXPECT_EQ(LayerMask::GetMask({"Truck", "Lever"}), (1u << truck) | (1u << lever));
  EXPECT_EQ(LayerMask::GetMask({"Nope"}), 0u);
  EXPECT_EQ(game.log().Count(LogLevel::Error, "no layer is named 'Nope'"), 1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
}

TEST_F(Lifecycle, PauseAndQuitReachEveryComponentOnce) {
  struct App : Component {
    int quits = 0;
    std::vector<bool> pauses;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void OnApplicationQuit() override { ++quits; }
  };
  App* app = game.scene().CreateObject("App")->AddComponent<App>();
  game.engine().SetApplicationPaused(true);
  game.engine().SetApplicationPaused(false);
  // Both calls reach the component at once, with no frame run between them.
  EXPECT_EQ(app->pauses, (std::vector<bool>{true, false}));
  game.engine().Shutdown();
  // A second Shutdown must not announce the quit again. The component is read afterwards, so the
  // test relies on Shutdown leaving it alive.
  game.engine().Shutdown();
  EXPECT_EQ(app->quits, 1);
}
