/*
 * Releases balls and ends the bonus level once none is left to release or in play. SpawnBall gives
 * each ball a link to the spawner, the ball watches its own position and speed, and its Finished
 * call comes back through BallStopped, which schedules Finish. The list `balls` and countToSpawn
 * together decide the end.
 */
#include "street/ball_spawner.h"

#include <algorithm>

#include "core/registry.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/time.h"

void BallSpawner::Start() {
  timer = spawnTick;
}

void BallSpawner::Update() {
  if (autoSpawn) {
    // The timer releases at most one ball per frame. From 0.02, a 0.05 s frame gives -0.03, so
    // with a 3 s tick the next wait is 2.97 s.
    timer -= Time::deltaTime();
    if (timer <= 0) {
      SpawnBall();
      // The overshoot counts toward the next tick, so releases keep to every spawnTick seconds
      // instead of slipping a frame each time.
      timer += spawnTick;
    }
  }
  // Development shortcut: one more ball now.
  if (Input::GetKeyDown(KeyCode::B)) SpawnBall();
}

void BallSpawner::SpawnBall() {
  if (countToSpawn <= 0) {
    if (!emptyLogged_) Log("BallSpawner: every ball has been released; no more balls");
    emptyLogged_ = true;
    return;
  }
  if (!ballPrefab) {
    LogError("BallSpawner: no ball template; no ball is released");
    return;
  }
  GameObject* ball = scene().Instantiate(ballPrefab, transform().position(), Math::Identity());
  BasketBall* basketBall = ball ? ball->GetComponent<BasketBall>() : nullptr;
  if (!basketBall) {
    LogError(Str("BallSpawner: the ball template '", ballPrefab.name,
                 "' has no BasketBall; no ball is released"));
    if (ball) Destroy(ball);
    return;
  }
  // Only a ball that passed the checks above is listed and counted, so a bad template does not use
  // up countToSpawn.
  balls.push_back(basketBall);
  basketBall->Setup(*this);
  basketBall->checkForMovement = true;
  if (countToSpawn == 1) autoSpawn = false;
  --countToSpawn;
}

void BallSpawner::BallStopped(BasketBall& ball) {
  std::erase_if(balls, [&](const Ref<BasketBall>& b) { return !b || b == &ball; });
  // An empty court is not enough: between two releases `balls` may be empty while countToSpawn is
  // still above 0.
  if (countToSpawn == 0 && balls.empty())
    Invoke(
        "Finish", [this] { Finish(); }, kFinishDelay);
}

void BallSpawner::Finish() {
  if (TruckEffects* truck = M::truckEffects()) truck->RestoreBodyMass();
  if (StreetController* controller = M::street())
    controller->CrossedBonusFinish();
  else
    LogError("BallSpawner: the last ball is out but no street controller is registered");
}

void BasketBall::Setup(BallSpawner& newMaster) {
  master = &newMaster;
}

void BasketBall::Update() {
  if (!checkForMovement) return;
  if (!InPlay(transform().position())) {
    Finished();
    return;
  }
  const Rigidbody* body = GetComponent<Rigidbody>();
  const bool still = body && glm::length(body->velocity()) < kRestSpeed &&
                     transform().position().y < kRestBelowY;
  // The rest must be unbroken: 2.9 s of stillness and then one faster frame start the count again
  // from 0.
  restTime_ = still ? restTime_ + Time::deltaTime() : 0;
  if (restTime_ >= kRestSeconds) {
    Log(Str("BasketBall: '", gameObject().name(), "' lies still inside the court; out of play"));
    Finished();
  }
}

void BasketBall::Finished() {
  if (!checkForMovement) return;
  // Cleared before the report, so a second call for this ball returns above and does not schedule
  // another Finish.
  checkForMovement = false;
  if (master) master->BallStopped(*this);
}
