#pragma once

class Scene;

// The street scene: one run of the game.
void BuildGarbageScene(Scene& scene);

// A sampler of the UI toolkit (a sliding panel, a button, a scroll list, a radial fill).
void BuildUIDemoScene(Scene& scene);

// One line in each of the thirteen languages, for checking every script on screen.
void BuildLanguagesScene(Scene& scene);
