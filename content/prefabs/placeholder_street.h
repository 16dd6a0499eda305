#pragma once

class Scene;

// A stand-in street until the route generator builds real blocks: a lit grass ground, a road
// along x with pavements and lane marks, a few bins, houses and trees, the sun, ambient light
// and fog. Cameras are the scene's own.
void AddPlaceholderStreet(Scene& scene);
