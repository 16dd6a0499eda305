/*
 * Turns trigger contacts into progress reports. The three points share one handler, which filters
 * by layer, latches, then calls the subclass's Report on the street controller. The finish line
 * tests a tag and raises an event instead.
 */
#include "control/trigger_points.h"

#include "control/control_garbage.h"
#include "core/event_manager.h"
#include "core/registry.h"
#include "engine/log.h"
#include "engine/physics.h"

void TriggerPoint::OnTriggerEnter(Collider& other) {
  if (activated) return;
  const int truckLayer = LayerMask::NameToLayer("Truck");
  if (truckLayer < 0 || other.gameObject().layer() != truckLayer) return;
  // Set before the controller lookup, so a missing controller costs one error line and still uses
  // the point up.
  activated = true;
  ControlGarbage* controller = M::conG.get();
  if (!controller) {
    LogError(Str(Kind(), " '", gameObject().name(), "': no street controller to report to"));
    return;
  }
  Report(*controller);
}

void MidPoint::Report(ControlGarbage& controller) {
  controller.CrossedMidpoint();
}

void IntersectionPoint::Report(ControlGarbage& controller) {
  controller.CrossedIntersection();
}

void TutPoint::Start() {
  const std::string& name = gameObject().name();
  // Any other name leaves order at its default 0, which Report then passes on.
  if (name == "TutPoint1") order = 1;
  if (name == "TutPoint2") order = 2;
}

void TutPoint::Report(ControlGarbage& controller) {
  controller.CrossedTutPoint(order);
}

void LevelCompleteTrigger::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  Log("Level Complete!");
  EventManager::TriggerEvent(Events::LevelComplete);
}

void InputCamAlign::Awake() {
  transform().SetRotation(Math::Euler(90, 0, 0));
}
