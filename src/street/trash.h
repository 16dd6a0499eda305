// A piece of rubbish: a small rigid body on the layer "Rubbish" that starts inside a bin. It is
// available to the birds and arm attachments only once it has been out of its bin for a second,
// and it is paid for at most once, whoever collects it.
#pragma once

#include "engine/scene.h"

class Trash : public Component {
 public:
  // Below this height a piece has fallen out of the world: it is removed, never paid.
  static constexpr float kLostBelowY = -20;

  void Setup(int newValue) { trashValue = newValue; }

  // The piece left its bin's checker volume: out of the bin after one second unless it comes
  // back in first.
  void OnLeftBin();
  void OnEnteredBin();

  // Marks the piece collected and reports it to the street controller. A second call (two
  // collectors in one step) is refused with a warning, so a piece is never paid twice.
  void Collect();

  bool AvailableForCollection() const { return !collected && outOfBin && !targeted; }

  void Update() override;

  bool canCollect = true;
  int trashValue = 1;  // value unit handed to the payment formula
  bool collected = false;
  bool outOfBin = false;  // out of its bin for a full second
  bool targeted = false;  // an attachment or bird has picked it
  SequenceHandle leftBinRoutine;

 private:
  Sequence LeftBinRoutine();
};
