// ParticleSystem: a simple CPU particle emitter drawn as soft camera-facing dots.
//
// Particles start at the emitter (within `shapeRadius`), fly inside a cone around the
// transform's forward, fall with `gravityModifier` x 9.81 m/s^2, and fade from startColor to
// endColor over their life while their size goes to startSize x endSizeMultiplier.
// The emitter uses its own random generator, so visual effects never change the game's random
// sequence (a seed still replays the same street).
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/math.h"
#include "engine/scene.h"

class ParticleSystem : public Component {
 public:
  struct Burst {
    float time = 0;  // seconds into each cycle of `duration`
    int count = 10;
  };
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age;
    float lifetime;
  };

  float duration = 5;  // one cycle, seconds
  bool loop = true;
  bool playOnAwake = true;
  float startLifetime = 1;  // seconds
  float startSpeed = 5;     // m/s
  float startSize = 0.3f;   // m
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  float endSizeMultiplier = 1;
  float gravityModifier = 0;
  float rateOverTime = 10;  // particles per second while playing
  std::vector<Burst> bursts;
  float shapeAngle = 25;     // cone half angle, degrees
  float shapeRadius = 0.1f;  // spawn disc radius, m
  int maxParticles = 1000;

  void Play();
  // Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  void Clear() { particles_.clear(); }
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Colour and size of a particle at its age.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  // Advances the system by dt seconds (Update does this with the frame time).
  void Simulate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void EmitOne();

  std::vector<Particle> particles_;
  std::minstd_rand rng_;
  bool playing_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;  // fractional particles owed by rateOverTime
};
