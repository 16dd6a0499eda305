#include "engine/json.h"

#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {
// Builds an ordered_json through nlohmann's SAX interface. Keys are appended to their object's
// list directly (no search), and a hash set per open object catches a repeated key; depth and
// the number of values are counted as they come, so a parse beyond the bounds stops at once.
//
// Invariant: every pointer on `open_` is the last element of its parent (or the root), and a
// parent never grows while a child is open, so the pointers stay valid.
class BoundedBuilder {
 public:
  explicit BoundedBuilder(const JsonLimits& limits) : limits_(limits) {}

  bool null() { return Put(nullptr) != nullptr; }
  bool boolean(bool v) { return Put(v) != nullptr; }
  bool number_integer(Json::number_integer_t v) { return Put(v) != nullptr; }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(v) != nullptr; }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(v) != nullptr; }
  bool string(Json::string_t& v) { return Put(std::move(v)) != nullptr; }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))) != nullptr; }

  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() {
    keys_.pop_back();
    open_.pop_back();
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  bool key(Json::string_t& k) {
    if (!keys_.back().insert(k).second)
      return Fail("the key '" + k + "' is repeated in one object");
    Json::object_t& object = open_.back()->get_ref<Json::object_t&>();
    // The list underneath ordered_map: appending there skips its linear search for the key.
    object.emplace_back(std::move(k), nullptr);
    slot_ = &object.back().second;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    if (error_.empty()) error_ = e.what();
    return false;
  }

  Json& root() { return root_; }
  const std::string& error() const { return error_; }

 private:
  template <typename V>
  Json* Put(V&& v) {
    if (++values_ > limits_.maxValues) {
      Fail(Str("more than ", limits_.maxValues, " values"));
      return nullptr;
    }
    if (open_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      Json::array_t& list = parent.get_ref<Json::array_t&>();
      list.emplace_back(std::forward<V>(v));
      return &list.back();
    }
    *slot_ = Json(std::forward<V>(v));
    return slot_;
  }
  bool Open(Json container) {
    if (open_.size() >= limits_.maxDepth)
      return Fail(Str("nested deeper than ", limits_.maxDepth, " levels"));
    const bool object = container.is_object();
    Json* at = Put(std::move(container));
    if (!at) return false;
    open_.push_back(at);
    if (object) keys_.emplace_back();
    return true;
  }
  bool Fail(std::string what) {
    if (error_.empty()) error_ = std::move(what);
    return false;
  }
  template <typename... Args>
  static std::string Str(const Args&... args) {
    std::string out;
    ((out += ToText(args)), ...);
    return out;
  }
  static std::string ToText(const char* s) { return s; }
  static std::string ToText(size_t n) { return std::to_string(n); }

  const JsonLimits limits_;
  Json root_;
  std::string error_;
  std::vector<Json*> open_;
  std::vector<std::unordered_set<std::string>> keys_;  // one per open object
  Json* slot_ = nullptr;                               // the value of the last key read
  size_t values_ = 0;
};
}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error, const JsonLimits& limits) {
  BoundedBuilder builder(limits);
  const bool ok = Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true);
  if (!ok) {
    if (error) *error = builder.error().empty() ? "malformed JSON" : builder.error();
    return std::nullopt;
  }
  return std::move(builder.root());
}

std::optional<long long> JsonWholeNumber(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto n = v.get<Json::number_unsigned_t>();
    if (n > static_cast<Json::number_unsigned_t>(std::numeric_limits<long long>::max()))
      return std::nullopt;
    return static_cast<long long>(n);
  }
  if (v.is_number_integer()) return v.get<long long>();
  if (!v.is_number_float()) return std::nullopt;
  // Beyond 2^53 a double no longer tells neighbouring whole numbers apart.
  constexpr double kExact = 9007199254740992.0;
  const double d = v.get<double>();
  if (!(d >= -kExact && d <= kExact) || d != static_cast<double>(static_cast<long long>(d)))
    return std::nullopt;
  return static_cast<long long>(d);
}
