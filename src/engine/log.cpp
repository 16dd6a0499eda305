/*
 * Sends each log line through LogAt, which stores it in the newest LogCapture if one is installed
 * and prints it to stderr when there is none or when that capture echoes. Captures form a stack
 * linked through previous_, so they must be destroyed in reverse order of creation. LogMissing
 * remembers the texts it has reported and stays quiet on repeats until ResetMissingReports. A
 * failed assertion bypasses the sink: it prints straight to stderr and aborts.
 */
#include "engine/log.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/assert.h"

namespace {
LogCapture* g_capture = nullptr;

void WriteToStderr(LogLevel level, std::string_view text) {
  const char* prefix = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warning] " : "";
  // A string_view need not end in a null byte, so the length is passed and exactly that many
  // characters are printed.
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}
}  // namespace

void LogAt(LogLevel level, std::string_view text) {
  if (g_capture) {
    g_capture->entries_.push_back({level, std::string(text)});
    if (!g_capture->echo_) return;
  }
  WriteToStderr(level, text);
}

void Log(std::string_view text) { LogAt(LogLevel::Info, text); }
void LogWarning(std::string_view text) { LogAt(LogLevel::Warning, text); }
void LogError(std::string_view text) { LogAt(LogLevel::Error, text); }

LogCapture::LogCapture(bool echo) : echo_(echo), previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = previous_; }

int LogCapture::Count(LogLevel level, std::string_view needle) const {
  int n = 0;
  for (const auto& e : entries_)
    if (e.level == level && e.text.find(needle) != std::string::npos) ++n;
  return n;
}

bool LogCapture::Contains(std::string_view needle) const {
  for (const auto& e : entries_)
    if (e.text.find(needle) != std::string::npos) return true;
  return false;
}

namespace {
std::set<std::string, std::less<>>& ReportedMissing() {
  // Built on first use, so reports made while other globals are still being initialised find a
  // working set.
  static std::set<std::string, std::less<>> reported;
  return reported;
}
}  // namespace

void LogMissing(std::string_view feature, std::string_view what) {
  // Keyed by the text alone, looked up without building a string: callers may sit in a frame.
  std::set<std::string, std::less<>>& reported = ReportedMissing();
  if (reported.find(what) != reported.end()) return;
  reported.emplace(what);
  LogWarning(Str("MISSING(", feature, "): ", what));
}

void ResetMissingReports() {
  ReportedMissing().clear();
}

namespace assert_detail {
void Fail(const char* condition, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: KERBSIDE_ASSERT(%s) failed: %s\n", file, line, condition, message);
  // abort does not promise to flush streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}
}  // namespace assert_detail
