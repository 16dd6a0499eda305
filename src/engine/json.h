// JSON: nlohmann's ordered_json, so records keep the key order they were written in.
//
// Typed records read themselves with a JsonReader, which remembers the first problem with the
// field's path, so a malformed asset can be reported as "Levels/route_2.json: field 'price':
// expected a number" and skipped.
#pragma once

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

using Json = nlohmann::ordered_json;

// Bounds on what a parse builds, for text read from disk: a hostile file must cost neither
// minutes nor gigabytes. A file beyond them is refused like malformed text.
struct JsonLimits {
  size_t maxDepth = 64;          // arrays and objects open at once
  size_t maxValues = 1'000'000;  // values of every kind, containers included
};

// Parses text in time linear in its length (ordered_json's own parser looks each key up in a
// list, which is quadratic in the keys of an object). A key repeated within one object is an
// error. On failure returns nullopt and sets `error` to what was wrong and where.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr,
                              const JsonLimits& limits = {});

// The value of a whole number, also one written as 3.0; nullopt for anything else (a fraction,
// text, a number beyond 2^53 written as a float or beyond a long long).
std::optional<long long> JsonWholeNumber(const Json& value);

class JsonReader {
 public:
  explicit JsonReader(const Json& object, std::string path = {}) : j_(object), path_(std::move(path)) {
    if (!j_.is_object()) Fail("", "expected an object");
  }

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const Json& json() const { return j_; }
  bool Has(std::string_view key) const { return j_.is_object() && j_.contains(key); }

  // Reads a field that must be present and of the right type.
  template <typename T>
  JsonReader& Required(std::string_view key, T& out) {
    Read(key, out, true);
    return *this;
  }
  // Reads a field if present; a present field of the wrong type is still an error.
  template <typename T>
  JsonReader& Optional(std::string_view key, T& out) {
    Read(key, out, false);
    return *this;
  }
  void Fail(std::string_view key, std::string_view what) {
    if (!error_.empty()) return;
    error_ = key.empty() ? std::string(what) : "field '" + path_ + std::string(key) + "': " + std::string(what);
  }

 private:
  template <typename T>
  void Read(std::string_view key, T& out, bool required) {
    if (!ok()) return;
    auto it = j_.find(key);
    if (it == j_.end()) {
      if (required) Fail(key, "missing");
      return;
    }
    Convert(key, *it, out);
  }
  template <typename T>
  void Convert(std::string_view key, const Json& v, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!v.is_boolean()) return Fail(key, "expected true or false");
      out = v.get<bool>();
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      const std::optional<long long> n = JsonWholeNumber(v);
      if (!n) return Fail(key, "expected a whole number");
      out = static_cast<T>(*n);
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!v.is_number()) return Fail(key, "expected a number");
      // Checked as a double: converting one beyond the target's range is undefined.
      const double d = v.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
        return Fail(key, "expected a finite number");
      out = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!v.is_string()) return Fail(key, "expected text");
      out = v.get<std::string>();
    } else if constexpr (std::is_same_v<T, Json>) {
      out = v;
    } else {
      // A vector of any of the above.
      if (!v.is_array()) return Fail(key, "expected a list");
      out.clear();
      for (size_t i = 0; i < v.size() && ok(); ++i) {
        typename T::value_type item{};
        Convert(std::string(key) + "[" + std::to_string(i) + "]", v[i], item);
        out.push_back(std::move(item));
      }
    }
  }

  const Json& j_;
  std::string path_;
  std::string error_;
};
