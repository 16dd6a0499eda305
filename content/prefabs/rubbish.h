// Pieces of rubbish: small bodies on the layer "Rubbish" with a Trash component, in a handful
// of shapes and colours (cartons, paper balls, bottles, cans, peels).
#pragma once

#include "engine/math.h"

class Engine;
class GameObject;
class Scene;
class Transform;

enum class RubbishShape { Carton, PaperBall, Bottle, Can, Peel, Egg };

struct RubbishDef {
  RubbishShape shape = RubbishShape::Carton;
  float size = 0.14f;  // largest extent, metres (0.05..0.4)
  float mass = 0.15f;  // kilograms
  Color color{0.85f, 0.75f, 0.55f, 1};
  float gloss = 0.3f;  // highlight strength, 0 matte .. 1 shiny
};

// The piece's own object carries the Rigidbody, collider and Trash, as the bin's checker and
// the hopper expect.
GameObject* BuildRubbish(Scene& scene, const RubbishDef& def, Transform* parent = nullptr);

// The look of the i-th piece of a bin: shapes and colours cycle so a bin holds a mix.
RubbishDef RubbishVariety(int index);
// The bonus bins' pieces: shiny balls in bright colours, and brown and white eggs.
RubbishDef BouncyBallVariety(int index);
RubbishDef EggVariety(int index);

// Registers "Rubbish_Carton", "Rubbish_PaperBall", "Rubbish_Bottle", "Rubbish_Can", "Rubbish_Peel".
void RegisterRubbishPrefabs(Engine& engine);
