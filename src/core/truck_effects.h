// The player's truck as the street's frenzy and bonus runs see it. The truck (src/truck/) sits
// above the street; the first truck created registers itself as M::truck when it wakes, and the
// street reaches it only through this interface, from M::truckEffects(), so no lower folder
// includes the truck. M::truck is a handle: a destroyed truck reads as none.
#pragma once

class TruckEffects {
 public:
  // The frenzy's sparkles and music, on or off.
  virtual void Frenzy(bool value) = 0;
  // The "_Pulse" value of every body material: the frenzy's glow, 0 for none.
  virtual void SetPulse(float value) = 0;
  // The body's own mass again, after the BasketBall bonus level made it heavy.
  virtual void RestoreBodyMass() = 0;

 protected:
  ~TruckEffects() = default;
};
