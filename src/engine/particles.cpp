/*
 * Runs a particle emitter on the CPU. Each frame Update hands the frame time to Simulate, which
 * moves and ages the live particles, removes the expired ones and, while playing, emits new ones
 * from bursts and the steady rate. Both go through Emit to EmitOne, which applies the cap and
 * picks a random start. The system is registered with the RenderWorld only while enabled.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/render.h"
#include "engine/time.h"

namespace {
constexpr float kGravity = 9.81f;
}  // namespace

void ParticleSystem::Awake() {
  // Seeded by the object's serial: the same scene replays the same effects.
  rng_.seed(static_cast<uint32_t>(serial()));
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  RenderWorld::Of(scene().engine()).Add(this);
}
void ParticleSystem::OnDisable() {
  RenderWorld::Of(scene().engine()).Remove(this);
}
void ParticleSystem::Update() {
  Simulate(Time::deltaTime());
}

void ParticleSystem::Play() {
  // Calling Play again while playing does not restart the cycle.
  if (playing_) return;
  playing_ = true;
  emitDebt_ = 0;
  // Starting just before 0 lets a burst at time 0 fire on the first step.
  cycleTime_ = -1e-6f;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

namespace {
// The graphics quality's share of particles; 1 without a running engine.
float QualityShare() {
  Engine* engine = Engine::Current();
  return engine ? RenderWorld::Of(*engine).particleScale : 1.0f;
}
}  // namespace

void ParticleSystem::EmitOne() {
  // The quality share lowers the cap too: 0.5 turns 1000 into 500. At the cap a new particle is
  // dropped, not postponed.
  const int cap = std::max(1, static_cast<int>(std::lround(maxParticles * QualityShare())));
  if (static_cast<int>(particles_.size()) >= cap) return;
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float spin = unit(rng_) * 6.2831853f;
  // Uniform over the cone's cap: cos of the angle from the axis is uniform.
  const float cosMax = std::cos(Math::Clamp(shapeAngle, 0, 180) * Math::Deg2Rad);
  const float cosA = 1 - unit(rng_) * (1 - cosMax);
  const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
  const Vector3 local(sinA * std::cos(spin), sinA * std::sin(spin), cosA);
  // The square root spreads the points evenly over the disc's area; without it they would crowd at
  // the centre.
  const float r = shapeRadius * std::sqrt(unit(rng_));
  // Reusing `spin` makes each particle lean away from the axis on the side where it starts.
  const Vector3 offset(r * std::cos(spin), r * std::sin(spin), 0);
  const Quaternion q = transform().rotation();
  particles_.push_back({transform().position() + q * offset, q * local * startSpeed, 0,
                        std::max(1e-3f, startLifetime)});
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) return;
  const Vector3 gravity(0, -kGravity * gravityModifier, 0);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Removing before emitting frees room under the cap, and new particles are not aged in the step
  // that creates them.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;

  const float before = cycleTime_;
  cycleTime_ += dt;
  const float share = QualityShare();
  // The start of the step is excluded and its end included, so a burst on the border between two
  // steps does not fire in both. A reduced share still leaves a non-empty burst one particle.
  for (const Burst& b : bursts)
    if (b.time > before && b.time <= cycleTime_)
      Emit(b.count > 0 ? std::max(1, static_cast<int>(std::lround(b.count * share))) : 0);
  // The fraction carries over: at 10 per second and 60 steps per second each step adds about
  // 0.167, so a particle appears roughly every sixth step.
  emitDebt_ += rateOverTime * share * dt;
  const int whole = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(whole);
  Emit(whole);
  if (cycleTime_ >= duration) {
    if (loop) {
      cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f)) - 1e-6f;
    } else {
      playing_ = false;
    }
  }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  // EmitOne keeps lifetimes at 0.001 s or more, so this never divides by zero.
  const float t = Math::Clamp01(p.age / p.lifetime);
  return startColor + (endColor - startColor) * t;
}

float ParticleSystem::SizeOf(const Particle& p) const {
  const float t = Math::Clamp01(p.age / p.lifetime);
  // With startSize 0.3 and a multiplier of 2, the size at half life is 0.45.
  return startSize * (1 + (endSizeMultiplier - 1) * t);
}
