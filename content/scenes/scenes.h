#pragma once

class Scene;

// The street scene: one run of the game.
void BuildGarbageScene(Scene& scene);
