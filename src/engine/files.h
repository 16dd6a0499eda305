// Files: whole-file text reads and writes under the application's data folder.
//
// Writes are atomic: the text goes to a temporary file beside the target, is flushed to disk,
// and then renamed over the target, so a crash at any instant leaves either the old file or the
// new one, never half of either. Failures log an error line naming the path and return false.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// What reading a file found. A file that exists but cannot be read (permissions, an I/O error,
// a folder in its place) is Unreadable, never Missing: callers must not take it for absent and
// write over it.
struct FileText {
  enum class Status { Read, Missing, Unreadable, TooLarge };
  Status status = Status::Missing;
  std::string text;   // the whole content, when Read
  std::string error;  // why, when Unreadable or TooLarge
};

struct Files {
  // The persistent data folder: --data-dir, else $XDG_DATA_HOME/kerbside, else
  // ~/.local/share/kerbside. Created on first use.
  static const std::string& DataPath();
  static std::string DefaultDataPath();

  static bool Exists(const std::string& path);
  static bool CreateDirectory(const std::string& path);
  static std::optional<std::string> ReadText(const std::string& path);
  // Reads a regular file of at most `maxBytes`; a larger one is not read (TooLarge).
  static FileText ReadBounded(const std::string& path, size_t maxBytes);
  static bool WriteText(const std::string& path, const std::string& text);
  static bool Copy(const std::string& from, const std::string& to);
  static bool Move(const std::string& from, const std::string& to);
  static bool Delete(const std::string& path);

  // Moves a file that must not be used out of the way, kept for whoever wants to look at it:
  // "<path>.corrupt", or the first free of "<path>.corrupt-2" .. "-5"; with all five taken the
  // oldest is replaced, so they stay few. Returns the new path, or nullopt with `error` set when
  // the move failed (the file then stays where it is). Logs nothing.
  static std::optional<std::string> KeepAside(const std::string& path, std::string* error);
  static constexpr int kKeptAsideLimit = 5;

  // Removes the temporary files an interrupted atomic write of `target` left beside it (and
  // only those: "<target>.tmp-<pid>-<n>", of no other running process).
  static void RemoveLeftoverTemporaries(const std::string& target);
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
