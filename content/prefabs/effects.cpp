#include "content/prefabs/effects.h"

#include <string>

#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/scene.h"

GameObject* BuildUpgradeParticle(Scene& scene) {
  GameObject* fx = scene.CreateObject("UpgradeParticle");
  // Particles leave along their object's local +z, so the emitter is a child turned to rise:
  // the effect is placed unrotated.
  GameObject* emitter = scene.CreateObject("Sparks", &fx->transform());
  emitter->transform().SetLocalRotation(Math::Euler(-90, 0, 0));
  auto* sparks = emitter->AddComponent<ParticleSystem>();
  // One burst, no steady stream: the effect says "this changed" once.
  sparks->loop = false;
  sparks->duration = 1;
  sparks->rateOverTime = 0;
  sparks->bursts = {{.time = 0, .count = 40}, {.time = 0.15f, .count = 20}};
  sparks->startLifetime = 0.9f;
  sparks->startSpeed = 4;
  sparks->startSize = 0.18f;
  sparks->endSizeMultiplier = 0.3f;
  sparks->shapeAngle = 35;
  sparks->shapeRadius = 0.4f;
  sparks->gravityModifier = 0.6f;
  sparks->startColor = {1, 0.85f, 0.25f, 1};
  sparks->endColor = {1, 1, 1, 0};
  return fx;
}

void RegisterEffectPrefabs(Engine& engine) {
  engine.RegisterPrefab(
      {std::string(kUpgradeParticlePrefab), [](Scene& s) { return BuildUpgradeParticle(s); }});
}
