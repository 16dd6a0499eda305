#include "street/trash_collect.h"

#include "core/registry.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "street/bin.h"
#include "street/trash.h"

void TrashCollect::Setup() {
  trashLayer = LayerMask::NameToLayer("Rubbish");
  binGrabLayer = LayerMask::NameToLayer("BinGrab");
  binLayer = LayerMask::NameToLayer("Bin");
  conGarbage = M::controller;
  if (trashLayer < 0 || binGrabLayer < 0 || binLayer < 0)
    LogError("TrashCollect.Setup: the layers \"Rubbish\", \"BinGrab\" and \"Bin\" must be defined");
  setUp_ = true;
}

void TrashCollect::OnTriggerEnter(Collider& other) {
  if (!setUp_) Setup();
  Rigidbody* body = other.attachedRigidbody();
  if (!body) return;
  GameObject& owner = body->gameObject();
  if (owner.destroyed()) return;
  if (owner.layer() == trashLayer) {
    Trash* trash = owner.GetComponent<Trash>();
    if (!trash || !trash->canCollect) return;
    trash->Collect();
    // The piece may have been destroyed by the collection itself (the Balls bonus level).
    if (owner.destroyed()) return;
    // It rides along in the hopper: a child of the truck, keeping its world pose.
    Rigidbody* truck = gameObject().GetComponentInParent<Rigidbody>();
    Transform* ride = truck ? &truck->transform() : transform().parent();
    owner.transform().SetParent(ride, true);
    AddToDestroyList(&owner);
    return;
  }
  // The bin body touching the hopper costs nothing; only its handle means it fell in.
  if (other.gameObject().layer() == binLayer) return;
  if (other.gameObject().layer() == binGrabLayer) EatBin(other.gameObject());
}

void TrashCollect::EatBin(GameObject& handle) {
  if (handle.destroyed()) return;
  Bin* bin = handle.GetComponentInParent<Bin>();
  if (!bin) {
    LogWarning(Str("TrashCollect: the grab handle '", handle.name(), "' belongs to no bin"));
    return;
  }
  Component* controller = conGarbage ? conGarbage.get() : M::controller.get();
  if (auto* con = dynamic_cast<StreetController*>(controller)) con->AteBin(*bin);
  bin->Eaten();
  // The arm lets go at once; the bin follows a second later.
  scene().Destroy(&handle);
}

void TrashCollect::AddToDestroyList(GameObject* object) {
  destroyList.push_back(object);
  if (static_cast<int>(destroyList.size()) <= trashLimit) return;
  const int removeCount = trashLimit / trashRemovalFraction;
  for (int i = 0; i < removeCount; ++i)
    if (GameObject* old = destroyList[i].get()) scene().Destroy(old);
  destroyList.erase(destroyList.begin(), destroyList.begin() + removeCount);
}
