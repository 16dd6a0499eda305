/*
 * Two switchers of the same shape: each collects its controllers in Awake, then in Start hides
 * them all and shows the main menu. The lists must be filled before the first switch, which is why
 * the work is split over the two calls. UIManager sits above the canvases: it listens to game
 * events while enabled and passes each on as a canvas type through CanvasManager::instance.
 */
#include "ui/canvas_switching.h"

#include "engine/log.h"
#include "engine/sequence.h"
#include "engine/ui_core.h"
#include "ui/buttons.h"
#include "ui/hud.h"
#include "ui/panel.h"
#include "ui/popup_manager.h"

// [SECTION] Canvases

void CanvasController::Awake() {
  if (!canvas) canvas = GetComponent<Canvas>();
  if (!canvas) LogError("There is no canvas assigned for this Canvas Controller.");
}

void CanvasController::ShowCanvas() {
  if (canvas) canvas->set_enabled(true);
}

void CanvasController::HideCanvas() {
  if (canvas) canvas->set_enabled(false);
}

void CanvasManager::Awake() {
  // A second manager only draws a warning; the one that awakes last becomes the instance.
  if (instance && instance.get() != this)
    LogWarning("More than one instance of CanvasManager found!");
  instance = this;
  canvasControllerList.clear();
  for (CanvasController* c : gameObject().GetComponentsInChildren<CanvasController>(false))
    canvasControllerList.emplace_back(c);
}

void CanvasManager::Start() {
  // lastActiveCanvas is still empty here, so the switch alone would leave canvases that the scene
  // has enabled on screen.
  HideAll();
  SwithCanvas(CanvasType::MainMenu);
}

void CanvasManager::SwithCanvas(CanvasType type) {
  // Hidden before the search, so a type without a controller leaves the screen without the old
  // canvas too. Asking for the type already shown hides it and shows it again.
  if (lastActiveCanvas) lastActiveCanvas->HideCanvas();
  for (const Ref<CanvasController>& c : canvasControllerList) {
    if (!c || c->canvasType != type) continue;
    c->ShowCanvas();
    // The first match in the list wins; a second controller of the same type stays hidden.
    lastActiveCanvas = c;
    return;
  }
}

void CanvasManager::HideAll() {
  // lastActiveCanvas keeps its value; the next switch merely hides that canvas once more.
  for (const Ref<CanvasController>& c : canvasControllerList)
    if (c) c->HideCanvas();
}

// This and the accessors below give null while no UIManager has awoken and when the panel is not
// assigned, so callers have to test the result.
Panel* UIManager::PNL_FTUE() {
  return instance ? instance->pnl_ftue.get() : nullptr;
}
Panel* UIManager::PNL_MAP() {
  return instance ? instance->pnl_map.get() : nullptr;
}
UI_HUD* UIManager::PNL_HUD() {
  return instance ? instance->pnl_Hud.get() : nullptr;
}
Panel* UIManager::PNL_UPGRADE() {
  return instance ? instance->pnl_Upgrade.get() : nullptr;
}
::PopupManager* UIManager::PopupManager() {
  return instance ? instance->popupManager.get() : nullptr;
}

void UIManager::Awake() {
  if (instance && instance.get() != this) LogWarning("More than one instance of UIManager found!");
  instance = this;
  // The buttons' shared press lock runs on the engine's clock, which starts again with every
  // engine: a lock left by an earlier one would hold this scene's buttons for as long as it ran.
  SuperButton::cooldownEndTime = 0;
  if (popupManager)
    popupManager->Init();
  else
    LogWarning(
        "UIManager: no popup manager in this scene; popups requested through it show nothing");
}

void UIManager::OnEnable() {
  // The callbacks are members, so OnDisable can hand back the very objects registered here. Each
  // event added here needs its counterpart there.
  EventManager::StartListening(Events::ResetGame, onReset_);
  EventManager::StartListening(Events::StartGame, onStart_);
  EventManager::StartListening(Events::LevelComplete, onComplete_);
  EventManager::StartListening(Events::LevelFailed, onFailed_);
}

void UIManager::OnDisable() {
  EventManager::StopListening(Events::ResetGame, onReset_);
  EventManager::StopListening(Events::StartGame, onStart_);
  EventManager::StopListening(Events::LevelComplete, onComplete_);
  EventManager::StopListening(Events::LevelFailed, onFailed_);
}

void UIManager::Switch(CanvasType type) const {
  if (CanvasManager* canvases = CanvasManager::instance.get())
    canvases->SwithCanvas(type);
  else
    LogWarning("UIManager: no CanvasManager in the scene; no canvas switched");
}

void UIManager::LevelComplete() {
  // The canvases go at once and the result follows after showLevelCompleteUIDelay, so for that
  // time, 1 second by default, none of them is shown.
  if (CanvasManager* canvases = CanvasManager::instance.get()) canvases->HideAll();
  // The manager is passed as a parameter because a coroutine copies its parameters into its own
  // frame. A captured this would live in the temporary lambda, which is gone when the wait ends.
  StartSequence([](UIManager* self) -> Sequence {
    co_await WaitForSeconds{self->showLevelCompleteUIDelay};
    self->Switch(CanvasType::LevelComplete);
  }(this));
}

// [SECTION] Windows

void UIWindowController::Awake() {
  if (!windowManager) windowManager = gameObject().GetComponentInParent<UIWindowManager>();
}

// Goes through the manager so that the previous window is hidden and lastActiveWindow stays right;
// calling ShowWindow directly would do neither.
void UIWindowController::RequestShowWindow() {
  if (windowManager)
    windowManager->SwitchWindow(windowType);
  else
    LogWarning(Str("UIWindowController on '", gameObject().name(), "': no UIWindowManager above"));
}

void UIWindowController::RequestShowMainMenu() {
  if (windowManager)
    windowManager->SwitchWindow(UIWindowType::MainMenu);
  else
    LogWarning(Str("UIWindowController on '", gameObject().name(), "': no UIWindowManager above"));
}

void UIWindowController::ShowWindow() {
  if (contentPanel) contentPanel->SetActive(true);
}

void UIWindowController::HideWindow() {
  if (contentPanel) contentPanel->SetActive(false);
}

void UIWindowManager::Awake() {
  windowList.clear();
  for (UIWindowController* w : gameObject().GetComponentsInChildren<UIWindowController>(false))
    windowList.emplace_back(w);
}

void UIWindowManager::Start() {
  // As with the canvases, no window is remembered yet, so all are hidden before the first switch.
  HideAllWindows();
  SwitchWindow(UIWindowType::MainMenu);
}

void UIWindowManager::SwitchWindow(UIWindowType type) {
  // The old window goes even if no controller carries the new type; lastActiveWindow then still
  // names the hidden one.
  if (lastActiveWindow) lastActiveWindow->HideWindow();
  for (const Ref<UIWindowController>& w : windowList) {
    if (!w || w->windowType != type) continue;
    w->ShowWindow();
    lastActiveWindow = w;
    return;
  }
}

void UIWindowManager::HideAllWindows() {
  for (const Ref<UIWindowController>& w : windowList)
    if (w) w->HideWindow();
}
