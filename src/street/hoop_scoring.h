// The basketball arena's hoop and its companions. HoopScoring is the trigger inside the ring: a
// ball (an object whose name contains "Ball") that enters it scores once per hoop, however often
// it drops through. BasketBallSound knocks on every collision, louder for harder hits, with the
// backboard's clip against the layer "Obstacle". BasketButton only notes the arm's sensor.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/scene.h"

class HoopScoring : public Component {
 public:
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void Score(GameObject& ball);

  std::vector<Ref<GameObject>> scored;  // balls already counted by this hoop
  Ref<ParticleSystem> particleEffect;   // of the child "ParticleEffect"

 private:
};

class BasketBallSound : public Component {
 public:
  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;
  // sqrt(|impulse| / mass) x 0.05.
  static float VolumeFor(float impulse, float mass);

  Ref<AudioSource> Source;
  std::shared_ptr<AudioClip> Bounce, Backboard;
  Ref<Rigidbody> body;
};

class BasketButton : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};
