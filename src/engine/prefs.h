// The key-value preferences store: whole numbers, floats and texts by key, kept in one JSON
// file in the data folder. A value has one type; reading it as another type gives the default.
//
// Changes are held in memory and written (atomically) by Save, by the engine at most once a
// second while there are unsaved changes, and at shutdown.
//
// Reading the file:
// - one malformed entry (a value that does not fit its type: 1e300 as a float, 2^40 as a whole
//   number) is skipped with a warning naming it; the others are kept;
// - a file that is not a preferences record, or is beyond the bounds (1 MiB, 10,000 entries),
//   is kept aside as "<name>.corrupt" (or "-2" .. "-5") with a warning, and the store starts
//   from defaults;
// - a file that exists but cannot be read is an error: the store starts from defaults and never
//   writes over that file in this run.
// A value that could not be read back (a float that is not finite) is never stored.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <variant>

class PreferencesStore {
 public:
  static constexpr size_t kMaxFileBytes = 1 << 20;
  static constexpr size_t kMaxEntries = 10'000;

  // Binds the store to a file and reads it. An empty path keeps the store in memory only.
  void Open(std::string path);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, int value);
  // A value that is not finite is refused with a warning; the key keeps what it held.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the file now if anything changed since the last write; false if the write failed
  // or the file must not be written over.
  bool Save();
  bool dirty() const { return dirty_; }
  const std::string& path() const { return path_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Set(std::string_view key, Value v);
  void KeepAside(const std::string& why);
  std::map<std::string, Value, std::less<>> values_;
  std::string path_;
  bool dirty_ = false;
  bool writable_ = true;  // false once the file could not be read: it is never written over
  bool unwritableLogged_ = false;
};

// The engine's store, reached while an engine runs.
struct Prefs {
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static bool Save();
};
