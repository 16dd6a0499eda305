// The desktop window: an SDL window with an OpenGL 3.3 core context (GLES 3.0 when core GL is
// not available) and the renderer that draws into it. It also pumps SDL's events into the
// engine's input each frame; closing the window asks the engine to quit.
//
// Without a display, SDL_VIDEODRIVER=offscreen still gives a real GL context (Mesa), which is
// how screenshots and pixel tests run.
#pragma once

#include <memory>
#include <string>

#include "engine/haptics.h"
#include "engine/render.h"

struct WindowConfig {
  std::string title = "Kerbside";
  int width = 540;  // portrait, points (high-DPI screens get more pixels)
  int height = 960;
  bool vsync = true;      // adaptive where the driver has it: a late frame is shown at once
  int msaaSamples = 4;    // the most multisampling the quality may use; 0 for none
  GraphicsQuality quality = GraphicsQuality::High;
};

// Opens the window; null (and an error line naming SDL's or GL's reason) when no window or GL
// context can be made.
std::unique_ptr<RenderService> CreateWindowRenderer(const WindowConfig& config);

// The connected game controllers: each is opened as it is plugged in and closed as it is pulled
// (one info line each), its sticks, triggers and buttons go into the engine's input every frame,
// and the haptics rumble the same open controllers. It pumps its own events, so it works with or
// without a window.
class GamepadService : public EngineService {
 public:
  // Finds the first open controller that can rumble, for the HapticsService.
  virtual RumbleDeviceFinder RumbleFinder() = 0;
};

// Null (and a warning) when SDL cannot start its game controller support.
std::unique_ptr<GamepadService> CreateGamepadService();
