// Registers every authored scene, prefab and layer name with the engine. Called once at start
// by the game and by tests that load real content.
#pragma once

class Engine;

void RegisterContent(Engine& engine);
