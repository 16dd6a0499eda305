#pragma once

class Scene;

// The game's name and a short line under it, near the top of the screen, drawn by the
// screen-text overlay (which this adds to the engine if it is missing). It fades out a few
// seconds into the run.
void AddTitleText(Scene& scene);
