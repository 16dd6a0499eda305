/*
 * Keeps typed preference values in a map and carries them to and from one JSON file. Open resets
 * the store and loads the file, the setters change the map and mark it dirty, and Save rewrites
 * the whole file from the map when something changed. Unsaved changes are lost if Open is called
 * again, so Save has to come first. The static Prefs functions at the end forward to the store of
 * the running engine.
 */
#include "engine/prefs.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/json.h"
#include "engine/log.h"

// File format: {"version": 1, "values": {"key": {"int": 3}, "other": {"text": "en"}}}; the type
// tag keeps 3 (a whole number) and 3.0 (a float) apart across a round trip.

namespace {
// These tags are part of the stored format: Save writes them and ParseValue matches them, so
// renaming one makes entries already on disk be skipped as of no known type.
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kText = "text";

// The value of one entry, or nullopt with `why` set.
std::optional<std::variant<int, float, std::string>> ParseValue(const Json& v, std::string& why) {
  // Exactly one member is required, which makes begin() valid below and leaves no doubt about the
  // type: {} and {"int": 3, "text": "a"} are both refused.
  if (!v.is_object() || v.size() != 1) {
    why = "not a tagged value";
    return std::nullopt;
  }
  const auto entry = v.begin();
  const std::string& tag = entry.key();
  const Json& value = entry.value();
  if (tag == kInt) {
    const std::optional<long long> n = JsonWholeNumber(value);
    // The range is tested while the number is still a long long, so with a 32-bit int 2147483648
    // is refused rather than wrapped to a negative value.
    if (n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max())
      return static_cast<int>(*n);
    why = "not a whole number an int holds";
  } else if (tag == kFloat) {
    // Checked as a double: converting one beyond a float's range is undefined.
    const double d = value.is_number() ? value.get<double>() : NAN;
    // A value that is no number became NAN above, so isfinite refuses it here without a separate
    // branch.
    if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
      return static_cast<float>(d);
    why = "not a number a float holds";
  } else if (tag == kText) {
    if (value.is_string()) return value.get<std::string>();
    why = "not text";
  } else {
    why = "of no known type";
  }
  return std::nullopt;
}

// Bounds on the file's JSON: the record is three levels deep, two values per entry.
constexpr JsonLimits kPrefsJsonLimits{.maxDepth = 8,
                                      .maxValues = 2 * PreferencesStore::kMaxEntries + 16};
}  // namespace

void PreferencesStore::Open(std::string path) {
  path_ = std::move(path);
  values_.clear();
  dirty_ = false;
  writable_ = true;
  unwritableLogged_ = false;
  if (path_.empty()) return;
  Files::RemoveLeftoverTemporaries(path_);
  FileText file = Files::ReadBounded(path_, kMaxFileBytes);
  switch (file.status) {
    case FileText::Status::Missing:
      // A missing file is not an error: writable_ stays true, so the first Save after a change
      // writes one.
      return;
    case FileText::Status::Unreadable:
      writable_ = false;
      LogError(Str("Preferences: '", path_, "' exists but cannot be read (", file.error,
                   "); starting from defaults, and it is not written over in this run"));
      return;
    case FileText::Status::TooLarge:
      return KeepAside(file.error);
    case FileText::Status::Read:
      break;
  }
  std::string error;
  std::optional<Json> j = ParseJson(file.text, &error, kPrefsJsonLimits);
  if (!j) return KeepAside(error);
  auto values = j->is_object() ? j->find("values") : Json::iterator{};
  if (!j->is_object() || values == j->end() || !values->is_object())
    return KeepAside("not a preferences record");
  // Tested before the first entry is added, so a refused file leaves values_ empty; exactly
  // kMaxEntries entries still load.
  if (values->size() > kMaxEntries) return KeepAside(Str("more than ", kMaxEntries, " entries"));
  for (auto it = values->begin(); it != values->end(); ++it) {
    std::string why;
    if (auto value = ParseValue(it.value(), why)) {
      // dirty_ stays false while loading, because the map only repeats what the file already
      // holds.
      values_.emplace(it.key(), std::move(*value));
    } else {
      // The skipped entry stays in the file until some later change makes Save rewrite it from the
      // map, which no longer has it.
      LogWarning(Str("Preferences: the stored value of '", it.key(), "' is ", why,
                     "; that entry is skipped"));
    }
  }
}

void PreferencesStore::KeepAside(const std::string& why) {
  std::string moveError;
  if (std::optional<std::string> aside = Files::KeepAside(path_, &moveError)) {
    LogWarning(Str("Preferences: '", path_, "' is corrupt (", why, "); kept aside as '", *aside,
                   "', starting from defaults"));
  } else {
    LogWarning(Str("Preferences: '", path_, "' is corrupt (", why,
                   "); it could not be moved aside (", moveError, "), starting from defaults"));
  }
}

int PreferencesStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  // The type is tested first because std::get throws on a mismatch. Nothing is converted: a key
  // holding the float 3.0 gives defaultValue here.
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

// All three setters end here. Storing an equal value leaves dirty_ alone and so causes no write,
// but variants of different types compare unequal: int 3 over float 3.0 is a change and replaces
// the type too.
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
  // JSON has no infinity or NaN: written, it would read back as null and lose the entry.
  if (!std::isfinite(value)) {
    LogWarning(Str("Preferences: ", value, " is not a number the store can keep; '", key,
                   "' keeps its value"));
    return;
  }
  Set(key, value);
}
void PreferencesStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}
bool PreferencesStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

// Deleting an absent key changes nothing and must not mark the store dirty; DeleteAll treats an
// empty map the same way.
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
  // This comes before the writable_ test, so a store bound to an unreadable file reports failure
  // only once it has changes to lose.
  if (!dirty_ || path_.empty()) return true;
  if (!writable_) {
    // dirty_ stays set on this path, so repeated saves come back here; the flag limits the error
    // to one per Open.
    if (!unwritableLogged_)
      LogError(Str("Preferences: not saved: '", path_,
                   "' could not be read at start, so it is not written over in this run"));
    unwritableLogged_ = true;
    return false;
  }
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
  // On failure dirty_ stays true, so the next Save tries again with the full map.
  if (!Files::WriteText(path_, root.dump(1))) return false;
  dirty_ = false;
  return true;
}

namespace {
// The store is looked up on every call, never cached, so no reference outlives the engine it came
// from.
PreferencesStore& Store() {
  return Engine::Require().prefs();
}
}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
  // The default is passed on explicitly, so the one declared in Prefs applies, not the one in
  // PreferencesStore.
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
