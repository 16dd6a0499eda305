#include "engine/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/log.h"

namespace fs = std::filesystem;

namespace {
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

void SyncFolder(const std::string& file) {
  const std::string folder = fs::path(file).parent_path().string();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::atomic<unsigned> g_tempCounter{0};
}  // namespace

std::string Files::DefaultDataPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/kerbside";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/kerbside";
  return "kerbside-data";
}

const std::string& Files::DataPath() {
  if (Engine* e = Engine::Current()) return e->dataPath();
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
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) {
    LogError(Str("Files: cannot read '", path, "'"));
    return std::nullopt;
  }
  return out.str();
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
  fs::remove(path, ec);
  if (ec) {
    LogError(Str("Files: cannot delete '", path, "': ", ec.message()));
    return false;
  }
  return true;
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
  written_ = true;
  const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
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
