/*
 * Reads, writes, moves and sets aside whole files, so that a file being replaced stays whole
 * across a crash. WriteText and Copy go through AtomicFileWriter: Write fills and syncs a
 * temporary file beside the target, then Commit renames it into place and syncs the folder, so
 * Commit must follow a Write that returned true. The temporary's name carries the process id and a
 * process-wide counter, and RemoveLeftoverTemporaries parses that name to decide which leftovers
 * it may delete. ReadBounded and KeepAside hand the reason for a failure to the caller instead of
 * logging it.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/engine.h"
#include "engine/log.h"

namespace fs = std::filesystem;

namespace {
// write may take fewer bytes than asked, so done counts what has gone out and the loop sends the
// rest; a call interrupted by a signal is repeated. Empty text succeeds without a write.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Syncing a file covers its contents, while its name lives in the folder, so a rename is durable
// only once the folder is synced too. A bare file name has no parent and syncs the current folder.
// This is best effort: the rename has already happened, so errors are not reported.
void SyncFolder(const std::string& file) {
  const std::string folder = fs::path(file).parent_path().string();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Atomic, so writers on different threads get different temporary names.
std::atomic<unsigned> g_tempCounter{0};
}  // namespace

std::string Files::DefaultDataPath() {
  // A variable set to an empty string counts as unset; otherwise the folder would land at the root
  // of the file system.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/kerbside";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/kerbside";
  return "kerbside-data";
}

const std::string& Files::DataPath() {
  if (Engine* e = Engine::Current()) return e->dataPath();
  // Computed once, so the fallback stays the same for the whole run even if the environment
  // changes.
  static const std::string fallback = DefaultDataPath();
  return fallback;
}

bool Files::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Files::CreateDirectory(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) {
    LogError(Str("Files: cannot create folder '", path, "': ", ec.message()));
    return false;
  }
  return true;
}

std::optional<std::string> Files::ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives nullopt without a log line; a read that breaks midway logs
  // one.
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) {
    LogError(Str("Files: cannot read '", path, "'"));
    return std::nullopt;
  }
  return out.str();
}

FileText Files::ReadBounded(const std::string& path, size_t maxBytes) {
  FileText result;
  // Non-blocking, so a FIFO put in the file's place cannot hang the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    result.status = errno == ENOENT ? FileText::Status::Missing : FileText::Status::Unreadable;
    result.error = std::strerror(errno);
    return result;
  }
  struct stat info {};
  // The checks use the open descriptor, so they describe the very file that is read below, even if
  // the path is renamed meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result.status = FileText::Status::Unreadable;
    result.error = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
    ::close(fd);
    return result;
  }
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    result.status = FileText::Status::TooLarge;
    result.error = Str("it holds ", info.st_size, " bytes, more than the ", maxBytes, " allowed");
    ::close(fd);
    return result;
  }
  result.text.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.status = FileText::Status::Unreadable;
      result.error = std::strerror(errno);
      break;
    }
    if (n == 0) {
      result.status = FileText::Status::Read;
      break;
    }
    result.text.append(buffer, static_cast<size_t>(n));
    if (result.text.size() > maxBytes) {  // it grew since fstat
      result.status = FileText::Status::TooLarge;
      result.error = Str("it grew past the ", maxBytes, " bytes allowed while being read");
      break;
    }
  }
  ::close(fd);
  // A partial read is dropped, so text is filled only together with the status Read.
  if (result.status != FileText::Status::Read) result.text.clear();
  return result;
}

bool Files::WriteText(const std::string& path, const std::string& text) {
  AtomicFileWriter w(path);
  return w.Write(text) && w.Commit();
}

bool Files::Copy(const std::string& from, const std::string& to) {
  std::optional<std::string> text = ReadText(from);
  if (!text) {
    LogError(Str("Files: cannot copy '", from, "': it cannot be read"));
    return false;
  }
  return WriteText(to, *text);
}

bool Files::Move(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) {
    LogError(Str("Files: cannot move '", from, "' to '", to, "': ", ec.message()));
    return false;
  }
  SyncFolder(to);
  return true;
}

bool Files::Delete(const std::string& path) {
  std::error_code ec;
  // Removing a file that is not there sets no error, so Delete returns true for it.
  fs::remove(path, ec);
  if (ec) {
    LogError(Str("Files: cannot delete '", path, "': ", ec.message()));
    return false;
  }
  return true;
}

std::optional<std::string> Files::KeepAside(const std::string& path, std::string* error) {
  std::string target;
  // Starting at the latest possible time lets the first slot with a readable date become the
  // candidate, and older ones then displace it.
  fs::file_time_type oldest = fs::file_time_type::max();
  for (int i = 1; i <= kKeptAsideLimit; ++i) {
    const std::string slot = path + (i == 1 ? ".corrupt" : ".corrupt-" + std::to_string(i));
    std::error_code ec;
    if (!fs::exists(slot, ec) && !ec) {
      target = slot;
      break;
    }
    const fs::file_time_type written = fs::last_write_time(slot, ec);
    if (!ec && written < oldest) {
      oldest = written;
      target = slot;
    }
  }
  // Reached when no slot was free and none gave a usable time; the rename then replaces the first
  // slot.
  if (target.empty()) target = path + ".corrupt";
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    if (error) *error = ec.message();
    return std::nullopt;
  }
  SyncFolder(target);
  return target;
}

void Files::RemoveLeftoverTemporaries(const std::string& target) {
  const fs::path targetPath(target);
  const std::string prefix = targetPath.filename().string() + ".tmp-";
  const fs::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
  // "<pid>-<n>", both decimal; the pid of the process that wrote it.
  auto writerOf = [](std::string_view rest) -> std::optional<long> {
    const size_t dash = rest.find('-');
    // At most nine digits before the dash keep the number within stol and pid_t. "1234-7" gives
    // 1234, while "-7", "1234-" and "12a-7" give nullopt and the file is left alone.
    if (dash == 0 || dash > 9 || dash == std::string_view::npos || dash + 1 == rest.size())
      return std::nullopt;
    for (size_t i = 0; i < rest.size(); ++i)
      if (i != dash && (rest[i] < '0' || rest[i] > '9')) return std::nullopt;
    return std::stol(std::string(rest.substr(0, dash)));
  };
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::optional<long> writer = writerOf(std::string_view(name).substr(prefix.size()));
    if (!writer) continue;
    // Another running process may be in the middle of its write.
    if (*writer != ::getpid() && ::kill(static_cast<pid_t>(*writer), 0) == 0) continue;
    std::error_code removeError;
    fs::remove(entry.path(), removeError);
  }
}

AtomicFileWriter::AtomicFileWriter(std::string target) : target_(std::move(target)) {
  temp_ = target_ + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter++);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (written_ && !committed_ && !abandoned_) {
    std::error_code ec;
    fs::remove(temp_, ec);
  }
}

bool AtomicFileWriter::Write(const std::string& text) {
  const std::string folder = fs::path(target_).parent_path().string();
  if (!folder.empty() && !Files::Exists(folder) && !Files::CreateDirectory(folder)) return false;
  const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    LogError(Str("Files: cannot write '", target_, "': ", std::strerror(errno)));
    return false;
  }
  // Set as soon as the file exists, before its content is known to be good, so the destructor also
  // removes a partly written one.
  written_ = true;
  const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  // Saved now because close may change errno before the message is built.
  const int err = errno;
  ::close(fd);
  if (!ok) {
    LogError(Str("Files: cannot write '", target_, "': ", std::strerror(err)));
    return false;
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  if (!written_) return false;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    LogError(Str("Files: cannot replace '", target_, "': ", std::strerror(errno)));
    return false;
  }
  committed_ = true;
  SyncFolder(target_);
  return true;
}
