/*
 * Turns a SavedData into JSON and back, and decides whether a JSON value is a save at all. Writing
 * nests the ToJson overloads; reading passes one FieldReader per JSON object through the matching
 * Read function, which fills a struct already holding its empty values. IsSaveRecord belongs
 * before SavedDataFromJson, because the reader forgives nearly everything and would turn an
 * unrelated object into an empty save. The keys appear in the writers, the readers and the kind
 * tables, so a changed field has to be changed in each of them.
 */
#include "persistence/saved_data.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <unordered_set>

#include "engine/log.h"

namespace {
Json ToJson(const SerializedUpgrade& u) {
  Json j = Json::object();
  // The enumerator's number is what lands in the file, so renumbering UpgradeTypes would change
  // the meaning of existing saves.
  j["ID"] = static_cast<int>(u.ID);
  j["currentLevel"] = u.currentLevel;
  j["subLevel"] = u.subLevel;
  return j;
}

Json UpgradesToJson(const std::vector<SerializedUpgrade>& upgrades) {
  Json list = Json::array();
  for (const SerializedUpgrade& u : upgrades) list.push_back(ToJson(u));
  return list;
}

Json ToJson(const SerializedGameStage& s) {
  Json j = Json::object();
  j["index"] = s.index;
  j["maxRoute"] = s.maxRoute;
  j["upgrades"] = UpgradesToJson(s.upgrades);
  j["isUnlocked"] = s.isUnlocked;
  j["skinsUnlocked"] = s.skinsUnlocked;
  j["currentSkin"] = s.currentSkin;
  return j;
}

// Reads the fields of one JSON object by the rules of the header; `path` prefixes the field
// names in warnings ("gameStages[1].maxRoute").
class FieldReader {
 public:
  // Holds a reference to `object`, which must outlive the reader. A nested path ends in a dot, so
  // a field name can be appended directly.
  FieldReader(const Json& object, std::string path) : j_(object), path_(std::move(path)) {}

  // A whole number at or above `min`.
  void Int(const char* key, int& out, int min = 0) {
    const Json* v = Find(key);
    if (!v) return;
    const std::optional<long long> n = JsonWholeNumber(*v);
    if (!n) return Warn(key, "is not a whole number");
    // The comparison is made in long long, before narrowing: 3000000000 is refused here instead of
    // being cut down to some other int. On any refusal `out` keeps the value it came with, which
    // is the default the warning speaks of.
    if (*n < min || *n > std::numeric_limits<int>::max()) return Warn(key, "is out of range");
    out = static_cast<int>(*n);
  }
  // A finite number at or above `min` that a float holds.
  void Float(const char* key, float& out, float min = 0) {
    const Json* v = Find(key);
    if (!v) return;
    if (!v->is_number()) return Warn(key, "is not a number");
    // Checked as a double: converting one beyond a float's range is undefined.
    const double d = v->get<double>();
    // The finite test has to be there because NaN compares false with both limits and would slip
    // through. 1e39 is a finite double but beyond a float's largest value, about 3.4e38, so the
    // second test stops it.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max() || d < min)
      return Warn(key, "is out of range");
    out = static_cast<float>(d);
  }
  void Bool(const char* key, bool& out) {
    const Json* v = Find(key);
    if (!v) return;
    if (!v->is_boolean()) return Warn(key, "is not true or false");
    out = v->get<bool>();
  }
  void Text(const char* key, std::string& out) {
    const Json* v = Find(key);
    if (!v) return;
    if (!v->is_string()) return Warn(key, "is not text");
    out = v->get<std::string>();
  }
  void Texts(const char* key, std::vector<std::string>& out) {
    const Json* list = List(key);
    if (!list) return;
    // Entries are appended in their saved order and a bad one leaves no gap: ["a", 5, "b"] gives
    // "a", "b" and a warning for index 1.
    for (size_t i = 0; i < list->size(); ++i) {
      const Json& item = (*list)[i];
      if (item.is_string()) {
        out.push_back(item.get<std::string>());
      } else {
        Warn(Item(key, i), "is not text; skipped", false);
      }
    }
  }
  // Each object entry read by `read(reader)`; other entries skipped with a warning.
  template <typename T, typename ReadFn>
  void Objects(const char* key, std::vector<T>& out, ReadFn read) {
    // Null stands for both a missing list and a value of another type; List has already warned
    // about the latter.
    const Json* list = List(key);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
      const Json& item = (*list)[i];
      if (!item.is_object()) {
        Warn(Item(key, i), "is not a record; skipped", false);
        continue;
      }
      // The path grows with the nesting, so a warning from a stage's first upgrade names
      // "gameStages[1].upgrades[0].ID".
      FieldReader reader(item, path_ + Item(key, i) + ".");
      T value{};
      // A `read` that returns false drops the entry and has to give its own warning, since nothing
      // is logged here.
      if (read(reader, value)) out.push_back(std::move(value));
    }
  }
  // Pass false for `usingDefault` when an entry is skipped, as no default takes its place then.
  void Warn(const std::string& key, const char* problem, bool usingDefault = true) const {
    LogWarning(Str("SaveHandler: the saved field '", path_, key, "' ", problem,
                   usingDefault ? "; using its default" : ""));
  }

 private:
  // The pointer leads into the JSON object itself. A missing key gives null without a warning,
  // while a present value of the wrong type is returned for the caller to report.
  const Json* Find(const char* key) const {
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }
  const Json* List(const char* key) {
    const Json* v = Find(key);
    if (v && !v->is_array()) {
      Warn(key, "is not a list");
      return nullptr;
    }
    return v;
  }
  static std::string Item(const char* key, size_t i) { return Str(key, "[", i, "]"); }

  const Json& j_;
  std::string path_;
};

bool ReadUpgrade(FieldReader& r, SerializedUpgrade& u) {
  // Starting at -1 makes a missing or unreadable ID fail the range check below. The minimum is
  // opened to the lowest int so that a negative ID is reported as a skipped upgrade and not as a
  // field using its default.
  int id = -1;
  r.Int("ID", id, std::numeric_limits<int>::min());
  if (id < 0 || id >= kUpgradeTypeCount) {
    r.Warn("ID", "is not an upgrade type; upgrade skipped", false);
    return false;
  }
  // The cast comes after the range check, so `u.ID` never holds a number outside 0 to
  // kUpgradeTypeCount - 1.
  u.ID = static_cast<UpgradeTypes>(id);
  r.Float("currentLevel", u.currentLevel);
  r.Float("subLevel", u.subLevel);
  return true;
}

bool ReadStage(FieldReader& r, SerializedGameStage& s) {
  // IsSaveRecord refuses a record with a stage like this; a stage of unknown truck must never
  // default to truck 0 and overwrite its progress.
  s.index = -1;
  // Int refuses negatives by its default minimum of 0, so a missing, mistyped or negative index
  // leaves the -1 in place for the next check.
  r.Int("index", s.index);
  if (s.index < 0) {
    r.Warn("index", "is not a truck index; stage skipped", false);
    return false;
  }
  r.Int("maxRoute", s.maxRoute);
  r.Objects("upgrades", s.upgrades, ReadUpgrade);
  r.Bool("isUnlocked", s.isUnlocked);
  r.Texts("skinsUnlocked", s.skinsUnlocked);
  r.Text("currentSkin", s.currentSkin);
  return true;
}
}  // namespace

namespace {
// The JSON type each field of the record is written with.
enum class Kind { Whole, Number, Bool, Text, List };

// Whole is stricter than Number: 3.5 is a Number but not Whole.
bool IsKind(const Json& v, Kind kind) {
  switch (kind) {
    case Kind::Whole:
      return JsonWholeNumber(v).has_value();
    case Kind::Number:
      return v.is_number();
    case Kind::Bool:
      return v.is_boolean();
    case Kind::Text:
      return v.is_string();
    case Kind::List:
      return v.is_array();
  }
  // The five enumerators all return above; this covers a Kind holding some other number, which
  // would otherwise run off the end of the function.
  return false;
}

struct FieldKind {
  const char* key;
  Kind kind;
};
// Lists the keys ToJson writes for a SavedData, except dataVersion, which IsSaveRecord checks by
// itself. A field added there belongs here too, or it will not count as evidence of a save.
constexpr FieldKind kRecordFields[] = {
    {"maxRouteLevel", Kind::Whole},      {"upgrades", Kind::List},
    {"gameStages", Kind::List},          {"currentRouteLevel", Kind::Whole},
    {"currentGameStage", Kind::Whole},   {"ownedTruckSkins", Kind::List},
    {"ownedTruckHats", Kind::List},      {"equippedHat", Kind::Text},
    {"currency", Kind::Number},          {"tutorialComplete", Kind::Bool},
    {"firstChestCollected", Kind::Bool},
};
// What only a version-0 record holds.
constexpr FieldKind kVersionZeroFields[] = {
    {"maxRouteLevel", Kind::Whole}, {"upgrades", Kind::List}, {"ownedTruckSkins", Kind::List}};

// Tests the type and not the value: a currentRouteLevel of -5 still counts here, and the reader
// later replaces it with 0.
bool Has(const Json& record, const FieldKind& field) {
  auto it = record.find(field.key);
  return it != record.end() && IsKind(*it, field.kind);
}
}  // namespace

// The checks run from the outside in: object, version, field types, then truck indexes. The object
// test must be first because the lookups after it need an object. `why` may be null, and is left
// untouched when the record passes.
bool IsSaveRecord(const Json& record, std::string* why) {
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (!record.is_object()) return fail("it is JSON but not a record");

  if (auto version = record.find("dataVersion"); version != record.end()) {
    const std::optional<long long> v = JsonWholeNumber(*version);
    // With kSaveDataVersion at 1, versions 0 and 1 pass and 2 is refused, so a record of a later
    // version is never read as if it were a current one.
    if (!v || *v < 0 || *v > kSaveDataVersion)
      return fail(Str("its dataVersion ", version->dump(), " is not a version this game wrote"));
  } else {
    // Version 0 wrote no version, but its own fields, and no stages.
    const bool old = std::any_of(std::begin(kVersionZeroFields), std::end(kVersionZeroFields),
                                 [&](const FieldKind& f) { return Has(record, f); });
    // A gameStages key of whatever type rules out version 0, and an empty object fails because it
    // holds none of that version's fields.
    if (!old || record.contains("gameStages"))
      return fail("it has no dataVersion and is not a save of the first version either");
  }

  int present = 0, readable = 0;
  for (const FieldKind& field : kRecordFields) {
    if (!record.contains(field.key)) continue;
    ++present;
    readable += Has(record, field);
  }
  // One readable field is enough. A version 1 record with only "currency": "x" counts 1 present
  // and 0 readable and is refused; adding "equippedHat": "None" makes it 2 and 1, and it passes. A
  // record with just its version also passes, as nothing in it contradicts a save.
  if (present > 0 && readable == 0) return fail("none of its fields is of the type a save writes");

  if (auto stages = record.find("gameStages"); stages != record.end() && stages->is_array()) {
    std::unordered_set<long long> seen;
    for (size_t i = 0; i < stages->size(); ++i) {
      const Json& stage = (*stages)[i];
      if (!stage.is_object()) continue;  // skipped with a warning when read
      auto index = stage.find("index");
      const std::optional<long long> n =
          index == stage.end() ? std::nullopt : JsonWholeNumber(*index);
      // This is the range ReadStage accepts, so no object stage that passes here is later dropped
      // for its index.
      if (!n || *n < 0 || *n > std::numeric_limits<int>::max())
        return fail(Str("gameStages[", i, "] has no truck index"));
      // The numbers are compared, not their spelling, so 1 and 1.0 repeat each other.
      if (!seen.insert(*n).second)
        return fail(Str("gameStages[", i, "] repeats the truck index ", *n));
    }
  }
  return true;
}

// Goes by list position, not by the stage's own `index` field. With three stages, -1 gives the
// first and 7 the third. The pointer leads into gameStages and is invalid once that vector
// reallocates.
const SerializedGameStage* SavedData::GetGameStage(int index) const {
  if (gameStages.empty()) return nullptr;
  // Clamped before the cast to size_t, where a negative number would become huge and select the
  // last stage instead of the first.
  if (index < 0) index = 0;
  return &gameStages[std::min(static_cast<size_t>(index), gameStages.size() - 1)];
}

Json ToJson(const SavedData& d) {
  Json j = Json::object();
  // Writes the version the struct holds, not kSaveDataVersion, so whoever fills the struct decides
  // it. The version 0 fields are written as well, even when empty.
  j["dataVersion"] = d.dataVersion;
  j["maxRouteLevel"] = d.maxRouteLevel;
  j["upgrades"] = UpgradesToJson(d.upgrades);
  Json stages = Json::array();
  for (const SerializedGameStage& s : d.gameStages) stages.push_back(ToJson(s));
  j["gameStages"] = std::move(stages);
  j["currentRouteLevel"] = d.currentRouteLevel;
  j["currentGameStage"] = d.currentGameStage;
  j["ownedTruckSkins"] = d.ownedTruckSkins;
  j["ownedTruckHats"] = d.ownedTruckHats;
  j["equippedHat"] = d.equippedHat;
  j["currency"] = d.currency;
  j["tutorialComplete"] = d.tutorialComplete;
  j["firstChestCollected"] = d.firstChestCollected;
  return j;
}

// Converts nothing between versions: a version 0 record comes back with dataVersion 0 and its
// upgrades still in `upgrades`, not in a stage.
SavedData SavedDataFromJson(const Json& record) {
  SavedData d;
  FieldReader r(record, "");
  r.Int("dataVersion", d.dataVersion);
  r.Int("maxRouteLevel", d.maxRouteLevel);
  r.Objects("upgrades", d.upgrades, ReadUpgrade);
  r.Objects("gameStages", d.gameStages, ReadStage);
  r.Int("currentRouteLevel", d.currentRouteLevel);
  r.Int("currentGameStage", d.currentGameStage);
  r.Texts("ownedTruckSkins", d.ownedTruckSkins);
  r.Texts("ownedTruckHats", d.ownedTruckHats);
  r.Text("equippedHat", d.equippedHat);
  r.Float("currency", d.currency);
  r.Bool("tutorialComplete", d.tutorialComplete);
  r.Bool("firstChestCollected", d.firstChestCollected);
  return d;
}
