// The save files: the data folder's "Saves/" holds "save.txt" (the current save) and
// "save_backup.txt" (the save before the last write), each one JSON record written whole.
//
// Guarantees:
// - Every write is atomic (temporary file, flush, rename), so a crash at any instant leaves
//   "save.txt" or "save_backup.txt" holding the last or the previous completed save.
// - A file that is not a readable record (not JSON, or JSON that is not an object) is never
//   returned: it is kept aside as "<name>.corrupt" with an error line and the other file is
//   tried. Such a file is never copied over the backup either.
// - File errors are logged and never stop the game.
#pragma once

#include <optional>
#include <string>

struct SaveSystem {
  // The folder, ending in "/": the data folder followed by "/Saves/".
  static std::string SaveFolder();
  static std::string SavePath() { return SaveFolder() + "save.txt"; }
  static std::string BackupPath() { return SaveFolder() + "save_backup.txt"; }

  // Makes sure the folder exists and removes temporary files that a crash left behind.
  static void Init();
  // Copies the current save over the backup, then writes `text` as the current save. False
  // when the save could not be written (the previous files stay as they were).
  static bool Save(const std::string& text);
  // The current save's text; the backup when it is missing, empty or unreadable; none when
  // neither holds a record.
  static std::optional<std::string> Load();
  static std::optional<std::string> LoadBackup();
  // Deletes both files, each if it exists.
  static void Clear();
};
