// Files: whole-file text reads and writes under the application's data folder.
//
// Writes are atomic: the text goes to a temporary file beside the target, is flushed to disk,
// and then renamed over the target, so a crash at any instant leaves either the old file or the
// new one, never half of either. Failures log an error line naming the path and return false.
#pragma once

#include <optional>
#include <string>

struct Files {
  // The persistent data folder: --data-dir, else $XDG_DATA_HOME/kerbside, else
  // ~/.local/share/kerbside. Created on first use.
  static const std::string& DataPath();
  static std::string DefaultDataPath();

  static bool Exists(const std::string& path);
  static bool CreateDirectory(const std::string& path);
  static std::optional<std::string> ReadText(const std::string& path);
  static bool WriteText(const std::string& path, const std::string& text);
  static bool Copy(const std::string& from, const std::string& to);
  static bool Move(const std::string& from, const std::string& to);
  static bool Delete(const std::string& path);
};

// The two halves of an atomic write, for callers that must do something between them (and for
// tests that simulate a crash between writing and renaming).
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string target);
  ~AtomicFileWriter();  // removes an uncommitted temporary file
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Writes and flushes the temporary file.
  bool Write(const std::string& text);
  // Renames the temporary file over the target and flushes the folder.
  bool Commit();
  // Leaves the temporary file behind, as a crash before the rename would.
  void Abandon() { abandoned_ = true; }
  const std::string& temporaryPath() const { return temp_; }

 private:
  std::string target_;
  std::string temp_;
  bool written_ = false;
  bool committed_ = false;
  bool abandoned_ = false;
};
