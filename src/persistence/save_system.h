// The save files: the data folder's "Saves/" holds "save.txt" (the current save) and
// "save_backup.txt" (the save before the last write), each one JSON record written whole.
//
// Guarantees:
// - Every write is atomic (temporary file, flush, rename), so a crash at any instant leaves
//   "save.txt" or "save_backup.txt" holding the last or the previous completed save.
// - A file that is not a save (not JSON, JSON that is not recognisably a save record, or
//   beyond the bounds of a save: 1 MiB, 16 levels deep, 100,000 values) is never returned: it
//   is kept aside as "<name>.corrupt" (or "-2" .. "-5") with an error line and the other file
//   is tried. Such a file is never copied over the backup either.
// - A file that exists but cannot be read (permissions, an I/O error, a folder in its place)
//   is not taken for missing: an error line, the other file is tried, and nothing is written
//   over it for the rest of the run (until the next Init). A current save that cannot be read
//   means the run saves nothing at all, so the player's newer progress is still there once the
//   file is readable again.
// - File errors are logged and never stop the game.
#pragma once

#include <optional>
#include <string>

struct SaveSystem {
  // The folder, ending in "/": the data folder followed by "/Saves/".
  static std::string SaveFolder();
  static std::string SavePath() { return SaveFolder() + "save.txt"; }
  static std::string BackupPath() { return SaveFolder() + "save_backup.txt"; }

  // Makes sure the folder exists, removes the temporary files a crash left behind, and forgets
  // which files could not be read.
  static void Init();
  // Copies the current save over the backup, then writes `text` as the current save. False
  // when the save could not be written, or must not be (the previous files stay as they were).
  static bool Save(const std::string& text);
  // The current save's text; the backup when it is missing, empty or unreadable; none when
  // neither holds a record.
  static std::optional<std::string> Load();
  static std::optional<std::string> LoadBackup();
  // Deletes both files, each if it exists.
  static void Clear();
};
