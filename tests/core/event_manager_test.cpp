// The event bus and the manager base: subscriptions by name, payloads, the one bus that
// survives scene loads, and the manager instance rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/manager_base.h"
#include "support/harness.h"

namespace {
// A scene component that listens while enabled, as the HUD labels do.
struct Listener : Component {
  // Shared by the listeners of old and new scenes alike, so a test sets it to 0 before the raise
  // it wants to measure.
  static inline int heard = 0;
  // Kept as a member so that OnDisable hands back the same callback that OnEnable subscribed.
  EventCallback onSaved{*this, [] { ++heard; }};
  void OnEnable() override { EventManager::StartListening(Events::PlayerDataSaved, onSaved); }
  void OnDisable() override { EventManager::StopListening(Events::PlayerDataSaved, onSaved); }
};

int CountNamed(Scene& scene, const char* name) {
  int n = 0;
  // The condition adds 0 or 1 to the count. Objects already destroyed can still be listed among
  // the roots, so they are left out, and children are not looked at.
  for (GameObject* g : scene.rootObjects()) n += g->name() == name && !g->destroyed();
  return n;
}
}  // namespace

TEST(EventBus, SubscribersAreCalledOncePerRaiseInOrderAndEachSubscriptionCounts) {
  TestGame game;
  std::vector<std::string> calls;
  EventCallback a([&] { calls.push_back("a"); });
  EventCallback b([&] { calls.push_back("b"); });

  EventManager::TriggerEvent(Events::LevelComplete);  // nobody listens: silent
  EXPECT_TRUE(calls.empty());

  EventManager::StartListening(Events::LevelComplete, a);
  EventManager::StartListening("LevelComplete", b);  // the enum overload uses the member name
  // The second subscription of the same callback is kept as an entry of its own, so one raise
  // gives a, b, a.
  EventManager::StartListening(Events::LevelComplete, a);
  EventManager::TriggerEvent(Events::LevelComplete);
  EventManager::TriggerEvent("LevelFailed");  // another event
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));

  calls.clear();
  EventManager::StopListening(Events::LevelComplete, a);  // one of the two goes
  EventManager::TriggerEvent(Events::LevelComplete);
  // Of the entries a, b, a the later one went: dropping the first would have left b, a.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

  EventManager::StopListening(Events::LevelComplete, a);
  EventManager::StopListening(Events::LevelComplete, b);
  EventManager::StopListening(Events::StartGame, b);  // never subscribed: nothing happens
  EventManager& bus = EventManager::Instance();
  EXPECT_TRUE(bus.HasEvent("LevelComplete")) << "the event stays stored, empty";
  EXPECT_EQ(bus.ListenerCount("LevelComplete"), 0u);
  // Stopping a subscription that never existed must not create an entry for the event, unlike
  // StartListening, whose entry remains even when empty.
  EXPECT_FALSE(bus.HasEvent("StartGame"));
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
}

TEST(EventBus, CallbacksMayChangeSubscriptionsWhileTheEventRuns) {
  TestGame game;
  std::vector<std::string> calls;
  EventCallback late([&] { calls.push_back("late"); });
  EventCallback second([&] { calls.push_back("second"); });
  EventCallback first([&] {
    calls.push_back("first");
    // second was subscribed after first, so its turn in this raise is still to come when it is
    // removed.
    EventManager::StopListening(Events::ResetGame, second);
    EventManager::StartListening(Events::ResetGame, late);
  });
  EventManager::StartListening(Events::ResetGame, first);
  EventManager::StartListening(Events::ResetGame, second);
  EventManager::TriggerEvent(Events::ResetGame);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"})) << "removed: not called; added: next raise";
  calls.clear();
  // first has to go before the next raise, or it would run again and subscribe late a second time.
  EventManager::StopListening(Events::ResetGame, first);
  EventManager::TriggerEvent(Events::ResetGame);
  EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST(EventBus, ThePayloadIsReadableOnlyWhileItsEventRuns) {
  TestGame game;
  std::optional<int> during;
  EventCallback read([&] { during = EventManager::GetTriggerData<int>(); });
  EventManager::StartListening("Paid", read);
  EventManager::TriggerEvent("Paid", 42);
  EXPECT_EQ(during, 42);
  EXPECT_EQ(EventManager::GetTriggerData<int>(), std::nullopt) << "none after the raise";

  // The callback overwrites the 42 it read before with nothing, which shows that the payload of an
  // earlier raise does not linger.
  EventManager::TriggerEvent("Paid");
  EXPECT_EQ(during, std::nullopt) << "a raise without payload carries none";

  // Starts with a value so that an empty result proves the callback ran and got nothing, rather
  // than never having been called.
  std::optional<std::string> wrongType = "unset";
  EventCallback wrong([&] { wrongType = EventManager::GetTriggerData<std::string>(); });
  EventManager::StartListening("Counted", wrong);
  EventManager::TriggerEvent(std::string("Counted"), 7);
  EXPECT_EQ(wrongType, std::nullopt);
  // One error for the whole test: reading without a payload is silent, and only the int asked for
  // as a string is reported.
  EXPECT_EQ(game.log().Count(LogLevel::Error, "not of the type asked for"), 1);
}

TEST(EventBus, OneBusSurvivesReloadsWithItsSubscriptions) {
  TestGame game;
  // A scene that carries a bus of its own, and a listener that subscribes when enabled.
  game.Build(
      [](Scene& s) {
        // The scene function runs again on each reload, so each one creates another bus that has
        // to give way to the first.
        s.CreateObject("EventManager")->AddComponent<EventManager>();
        s.CreateObject("Label")->AddComponent<Listener>();
      },
      "Street");
  Listener::heard = 0;
  // The address serves as the bus's identity; the loop below compares against it after each
  // reload.
  EventManager* first = &EventManager::Instance();
  int outsideHeard = 0;
  EventCallback outside([&] { ++outsideHeard; });
  EventManager::StartListening(Events::PlayerDataSaved, outside);
  EventManager::TriggerEvent(Events::PlayerDataSaved);
  EXPECT_EQ(Listener::heard, 1);

  for (int reload = 0; reload < 3; ++reload) {
    SCOPED_TRACE(reload);
    game.engine().LoadScene("Street");
    game.Step(2);
    EXPECT_EQ(&EventManager::Instance(), first) << "the scene's own bus removed itself";
    EXPECT_EQ(CountNamed(game.scene(), "EventManager"), 1);
  }
  Listener::heard = 0;
  EventManager::TriggerEvent(Events::PlayerDataSaved);
  // One raise before the reloads and one after them; the callback was subscribed only once.
  EXPECT_EQ(outsideHeard, 2) << "subscriptions outlive the reloads";
  EXPECT_EQ(Listener::heard, 1) << "the old scene's listeners unsubscribed; the new one listens";
  // The outside callback and the label of the current scene. Four labels have existed by now, the
  // first and one per reload, so without the unsubscribing in OnDisable the count would be 5.
  EXPECT_EQ(first->ListenerCount("PlayerDataSaved"), 2u);
}

TEST(EventBus, FirstUseCreatesExactlyOneBusAndDeadOwnersAreNeverCalled) {
  TestGame game;
  game.Build([](Scene&) {}, "Empty");
  // Asks without creating, so it has to come before the first raise, which does create the bus.
  EXPECT_EQ(EventManager::Existing(), nullptr);
  EventManager::TriggerEvent(Events::StartGame);
  // The second raise must find the bus the first one made instead of adding another.
  EventManager::TriggerEvent(Events::StartGame);
  EXPECT_EQ(CountNamed(game.scene(), "EventManager"), 1);

  // An owner destroyed without unsubscribing: its callback is dropped, not called.
  GameObject* owner = game.scene().CreateObject("Forgetful");
  // Listener serves here only as an owner. Its own subscription ends in OnDisable, but it knows
  // nothing of the "Tick" one.
  Component* c = owner->AddComponent<Listener>();
  int called = 0;
  EventCallback owned(*c, [&] { ++called; });
  EventManager::StartListening("Tick", owned);
  Destroy(owner);
  // Lets the destruction take effect before the event is raised.
  game.Step();
  EventManager::TriggerEvent("Tick");
  EXPECT_EQ(called, 0);
  // The dead owner's entry is removed from the list as well, not just passed over.
  EXPECT_EQ(EventManager::Instance().ListenerCount("Tick"), 0u);
}

namespace {
struct Localiser : ManagerBase<Localiser> {
  int initialised = 0;
  void Initialise() override { ++initialised; }
  // Gives access to the inherited instance by reference, so the test can clear it or point it
  // elsewhere.
  static Ref<Localiser>& Registered() { return instance; }
};
}  // namespace

TEST(ManagerBase, RegistersAtCreationReplacesOnDuplicateAndFindsLateOnes) {
  TestGame game;
  // Asking for a manager that does not exist gives null and logs an error, where the event bus
  // would create itself.
  EXPECT_EQ(Localiser::Instance(), nullptr);
  EXPECT_EQ(
      game.log().Count(
          LogLevel::Error,
          "You are trying to call upon the instance of (anonymous namespace)::Localiser, but it "
          "does not exist in the scene. You'll need to add it manually first."),
      1);

  Localiser* a = game.scene().CreateObject("A")->AddComponent<Localiser>();
  EXPECT_TRUE(Localiser::HasInstance());
  EXPECT_EQ(Localiser::Instance(), a);
  EXPECT_EQ(a->initialised, 1);
  Localiser* b = game.scene().CreateObject("B")->AddComponent<Localiser>();
  EXPECT_EQ(Localiser::Instance(), b) << "a duplicate replaces the registered one";

  // Asked for before registering (as if created out of order): found, initialised early.
  Destroy(&b->gameObject());
  // b must be really gone before the slot is cleared, so that the search can find only a.
  game.Step();
  Localiser::Registered() = nullptr;
  EXPECT_EQ(Localiser::Instance(), a);
  // The first run came at creation; being found while unregistered initialises the same object
  // again.
  EXPECT_EQ(a->initialised, 2);
  EXPECT_EQ(
      game.log().Count(LogLevel::Error, "Localiser too early. It has not been initialised yet."),
      1);

  // DontDestroy keeps a root manager that is the registered one, and nothing else.
  GameObject* parent = game.scene().CreateObject("Parent");
  // Creating the child also registers it in place of a, by the duplicate rule above.
  Localiser* child =
      game.scene().CreateObject("Child", &parent->transform())->AddComponent<Localiser>();
  // The child is the registered manager but not a root, so the call has no effect and it goes with
  // its parent, as the last check shows.
  child->DontDestroy();
  // Puts a back in the slot the child took, as only the registered manager may be kept.
  Localiser::Registered() = a;
  a->DontDestroy();
  game.engine().RegisterScene("Next", [](Scene&) {});
  game.engine().LoadScene("Next");
  game.Step();
  EXPECT_EQ(Localiser::Instance(), a);
  EXPECT_EQ(game.scene().Find("Parent"), nullptr);
}
