/*
 * Shows and hides screens by playing named animation states, with the panels in a table indexed by
 * PanelID. Panel::Transition first carries the change to related panels through the manager, then
 * plays its own state; events in the clips built at the end call back to set touch or to
 * deactivate the object. Deactivation reaches PanelDeactivated, which queues the panel's callback
 * for the end of the frame. Awake has to fill the table before Start or an id lookup can find a
 * panel.
 */
#include "ui/panel.h"

#include <algorithm>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/sequence.h"
#include "engine/ui_core.h"

namespace {
std::string Name(PanelID id) {
  return std::string(ToName(id));
}
}  // namespace

// [SECTION] Panel

bool Panel::CacheAnimator() {
  // The lookup is repeated until it succeeds, so a panel given its Animator after Init still
  // works.
  if (!anim) anim = GetComponent<Animator>();
  if (anim) return true;
  LogError(Str("Could not find Animator component on '", gameObject().name(), "'"));
  return false;
}

bool Panel::CacheGroup() {
  if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
  if (canvasGroup) return true;
  LogError(Str("Could not find Canvas Group component on '", gameObject().name(), "'"));
  return false;
}

bool Panel::Init() {
  if (!CacheAnimator()) return false;
  startupComplete = false;
  if (!CacheGroup()) return false;
  canvasGroup->alpha = 0;
  canvasGroup->interactable = false;
  canvasGroup->blocksRaycasts = true;
  return true;
}

void Panel::Transition(const std::string& name) {
  if (!CacheAnimator()) return;
  // Set before the state plays, so a start-up event that arrives late does not hide a panel that
  // was just asked to show.
  startupComplete = true;
  PanelManager* manager = PanelManager::Instance.get();
  if (name == offTransitionName) {
    // Off is passed on without checking whether the other panel is already off, so these lists
    // must not form a cycle.
    if (manager)
      for (PanelID other : otherPanelsToDisableWithThis) manager->DisableScreen(other);
    onTransitionOff.Emit();
  } else {
    // Switched on first, because the state at the end plays only on an active object. It also
    // stops two panels that list each other in `otherPanelsToShow` from recursing: each is already
    // enabled when the other asks.
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    if (manager) {
      // This id goes on before its companions are shown, so a companion that also keeps history
      // ends up above it.
      if (addToNavigationHistory) manager->AddScreenToNavHistory(id);
      for (PanelID other : otherPanelsToShow)
        if (!manager->IsScreenEnabled(other)) manager->EnableScreen(other);
      for (PanelID other : otherPanelsToNotShow) manager->DisableScreen(other);
    }
    onTransitionOn.Emit();
  }
  // Off on an inactive panel still hides its companions and emits the signal, but plays nothing.
  if (gameObject().activeInHierarchy() && anim) anim->Play(name, 0);
}

void Panel::OnStartupComplete() {
  // A panel that no transition has claimed during start-up ends here, transparent and inactive.
  if (startupComplete) return;
  startupComplete = true;
  if (!CacheGroup()) return;
  canvasGroup->alpha = 0;
  canvasGroup->interactable = false;
  canvasGroup->blocksRaycasts = false;
  gameObject().SetActive(false);
}

void Panel::DisablePanel() {
  // A missing group costs only the visual reset; the object is deactivated either way.
  if (CacheGroup()) {
    canvasGroup->alpha = 0;
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = true;
  }
  gameObject().SetActive(false);
}

void Panel::NavigateBack() {
  if (PanelManager* manager = PanelManager::Instance.get()) manager->NavigateBack();
}

void Panel::ReturnToScreen(PanelID target) {
  if (PanelManager* manager = PanelManager::Instance.get()) manager->ReturnToScreen(target);
}

void Panel::OnEnable() {
  for (const Ref<GameObject>& g : enableObjectsOnEnable)
    if (g) g->SetActive(true);
}

void Panel::OnDisable() {
  if (PanelManager* manager = PanelManager::Instance.get()) manager->PanelDeactivated(*this);
}

// [SECTION] PanelManager

void PanelManager::Awake() {
  if (Instance && Instance.get() != this) {
    LogError("Singleton Instance trying to be set multiple times");
    return;
  }
  Instance = this;
  panels = {};
  for (Panel* panel : gameObject().GetComponentsInChildren<Panel>(true)) {
    Ref<Panel>& slot = panels[static_cast<size_t>(panel->id)];
    if (slot)
      LogError(Str("Unable to initialize panels. Multiple panels share same ID: ",
                   slot->gameObject().name(), ", ", panel->gameObject().name()));
    // When two panels share an id, the one found later takes the slot. The earlier one is not
    // initialised below, and calls by id do not reach it.
    slot = panel;
  }
  for (const Ref<Panel>& panel : panels)
    if (panel) panel->Init();
  // The rating prompt beneath the popup root comes with the rating prompt itself.
  LogWarning("RateMe component not found under the Popup hierarchy");
}

void PanelManager::Start() {
  // A duplicate rejected in Awake never filled its table, so it has no screens to open.
  if (Instance.get() != this) return;
  for (const Ref<Panel>& panel : panels) {
    if (!panel) continue;
    if (std::find(initialPanels.begin(), initialPanels.end(), panel->id) == initialPanels.end())
      continue;
    // Done here as well as in Transition, which returns before activating the object when the
    // Animator is missing.
    panel->gameObject().SetActive(true);
    panel->Transition(Panel::onTransitionName);
  }
}

Panel* PanelManager::Find(PanelID id) const {
  const auto i = static_cast<size_t>(id);
  // A negative value would wrap to a huge size_t, so this one comparison covers both ends of the
  // range.
  return i < panels.size() ? panels[i].get() : nullptr;
}

Panel* PanelManager::Require(PanelID id, const char* operation) const {
  Panel* panel = Find(id);
  if (!panel)
    LogWarning(Str("PanelManager.", operation, ": panel '", Name(id),
                   "' not found in the hierarchy; nothing done"));
  return panel;
}

void PanelManager::EnableScreen(PanelID id) {
  if (Panel* panel = Require(id, "EnableScreen")) panel->Transition(Panel::onTransitionName);
}

void PanelManager::EnableScreen(int id) {
  if (id < 0 || id >= kPanelIDCount) {
    LogWarning(Str("PanelManager.EnableScreen: ", id, " is not a panel id; nothing done"));
    return;
  }
  EnableScreen(static_cast<PanelID>(id));
}

bool PanelManager::DisableScreen(PanelID id) {
  Panel* panel = Find(id);
  if (!panel) {
    LogError(Str("Panel '", Name(id), "' not found in the hierarchy"));
    return false;
  }
  panel->Transition(Panel::offTransitionName);
  // True means the panel exists and was sent Off, not that it is hidden yet: the fade still has to
  // end.
  return true;
}

void PanelManager::EnableScreenInstant(PanelID id) {
  if (Panel* panel = Require(id, "EnableScreenInstant"))
    panel->Transition(Panel::onIdleTransitionName);
}

void PanelManager::DisableScreenInstant(PanelID id) {
  if (Panel* panel = Require(id, "DisableScreenInstant"))
    panel->Transition(Panel::offIdleTransitionName);
}

void PanelManager::Transition(PanelID id, const std::string& transitionName) {
  Panel* panel = Find(id);
  if (!panel) {
    LogWarning(Str("Unable to transition Panel ", Name(id)));
    return;
  }
  panel->Transition(transitionName);
}

void PanelManager::SwitchToScreen(PanelID fromScreen, PanelID toScreen) {
  // A missing source panel cancels the whole switch, so the target is not opened either.
  if (!DisableScreen(fromScreen)) return;
  EnableScreen(toScreen);
}

void PanelManager::TurnOffScreenImmediately(PanelID id) {
  // Skips the Off transition, so companions stay and onTransitionOff is not emitted; the disable
  // callback still follows from the deactivation.
  if (Panel* panel = Require(id, "TurnOffScreenImmediately")) panel->gameObject().SetActive(false);
}

bool PanelManager::IsScreenEnabled(PanelID id) const {
  const Panel* panel = Find(id);
  // Reads the object's own flag: a panel still fading out counts as enabled, and so does one
  // beneath an inactive parent.
  return panel && panel->gameObject().activeSelf();
}

void PanelManager::EnableOnlyScreens(const std::vector<PanelID>& ids) {
  // Every registered panel gets Off, active or not. One that is also in `ids` is hidden and then
  // shown, emitting both signals.
  for (const Ref<Panel>& panel : panels)
    if (panel) DisableScreen(panel->id);
  for (PanelID id : ids) EnableScreen(id);
}

void PanelManager::DisableAllScreens(bool turnOffImmediately) {
  for (const Ref<Panel>& panel : panels) {
    // Inactive panels are passed over, so their companions and signals are left alone.
    if (!panel || !panel->gameObject().activeSelf()) continue;
    if (turnOffImmediately)
      panel->gameObject().SetActive(false);
    else
      panel->Transition(Panel::offTransitionName);
  }
}

void PanelManager::SetPanelDisableCallback(PanelID id, std::function<void()> callback) {
  if (Panel* panel = Require(id, "SetPanelDisableCallback"))
    panel->disableCallback = std::move(callback);
}

void PanelManager::CallOnNextFrame(std::function<void()> callback) {
  if (!callback) return;
  // The callback is a parameter, not a capture: the lambda object is gone after this statement,
  // while a by-value parameter lives in the coroutine's frame across the co_await.
  StartSequence([](std::function<void()> fn) -> Sequence {
    co_await EndOfFrame{};
    fn();
  }(std::move(callback)));
}

// The callback is copied into the queue, so replacing it later in the frame does not change the
// run already pending.
void PanelManager::PanelDeactivated(Panel& panel) {
  // The manager's own deactivation (a scene unload) drops pending callbacks with its sequences.
  if (panel.disableCallback && isActiveAndEnabled()) CallOnNextFrame(panel.disableCallback);
}

void PanelManager::AddScreenToNavHistory(PanelID id) {
  if (!navHistory.empty() && navHistory.back() == id) return;
  navHistory.push_back(id);
}

void PanelManager::NavigateBack() {
  if (navHistory.size() < 2) {
    LogWarning(Str("PanelManager.NavigateBack: ", navHistory.size(),
                   " screen(s) in the history, nothing to go back to"));
    return;
  }
  const PanelID current = navHistory.back();
  navHistory.pop_back();
  const PanelID previous = navHistory.back();
  // The previous screen is popped too, and showing it pushes it back if it keeps history. From A,
  // B, C this hides C, shows B and leaves A, B.
  navHistory.pop_back();
  DisableScreen(current);
  EnableScreen(previous);
}

PanelID PanelManager::PeekLastScreen() const {
  if (navHistory.empty()) {
    LogWarning(Str("PanelManager.PeekLastScreen: the history is empty; answering ",
                   Name(FallbackReturnToPanel)));
    return FallbackReturnToPanel;
  }
  return navHistory.back();
}

bool PanelManager::InHistory(PanelID id) const {
  return std::find(navHistory.begin(), navHistory.end(), id) != navHistory.end();
}

void PanelManager::ReturnToScreen(PanelID id) {
  const PanelID target = InHistory(id) ? id : FallbackReturnToPanel;
  // From HUD, Map, UpgradeMenu a return to HUD pops the last two, hiding those still on. If the
  // fallback is the target and is not in the history either, the stack is emptied.
  while (!navHistory.empty() && navHistory.back() != target) {
    const PanelID top = navHistory.back();
    navHistory.pop_back();
    if (IsScreenEnabled(top)) DisableScreen(top);
  }
  EnableScreen(target);
}

// [SECTION] Notifiers

void PanelNotifier::Switch() {
  if (!parentPanel) parentPanel = gameObject().GetComponentInParent<Panel>();
  if (!parentPanel) {
    LogError(Str("Can't find Panel component anywhere above '", gameObject().name(),
                 "' in the hierarchy"));
    return;
  }
  PanelManager* manager = PanelManager::Instance.get();
  if (!manager) {
    LogError(
        Str("PanelNotifier on '", gameObject().name(), "': no PanelManager; nothing switches"));
    return;
  }
  if (!manager->DisableScreen(parentPanel->id)) return;
  manager->EnableScreen(panelToSwitchTo);
}

void PanelNotifier::TransitionAll() {
  PanelManager* manager = PanelManager::Instance.get();
  if (!manager) {
    LogError(
        Str("PanelNotifier on '", gameObject().name(), "': no PanelManager; nothing switches"));
    return;
  }
  // Disabling runs last, so an id in both lists ends up hidden, as does a listed companion that an
  // enabled panel brought up.
  for (PanelID id : panelsToEnable) manager->EnableScreen(id);
  for (PanelID id : panelsToDisable) manager->DisableScreen(id);
}

void PanelSwitchNotifier::Warn() const {
  LogWarning(Str("DEPRECATED - Use PanelNotifier instead. ('", gameObject().name(), "')"));
}

// [SECTION] Authoring

namespace {
void SetTouchable(Animator& a, bool on) {
  if (auto* group = a.GetComponent<CanvasGroup>()) {
    group->interactable = on;
    group->blocksRaycasts = on;
  }
}
void EndPanel(Animator& a) {
  if (auto* panel = a.GetComponent<Panel>()) panel->DisablePanel();
}
}  // namespace

void AuthorPanelTransitions(Panel& panel, float seconds) {
  GameObject& g = panel.gameObject();
  if (!g.GetComponent<CanvasGroup>()) g.AddComponent<CanvasGroup>();
  Animator* animator = g.GetComponent<Animator>();
  if (!animator) animator = g.AddComponent<Animator>();
  animator->updateMode = AnimatorUpdateMode::UnscaledTime;

  // This clip has no curve, so the panel keeps the zero alpha from Init while it waits out
  // `seconds`.
  auto startup = std::make_shared<AnimationClip>("Startup", seconds);
  startup->Event(seconds, [](Animator& a) {
    if (auto* p = a.GetComponent<Panel>()) p->OnStartupComplete();
  });
  auto on = std::make_shared<AnimationClip>(Panel::onTransitionName, seconds);
  on->Curve("", AnimProperty::Alpha, 0, AnimationCurve::EaseInOut(0, 0, seconds, 1));
  // Touch comes on as the fade in starts and goes off as the fade out starts, so a closing panel
  // takes no more presses.
  on->Event(0, [](Animator& a) { SetTouchable(a, true); });
  // Zero-length clips put their value and event at time 0, which gives the end look without a
  // fade.
  auto onIdle = std::make_shared<AnimationClip>(Panel::onIdleTransitionName, 0);
  onIdle->Curve("", AnimProperty::Alpha, 0, AnimationCurve::Constant(1));
  onIdle->Event(0, [](Animator& a) { SetTouchable(a, true); });
  auto off = std::make_shared<AnimationClip>(Panel::offTransitionName, seconds);
  off->Curve("", AnimProperty::Alpha, 0, AnimationCurve::EaseInOut(0, 1, seconds, 0));
  off->Event(0, [](Animator& a) { SetTouchable(a, false); });
  off->Event(seconds, EndPanel);
  auto offIdle = std::make_shared<AnimationClip>(Panel::offIdleTransitionName, 0);
  offIdle->Curve("", AnimProperty::Alpha, 0, AnimationCurve::Constant(0));
  offIdle->Event(0, EndPanel);

  animator->AddState("Startup", startup);
  animator->AddState(Panel::onTransitionName, on);
  animator->AddState(Panel::onIdleTransitionName, onIdle);
  animator->AddState(Panel::offTransitionName, off);
  animator->AddState(Panel::offIdleTransitionName, offIdle);
  animator->SetDefaultState("Startup");
}
