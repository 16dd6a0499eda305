/*
 * Drives panels, canvases and windows through screen changes and checks what ends up shown. The
 * panel tests mostly go through PanelRig, which builds a manager with its panels and counts their
 * callbacks; they act on the manager, let the transitions play out, then compare visibility,
 * animator state, counts and navHistory. The canvas tests switch directly or through game events,
 * and the window test asks through the window controllers. The last test taps a button while its
 * panel is shown, fading and hidden.
 */
#include "ui/panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/ui.h"
#include "support/harness.h"
#include "ui/canvas_switching.h"

namespace {
using enum PanelID;

// A PanelManager with the panels `ids` beneath it (in that order), each with the standard
// transitions, counting its on and off callbacks.
struct PanelRig {
  // The manager shows the initial panels at start-up. The author function is called last for each
  // panel, when its id, transitions and counters are in place, so it can pick a panel by id and
  // add links to it.
  explicit PanelRig(std::vector<PanelID> ids, std::vector<PanelID> initial = {},
                    const std::function<void(Panel&)>& author = {}) {
    game.Build([&](Scene& s) {
      RectTransform* root = CreateUIObject(s, "PanelManager", nullptr);
      root->gameObject().AddComponent<Canvas>();
      manager = root->gameObject().AddComponent<PanelManager>();
      manager->initialPanels = initial;
      // ReturnToScreen lands here when the wanted screen is not in the history, so a rig that
      // tests this needs HUD among its ids.
      manager->FallbackReturnToPanel = HUD;
      for (PanelID id : ids) {
        RectTransform* rt = CreateUIObject(s, std::string(ToName(id)), &root->transform());
        Panel* p = rt->gameObject().AddComponent<Panel>();
        p->id = id;
        AuthorPanelTransitions(*p, 0.2f);
        // The callbacks keep the rig's address, so a rig has to stay where it was built and must
        // not be copied or moved.
        p->onTransitionOn.Connect([this, id] { ons[id]++; });
        p->onTransitionOff.Connect([this, id] { offs[id]++; });
        if (author) author(*p);
      }
    });
  }
  Panel* P(PanelID id) const { return manager->Find(id); }
  bool On(PanelID id) const { return manager->IsScreenEnabled(id); }
  // Meant for ids the rig holds, since it dereferences the panel and its animator. The state name
  // changes as frames pass, so tests read it straight after the call under test.
  std::string State(PanelID id) const { return P(id)->anim->currentStateName(); }
  // Past the first frame's start-up states, so every panel not shown is hidden.
  void Settle() { game.StepSeconds(0.5); }

  TestGame game;
  PanelManager* manager = nullptr;
  // Looking up a panel whose callback never ran adds an entry of 0, so a test can compare counts
  // without checking first.
  std::map<PanelID, int> ons, offs;
};

// Each transition name: whether the panel is on once it has played out, what it records and
// which callbacks ran.
TEST(PanelTransitions, EachNameTakesItsBranchAndPlaysItsState) {
  struct Case {
    const char* label;
    std::function<void(PanelManager&)> act;
    bool startShown;
    const char* state;  // played right after the call; "" none
    bool shownAfter;
    std::vector<PanelID> history;
    int ons, offs;
  };
  // The cases differ in what a hide leaves behind. Hiding a shown panel plays "Off" and runs the
  // off-callback; hiding a hidden one runs the callback too, but plays nothing and records
  // nothing. The number 5 in the last case addresses Map.
  const Case cases[] = {
      {"On", [](PanelManager& m) { m.EnableScreen(Map); }, false, "On", true, {Map}, 1, 0},
      {"OnIdle",
       [](PanelManager& m) { m.EnableScreenInstant(Map); },
       false,
       "OnIdle",
       true,
       {Map},
       1,
       0},
      // The show branch runs first (active, recorded, on-callbacks), then the state hides it.
      {"OffIdle",
       [](PanelManager& m) { m.DisableScreenInstant(Map); },
       false,
       "",
       false,
       {Map},
       1,
       0},
      {"Off of a shown panel",
       [](PanelManager& m) { m.DisableScreen(Map); },
       true,
       "Off",
       false,
       {Map},
       1,
       1},
      {"Off of a hidden panel plays nothing",
       [](PanelManager& m) { m.DisableScreen(Map); },
       false,
       "",
       false,
       {},
       0,
       1},
      {"a named transition",
       [](PanelManager& m) { m.Transition(Map, "OnIdle"); },
       false,
       "OnIdle",
       true,
       {Map},
       1,
       0},
      {"the int overload",
       [](PanelManager& m) { m.EnableScreen(5); },
       false,
       "On",
       true,
       {Map},
       1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A panel shown at start-up is already recorded and has run its on-callback. That is why "Off
    // of a shown panel" expects {Map} and one on, although its action only hides.
    PanelRig rig({HUD, Map}, c.startShown ? std::vector<PanelID>{Map} : std::vector<PanelID>{});
    rig.Settle();
    ASSERT_EQ(rig.On(Map), c.startShown);
    c.act(*rig.manager);
    // No frame has run since the call, so this is the state the call itself started. An empty name
    // skips the check.
    if (*c.state) {
      EXPECT_EQ(rig.State(Map), c.state);
    }
    rig.Settle();
    EXPECT_EQ(rig.On(Map), c.shownAfter);
    EXPECT_EQ(rig.manager->navHistory, c.history);
    EXPECT_EQ(rig.ons[Map], c.ons);
    EXPECT_EQ(rig.offs[Map], c.offs);
    // The enabled flag does not tell whether the fade-in has finished; full alpha and an
    // interactable group do.
    if (c.shownAfter) {
      EXPECT_FLOAT_EQ(rig.P(Map)->canvasGroup->alpha, 1);
      EXPECT_TRUE(rig.P(Map)->canvasGroup->interactable);
    }
  }
}

TEST(PanelTransitions, LinkedPanelsShowAndHideWithTheirPanel) {
  PanelRig rig({Currency, UpgradeMenu, HUD, Map}, {HUD}, [](Panel& p) {
    if (p.id != UpgradeMenu) return;
    // The links work in both directions of the change: showing UpgradeMenu brings Currency and
    // removes HUD, and hiding it takes Currency along.
    p.otherPanelsToShow = {Currency};
    p.otherPanelsToNotShow = {HUD};
    p.otherPanelsToDisableWithThis = {Currency};
  });
  rig.Settle();
  rig.manager->Transition(UpgradeMenu);
  rig.Settle();
  EXPECT_TRUE(rig.On(UpgradeMenu));
  EXPECT_TRUE(rig.On(Currency));
  EXPECT_FALSE(rig.On(HUD));
  rig.manager->DisableScreen(UpgradeMenu);
  rig.Settle();
  EXPECT_FALSE(rig.On(UpgradeMenu));
  EXPECT_FALSE(rig.On(Currency));

  // A hidden panel's hide still hides what goes with it and runs its callbacks.
  rig.manager->EnableScreen(Currency);
  rig.Settle();
  // The first hide has already been counted, so the check compares with the count at this point.
  const int offsBefore = rig.offs[UpgradeMenu];
  rig.manager->DisableScreen(UpgradeMenu);
  rig.Settle();
  EXPECT_FALSE(rig.On(Currency));
  EXPECT_EQ(rig.offs[UpgradeMenu], offsBefore + 1);
}

// Sequences of screen changes and the history and screens they leave.
TEST(PanelHistory, ScreenChangesLeaveTheExpectedHistory) {
  struct Case {
    const char* label;
    std::function<void(PanelManager&)> act;
    std::vector<PanelID> history;
    std::vector<PanelID> shown;
  };
  // Enabling a screen adds to the history without hiding the one before it, so Map, UpgradeMenu,
  // Map leaves both shown. Going back does hide what it leaves: {Map, UpgradeMenu} becomes {Map}
  // and only Map stays on.
  const Case cases[] = {
      {"A then A again is one entry",
       [](PanelManager& m) {
         m.EnableScreen(Map);
         m.EnableScreen(Map);
       },
       {Map},
       {Map}},
      {"A, B, A is three entries",
       [](PanelManager& m) {
         m.EnableScreen(Map);
         m.EnableScreen(UpgradeMenu);
         m.EnableScreen(Map);
       },
       {Map, UpgradeMenu, Map},
       {UpgradeMenu, Map}},
      {"back from B to A",
       [](PanelManager& m) {
         m.EnableScreen(Map);
         m.EnableScreen(UpgradeMenu);
         m.NavigateBack();
       },
       {Map},
       {Map}},
      {"back with one screen changes nothing",
       [](PanelManager& m) {
         m.EnableScreen(Map);
         m.NavigateBack();
       },
       {Map},
       {Map}},
      {"back with an empty history changes nothing",
       [](PanelManager& m) { m.NavigateBack(); },
       {},
       {}},
      {"return to a screen not in the history falls back",
       [](PanelManager& m) {
         m.EnableScreen(Map);
         m.EnableScreen(UpgradeMenu);
         // FTUE exists but was never shown, so the history holds only Map and UpgradeMenu. Both
         // are dropped and hidden, and the fallback HUD becomes the single entry.
         m.ReturnToScreen(FTUE);
       },
       {HUD},
       {HUD}},
      {"return to a screen further down pops to it",
       [](PanelManager& m) {
         m.EnableScreen(Map);
         m.EnableScreen(UpgradeMenu);
         m.EnableScreen(FTUE);
         // Map lies two entries down: UpgradeMenu and FTUE are popped and hidden on the way to it.
         m.ReturnToScreen(Map);
       },
       {Map},
       {Map}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // No initial panels are given, so the history starts empty and a HUD that is shown at the end
    // can only have come from the case's action.
    PanelRig rig({UpgradeMenu, HUD, FTUE, Map});
    rig.Settle();
    c.act(*rig.manager);
    rig.Settle();
    EXPECT_EQ(rig.manager->navHistory, c.history);
    // Each of the four panels is checked, so a screen left on by mistake fails as surely as a
    // missing one.
    for (PanelID id : {UpgradeMenu, HUD, FTUE, Map}) {
      const bool wanted = std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end();
      EXPECT_EQ(rig.On(id), wanted) << ToName(id);
    }
  }
}

TEST(PanelHistory, ReturningToTheTopScreenReplaysItsOnTransition) {
  PanelRig rig({HUD, Map});
  rig.Settle();
  rig.manager->EnableScreen(Map);
  rig.Settle();
  // Map is already on top, so nothing is popped. Its on-callback still runs again, from 1 to 2,
  // while the history keeps its single entry.
  rig.manager->ReturnToScreen(Map);
  EXPECT_EQ(rig.State(Map), "On");
  EXPECT_EQ(rig.ons[Map], 2);
  EXPECT_EQ(rig.manager->navHistory, std::vector<PanelID>{Map});
}

TEST(PanelManagerTest, EnableOnlyScreensHidesEveryPanelFirst) {
  PanelRig rig({HUD, Map}, {HUD});
  rig.Settle();
  rig.manager->EnableOnlyScreens({HUD});
  // The listed panel got "Off" and then "On".
  EXPECT_EQ(rig.offs[HUD], 1);
  // One on comes from start-up and one from this call.
  EXPECT_EQ(rig.ons[HUD], 2);
  // Map was hidden already and still gets its off-callback. The hiding at start-up runs none, or
  // the count would be 2.
  EXPECT_EQ(rig.offs[Map], 1);
  rig.Settle();
  EXPECT_TRUE(rig.On(HUD));
  EXPECT_FALSE(rig.On(Map));
}

TEST(PanelManagerTest, StartUpHidesOnlyThePanelsNobodyTransitioned) {
  PanelRig rig({Currency, HUD, Map}, {HUD});
  // Map is not an initial panel, so this early transition is all that keeps it from the start-up
  // hiding that Currency gets.
  rig.manager->EnableScreenInstant(Map);  // before the first frame's start-up ends
  rig.Settle();
  EXPECT_TRUE(rig.On(HUD));
  EXPECT_TRUE(rig.On(Map));
  EXPECT_FALSE(rig.On(Currency));
  EXPECT_TRUE(rig.P(Currency)->startupComplete);
}

TEST(PanelManagerTest, ADisableCallbackRunsAfterEveryDeactivationUntilReplaced) {
  PanelRig rig({HUD, Map}, {Map});
  rig.Settle();
  int first = 0, second = 0;
  // The callback stays registered over several shows and hides: it runs once for the immediate
  // turn-off and again for the faded one further down.
  rig.manager->SetPanelDisableCallback(Map, [&] { ++first; });
  rig.manager->TurnOffScreenImmediately(Map);
  EXPECT_EQ(first, 0) << "waits for the end of the frame";
  rig.game.Step();
  EXPECT_EQ(first, 1);
  rig.manager->EnableScreenInstant(Map);
  rig.game.Step();
  // This hide fades for 0.2 s before the panel is deactivated, so a single step would be too short
  // for the callback.
  rig.manager->DisableScreen(Map);
  rig.Settle();
  EXPECT_EQ(first, 2);
  // Setting a callback replaces the earlier one instead of adding to it: first stays at 2 and
  // second receives the next deactivation.
  rig.manager->SetPanelDisableCallback(Map, [&] { ++second; });
  rig.manager->EnableScreenInstant(Map);
  rig.game.Step();
  rig.manager->TurnOffScreenImmediately(Map);
  rig.game.Step();
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
}

// Authoring mistakes: a clear line, the rest keeps working.
TEST(PanelManagerTest, AuthoringMistakesAreLoggedAndNothingElseBreaks) {
  // The duplicate id is reported while the scene is being built, so the error can be counted
  // before a frame has run.
  PanelRig rig({HUD, Map, Map});
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error,
                                 "Unable to initialize panels. Multiple panels share same ID: Map, "
                                 "Map"),
            1);
  rig.Settle();
  EXPECT_FALSE(rig.manager->DisableScreen(FTUE));
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, "Panel 'FTUE' not found in the hierarchy"), 1);
  rig.manager->Transition(Popups, "On");
  EXPECT_EQ(rig.game.log().Count(LogLevel::Warning, "Unable to transition Panel Popups"), 1);
  // FTUE is not in this rig, so the call has to give up before it enables HUD.
  rig.manager->SwitchToScreen(FTUE, HUD);
  EXPECT_FALSE(rig.On(HUD)) << "the switch stops at the missing panel";
  rig.manager->EnableScreen(HUD);
  rig.Settle();
  EXPECT_TRUE(rig.On(HUD));

  // A notifier with no panel above it.
  GameObject* loose = rig.game.scene().CreateObject("LooseButton");
  // The button has no parent, so the search for a panel above it ends empty-handed, and HUD, shown
  // just before, has to stay on.
  loose->AddComponent<PanelNotifier>()->Switch();
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error,
                                 "Can't find Panel component anywhere above 'LooseButton'"),
            1);
  EXPECT_TRUE(rig.On(HUD));
}

TEST(PanelManagerTest, APanelWithoutItsAnimatorOrGroupSaysWhichObject) {
  TestGame game;
  game.Build([](Scene& s) {
    GameObject* root = s.CreateObject("PanelManager");
    root->AddComponent<PanelManager>();
    // The panel gets neither an Animator nor a CanvasGroup. Start-up reports that once, and
    // enabling the panel reports it a second time and leaves before the history is written.
    s.CreateObject("Bare", &root->transform())->AddComponent<Panel>()->id = Map;
  });
  EXPECT_EQ(game.log().Count(LogLevel::Error, "Could not find Animator component on 'Bare'"), 1);
  PanelManager::Instance->EnableScreen(Map);
  game.Step();
  EXPECT_EQ(game.log().Count(LogLevel::Error, "Could not find Animator component on 'Bare'"), 2);
  EXPECT_TRUE(PanelManager::Instance->navHistory.empty()) << "the transition stops at once";
}

TEST(PanelManagerTest, ASecondManagerIsRefused) {
  PanelRig rig({HUD});
  GameObject* other = rig.game.scene().CreateObject("Other");
  other->AddComponent<PanelManager>();
  EXPECT_EQ(rig.game.log().Count(LogLevel::Error, "Singleton Instance trying to be set multiple"),
            1);
  // The first manager keeps the shared instance, so code that goes through it still reaches the
  // rig's panels.
  EXPECT_EQ(PanelManager::Instance.get(), rig.manager);
}

TEST(PanelNotifierTest, SwitchesFromItsOwnPanelAndTransitionsLists) {
  PanelRig rig({Currency, HUD, Map}, {HUD});
  // The button sits under HUD because Switch hides the panel it finds above itself; no field of
  // the notifier names HUD.
  GameObject* button = rig.game.scene().CreateObject("MapButton", &rig.P(HUD)->transform());
  auto* notifier = button->AddComponent<PanelNotifier>();
  notifier->panelToSwitchTo = Map;
  notifier->panelsToEnable = {Currency};
  notifier->panelsToDisable = {Map};
  rig.Settle();
  notifier->Switch();
  rig.Settle();
  EXPECT_FALSE(rig.On(HUD));
  EXPECT_TRUE(rig.On(Map));
  // Switch has just shown Map, so the two lists have visible work to do: Currency goes on and Map
  // goes off.
  notifier->TransitionAll();
  rig.Settle();
  EXPECT_TRUE(rig.On(Currency));
  EXPECT_FALSE(rig.On(Map));
}

// [Canvases and windows]

TEST(CanvasSwitching, ShowsOneCanvasAtATimeAndNoneForAnUnknownType) {
  TestGame game;
  std::map<CanvasType, Canvas*> canvases;
  game.Build([&](Scene& s) {
    GameObject* root = s.CreateObject("Canvases");
    root->AddComponent<CanvasManager>();
    for (CanvasType t : {CanvasType::MainMenu, CanvasType::Gameplay, CanvasType::LevelComplete}) {
      RectTransform* rt = CreateUIObject(s, "Canvas", nullptr);
      rt->transform().SetParent(&root->transform());
      canvases[t] = rt->gameObject().AddComponent<Canvas>();
      rt->gameObject().AddComponent<CanvasController>()->canvasType = t;
    }
  });
  game.Step();
  // Collects the types whose Canvas component is enabled, in the key order of the map. Reading the
  // list after each switch catches a second canvas left on as well as a missing one.
  auto shown = [&] {
    std::vector<CanvasType> out;
    for (auto& [t, c] : canvases)
      if (c->enabled()) out.push_back(t);
    return out;
  };
  EXPECT_EQ(shown(), std::vector<CanvasType>{CanvasType::MainMenu});
  CanvasManager::instance->SwithCanvas(CanvasType::Gameplay);
  EXPECT_EQ(shown(), std::vector<CanvasType>{CanvasType::Gameplay});
  // No controller has this type. The canvas on screen is switched off all the same, but
  // lastActiveCanvas keeps pointing at Gameplay.
  CanvasManager::instance->SwithCanvas(CanvasType::LevelFailed);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(CanvasManager::instance->lastActiveCanvas->canvasType, CanvasType::Gameplay);
}

TEST(CanvasSwitching, GameEventsSwitchCanvasesAndLevelCompleteWaitsItsDelay) {
  TestGame game;
  std::map<CanvasType, Canvas*> canvases;
  game.Build([&](Scene& s) {
    GameObject* root = s.CreateObject("Canvases");
    root->AddComponent<CanvasManager>();
    for (CanvasType t : {CanvasType::MainMenu, CanvasType::Gameplay, CanvasType::LevelComplete,
                         CanvasType::LevelFailed}) {
      RectTransform* rt = CreateUIObject(s, "Canvas", nullptr);
      rt->transform().SetParent(&root->transform());
      canvases[t] = rt->gameObject().AddComponent<Canvas>();
      rt->gameObject().AddComponent<CanvasController>()->canvasType = t;
    }
    // With a delay of 1 s, the LevelComplete event hides Gameplay at once and leaves no gameplay
    // canvas during the wait; the checks at 0.8 s and 1.2 s lie on either side of the delay.
    s.CreateObject("UIManager")->AddComponent<UIManager>()->showLevelCompleteUIDelay = 1;
  });
  game.Step();
  EventManager::TriggerEvent(Events::StartGame);
  EXPECT_TRUE(canvases[CanvasType::Gameplay]->enabled());
  EventManager::TriggerEvent(Events::LevelComplete);
  EXPECT_FALSE(canvases[CanvasType::Gameplay]->enabled());
  game.StepSeconds(0.8);
  EXPECT_FALSE(canvases[CanvasType::LevelComplete]->enabled());
  game.StepSeconds(0.4);
  EXPECT_TRUE(canvases[CanvasType::LevelComplete]->enabled());
  // Failure has no delay: its canvas is on as soon as the event returns, with no frame stepped,
  // and the completion canvas is off.
  EventManager::TriggerEvent(Events::LevelFailed);
  EXPECT_TRUE(canvases[CanvasType::LevelFailed]->enabled());
  EXPECT_FALSE(canvases[CanvasType::LevelComplete]->enabled());
}

TEST(WindowSwitching, StartsOnTheMainMenuAndSwitchesOnRequest) {
  TestGame game;
  std::vector<GameObject*> contents;
  std::vector<UIWindowController*> windows;
  game.Build([&](Scene& s) {
    GameObject* root = s.CreateObject("Windows");
    root->AddComponent<UIWindowManager>();
    for (UIWindowType t : {UIWindowType::MainMenu, UIWindowType::Store}) {
      GameObject* w = s.CreateObject("Window", &root->transform());
      // The two branches give pointers to different window classes, which have no common type by
      // themselves; casting one to the base lets the other convert to it.
      UIWindowController* c =
          t == UIWindowType::MainMenu
              ? static_cast<UIWindowController*>(w->AddComponent<MainMenuWindow>())
              : w->AddComponent<StoreWindow>();
      c->windowType = t;
      // Switching acts on this child and not on the window object, and the tests watch the child's
      // active flag.
      c->contentPanel = s.CreateObject("Content", &w->transform());
      contents.push_back(c->contentPanel.get());
      windows.push_back(c);
    }
  });
  game.Step();
  EXPECT_TRUE(contents[0]->activeSelf());
  EXPECT_FALSE(contents[1]->activeSelf());
  // A window asks through its own controller, and the change is complete when the call returns.
  // The hidden store's controller can later ask for the main menu in the same way.
  windows[1]->RequestShowWindow();
  EXPECT_FALSE(contents[0]->activeSelf());
  EXPECT_TRUE(contents[1]->activeSelf());
  windows[1]->RequestShowMainMenu();
  EXPECT_TRUE(contents[0]->activeSelf());
  EXPECT_FALSE(contents[1]->activeSelf());
}
}  // namespace

namespace {
// A button on a panel answers only while the panel is shown and settled: not during its hide,
// and not once it is hidden.
TEST(PanelTransitions, AButtonOnAPanelIgnoresPressesWhileThePanelGoesAway) {
  PanelRig rig({HUD, Map}, {Map});
  // The taps at (540, 960) aim at the middle of this 1080 by 1920 screen, where the 400 by 400
  // button lies under the finger.
  rig.game.engine().input().SetScreenSize(1080, 1920);
  int presses = 0;
  RectTransform* rt =
      CreateUIObject(rig.game.scene(), "Button", &rig.P(Map)->transform(), {.size = {400, 400}});
  rt->gameObject().AddComponent<Image>();
  rt->gameObject().AddComponent<Button>()->onClick.Connect([&] { ++presses; });
  rig.Settle();
  Finger finger(rig.game);
  // The first tap shows that the button works at this spot; without it the two unanswered taps
  // below would prove nothing.
  finger.Tap({540, 960});
  EXPECT_EQ(presses, 1);
  rig.manager->DisableScreen(Map);
  finger.Tap({540, 960});  // during the "Off" fade
  EXPECT_EQ(presses, 1);
  rig.Settle();
  finger.Tap({540, 960});
  EXPECT_EQ(presses, 1);
}
}  // namespace
