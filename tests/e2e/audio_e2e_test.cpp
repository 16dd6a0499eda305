// The street heard end to end: a scripted run (idle, a drive on the lever, rubbish collected one
// piece and a burst at a time, upgrade steps bought up to a level, a frenzy with pieces filling
// its meter) played in real time on SDL's dummy audio driver, with the mixer's output captured
// to memory. Each event's clip must be found in the mix where it happened, collection sounds
// must keep their cooldown, the engine must move from its idle note to its driving note, and the
// mix must never reach full scale.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/content.h"
#include "content/prefabs/sounds.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/audio.h"
#include "street/frenzy_manager.h"
#include "street/trash.h"
#include "support/harness.h"
#include "support/levers.h"
#include "truck/upgrade_manager.h"
#include "support/opening.h"

namespace {

// [SECTION] Reading the captured mix

// The left channel of the capture as -1..1 samples.
std::vector<float> Left(const AudioCapture& c) {
  std::vector<float> out(c.frames());
  for (size_t f = 0; f < out.size(); ++f)
    out[f] = static_cast<float>(c.samples[f * static_cast<size_t>(c.channels)]) / 32768.0f;
  return out;
}

// How much of the mix from `start` is `clip` (its first 0.2 s): the squared normalised
// correlation, 1 for the clip alone, about its share of the energy with other sounds over it,
// near 0 when it is not there.
float Presence(const std::vector<float>& mix, size_t start, const AudioClip& clip) {
  const size_t n = std::min<size_t>(clip.samples.size(), 8820);
  if (start + n > mix.size()) return 0;
  double sc = 0, ss = 0, cc = 0;
  for (size_t i = 0; i < n; ++i) {
    sc += mix[start + i] * clip.samples[i];
    ss += mix[start + i] * mix[start + i];
    cc += clip.samples[i] * clip.samples[i];
  }
  return ss > 0 && cc > 0 ? static_cast<float>(sc * sc / (ss * cc)) : 0;
}

// Power at `hz` over `frames` frames from `start` (Goertzel), per frame.
double PowerAt(const std::vector<float>& mix, size_t start, size_t frames, double hz, int rate) {
  const double k = 2 * std::cos(2 * M_PI * hz / rate);
  double s1 = 0, s2 = 0;
  for (size_t i = start; i < start + frames && i < mix.size(); ++i) {
    const double s0 = mix[i] + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return (s1 * s1 + s2 * s2 - k * s1 * s2) / static_cast<double>(frames);
}

constexpr float kHeard = 0.15f;  // a clip's presence where it plays
constexpr float kSilent = 0.05f;

// [SECTION] The run

class AudioE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::filesystem::create_directories(dir + "/Saves");
    std::ofstream(dir + "/Saves/save.txt")
        << R"({"dataVersion":1,"gameStages":[{"index":0,"isUnlocked":true,"skinsUnlocked":)"
        << R"(["Green"],"currentSkin":"Green"}],"currentGameStage":0,"currency":20000,)"
        << R"("tutorialComplete":true})";
    game = std::make_unique<TestGame>(
        TestGame::Options{.registerContent = RegisterContent, .dataDir = dir});
    audio = game->engine().AddService(std::make_unique<AudioService>(AudioConfig{}));
  }

  // Frames of 1/60 s, each held until the wall clock has caught up, so the sources' own clocks
  // and the mixer's run together.
  void Play(double seconds) {
    const int frames = static_cast<int>(std::ceil(seconds * 60 - 1e-9));
    for (int i = 0; i < frames; ++i) {
      game->Step();
      played += 1.0 / 60;
      std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(played));
    }
  }
  void StartClock() {
    wallStart = std::chrono::steady_clock::now();
    played = 0;
  }

  // Pieces of rubbish not collected yet.
  std::vector<Trash*> FreshPieces(size_t count) {
    std::vector<Trash*> out;
    for (Trash* t : game->scene().FindObjectsOfType<Trash>())
      if (!t->collected && out.size() < count) out.push_back(t);
    return out;
  }

  // Collects `count` pieces in this frame; the moment is the wall time of the call.
  double Collect(size_t count) {
    const double at = AudioWallSeconds();
    std::vector<Trash*> pieces = FreshPieces(count);
    EXPECT_EQ(pieces.size(), count) << "the street has rubbish to collect";
    for (Trash* t : pieces) t->Collect();
    return at;
  }

  // The first frame of a mixer block mixed after `wall` (a clip started then plays from it).
  size_t FrameAfter(double wall) const {
    for (const AudioCapture::Block& b : capture.blocks)
      if (b.wallSeconds >= wall) return b.firstFrame;
    return capture.frames();
  }

  // The clip's best presence at a block start within `window` seconds after `wall` (one block
  // earlier too: the stamps are taken as a block is mixed).
  float HeardAfter(double wall, const AudioClip& clip, double window = 0.15) const {
    float best = 0;
    for (const AudioCapture::Block& b : capture.blocks)
      if (b.wallSeconds >= wall - 0.025 && b.wallSeconds <= wall + window)
        best = std::max(best, Presence(mix, b.firstFrame, clip));
    return best;
  }

  // Every block start where a collection sound begins, in seconds from the first block.
  std::vector<double> CollectionOnsets() const {
    std::vector<double> onsets;
    const auto& clips = Sounds().collections;
    for (const AudioCapture::Block& b : capture.blocks) {
      float best = 0;
      for (const auto& c : clips) best = std::max(best, Presence(mix, b.firstFrame, *c));
      if (best > kHeard)
        onsets.push_back(static_cast<double>(b.firstFrame) / capture.sampleRate);
    }
    return onsets;
  }
  double Seconds(double wall) const {
    return static_cast<double>(FrameAfter(wall)) / capture.sampleRate;
  }

  std::string dir = MakeScratchFolder("kerbside-audio-e2e");
  std::unique_ptr<TestGame> game;
  AudioService* audio = nullptr;
  std::chrono::steady_clock::time_point wallStart;
  double played = 0;
  AudioCapture capture;
  std::vector<float> mix;
};

TEST_F(AudioE2E, EventsAreAudible) {
  ASSERT_TRUE(audio->deviceOpen()) << "SDL's dummy driver opens a mixer";
  ASSERT_TRUE(game->Load("Garbage"));
  ASSERT_TRUE(PlayOpening(*game));
  StartClock();
  Play(1.5);
  ASSERT_TRUE(M::canInteract);
  const SoundBank& sounds = Sounds();

  audio->StartCapture();
  Play(1.0);  // ticking over
  const double idleEnd = AudioWallSeconds();

  LeverPlayer player(*game);
  player.Press(LeverControl::kDrive, {0, 400});
  StartClock();  // the press ran its frames fast; pace from here
  Play(3.0);
  const double driveEnd = AudioWallSeconds();
  player.Release();
  StartClock();
  Play(0.5);

  // One piece and another 0.07 s later (inside the cooldown); a burst of twelve in one frame;
  // one 0.2 s after the burst (past the cooldown).
  std::vector<double> collects;  // the collection sounds that must be heard
  collects.push_back(Collect(1));
  Play(0.07);
  const double tooSoon = Collect(1);
  Play(0.4);
  const double burst = Collect(12);
  collects.push_back(burst);
  Play(0.2);
  collects.push_back(Collect(1));
  Play(0.5);

  // Upgrade steps of the speed, each with its sound, until the level rises.
  std::vector<double> steps;
  double levelRose = 0;
  for (int i = 0; i < 10 && levelRose == 0; ++i) {
    const double at = AudioWallSeconds();
    const int bought = UpgradeManager::instance->AttemptUpgradePurchase(UpgradeTypes::Speed, false);
    ASSERT_NE(bought, UpgradeManager::kNotBought) << "the cash pays for it";
    (bought == UpgradeManager::kLevelRose ? levelRose : steps.emplace_back()) = at;
    Play(bought == UpgradeManager::kLevelRose ? 1.0 : 0.4);
  }
  ASSERT_NE(levelRose, 0) << "the speed's level rose";

  // A frenzy: its music starts; pieces collected in it fill the meter with their own sound.
  const double frenzy = AudioWallSeconds();
  CurrencyManager::instance->frenzyManager->ActivateFrenzy(true);
  Play(0.6);
  const double frenzyPiece = Collect(1);
  collects.push_back(frenzyPiece);
  Play(0.8);

  capture = audio->TakeCapture();
  mix = Left(capture);
  ASSERT_GT(capture.frames(), static_cast<size_t>(capture.sampleRate) * 8)
      << "the dummy driver mixed the whole run";

  // The engine: its idle note while standing, its driving note (a quicker firing) once moving.
  const size_t half = static_cast<size_t>(capture.sampleRate) / 2;
  const size_t idleAt = FrameAfter(idleEnd) - half, driveAt = FrameAfter(driveEnd) - half;
  const double idleNote = 22, driveNote = 47;  // the diesels' firing rates
  EXPECT_GT(PowerAt(mix, idleAt, half, idleNote, capture.sampleRate),
            10 * PowerAt(mix, idleAt, half, driveNote, capture.sampleRate))
      << "standing, the engine ticks over";
  EXPECT_GT(PowerAt(mix, driveAt, half, driveNote, capture.sampleRate),
            PowerAt(mix, driveAt, half, idleNote, capture.sampleRate))
      << "driving, the engine's note is the quicker one";

  // Each event's clip where it happened.
  struct Heard {
    const char* what;
    double at;
    const AudioClip& clip;
  };
  std::vector<Heard> events;
  for (double at : steps) events.push_back({"an upgrade step", at, *sounds.advance});
  events.push_back({"the level rising", levelRose, *sounds.upgrade});
  events.push_back({"the frenzy's music", frenzy, *sounds.frenzyMusic});
  events.push_back({"the frenzy meter filling", frenzyPiece, *sounds.frenzyFill});
  for (const Heard& e : events)
    EXPECT_GT(HeardAfter(e.at, e.clip), kHeard) << e.what << " is heard when it happens";
  EXPECT_LT(HeardAfter(idleEnd, *sounds.upgrade), kSilent) << "nothing fanfares unasked";

  // Collection sounds: one per played collection, none for the burst's other eleven pieces or
  // for the piece inside the cooldown.
  const std::vector<double> onsets = CollectionOnsets();
  ASSERT_EQ(onsets.size(), collects.size());
  for (size_t i = 0; i < collects.size(); ++i)
    EXPECT_NEAR(onsets[i], Seconds(collects[i]), 0.05) << "collection " << i;
  for (size_t i = 1; i < onsets.size(); ++i)
    EXPECT_GE(onsets[i] - onsets[i - 1], 0.1 - 0.03) << "the cooldown holds";
  EXPECT_GT(Seconds(tooSoon) - onsets[0], 0.03) << "the piece inside the cooldown was silent";

  // The mix never clips.
  int loudest = 0;
  for (int16_t s : capture.samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  EXPECT_LT(loudest, 32767) << "the mix stays below full scale";
  EXPECT_GT(loudest, 3000) << "and is clearly audible";
  EXPECT_EQ(game->log().Count(LogLevel::Error, ""), 0);
}

}  // namespace
