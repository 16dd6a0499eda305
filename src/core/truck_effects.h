// The player's truck as the folders below it see it: the street's frenzy and bonus runs and the
// cosmetics. The truck (src/truck/) sits above them; the first truck created registers itself as
// M::truck when it wakes, and they reach it only through this interface, from
// M::truckEffects(), so no lower folder includes the truck. M::truck is a handle: a destroyed
// truck reads as none.
#pragma once

#include <memory>

#include "core/types.h"

class Material;

class TruckEffects {
 public:
  // The frenzy's sparkles and music, on or off.
  virtual void Frenzy(bool value) = 0;
  // The "_Pulse" value of every body material: the frenzy's glow, 0 for none.
  virtual void SetPulse(float value) = 0;
  // The body's own mass again, after the BasketBall bonus level made it heavy.
  virtual void RestoreBodyMass() = 0;
  // A skin: `body` on the hopper and every part painted like it, `cab` on the cab.
  virtual void Paint(const std::shared_ptr<Material>& body,
                     const std::shared_ptr<Material>& cab) = 0;
  // Takes the worn hat off, then, unless `hat` is None, puts that hat on.
  virtual void EquipHat(TruckHatIDs hat) = 0;

 protected:
  ~TruckEffects() = default;
};
