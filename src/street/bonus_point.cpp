/*
 * Ends a bonus level when the truck drives through its trigger, after removing the child objects
 * the current level does not use.
 */
#include "street/bonus_point.h"

#include "core/registry.h"
#include "engine/log.h"

void BonusPoint::Start() {
  Invoke(
      "Setup", [this] { Setup(); }, 0.5f);
}

void BonusPoint::Setup() {
  const BonusLevel level = M::street() ? M::street()->CurrentBonusLevel() : BonusLevel::None;
  if (level == BonusLevel::None) {
    Destroy(&gameObject());
    return;
  }
  auto removeChild = [this](const char* name) {
    if (Transform* child = transform().Find(name)) Destroy(&child->gameObject());
  };
  // A BasketBall level loses both children, a Balls level keeps both, and other bonus levels lose
  // only the walls.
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
  // Set before the report, so a crossing with no controller registered is used up too.
  activated = true;
  if (StreetController* controller = M::street())
    controller->CrossedBonusFinish();
  else
    LogError("BonusPoint: the finish was crossed but no street controller is registered");
}
