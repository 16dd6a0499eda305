// Logging: one sink for the whole process. Game code calls Log / LogWarning / LogError with a
// finished line; tests install a LogCapture to read what was written.
//
// The sink is process-wide (not owned by the engine instance) because files, preferences and
// asset loading log before an engine exists and after it is gone.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
void LogAt(LogLevel level, std::string_view text);

// A behaviour the game does not have yet. Each such place carries the comment marker
// `MISSING(<feature>)` and calls this, which logs the warning "MISSING(<feature>): <what>" once
// per run and text (a new engine starts a new run), so a player-facing gap shows in the log until
// it is built. `grep -rn "MISSING(" src content` lists every gap.
void LogMissing(std::string_view feature, std::string_view what);
// Forgets which gaps were reported; each new engine calls it.
void ResetMissingReports();

// Builds a line from pieces: Str("cash ", 12, " of ", total).
template <typename... Args>
std::string Str(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

// While alive, records every entry (and by default keeps them off stderr). Nests: the newest
// capture receives entries; destroying it restores the previous sink.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  // Number of entries at `level` whose text contains `needle`.
  int Count(LogLevel level, std::string_view needle) const;
  bool Contains(std::string_view needle) const;
  void Clear() { entries_.clear(); }

 private:
  friend void LogAt(LogLevel, std::string_view);
  std::vector<LogEntry> entries_;
  bool echo_;
  LogCapture* previous_;
};
