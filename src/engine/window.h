// The desktop window: an EngineService that owns the SDL window and its event pump. Closing the
// window (or SDL_QUIT) asks the engine to quit.
#pragma once

#include <memory>
#include <string>

#include "engine/engine.h"

struct WindowConfig {
  std::string title = "Kerbside";
  int width = 540;   // portrait, points
  int height = 960;
};

// Opens the window; null (and an error line naming SDL's reason) when no window can be made.
std::unique_ptr<EngineService> CreateWindowService(const WindowConfig& config);
