#include "persistence/save_system.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/files.h"
#include "engine/json.h"
#include "engine/log.h"
#include "persistence/saved_data.h"

namespace fs = std::filesystem;

namespace {
// What a failed file step reports: the kind of error and the system's reason.
struct FileError {
  std::string type;
  std::string message;
};

// Files has already logged the failing call; this names the likely cause for the save's own
// line: a folder that cannot be written, else a plain input/output error.
FileError DescribeFailure(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().string();
  if (::access(folder.c_str(), W_OK) != 0) {
    const std::error_code ec(errno, std::generic_category());
    return {"std::system_error", Str(folder, ": ", ec.message())};
  }
  return {"std::system_error",
          Str(path, ": ", std::make_error_code(std::errc::io_error).message())};
}

// Why `text` is not a save, or empty when it is one.
std::string NotASave(const std::string& text) {
  std::string why;
  std::optional<Json> j = ParseJson(text, &why, kSaveJsonLimits);
  if (j && IsSaveRecord(*j, &why)) return {};
  return why.empty() ? "it is not a save" : why;
}

std::string Name(const std::string& path) {
  return fs::path(path).filename().string();
}

// Files that could not be read in this run, so nothing may be written over them.
std::set<std::string>& Unreadable() {
  static std::set<std::string> paths;
  return paths;
}

// Moves a file that is not a save out of the way so it is neither loaded nor copied over the
// backup, yet kept for whoever wants to look at it.
void KeepAside(const std::string& path, const std::string& why) {
  std::string moveError;
  if (std::optional<std::string> aside = Files::KeepAside(path, &moveError)) {
    LogError(Str("SaveSystem: '", Name(path), "' is not a readable save (", why,
                 "); kept aside as '", Name(*aside), "'"));
  } else {
    LogError(Str("SaveSystem: '", Name(path), "' is not a readable save (", why,
                 "); it could not be moved aside (", moveError,
                 "), so it stays where it is and is not loaded"));
  }
}

// The text of `path` if it holds a save or is empty; nullopt otherwise, with the file kept
// aside (not a save) or protected (unreadable). `missing` tells an absent file.
std::optional<std::string> ReadRecord(const std::string& path, bool* missing = nullptr) {
  FileText file = Files::ReadBounded(path, kMaxSaveBytes);
  if (missing) *missing = file.status == FileText::Status::Missing;
  switch (file.status) {
    case FileText::Status::Missing:
      return std::nullopt;
    case FileText::Status::Unreadable:
      Unreadable().insert(path);
      LogError(Str("SaveSystem: '", Name(path), "' exists but cannot be read (", file.error,
                   "); it is kept as it is and nothing is saved over it in this run"));
      return std::nullopt;
    case FileText::Status::TooLarge:
      KeepAside(path, file.error);
      return std::nullopt;
    case FileText::Status::Read:
      break;
  }
  if (file.text.empty()) return std::move(file.text);
  const std::string why = NotASave(file.text);
  if (why.empty()) return std::move(file.text);
  KeepAside(path, why);
  return std::nullopt;
}
}  // namespace

std::string SaveSystem::SaveFolder() {
  return Files::DataPath() + "/Saves/";
}

void SaveSystem::Init() {
  Unreadable().clear();
  const std::string folder = SaveFolder();
  if (!Files::Exists(folder) && !Files::CreateDirectory(folder)) return;
  for (const std::string& path : {SavePath(), BackupPath()}) Files::RemoveLeftoverTemporaries(path);
}

bool SaveSystem::Save(const std::string& text) {
  const std::string save = SavePath();
  const std::string backup = BackupPath();
  if (Unreadable().count(save)) {
    LogError(Str("Save File gave Error of Type: std::system_error returned the message: ", save,
                 ": it could not be read at the start of this run, so it is not written over; "
                 "nothing is saved until it can be read again"));
    return false;
  }
  FileText current = Files::ReadBounded(save, kMaxSaveBytes);
  if (current.status != FileText::Status::Missing) {
    std::string why =
        current.status == FileText::Status::Read ? NotASave(current.text) : current.error;
    if (!why.empty()) {
      LogWarning(Str("SaveSystem: the current save is not a readable record (", why,
                     "); the backup keeps the last good save"));
    } else if (Unreadable().count(backup)) {
      LogError(
          Str("Copy file to backup gave Error of Type: std::system_error returned the "
              "message: ",
              backup,
              ": it could not be read at the start of this run, so it is kept as it "
              "is"));
    } else if (!Files::WriteText(backup, current.text)) {
      const FileError e = DescribeFailure(backup);
      LogError(Str("Copy file to backup gave Error of Type: ", e.type,
                   " returned the message: ", e.message));
    }
  }
  if (!Files::WriteText(save, text)) {
    const FileError e = DescribeFailure(save);
    LogError(Str("Save File gave Error of Type: ", e.type, " returned the message: ", e.message));
    return false;
  }
  return true;
}

std::optional<std::string> SaveSystem::Load() {
  bool missing = false;
  std::optional<std::string> text = ReadRecord(SavePath(), &missing);
  if (text && !text->empty()) return text;
  if (text) {
    Log("save file exists but is empty or null... attempting to load backup file");
    return LoadBackup();
  }
  if (!missing) return LoadBackup();  // kept aside or unreadable, with its own line
  if (Files::Exists(BackupPath())) {
    Log("Save Folder does not exist, attempting to load from backup file");
    return LoadBackup();
  }
  Log("Save file and backup do not exist");
  return std::nullopt;
}

std::optional<std::string> SaveSystem::LoadBackup() {
  bool missing = false;
  std::optional<std::string> text = ReadRecord(BackupPath(), &missing);
  if (missing) Log("backup save file does not exist");
  if (text && text->empty()) Log("backup save file exists but is empty or null");
  return text;
}

void SaveSystem::Clear() {
  for (const std::string& path : {SavePath(), BackupPath()})
    if (Files::Exists(path)) Files::Delete(path);
}
