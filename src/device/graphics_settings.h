// The player's graphics quality, kept in the preferences: automatic (the level that fits the
// GL renderer the window got) or one of the levels, applied to the running renderer at once.
#pragma once

#include <optional>

#include "engine/render.h"

namespace prefkeys {
inline constexpr const char* kGraphicsQuality = "GraphicsQuality";  // int, -1: automatic; 0..2
}  // namespace prefkeys

namespace GraphicsSettings {
// The stored level; none for automatic. A stored value that is no level reads as automatic,
// with one warning, and is stored as automatic in its place.
std::optional<GraphicsQuality> Choice();
void SetChoice(std::optional<GraphicsQuality> choice);
// The level for the running renderer's GL renderer name (High without a renderer).
GraphicsQuality Automatic();
// The choice, else the automatic level, on the running renderer; `override` (a developer flag)
// wins for this run without being stored. Returns the level applied.
GraphicsQuality Apply(std::optional<GraphicsQuality> override = std::nullopt);
}  // namespace GraphicsSettings
