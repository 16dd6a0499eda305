/*
 * Records every pose once in Awake and computes both layouts from those records, never from the
 * current transforms. Applying twice or switching back and forth therefore adds up no mirroring.
 * Record has to run before the first Apply, which would otherwise find empty lists and move
 * nothing.
 */
#include "ui/access_layout.h"

#include "device/access_settings.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "truck/lever.h"

void AccessLayout::Awake() {
  Record();
  changed_ = AccessSettings::Changed().Connect([this] { Apply(); });
  Apply();
}

void AccessLayout::Record() {
  if (!leverPanel)
    LogError("AccessLayout: no lever panel; the left-handed layout keeps its levers");
  if (!hud) LogError("AccessLayout: no HUD; the left-handed layout keeps its buttons");
  if (leverPanel)
    for (Transform* piece : leverPanel->children()) {
      LeverPiece recorded{{piece, piece->localPosition(), piece->localRotation()}, {}};
      const Lever* lever = piece->gameObject().GetComponentInChildren<Lever>(true);
      // The handle is left out of the riders when it is a direct child, so it turns with the base
      // while the riders are turned back.
      for (Transform* rider : piece->children())
        if (!lever || rider != &lever->transform())
          recorded.riders.push_back({rider, rider->localPosition(), rider->localRotation()});
      leverPieces_.push_back(std::move(recorded));
    }
  if (hud)
    for (Transform* child : hud->transform().children())
      if (auto* rect = child->gameObject().GetComponent<RectTransform>())
        hudPieces_.push_back(
            {rect, rect->anchorMin(), rect->anchorMax(), rect->pivot(), rect->anchoredPosition()});
}

void AccessLayout::Apply() {
  if (Engine* engine = Engine::Current())
    EnsureUIService(*engine).SetTextScale(AccessSettings::TextScale());
  const bool left = AccessSettings::LeftHanded();
  // The panel's local y runs across the screen, to the right.
  for (const LeverPiece& piece : leverPieces_) {
    if (!piece.transform) continue;
    const Vector3 p = piece.position;
    piece.transform->SetLocalPosition({p.x, left ? -p.y : p.y, p.z});
    // A sideways lever is turned half round about the axis toward the viewer, so its far end
    // points to the other edge of the screen as well: the claw opens outward in both layouts.
    Lever* lever = piece.transform->gameObject().GetComponentInChildren<Lever>(true);
    // An upright lever only changes sides; the rest of the loop is for sideways ones.
    if (!lever || !lever->horizontal) continue;
    lever->mirrored = left;
    const Quaternion halfRound = Math::Euler(0, 0, 180);
    // Multiplied on the right, the half turn is about the piece's own z axis, whatever its
    // authored rotation.
    piece.transform->SetLocalRotation(left ? piece.rotation * halfRound : piece.rotation);
    for (const Pose& rider : piece.riders) {
      if (!rider.transform) continue;
      const Vector3 r = rider.position;
      // The turned base carries a point (-x, -y) to where (x, y) stood before, so negating both
      // keeps the rider's place on the piece. The second half turn in its rotation completes a
      // full circle with the base's.
      rider.transform->SetLocalPosition(left ? Vector3(-r.x, -r.y, r.z) : r);
      rider.transform->SetLocalRotation(left ? halfRound * rider.rotation : rider.rotation);
    }
  }
  for (const HudPiece& piece : hudPieces_) {
    if (!piece.rect) continue;
    if (!left) {
      piece.rect->SetAnchors(piece.anchorMin, piece.anchorMax);
      piece.rect->SetPivot(piece.pivot);
      piece.rect->SetAnchoredPosition(piece.position);
      continue;
    }
    // Mirroring swaps the roles of min and max: anchors from 0.7 to 0.9 become 0.1 to 0.3. Without
    // the swap min would exceed max.
    piece.rect->SetAnchors({1 - piece.anchorMax.x, piece.anchorMin.y},
                           {1 - piece.anchorMin.x, piece.anchorMax.y});
    piece.rect->SetPivot({1 - piece.pivot.x, piece.pivot.y});
    piece.rect->SetAnchoredPosition({-piece.position.x, piece.position.y});
  }
}
