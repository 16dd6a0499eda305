// The truck's birds: a gull, a pigeon and a crow that perch on the back's roof and fetch rubbish
// lying near the truck once the Birds upgrade is bought, one per level.
#pragma once

#include "engine/math.h"

class Bird;
class Scene;
class Transform;

enum class BirdLook { Gull, Pigeon, Crow };

struct BirdDef {
  Vector3 perch{0, 0, 0};  // on the truck, truck-local metres: where its feet stand
  BirdLook look = BirdLook::Gull;
  float speed = 7;     // metres per second: faster than the truck drives
  float rotSpeed = 6;  // turning rate, per second
  float waitTime = 1;  // seconds on the perch between searches
  float radius = 7;    // metres around the truck it looks for rubbish: past the bin line
};

// A bird perched under `truck` (hidden until the upgrade shows it), with its flapping and folded
// wings. `flyPoints` is the truck's fly-point parent, `dropPoint` where it lets rubbish fall.
Bird* AddBird(Scene& scene, Transform& truck, Transform& flyPoints, Transform& dropPoint,
              const BirdDef& def);
