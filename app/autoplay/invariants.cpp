/*
 * Judges the running game one frame at a time. Before a frame it notes the balance, the frenzy
 * state and any new rubbish; after it, it compares the rise in cash with what the pieces collected
 * meanwhile could pay. RunStarted belongs between a run's first frame and that frame's AfterFrame,
 * because it switches off the cash comparison for the frame. Findings go through Break, which
 * records and prints them but lets play go on.
 */
#include "autoplay/invariants.h"

#include <cmath>
#include <cstdio>

#include "control/control_garbage.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/engine.h"
#include "street/bin.h"
#include "street/frenzy_manager.h"
#include "street/trash.h"

namespace {
// A run may start with more objects than the first (a longer street, rubbish in the hopper),
// but not by this much: a run that keeps what the last one left is a leak.
constexpr double kLeakFactor = 1.5;
// With 1000 objects at the first start, a later run may start with up to 1.5 * 1000 + 400 = 1900.
constexpr size_t kLeakSlack = 400;

CurrencyManager* Cash() {
  return CurrencyManager::instance.get();
}

bool InFrenzy() {
  const CurrencyManager* cash = Cash();
  const FrenzyManager* frenzy = cash ? cash->frenzyManager.get() : nullptr;
  return frenzy && frenzy->frenzyMode && !(M::conG && M::conG->IsBonusLevel());
}

// A frame in which cash was paid out for something other than rubbish.
bool RewardIn(const LogCapture& log, size_t from) {
  // Matches on log wording, so rewording these messages in the game would make rewards count as
  // unexplained cash.
  const std::vector<LogEntry>& e = log.entries();
  for (size_t i = from; i < e.size(); ++i)
    if (e[i].text.find("reward paid") != std::string::npos ||
        e[i].text.find("basket by") != std::string::npos)
      return true;
  return false;
}
}  // namespace

void InvariantChecker::Break(const std::string& kind, const std::string& detail, double clock) {
  // The kind is the key: checks that share one, such as the two for "each piece paid once", leave
  // a single record between them.
  for (const BrokenInvariant& b : broken_)
    if (b.kind == kind) return;  // the first of each kind tells the story
  broken_.push_back({kind, detail, clock});
  std::fprintf(stderr, "autoplay: invariant broken at %.2f s: %s: %s\n", clock, kind.c_str(),
               detail.c_str());
}

void InvariantChecker::TrackNewPieces() {
  if (!M::conG) return;
  const CurrencyManager* cash = Cash();
  for (const Ref<Bin>& bin : M::conG->bins) {
    if (!bin) continue;
    for (const Ref<Trash>& ref : bin->trashes) {
      Trash* t = ref.get();
      if (!t || pieces_.count(t->serial())) continue;
      const float value = static_cast<float>(t->trashValue);
      // Pay is fixed at first sight, with the multiplier of that moment. A piece already collected
      // by then adds nothing to the limit.
      pieces_[t->serial()] = {t, cash ? cash->GetTruckMultiplier(value) : value, t->collected};
    }
  }
}

void InvariantChecker::BeforeFrame() {
  TrackNewPieces();
  const CurrencyManager* cash = Cash();
  cashBefore_ = cash ? cash->currency : -1;
  // Sampled on both sides of the frame, so a frenzy that ends during it still doubles the limit.
  frenzyBefore_ = InFrenzy();
}

void InvariantChecker::CheckLog(const LogCapture& log, size_t from, double clock) {
  const std::vector<LogEntry>& entries = log.entries();
  for (size_t i = from; i < entries.size(); ++i)
    if (entries[i].level == LogLevel::Error) Break("error line", entries[i].text, clock);
}

void InvariantChecker::AfterFrame(Engine& engine, const LogCapture& log, size_t logFrom,
                                  double clock) {
  CheckLog(log, logFrom, clock);

  // What the pieces collected (or gone) in this frame can have paid at most.
  const float factor = frenzyBefore_ || InFrenzy() ? 2.0f : 1.0f;
  // Two pieces worth 5 and 8 collected in a frenzy give 26, so a rise of up to 26.5 passes.
  float mayPay = 0;
  for (auto it = pieces_.begin(); it != pieces_.end();) {
    Tracked& tracked = it->second;
    Trash* t = tracked.piece.get();
    if (!t) {
      // Raises the limit but not piecesPaid_, since the collection was not seen.
      if (!tracked.collected) mayPay += tracked.pay * factor;  // collected as it went, maybe
      it = pieces_.erase(it);
      continue;
    }
    if (tracked.collected && !t->collected)
      Break("each piece paid once",
            Str("'", t->gameObject().name(), "' was collected and became collectable again"),
            clock);
    if (!tracked.collected && t->collected) {
      mayPay += tracked.pay * factor;
      ++piecesPaid_;
    }
    tracked.collected = t->collected;
    ++it;
  }

  const CurrencyManager* cash = Cash();
  if (!cash) return;
  const float now = cash->currency;
  if (!std::isfinite(now) || now != std::floor(now) || now < 0)
    Break("cash finite and whole", Str("the balance is ", now), clock);
  // A negative cashBefore_ means there is no earlier balance to compare with. Only rises are
  // judged, so spending passes.
  if (cashBefore_ >= 0 && now - cashBefore_ > mayPay + 0.5f && !RewardIn(log, logFrom))
    Break("each piece paid once",
          Str("the cash rose by ", now - cashBefore_, " in one frame, where the pieces collected ",
              "in it pay at most ", mayPay),
          clock);
  // Much looser than the check at a run's start, as objects come and go during play: a first count
  // of 1000 allows 28000.
  if (engine.scene().objectCount() > 20 * (firstRunObjects_ + kLeakSlack))
    Break("no object leak", Str(engine.scene().objectCount(), " objects in the scene"), clock);
}

void InvariantChecker::RunStarted(Engine& engine, float savedCash, double clock) {
  cashBefore_ = -1;  // the save's cash arrives in this frame
  const size_t objects = engine.scene().objectCount();
  // Zero means no run has started yet; the first count then stays the baseline for later launches
  // too.
  if (firstRunObjects_ == 0)
    firstRunObjects_ = objects;
  else if (static_cast<double>(objects) >
           kLeakFactor * static_cast<double>(firstRunObjects_) + kLeakSlack)
    Break("no object leak",
          Str("a run starts with ", objects, " objects; the first started with ", firstRunObjects_),
          clock);
  const CurrencyManager* cash = Cash();
  // A negative savedCash means there is no known balance to hold the run to.
  if (savedCash >= 0 && cash && cash->currency != savedCash)
    Break("the save always loads",
          Str("the save holds ", savedCash, " in cash; the run started with ", cash->currency),
          clock);
}
