// The street's backdrop and its colour scheme: far scenery behind the houses (green hills, a
// town skyline, snowy mountains) that changes on every run, drifting clouds above it, and the
// street's walls and fences tinted to match the scenery shown.
#pragma once

#include <array>

#include "engine/math.h"

class GameObject;
class Scene;

// The colour-scheme category the street's pieces register in.
inline constexpr int kStreetSchemeCategory = 0;
inline constexpr int kStreetSchemes = 3;  // one per backdrop

// The tints of the street's walls and of its fences and hedges, by scheme (the backdrop's index).
const std::array<Color, kStreetSchemes>& StreetWallTints();
const std::array<Color, kStreetSchemes>& StreetFenceTints();

// "Backdrop": keeps abreast of the main camera along the street, a ring of far scenery round
// the view. Its "Scenery" shows the backdrop of the run (a BackgroundChanger taking turns on each
// reset), its "Clouds" drift (BackgroundScrollScript), and it sets the street's colour scheme to
// match.
GameObject* AddBackdrop(Scene& scene);
