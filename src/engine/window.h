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

// Finds the first connected game controller that can rumble, for the HapticsService; empty when
// SDL cannot start its game controller support.
RumbleDeviceFinder GameControllerRumble();
