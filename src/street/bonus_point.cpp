#include "street/bonus_point.h"

#include "core/control_garbage.h"
#include "core/registry.h"
#include "engine/log.h"

void BonusPoint::Start() {
  Invoke(
      "Setup", [this] { Setup(); }, 0.5f);
}

void BonusPoint::Setup() {
  const BonusLevel level = M::conG ? M::conG->bonusLevel : BonusLevel::None;
  if (level == BonusLevel::None) {
    Destroy(&gameObject());
    return;
  }
  auto removeChild = [this](const char* name) {
    if (Transform* child = transform().Find(name)) Destroy(&child->gameObject());
  };
  if (level != BonusLevel::Balls) removeChild("Walls");
  if (level == BonusLevel::BasketBall) removeChild("LineMesh");
}

void BonusPoint::OnTriggerEnter(Collider& other) {
  if (other.gameObject().layer() != LayerMask::NameToLayer("Truck")) return;
  if (activated) {
    if (!repeatLogged_) Log("BonusPoint: the truck crossed the finish again; it counts once");
    repeatLogged_ = true;
    return;
  }
  activated = true;
  if (M::conG)
    M::conG->CrossedBonusFinish();
  else
    LogError("BonusPoint: the finish was crossed but no street controller is registered");
}
