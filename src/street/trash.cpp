#include "street/trash.h"

#include "core/registry.h"
#include "device/sfx_manager.h"
#include "device/vibration_manager.h"
#include "engine/log.h"

void Trash::OnLeftBin() {
  // A fresh second each time it leaves; an older timer must not finish this one early.
  if (leftBinRoutine) StopSequence(leftBinRoutine);
  leftBinRoutine = StartSequence(LeftBinRoutine());
}

void Trash::OnEnteredBin() {
  if (leftBinRoutine) StopSequence(leftBinRoutine);
  leftBinRoutine = {};
  outOfBin = false;
}

Sequence Trash::LeftBinRoutine() {
  co_await WaitForSeconds{0.1};
  if (M::street() && M::street()->CurrentBonusLevel() == BonusLevel::Balls)
    transform().SetLocalScale(Vector3(1.8f));
  co_await WaitForSeconds{0.9};
  outOfBin = true;
  leftBinRoutine = {};
}

void Trash::Collect() {
  if (collected) {
    LogWarning(
        Str("Trash.Collect: '", gameObject().name(), "' was already collected; not paid again"));
    return;
  }
  canCollect = false;
  targeted = false;
  collected = true;
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayRandomCollectSound();
  if (StreetController* controller = M::street()) {
    controller->CollectTrash(*this);
  } else {
    LogWarning("Trash.Collect: no street controller; the piece is not paid");
  }
  if (M::vib) M::vib->Soft();
}

void Trash::Update() {
  if (transform().position().y >= kLostBelowY) return;
  // Cleaned up before anything can count it; the bin's list drops the dead handle.
  canCollect = false;
  Log(Str("Trash: '", gameObject().name(), "' fell out of the world and was removed"));
  scene().Destroy(&gameObject());
}
