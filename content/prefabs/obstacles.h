// Street obstacles that cost cash when the truck knocks them over, and the truck's claw-level
// stickers.
//
// Obstacles stand on y = 0 at the origin. Fixed ones (type 0: barrier, hydrant) are kinematic
// after ObstacleScript.Setup with a trigger a little larger than their body; physics ones
// (type 1: cone, crates) count as hit once tipped.
#pragma once

#include <string_view>

class Engine;
class GameObject;
class Scene;
class Transform;

enum class ObstacleKind { Cone, Crates, Barrier, Hydrant };

GameObject* BuildObstacle(Scene& scene, ObstacleKind kind);

inline constexpr std::string_view kObstaclePrefabs[] = {"Obstacle_Cone", "Obstacle_Crates",
                                                        "Obstacle_Barrier", "Obstacle_Hydrant"};

// A "Stickers" object with its StickerManager: one claw sticker and three crosses, laid out
// along +x on a truck body's side (one cross per claw upgrade level still to buy).
GameObject* BuildStickers(Scene& scene, Transform* parent = nullptr);

// Registers the obstacles by the names above and "Stickers".
void RegisterObstaclePrefabs(Engine& engine);
