// Turns SDL events into the engine's input events. Private to the render library (the window
// pumps events); tests feed it hand-made events.
#pragma once

#include <SDL.h>

#include "engine/input.h"

// How window coordinates (points, origin top-left, y down) map to screen pixels (origin
// bottom-left, y up): high-DPI windows have more pixels than points.
struct SdlScreenMapping {
  int pixelWidth = 1;
  int pixelHeight = 1;
  float pixelsPerPointX = 1;
  float pixelsPerPointY = 1;
};

enum class SdlEventAction { None, Quit, Pause, Resume };

// Feeds one event to `input`. Mouse events SDL makes up from touches and touch events it makes up
// from the mouse are ignored, so one finger never counts twice.
SdlEventAction FeedSdlEvent(const SDL_Event& event, InputService& input,
                            const SdlScreenMapping& mapping);

// The engine key for an SDL key, KeyCode::None for keys the game does not use.
KeyCode KeyFromSdl(SDL_Keycode key);
