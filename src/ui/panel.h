// The street game's screens: one Panel per PanelID under the PanelManager, shown and hidden
// through the named transitions "On", "OnIdle", "Off" and "OffIdle". A transition's name is also
// the animation state it plays on the panel's Animator; the authored "Off" state ends by calling
// DisablePanel, and the state a panel starts in ends by calling OnStartupComplete.
//
// Navigation history: a stack of PanelIDs, the screen shown last on top; consecutive repeats
// are not pushed twice. PanelNotifier lets an authored button switch screens without code.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/types.h"
#include "engine/scene.h"
#include "engine/signal.h"

class Animator;
class CanvasGroup;
class PopupMessageBase;

class Panel : public Component {
 public:
  static constexpr const char* onTransitionName = "On";
  static constexpr const char* onIdleTransitionName = "OnIdle";
  static constexpr const char* offTransitionName = "Off";
  static constexpr const char* offIdleTransitionName = "OffIdle";

  PanelID id = PanelID::Currency;
  bool addToNavigationHistory = true;
  std::vector<Ref<GameObject>> enableObjectsOnEnable;
  std::vector<PanelID> otherPanelsToShow;
  std::vector<PanelID> otherPanelsToNotShow;
  std::vector<PanelID> otherPanelsToDisableWithThis;
  Signal<> onTransitionOn;
  Signal<> onTransitionOff;
  // Run at the end of every frame in which this panel's object was deactivated, until replaced.
  std::function<void()> disableCallback;
  Ref<Animator> anim;
  Ref<CanvasGroup> canvasGroup;
  bool startupComplete = false;

  // Caches the animator and group and makes the panel transparent and untouchable; false (with
  // an error naming the object) when either component is missing.
  bool Init();
  // "Off" hides; every other name shows. Then plays the state of that name if the object is on.
  void Transition(const std::string& name);
  void OnStartupComplete();
  void DisablePanel();
  void PerformDefaultOnTransition() { Transition(onTransitionName); }
  void PerformDefaultOffTransition() { Transition(offTransitionName); }
  void NavigateBack();
  void ReturnToScreen(PanelID id);

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool CacheAnimator();
  bool CacheGroup();
};

class PanelManager : public Component {
 public:
  static inline Ref<PanelManager> Instance;

  std::vector<PanelID> initialPanels;
  PanelID FallbackReturnToPanel = PanelID::HUD;
  // The popup layer; the rating prompt lives beneath it.
  Ref<PopupMessageBase> popupController;
  std::array<Ref<Panel>, kPanelIDCount> panels;
  std::vector<PanelID> navHistory;  // back() is the top

  void Awake() override;
  void Start() override;

  void EnableScreen(PanelID id);
  void EnableScreen(int id);
  // False (with an error) when no panel has that id; the caller's operation stops there.
  bool DisableScreen(PanelID id);
  void EnableScreenInstant(PanelID id);
  void DisableScreenInstant(PanelID id);
  void Transition(PanelID id) { Transition(id, Panel::onTransitionName); }
  void Transition(PanelID id, const std::string& transitionName);
  void SwitchToScreen(PanelID fromScreen, PanelID toScreen);
  void TurnOffScreenImmediately(PanelID id);
  bool IsScreenEnabled(PanelID id) const;
  void EnableOnlyScreen(PanelID id) { EnableOnlyScreens({id}); }
  void EnableOnlyScreens(const std::vector<PanelID>& ids);
  void DisableAllScreens(bool turnOffImmediately);
  void SetPanelDisableCallback(PanelID id, std::function<void()> callback);
  // Runs `callback` once at the end of this frame, after rendering.
  void CallOnNextFrame(std::function<void()> callback);

  void AddScreenToNavHistory(PanelID id);
  // Hides the current screen and shows the one before it; with fewer than two entries it
  // warns and changes nothing.
  void NavigateBack();
  // The top of the history; FallbackReturnToPanel (with a warning) when it is empty.
  PanelID PeekLastScreen() const;
  void ReturnToScreen(PanelID id);

  Panel* Find(PanelID id) const;
  // Called by a panel whose object was deactivated.
  void PanelDeactivated(Panel& panel);

 private:
  // The panel for an operation that needs one; a warning naming the operation when absent.
  Panel* Require(PanelID id, const char* operation) const;
  bool InHistory(PanelID id) const;
};

class PanelNotifier : public Component {
 public:
  PanelID panelToSwitchTo = PanelID::HUD;
  std::vector<PanelID> panelsToEnable;
  std::vector<PanelID> panelsToDisable;
  Ref<Panel> parentPanel;

  void Switch();
  void TransitionAll();
};

// Kept so old authored buttons still load; it only warns.
class PanelSwitchNotifier : public Component {
 public:
  PanelID PanelToSwitchTo = PanelID::HUD;

  void Awake() override { Warn(); }
  void Switch() { Warn(); }
  void BackButtonPressed() { Warn(); }
  void BackButtonPressed(GameObject* /*source*/) { Warn(); }

 private:
  void Warn() const;
};

// The standard panel look: the Animator (real time, so menus move while the game is paused) and
// CanvasGroup a panel needs, with a start-up state that ends in OnStartupComplete and the four
// transitions as fades of `seconds`; "Off" and "OffIdle" end in DisablePanel. Adds what is missing.
void AuthorPanelTransitions(Panel& panel, float seconds = 0.2f);
