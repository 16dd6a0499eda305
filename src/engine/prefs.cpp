#include "engine/prefs.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/json.h"
#include "engine/log.h"

// File format: {"version": 1, "values": {"key": {"int": 3}, "other": {"text": "en"}}}; the type
// tag keeps 3 (a whole number) and 3.0 (a float) apart across a round trip.

namespace {
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kText = "text";

bool ParseValue(const Json& v, std::variant<int, float, std::string>& out) {
  if (!v.is_object() || v.size() != 1) return false;
  const auto entry = v.begin();
  const std::string& tag = entry.key();
  const Json& value = entry.value();
  if (tag == kInt && value.is_number_integer()) {
    out = static_cast<int>(value.get<long long>());
  } else if (tag == kFloat && value.is_number()) {
    out = value.get<float>();
  } else if (tag == kText && value.is_string()) {
    out = value.get<std::string>();
  } else {
    return false;
  }
  return true;
}
}  // namespace

void PreferencesStore::Open(std::string path) {
  path_ = std::move(path);
  values_.clear();
  dirty_ = false;
  if (path_.empty() || !Files::Exists(path_)) return;
  std::optional<std::string> text = Files::ReadText(path_);
  std::string error;
  std::optional<Json> j = text ? ParseJson(*text, &error) : std::nullopt;
  bool ok = j && j->is_object() && j->contains("values") && (*j)["values"].is_object();
  if (ok) {
    for (const auto& [key, v] : (*j)["values"].items()) {
      Value value;
      if (!ParseValue(v, value)) {
        ok = false;
        error = "value of '" + key + "' is malformed";
        break;
      }
      values_[key] = std::move(value);
    }
  } else if (error.empty()) {
    error = text ? "not a preferences record" : "unreadable";
  }
  if (!ok) {
    values_.clear();
    const std::string aside = path_ + ".corrupt";
    LogWarning(Str("Preferences: '", path_, "' is corrupt (", error, "); kept aside as '", aside,
                   "', starting from defaults"));
    Files::Move(path_, aside);
  }
}

int PreferencesStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second)
                                                                        : defaultValue;
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<float>(it->second)
             ? std::get<float>(it->second)
             : defaultValue;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<std::string>(it->second)
             ? std::get<std::string>(it->second)
             : std::string(defaultValue);
}

void PreferencesStore::Set(std::string_view key, Value v) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (it->second == v) return;
    it->second = std::move(v);
  } else {
    values_.emplace(std::string(key), std::move(v));
  }
  dirty_ = true;
}

void PreferencesStore::SetInt(std::string_view key, int value) {
  Set(key, value);
}
void PreferencesStore::SetFloat(std::string_view key, float value) {
  Set(key, value);
}
void PreferencesStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}
bool PreferencesStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PreferencesStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PreferencesStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool PreferencesStore::Save() {
  if (!dirty_ || path_.empty()) return true;
  Json values = Json::object();
  for (const auto& [key, v] : values_) {
    Json entry = Json::object();
    if (const int* i = std::get_if<int>(&v))
      entry[kInt] = *i;
    else if (const float* f = std::get_if<float>(&v))
      entry[kFloat] = *f;
    else
      entry[kText] = std::get<std::string>(v);
    values[key] = std::move(entry);
  }
  Json root = Json::object();
  root["version"] = 1;
  root["values"] = std::move(values);
  if (!Files::WriteText(path_, root.dump(1))) return false;
  dirty_ = false;
  return true;
}

namespace {
PreferencesStore& Store() {
  return Engine::Require().prefs();
}
}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
  return Store().GetInt(key, defaultValue);
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
  return Store().GetFloat(key, defaultValue);
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, int value) {
  Store().SetInt(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
  Store().SetFloat(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
  Store().SetString(key, value);
}
bool Prefs::HasKey(std::string_view key) {
  return Store().HasKey(key);
}
void Prefs::DeleteKey(std::string_view key) {
  Store().DeleteKey(key);
}
void Prefs::DeleteAll() {
  Store().DeleteAll();
}
bool Prefs::Save() {
  return Store().Save();
}
