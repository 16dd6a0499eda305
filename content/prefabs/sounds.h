// The game's sounds, synthesised at start-up (built once per process and shared): the truck's
// diesel loops, the rubbish thuds, the cash chime, the upgrade fanfare, the buzzer and the frenzy
// music; and the scene objects that play them.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio.h"

class Scene;
class GameObject;

struct SoundBank {
  std::shared_ptr<AudioClip> engineIdle, engineDrive;
  // One per kind of rubbish landing in the hopper (a bag, a can, a bottle, a box), each
  // followed by the cash chime it pays.
  std::vector<std::shared_ptr<AudioClip>> collections;
  std::shared_ptr<AudioClip> upgrade, advance, talk, unlock, frenzyFill, frenzyComplete, buzzer;
  std::shared_ptr<AudioClip> frenzyMusic, frenzyAltMusic, levelComplete;
};

const SoundBank& Sounds();

// The object "SFXManager" with the engine's two loops, the one-shot source, the event clips and
// the sound table (AudioCollection).
GameObject* AddSoundManager(Scene& scene);
