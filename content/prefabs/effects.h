// Short visual effects placed in the world by the game code.
#pragma once

#include <string_view>

class Engine;
class GameObject;
class Scene;

// Where an upgrade takes effect: a burst of gold and white sparks rising from the anchor. It
// stops emitting by itself; the upgrade manager removes it two seconds later.
GameObject* BuildUpgradeParticle(Scene& scene);

inline constexpr std::string_view kUpgradeParticlePrefab = "UpgradeParticle";

// Registers "UpgradeParticle".
void RegisterEffectPrefabs(Engine& engine);
