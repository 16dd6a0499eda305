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

// A "Stickers" object with its StickerManager, for a truck body's side: a sticker picturing
// each wheelie bin kind 0 to 3 ("Sticker_Bin<k>") with a red cross over it ("Cross<k>"), laid out
// along +x every kStickerSpacing metres, then a skip's sticker with a cross that never goes.
// The claw lifts kind k from claw level k, and the stickers' rule hides cross i from claw level
// i, so a shown cross marks a kind the claw cannot lift yet. The pictures face -z.
GameObject* BuildStickers(Scene& scene, Transform* parent = nullptr);
inline constexpr int kStickerBinKinds = 4;
inline constexpr float kStickerWidth = 0.44f, kStickerHeight = 0.8f, kStickerSpacing = 0.53f;

// Registers the obstacles by the names above and "Stickers".
void RegisterObstaclePrefabs(Engine& engine);
