/*
 * Synthesises the game's sounds in code and wires them into a scene. Small builders make tones and
 * noise, layer them with a start time and a gain, and mix them into finished clips; the music goes
 * through note lists timed in beats. Build gathers the results into one bank, which Sounds makes
 * on first use and keeps. AddSoundManager then hands the bank's clips to the sources and tables of
 * a new manager object.
 */
#include "content/prefabs/sounds.h"

#include <cmath>

#include "device/audio_manager.h"
#include "device/sfx_manager.h"
#include "engine/scene.h"

namespace {

// Equal temperament from note 69 at 440 Hz: each 12 steps double the pitch, so 81 gives 880 Hz and
// 57 gives 220 Hz.
float Hz(int midi) {
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// A plucked note: quick attack, falling to a low sustain, released before its end.
std::shared_ptr<AudioClip> Pluck(int midi, float seconds, Waveform wave = Waveform::Triangle) {
  // The release is capped at half the note so that short notes keep room for the attack and decay.
  // At 0.08 s the release is 0.04 s and the decay 0.032 s, which with the 0.004 s attack comes to
  // 0.076 s.
  return AudioSynth::Tone("note", {.frequency = Hz(midi),
                                   .duration = seconds,
                                   .volume = 1,
                                   .wave = wave,
                                   .attack = 0.004f,
                                   .decay = seconds * 0.4f,
                                   .sustain = 0.35f,
                                   .release = std::min(0.06f, seconds * 0.5f)});
}

// [SECTION] The engine

// A four-cylinder diesel: ticking over at about 660 rpm, pulling at about 1400 rpm with a
// brighter, less knocky note. Both loop a whole second.
std::shared_ptr<AudioClip> EngineIdle() {
  // A four-stroke four-cylinder fires twice a turn: 660 rpm is 11 turns a second, hence 22. The
  // driving rate is 1400 / 60 * 2, about 46.7, taken as 47. Whole rates let a whole number of
  // firings fit the one-second loop, so the beat carries on evenly across the join.
  return AudioSynth::Diesel("EngineIdle",
                            {.firingRate = 22, .body = 95, .knock = 0.55f, .volume = 0.3f});
}
std::shared_ptr<AudioClip> EngineDrive() {
  return AudioSynth::Diesel(
      "EngineDrive",
      {.firingRate = 47, .body = 160, .knock = 0.4f, .volume = 0.3f, .seed = 11});
}

// [SECTION] Collection: a thud by the rubbish's kind, then the chime of the cash it pays

std::shared_ptr<AudioClip> CashChime() {
  auto note = [](int midi, float seconds) {
    return AudioSynth::Tone("chime", {.frequency = Hz(midi),
                                      .duration = seconds,
                                      .volume = 1,
                                      .attack = 0.002f,
                                      .decay = 0.03f,
                                      .sustain = 0.45f,
                                      .release = seconds * 0.6f});
  };
  // Each layer is a clip, its start in seconds and its gain. The second note enters at 0.06 s
  // while the first, 0.09 s long, is still fading, so the two run together without a gap.
  return AudioSynth::Mix("CashChime", {{note(91, 0.09f), 0, 0.8f}, {note(96, 0.18f), 0.06f, 1}});
}

// Any kind other than Bag, Can or Bottle gets the box sound, so a misspelt name is not reported.
// The kind must not be null, as it is made into a string; that also makes the comparisons go by
// text and not by pointer.
std::shared_ptr<AudioClip> Thud(const char* kind) {
  const std::string k = kind;
  if (k == "Bag")  // soft and dull: dark noise over a low, falling thump
    return AudioSynth::Mix(
        "Bag", {{AudioSynth::Noise("bag", {.duration = 0.16f, .volume = 1, .smoothing = 0.93f,
                                           .seed = 3}), 0, 0.8f},
                {AudioSynth::Tone("bag", {.frequency = 90, .endFrequency = 55, .duration = 0.14f,
                                          .volume = 1, .attack = 0.003f, .decay = 0.05f,
                                          .sustain = 0.3f, .release = 0.08f}), 0, 0.7f}});
  if (k == "Can") {  // a metal clank: inharmonic partials ringing briefly over a click
    std::vector<ClipLayer> layers{
        {AudioSynth::Noise("can", {.duration = 0.03f, .volume = 1, .smoothing = 0.2f, .seed = 5}),
         0, 0.5f}};
    // The ratios to the lowest partial, about 1.53 and 2.35, are not whole numbers, which is what
    // makes it sound like metal and not a musical note. The gain 1120 / f makes higher partials
    // quieter: 1, 0.65 and 0.43.
    for (float f : {1120.0f, 1710.0f, 2630.0f})
      layers.push_back({AudioSynth::Tone("can", {.frequency = f, .duration = 0.2f, .volume = 1,
                                                 .attack = 0.001f, .decay = 0.05f,
                                                 .sustain = 0.2f, .release = 0.12f}),
                        0, 1120.0f / f});
    return AudioSynth::Mix("Can", layers);
  }
  if (k == "Bottle")  // a glass clink: two high partials, quickly gone
    return AudioSynth::Mix(
        "Bottle",
        {{AudioSynth::Tone("bottle", {.frequency = 2400, .duration = 0.22f, .volume = 1,
                                      .attack = 0.001f, .decay = 0.04f, .sustain = 0.25f,
                                      .release = 0.15f}), 0, 1},
         {AudioSynth::Tone("bottle", {.frequency = 3650, .duration = 0.15f, .volume = 1,
                                      .attack = 0.001f, .decay = 0.03f, .sustain = 0.2f,
                                      .release = 0.1f}), 0, 0.6f},
         {AudioSynth::Noise("bottle", {.duration = 0.02f, .volume = 1, .seed = 9}), 0, 0.3f}});
  // A box: a cardboard thump, mid noise over a short low body
  return AudioSynth::Mix(
      "Box", {{AudioSynth::Noise("box", {.duration = 0.12f, .volume = 1, .smoothing = 0.8f,
                                         .seed = 13}), 0, 0.9f},
              {AudioSynth::Tone("box", {.frequency = 150, .endFrequency = 110, .duration = 0.1f,
                                        .volume = 1, .wave = Waveform::Triangle, .attack = 0.002f,
                                        .decay = 0.04f, .sustain = 0.3f, .release = 0.05f}),
               0, 0.6f}});
}

// The position in the result is the only mark of the kind: 0 Bag, 1 Can, 2 Bottle, 3 Box. Keep the
// order when adding a kind, and append at the end.
std::vector<std::shared_ptr<AudioClip>> Collections() {
  std::vector<std::shared_ptr<AudioClip>> out;
  // Made once and mixed into all four clips. It enters 0.05 s after the thud and at under half its
  // gain, so the hit is heard first.
  const auto chime = CashChime();
  for (const char* kind : {"Bag", "Can", "Bottle", "Box"})
    out.push_back(AudioSynth::Mix(std::string("Collect") + kind,
                                  {{Thud(kind), 0, 1}, {chime, 0.05f, 0.45f}}, 0, 0.42f));
  return out;
}

// [SECTION] Events

// A rising major arpeggio landing on a held chord.
std::shared_ptr<AudioClip> Fanfare() {
  // The three run notes start at 0, 0.09 and 0.18 s, so the chord at 0.27 s falls on the next
  // step; change the spacing and the chord's start together. The chord is the same three notes an
  // octave up, with a faint square wave under each for brightness.
  std::vector<ClipLayer> layers;
  const int run[] = {72, 76, 79};
  for (int i = 0; i < 3; ++i) layers.push_back({Pluck(run[i], 0.12f), 0.09f * static_cast<float>(i), 1});
  for (int note : {84, 88, 91}) {
    layers.push_back({Pluck(note, 0.55f), 0.27f, 0.7f});
    layers.push_back({Pluck(note, 0.55f, Waveform::Square), 0.27f, 0.12f});
  }
  return AudioSynth::Mix("UpgradeFanfare", layers, 0, 0.45f);
}

// Two notes a fourth apart, the second starting 0.01 s before the first ends.
std::shared_ptr<AudioClip> Advance() {
  return AudioSynth::Mix("Advance", {{Pluck(79, 0.08f), 0, 1}, {Pluck(84, 0.14f), 0.07f, 1}}, 0,
                         0.35f);
}

std::shared_ptr<AudioClip> Talk() {
  // Returned straight from Tone with no mix to set a peak, so the volume here is the clip's own
  // level. The attack, decay and release add up to 0.032 s and fit inside the 0.045 s.
  return AudioSynth::Tone("Talk", {.frequency = 560, .duration = 0.045f, .volume = 0.18f,
                                   .wave = Waveform::Square, .attack = 0.002f, .decay = 0.01f,
                                   .sustain = 0.6f, .release = 0.02f});
}

// The first bell note enters at 0.2 s, before the 0.25 s sweep is over, and the second at 0.3 s
// while the first still rings, so the sound has no hole in it.
std::shared_ptr<AudioClip> Unlock() {
  return AudioSynth::Mix(
      "Unlock",
      {{AudioSynth::Tone("sweep", {.frequency = 600, .endFrequency = 1800, .duration = 0.25f,
                                   .volume = 1, .attack = 0.01f, .release = 0.08f}), 0, 0.6f},
       {Pluck(88, 0.2f, Waveform::Sine), 0.2f, 1},
       {Pluck(95, 0.35f, Waveform::Sine), 0.3f, 1}},
      0, 0.4f);
}

// The pitch rises by half, a musical fifth, within the clip.
std::shared_ptr<AudioClip> FrenzyFill() {
  return AudioSynth::Tone("FrenzyFill", {.frequency = 880, .endFrequency = 1320, .duration = 0.11f,
                                         .volume = 0.3f, .wave = Waveform::Triangle,
                                         .attack = 0.004f, .release = 0.05f});
}

std::shared_ptr<AudioClip> FrenzyComplete() {
  std::vector<ClipLayer> layers;
  const int run[] = {84, 88, 91, 96, 100};
  // Five steps of 0.07 s bring the run to 0.35 s, where the two closing notes below start. The
  // run's last note starts at 0.28 s and lasts 0.14 s, so it overlaps them.
  for (int i = 0; i < 5; ++i)
    layers.push_back({Pluck(run[i], 0.14f, Waveform::Square), 0.07f * static_cast<float>(i), 0.5f});
  layers.push_back({Pluck(96, 0.6f), 0.35f, 1});
  layers.push_back({Pluck(100, 0.6f), 0.35f, 0.8f});
  return AudioSynth::Mix("FrenzyComplete", layers, 0, 0.45f);
}

// A game-show buzzer: two low, rough tones a few hertz apart, beating.
std::shared_ptr<AudioClip> Buzzer() {
  const ToneDef tone{.frequency = 110, .duration = 0.6f, .volume = 1, .wave = Waveform::Square,
                     .attack = 0.01f, .decay = 0.05f, .sustain = 0.9f, .release = 0.08f};
  // Copying the first tone keeps length and envelope equal, so the two stay together to the end.
  // 117 against 110 Hz beats 7 times a second, about four times in the 0.6 s.
  ToneDef second = tone;
  second.frequency = 117;
  second.wave = Waveform::Saw;
  return AudioSynth::Mix("Buzzer", {{AudioSynth::Tone("a", tone), 0, 1},
                                    {AudioSynth::Tone("b", second), 0, 0.8f}},
                         0, 0.38f);
}

// [SECTION] Music

struct Note {
  // Start, counted in beats from the loop's beginning, with the first beat as 0.
  float beat;
  // Length in beats as written; Loop sounds a little less than this.
  float beats;
  int midi;
  float gain;
};

// A loop of `bars` bars of four beats. Every note has ended before the loop's end, so the loop
// point is silent apart from the next bar's first note.
std::shared_ptr<AudioClip> Loop(const char* name, float bpm, int bars, const std::vector<Note>& bass,
                                const std::vector<Note>& tune, float peak) {
  // At 150 bpm a beat is 0.4 s, so four bars last 6.4 s. The bpm must be above zero.
  const float beat = 60 / bpm;
  const float length = beat * 4 * static_cast<float>(bars);
  std::vector<ClipLayer> layers;
  // Notes sound for 0.9 of their written length in the bass and 0.85 in the tune, which separates
  // repeated notes. Loop does not check that notes fit: the lists must keep them inside bars * 4
  // beats. FrenzyMusic's last bass note starts at beat 15 and ends at 15.81 of 16.
  for (const Note& n : bass) layers.push_back({Pluck(n.midi, n.beats * beat * 0.9f), n.beat * beat, n.gain});
  for (const Note& n : tune)
    layers.push_back({Pluck(n.midi, n.beats * beat * 0.85f, Waveform::Square), n.beat * beat,
                      0.35f * n.gain});
  // The length is passed explicitly so that the silent tail after the last note is kept; without
  // it the next round would come in early.
  return AudioSynth::Mix(name, layers, length, peak);
}

std::shared_ptr<AudioClip> FrenzyMusic() {
  std::vector<Note> bass, tune;
  const int roots[] = {48, 48, 43, 43, 45, 45, 41, 43};  // C C G G A A F G, two beats each
  // Each root fills two beats, itself and then its octave more softly, so eight roots make the 16
  // beats of the four bars. The melody has one note a beat, 16 in all; a longer list would run
  // past the loop.
  for (int i = 0; i < 8; ++i) {
    bass.push_back({2.0f * static_cast<float>(i), 0.9f, roots[i], 1});
    bass.push_back({2.0f * static_cast<float>(i) + 1, 0.9f, roots[i] + 12, 0.7f});
  }
  const int melody[] = {72, 76, 79, 76, 74, 79, 83, 79, 72, 76, 81, 76, 77, 81, 79, 74};
  for (int i = 0; i < 16; ++i) tune.push_back({static_cast<float>(i), 0.5f, melody[i], 1});
  return Loop("FrenzyMusic", 150, 4, bass, tune, 0.22f);
}

// The ball run's tune: quicker and bouncier, a major key up.
std::shared_ptr<AudioClip> FrenzyAltMusic() {
  std::vector<Note> bass, tune;
  const int roots[] = {50, 50, 45, 45, 47, 47, 43, 45};
  // The roots are FrenzyMusic's raised by two semitones. The second bass note, a fifth above,
  // falls on the half beat at 1.5 and not on the beat.
  for (int i = 0; i < 8; ++i) {
    bass.push_back({2.0f * static_cast<float>(i), 0.5f, roots[i], 1});
    bass.push_back({2.0f * static_cast<float>(i) + 1.5f, 0.4f, roots[i] + 7, 0.6f});
  }
  const int melody[] = {74, 78, 81, 86, 81, 78, 76, 81, 74, 78, 83, 81, 79, 78, 76, 73};
  // Odd notes come half a beat late, at 0, 1.5, 2, 3.5 and so on, which gives the skipping rhythm.
  // The last starts at 15.5 and ends at about 15.88, still inside the 16 beats.
  for (int i = 0; i < 16; ++i)
    tune.push_back({static_cast<float>(i) + (i % 2 ? 0.5f : 0), 0.45f, melody[i], 1});
  return Loop("FrenzyAltMusic", 172, 4, bass, tune, 0.22f);
}

// One bar at 140 bpm, about 1.71 s. Loop serves here for its beat timing; the held last notes end
// by beat 3.8, leaving a short silence.
std::shared_ptr<AudioClip> LevelComplete() {
  std::vector<Note> bass{{0, 1, 48, 1}, {1, 1, 55, 1}, {2, 2, 48, 1}};
  std::vector<Note> tune{{0, 0.5f, 72, 1}, {0.5f, 0.5f, 76, 1}, {1, 0.5f, 79, 1}, {1.5f, 0.5f, 84, 1},
                         {2, 2, 88, 1}};
  return Loop("LevelComplete", 140, 1, bass, tune, 0.4f);
}

SoundBank Build() {
  // Designated initialisers must follow the order in which SoundBank declares its fields, so a new
  // sound goes in the same place in both.
  return SoundBank{.engineIdle = EngineIdle(),
                   .engineDrive = EngineDrive(),
                   .collections = Collections(),
                   .upgrade = Fanfare(),
                   .advance = Advance(),
                   .talk = Talk(),
                   .unlock = Unlock(),
                   .frenzyFill = FrenzyFill(),
                   .frenzyComplete = FrenzyComplete(),
                   .buzzer = Buzzer(),
                   .frenzyMusic = FrenzyMusic(),
                   .frenzyAltMusic = FrenzyAltMusic(),
                   .levelComplete = LevelComplete()};
}

// The source comes back without a clip or loop setting; the caller fills in what it needs.
AudioSource* Source(Scene& scene, const char* name, Transform& parent) {
  return scene.CreateObject(name, &parent)->AddComponent<AudioSource>();
}

}  // namespace

const SoundBank& Sounds() {
  // A function-local static is built on the first call, once even if threads race for it, and
  // lives until the program ends. That first call bears the cost of synthesising every clip.
  static const SoundBank bank = Build();
  return bank;
}

// Each call creates a new manager object, while the sounds come from the one shared bank. The two
// engine sources get their clip and loop flag here but are not started.
GameObject* AddSoundManager(Scene& scene) {
  const SoundBank& bank = Sounds();
  GameObject* root = scene.CreateObject("SFXManager");
  auto* sfx = root->AddComponent<SFXManager>();
  AudioSource* drive = Source(scene, "TruckDrive", root->transform());
  drive->clip = bank.engineDrive;
  drive->loop = true;
  AudioSource* idle = Source(scene, "TruckIdle", root->transform());
  idle->clip = bank.engineIdle;
  idle->loop = true;
  sfx->truckDrive = drive;
  sfx->truckIdle = idle;
  // Gets no clip here, unlike the engine sources, as there are four collection sounds to choose
  // from.
  sfx->Collect = Source(scene, "Collect", root->transform());
  sfx->collectionSounds = bank.collections;
  sfx->upgradeSound = bank.upgrade;
  sfx->advanceSound = bank.advance;
  sfx->talkSound = bank.talk;
  sfx->unlockSound = bank.unlock;
  sfx->frenzyFillSound = bank.frenzyFill;
  sfx->frenzyCompleteSound = bank.frenzyComplete;
  sfx->buzzerSound = bank.buzzer;
  sfx->frenzyAltMusic = bank.frenzyAltMusic;
  auto* table = root->AddComponent<AudioCollection>();
  // The level-complete tune is handed over only through this table; the two engine clips are also
  // on their own sources above.
  table->soundAudioClipArray = {{Sound::LevelComplete, bank.levelComplete},
                                {Sound::Drive, bank.engineDrive},
                                {Sound::Idle, bank.engineIdle}};
  return root;
}
