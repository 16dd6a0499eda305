// The player's accessibility settings, kept in the preferences: two-handed touch play (each
// finger works the lever it pressed), the left-handed layout (the lever panel and the HUD
// mirrored) and the text size (three steps). Changes are stored at once and announced through
// Changed(), so the levers, the HUD and every label follow them while the game runs.
//
// A stored value of the wrong type (a text, a float) or out of range reads as the default, with
// one warning naming the key, and the default is stored in its place.
#pragma once

#include "engine/signal.h"

namespace prefkeys {
inline constexpr const char* kTwoHandedTouch = "TwoHandedTouch";  // int, 1: every finger counts
inline constexpr const char* kLeftHanded = "LeftHandedLayout";    // int, 1: levers mirrored
inline constexpr const char* kTextSize = "TextSize";              // int, 0..2: a TextSize
}  // namespace prefkeys

enum class TextSize { Normal = 0, Large = 1, Largest = 2 };

namespace AccessSettings {
bool TwoHanded();
bool LeftHanded();
TextSize Size();
// The factor every label's font size is multiplied by: 1, 1.2, 1.4.
float TextScale();

void SetTwoHanded(bool on);
void SetLeftHanded(bool on);
void SetSize(TextSize size);

// Emitted after every change made through the setters.
Signal<>& Changed();
}  // namespace AccessSettings
