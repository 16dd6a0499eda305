// The key-value preferences store: whole numbers, floats and texts by key, kept in one JSON
// file in the data folder. A value has one type; reading it as another type gives the default.
//
// Changes are held in memory and written (atomically) by Save, by the engine at most once a
// second while there are unsaved changes, and at shutdown. A corrupt or unreadable file logs a
// warning, is kept aside as "<name>.corrupt", and the store starts from defaults.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

class PreferencesStore {
 public:
  // Binds the store to a file and reads it. An empty path keeps the store in memory only.
  void Open(std::string path);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the file now if anything changed since the last write; false if the write failed.
  bool Save();
  bool dirty() const { return dirty_; }
  const std::string& path() const { return path_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Set(std::string_view key, Value v);
  std::map<std::string, Value, std::less<>> values_;
  std::string path_;
  bool dirty_ = false;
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
