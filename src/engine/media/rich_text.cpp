/*
 * Cuts tagged text into spans of a single style. ParseRichText walks the text once, gathering
 * plain characters in a buffer; at each '<' it asks ReadTag for a known tag and applies it to a
 * colour stack, a size stack and a bold counter. A style change first flushes the buffer, so the
 * finished span keeps the style it was written in. ParseColor reads the colour values and can be
 * called on its own.
 */
#include "engine/media/rich_text.h"

#include <charconv>
#include <optional>

namespace text_detail {
namespace {

struct NamedColor {
  std::string_view name;
  Color color;
};
constexpr NamedColor kNamedColors[] = {
    {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},
    {"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},
    {"blue", {0, 0, 1, 1}},       {"yellow", {1, 0.92f, 0.016f, 1}},
    {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"lime", {0, 1, 0, 1}},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Tag {
  std::string_view name;   // "color", "b", "size"
  std::string_view value;  // after '=', unquoted
  bool closing = false;
  size_t length = 0;  // characters of the whole tag
};

// Reads the tag that starts at the '<' at `at`. The views in the result point into `text`. Nothing
// is returned for an unclosed or unknown tag, so the caller keeps it as text.
std::optional<Tag> ReadTag(std::string_view text, size_t at) {
  const size_t end = text.find('>', at);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view body = text.substr(at + 1, end - at - 1);
  Tag tag;
  // Counts both brackets: for "<b>" at 0, end is 2 and length is 3.
  tag.length = end - at + 1;
  if (!body.empty() && body[0] == '/') {
    tag.closing = true;
    body.remove_prefix(1);
  }
  const size_t eq = body.find('=');
  tag.name = body.substr(0, eq);
  if (eq != std::string_view::npos) {
    tag.value = body.substr(eq + 1);
    if (tag.value.size() >= 2 && (tag.value.front() == '"' || tag.value.front() == '\'') &&
        tag.value.back() == tag.value.front())
      tag.value = tag.value.substr(1, tag.value.size() - 2);
  }
  if (tag.name != "color" && tag.name != "b" && tag.name != "size") return std::nullopt;
  if (tag.closing && !tag.value.empty()) return std::nullopt;
  return tag;
}

}  // namespace

bool ParseColor(std::string_view value, Color& out) {
  if (!value.empty() && value[0] == '#') {
    const std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Alpha stays 1 for six digits. A pair such as "80" gives 8 * 16 + 0 = 128, or about 0.502.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
      const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return false;
      channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
  }
  for (const NamedColor& n : kNamedColors)
    if (n.name == value) {
      out = n.color;
      return true;
    }
  return false;
}

std::vector<StyledSpan> ParseRichText(std::string_view text, const Color& baseColor,
                                      bool baseBold) {
  // The bottom entry is the base style and is never popped, so back() is valid; the size check in
  // each closing branch guards this.
  std::vector<Color> colors{baseColor};
  std::vector<float> sizes{0};
  int boldDepth = 0;
  std::vector<StyledSpan> spans;
  std::string pending;

  const auto flush = [&] {
    if (pending.empty()) return;
    spans.push_back({std::move(pending), colors.back(), baseBold || boldDepth > 0, sizes.back()});
    pending.clear();
  };
  // Applies a tag to the style stacks, ending the running span first; false when the tag does
  // not apply (it is then kept as text).
  const auto apply = [&](const Tag& tag) {
    if (tag.name == "b") {
      if (tag.closing && boldDepth == 0) return false;
      if (!tag.value.empty()) return false;
      flush();
      boldDepth += tag.closing ? -1 : 1;
      return true;
    }
    if (tag.name == "color") {
      if (tag.closing) {
        if (colors.size() == 1) return false;
        flush();
        colors.pop_back();
        return true;
      }
      Color c;
      if (!ParseColor(tag.value, c)) return false;
      flush();
      colors.push_back(c);
      return true;
    }
    if (tag.closing) {
      if (sizes.size() == 1) return false;
      flush();
      sizes.pop_back();
      return true;
    }
    float size = 0;
    const auto [ptr, ec] =
        std::from_chars(tag.value.data(), tag.value.data() + tag.value.size(), size);
    // The number must fill the whole value, so "20px" is refused and stays as text.
    if (ec != std::errc() || ptr != tag.value.data() + tag.value.size() || size <= 0) return false;
    flush();
    sizes.push_back(size);
    return true;
  };

  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      if (std::optional<Tag> tag = ReadTag(text, i); tag && apply(*tag)) {
        i += tag->length;
        continue;
      }
    }
    // For a refused tag only the '<' is added here; the scan goes on with the next character, so a
    // valid tag further along is still found.
    pending += text[i];
    ++i;
  }
  flush();
  return spans;
}

}  // namespace text_detail
