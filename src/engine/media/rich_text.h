// Rich text tags: <color=#rrggbb[aa]> (or a few colour names), <b>, <size=N>, each closed by
// </color>, </b>, </size> and nestable. A tag that is not understood, or a closing tag with
// nothing open, is kept as literal text, so a stray "<" in a translation still shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace text_detail {

struct StyledSpan {
  std::string text;
  Color color;
  bool bold = false;
  float size = 0;  // pixels at the style's requested size; 0: the base size
};

// The text cut into spans of one style. Without tags this is one span of `base` style.
std::vector<StyledSpan> ParseRichText(std::string_view text, const Color& baseColor, bool baseBold);

// "#rrggbb", "#rrggbbaa" or a colour name; false when it is neither.
bool ParseColor(std::string_view value, Color& out);

}  // namespace text_detail
