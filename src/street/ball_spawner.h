// The basketball bonus level's balls. BallSpawner releases countToSpawn balls at its position,
// one every spawnTick seconds while autoSpawn is on (or on the B key); each BasketBall reports
// when it leaves the square |x| < 2, -2 <= z < 2 (world) around the arena's centre line, or
// lies still inside it. Five seconds after the last ball is out of play the level finishes.
//
// Invariant: countToSpawn never goes below 0, so the finish condition is always reachable.
#pragma once

#include <vector>

#include "engine/scene.h"

class BasketBall;

class BallSpawner : public Component {
 public:
  static constexpr float kFinishDelay = 5;  // seconds after the last ball left play

  void Start() override;
  void Update() override;

  // Releases one ball; with none left, logs and does nothing.
  void SpawnBall();
  void BallStopped(BasketBall& ball);
  // Gives the truck its own weight back and finishes the bonus level.
  void Finish();

  int countToSpawn = 8;  // balls still to release
  bool autoSpawn = false;
  float timer = 0;
  float spawnTick = 3;  // seconds
  Prefab ballPrefab;
  std::vector<Ref<BasketBall>> balls;  // in play

 private:
  bool emptyLogged_ = false;
};

class BasketBall : public Component {
 public:
  // The square a ball in play stays inside, world metres.
  static bool InPlay(const Vector3& p) { return p.x < 2 && p.x > -2 && p.z >= -2 && p.z < 2; }
  // A ball lying about this still for kRestSeconds low inside the square (in the hopper, on the
  // cab roof) is out of play too; otherwise it would hold the level's finish back for ever. The
  // threshold allows for the truck rocking under the swinging arm; the height leaves out a ball
  // waiting in the raised scoop.
  static constexpr float kRestSpeed = 0.2f;  // m/s
  static constexpr float kRestSeconds = 3;
  static constexpr float kRestBelowY = 3.2f;  // metres

  void Update() override;
  void Setup(BallSpawner& newMaster);
  // Out of play: the movement check stops and the spawner hears of it, once.
  void Finished();

  bool checkForMovement = false;
  bool checkForStop = false;  // not read
  Ref<BallSpawner> master;

 private:
  float restTime_ = 0;
};
