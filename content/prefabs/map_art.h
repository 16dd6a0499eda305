// The pictures of the map and the truck menu, painted at start-up (the game ships no image
// files): the town map with the five routes as streets of one town, a vignette of each route
// ("route_0" .. "route_4"), a side view of each truck model ("truck_0" .. "truck_2"), and a
// glow over each route's street that marks the page shown.
//
// Map points are fractions of the map picture, x to the right and y down, so the content can
// place its pins over the picture at any size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ui_graphics.h"

inline constexpr int kTownMapWidth = 720, kTownMapHeight = 560;
inline constexpr int kRouteCount = 5;

struct TownRoute {
  std::vector<Vector2> street;  // the street's centre line, map fractions
  Vector2 pin;                  // where its pin stands
};
// The routes' streets in route order.
const std::vector<TownRoute>& TownRoutes();

std::shared_ptr<Sprite> TownMapSprite();
// Route `index`'s street glowing, transparent elsewhere; laid over the town map.
std::shared_ptr<Sprite> RouteGlowSprite(int index);
// "route_N" and "truck_N" pictures; null for any other name.
std::shared_ptr<Sprite> MapIcon(const std::string& name);
// A gold coin with a "$", for price labels.
std::shared_ptr<Sprite> CoinSprite();
// A padlock, for locked routes.
std::shared_ptr<Sprite> PadlockSprite();
