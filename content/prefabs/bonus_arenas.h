// The bonus levels' arena blocks and bins, in the route generator's order: Balls (a festival
// street of bins full of bouncy balls), Eggs (a farm lane of egg crates), SkeeBall (a boardwalk
// arcade with balls to bump down the lane) and BasketBall (a floodlit court with a hoop on the
// kerb side). Every arena is laid out like a street block (root at the origin, running toward -x,
// "EndPoint", "Bins", "Obstacles", ground on the layer "Street"), carries the finish line
// "BonusFinish" (BonusPoint with "Walls" and "LineMesh") and a camera marker "BonusCam".
//
// The truck starts at world x = 0 and the first block stands at x = 23, so the truck starts at
// local x = -kArenaTruckStartX. The basketball arena's spawner and the square balls play in are
// in world terms around that start.
#pragma once

#include <vector>

#include "engine/scene.h"

class Engine;

inline constexpr float kArenaTruckStartX = 23;  // local x of the truck's start, negated
inline constexpr float kArenaFinishX = -80;      // local x of the finish line (Balls, Eggs, SkeeBall)

// Balls, Eggs, SkeeBall, BasketBall.
std::vector<Prefab> BonusBlockPrefabs();
// The Balls bin, the Eggs bin.
std::vector<Prefab> BonusBinPrefabs();
// The basketball: its name contains "Ball", as the hoop expects.
Prefab BasketBallPrefab();
