/*
 * Scores baskets and gives the balls their sound. A trigger entry is filtered by name and then
 * against the hoop's own list, before Score records the ball and passes its BasketBall to the
 * street controller. BasketBallSound works apart from this, from collisions alone.
 */
#include "street/hoop_scoring.h"

#include <algorithm>
#include <cmath>

#include "device/sfx_manager.h"
#include "core/registry.h"
#include "engine/log.h"
#include "street/ball_spawner.h"

void HoopScoring::Awake() {
  Transform* fx = transform().Find("ParticleEffect");
  particleEffect = fx ? fx->gameObject().GetComponent<ParticleSystem>() : nullptr;
}

void HoopScoring::OnTriggerEnter(Collider& other) {
  GameObject& ball = other.gameObject();
  if (ball.name().find("Ball") == std::string::npos) return;
  // Compares the objects, not their names, so two balls with the same name each score.
  if (std::any_of(scored.begin(), scored.end(),
                  [&](const Ref<GameObject>& g) { return g == &ball; }))
    return;
  Score(ball);
}

void HoopScoring::Score(GameObject& ball) {
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->BuzzerSound();
  // Recorded before the BasketBall lookup, so an object without one logs its error once and not at
  // every pass.
  scored.push_back(&ball);
  BasketBall* basketBall = ball.GetComponent<BasketBall>();
  if (!basketBall) {
    LogError(Str("HoopScoring: '", ball.name(), "' has no BasketBall; the basket is not paid"));
  } else if (StreetController* controller = M::street()) {
    controller->ScoreBall(*basketBall);
  }
  if (particleEffect) particleEffect->Play();
}

void BasketBallSound::Awake() {
  if (!Source) Source = GetComponent<AudioSource>();
  body = GetComponent<Rigidbody>();
}

// An impulse of 16 on a mass of 4 gives sqrt(4) x 0.05 = 0.1; four times the impulse only doubles
// the volume.
float BasketBallSound::VolumeFor(float impulse, float mass) {
  if (mass <= 0) return 0;
  return std::sqrt(std::abs(impulse) / mass) * 0.05f;
}

void BasketBallSound::OnCollisionEnter(const Collision& collision) {
  if (!Source || !body) return;
  const bool backboard =
      collision.gameObject && collision.gameObject->layer() == LayerMask::NameToLayer("Obstacle");
  const std::shared_ptr<AudioClip>& clip = backboard ? Backboard : Bounce;
  // Checked before the source is touched, so a missing clip leaves its volume and current clip
  // alone.
  if (!clip) return;
  Source->SetVolume(VolumeFor(glm::length(collision.impulse), body->mass()));
  Source->clip = clip;
  Source->Play();
}

void BasketButton::OnTriggerEnter(Collider& other) {
  if (other.gameObject().name() == "BallArmSensor") Log("BasketButton: the arm's sensor touched it");
}
