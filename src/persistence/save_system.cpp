#include "persistence/save_system.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/files.h"
#include "engine/json.h"
#include "engine/log.h"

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

bool IsRecord(const std::string& text, std::string* why) {
  std::optional<Json> j = ParseJson(text, why);
  if (!j) return false;
  if (!j->is_object()) {
    if (why) *why = "it is JSON but not a record";
    return false;
  }
  return true;
}

// Moves an unreadable file out of the way so it is neither loaded nor copied over the backup,
// yet kept for whoever wants to look at it.
void KeepAside(const std::string& path, const std::string& why) {
  const std::string aside = path + ".corrupt";
  LogError(Str("SaveSystem: '", fs::path(path).filename().string(), "' is not a readable save (",
               why, "); kept aside as '", fs::path(aside).filename().string(), "'"));
  Files::Move(path, aside);
}

// The text of a file that holds a record; an unreadable one is kept aside.
std::optional<std::string> ReadRecord(const std::string& path) {
  std::optional<std::string> text = Files::ReadText(path);
  if (!text || text->empty()) return text;
  std::string why;
  if (IsRecord(*text, &why)) return text;
  KeepAside(path, why);
  return std::nullopt;
}
}  // namespace

std::string SaveSystem::SaveFolder() {
  return Files::DataPath() + "/Saves/";
}

void SaveSystem::Init() {
  const std::string folder = SaveFolder();
  if (!Files::Exists(folder) && !Files::CreateDirectory(folder)) return;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().find(".tmp-") == std::string::npos) continue;
    std::error_code removeError;
    fs::remove(entry.path(), removeError);
  }
}

bool SaveSystem::Save(const std::string& text) {
  const std::string save = SavePath();
  const std::string backup = BackupPath();
  if (Files::Exists(save)) {
    std::optional<std::string> current = Files::ReadText(save);
    std::string why = "it could not be read";
    if (current && IsRecord(*current, &why)) {
      if (!Files::WriteText(backup, *current)) {
        const FileError e = DescribeFailure(backup);
        LogError(Str("Copy file to backup gave Error of Type: ", e.type,
                     " returned the message: ", e.message));
      }
    } else {
      LogWarning(Str("SaveSystem: the current save is not a readable record (", why,
                     "); the backup keeps the last good save"));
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
  const std::string save = SavePath();
  if (Files::Exists(save)) {
    std::optional<std::string> text = ReadRecord(save);
    if (text && !text->empty()) return text;
    if (text) Log("save file exists but is empty or null... attempting to load backup file");
    return LoadBackup();
  }
  if (Files::Exists(BackupPath())) {
    Log("Save Folder does not exist, attempting to load from backup file");
    return LoadBackup();
  }
  Log("Save file and backup do not exist");
  return std::nullopt;
}

std::optional<std::string> SaveSystem::LoadBackup() {
  const std::string backup = BackupPath();
  if (!Files::Exists(backup)) {
    Log("backup save file does not exist");
    return std::nullopt;
  }
  std::optional<std::string> text = ReadRecord(backup);
  if (text && text->empty()) Log("backup save file exists but is empty or null");
  return text;
}

void SaveSystem::Clear() {
  for (const std::string& path : {SavePath(), BackupPath()})
    if (Files::Exists(path)) Files::Delete(path);
}
