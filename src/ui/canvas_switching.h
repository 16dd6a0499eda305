// Whole-canvas and window switchers. UIManager holds the references the game uses to reach the
// concrete screens and switches canvases on the event bus's game events through CanvasManager;
// UIWindowManager switches the windows of a menu. Both switchers remember the one shown last
// and hide it before showing the next; asking for a type nobody carries shows nothing.
#pragma once

#include <vector>

#include "core/event_manager.h"
#include "engine/scene.h"

class Canvas;
class Panel;
class PopupManager;
class UI_HUD;

enum class CanvasType { MainMenu = 0, Gameplay = 1, LevelComplete = 2, LevelFailed = 3 };
enum class UIWindowType { MainMenu = 0, Settings = 1, Store = 2, Customization = 3 };

// [SECTION] Canvases

class CanvasController : public Component {
 public:
  CanvasType canvasType = CanvasType::MainMenu;
  Ref<Canvas> canvas;

  void Awake() override;
  // The canvas component is switched; the object itself stays active.
  void ShowCanvas();
  void HideCanvas();
};

class CanvasManager : public Component {
 public:
  static inline Ref<CanvasManager> instance;

  std::vector<Ref<CanvasController>> canvasControllerList;
  Ref<CanvasController> lastActiveCanvas;

  void Awake() override;
  void Start() override;
  void SwithCanvas(CanvasType type);
  void HideAll();
};

class UIManager : public Component {
 public:
  static inline Ref<UIManager> instance;

  float showLevelCompleteUIDelay = 1;
  CanvasType defaultCanvasAfterReset = CanvasType::Gameplay;
  // The screens of the tutorial, map and upgrade menu are reached through their panels.
  Ref<Panel> pnl_ftue;
  Ref<Panel> pnl_map;
  Ref<UI_HUD> pnl_Hud;
  Ref<Panel> pnl_Upgrade;
  Ref<::PopupManager> popupManager;

  static Panel* PNL_FTUE();
  static Panel* PNL_MAP();
  static UI_HUD* PNL_HUD();
  static Panel* PNL_UPGRADE();
  static ::PopupManager* PopupManager();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Switch(CanvasType type) const;
  void LevelComplete();

  EventCallback onReset_{*this, [this] { Switch(defaultCanvasAfterReset); }};
  EventCallback onStart_{*this, [this] { Switch(CanvasType::Gameplay); }};
  EventCallback onComplete_{*this, [this] { LevelComplete(); }};
  EventCallback onFailed_{*this, [this] { Switch(CanvasType::LevelFailed); }};
};

// [SECTION] Windows

class UIWindowManager;

class UIWindowController : public Component {
 public:
  UIWindowType windowType = UIWindowType::MainMenu;
  Ref<GameObject> contentPanel;
  Ref<UIWindowManager> windowManager;

  void Awake() override;
  virtual void RequestShowWindow();
  virtual void RequestShowMainMenu();
  virtual void ShowWindow();
  virtual void HideWindow();
};

class MainMenuWindow : public UIWindowController {};
class StoreWindow : public UIWindowController {};
class CustomizationWindow : public UIWindowController {};

class UIWindowManager : public Component {
 public:
  std::vector<Ref<UIWindowController>> windowList;
  Ref<UIWindowController> lastActiveWindow;

  void Awake() override;
  void Start() override;
  void SwitchWindow(UIWindowType type);
  void HideAllWindows();
};
