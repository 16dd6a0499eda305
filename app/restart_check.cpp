#include "restart_check.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "control/control_garbage.h"
#include "core/registry.h"
#include "engine/engine.h"
#include "engine/random.h"

namespace {
long ResidentKilobytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
}  // namespace

void RestartCheck::BeforeFrame(Engine& engine, int frame) {
  if (every_ <= 0 || pending_ || frame == 0 || frame % every_ != 0 || !M::conG) return;
  Random::InitState(seed_);
  M::conG->RestartLevel();
  pending_ = true;
  loadsBefore_ = engine.sceneLoadCount();
  setupFrames_ = 0;
  start_ = std::chrono::steady_clock::now();
}

// A reload is measured from RestartLevel to the end of the frame that set the new run up. The
// counts after the first restart are the baseline a leak-free reload returns to.
void RestartCheck::AfterFrame(Engine& engine) {
  if (!pending_) return;
  // The reload happens at the end of one frame; the new run sets itself up in the next.
  if (engine.sceneLoadCount() == loadsBefore_ || setupFrames_++ == 0) return;
  pending_ = false;
  ++restarts_;
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  longestMs_ = std::max(longestMs_, ms);
  const Counts now{engine.scene().objectCount(), engine.handles().liveCount(), ResidentKilobytes()};
  if (restarts_ == 1) first_ = now;
  last_ = now;
}

void RestartCheck::PrintSummary() const {
  if (every_ <= 0) return;
  std::printf(
      "restarts: %d, longest reload %.2f ms; objects %zu -> %zu, handles %zu -> %zu, resident %ld "
      "KB -> %ld KB\n",
      restarts_, longestMs_, first_.objects, last_.objects, first_.handles, last_.handles,
      first_.residentKb, last_.residentKb);
}
