/*
 * Destroys its own object when a game-time wait ends or a reset event arrives, listening for the
 * event only while enabled.
 */
#include "device/destroy_object_soon.h"

void DestroyObjectSoon::Start() {
  StartSequence(DestroyRoutine());
}

Sequence DestroyObjectSoon::DestroyRoutine() {
  co_await WaitForSeconds{timeToDestroy};
  scene().Destroy(&gameObject());
}

void DestroyObjectSoon::OnEnable() {
  EventManager::StartListening(Events::ResetGame, onReset_);
}

void DestroyObjectSoon::OnDisable() {
  if (EventManager::Existing()) EventManager::StopListening(Events::ResetGame, onReset_);
}
