#include "engine/json.h"

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
  Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    if (error) {
      // Parse again with exceptions to get the position of the problem in the message.
      try {
        const Json again = Json::parse(text);
        (void)again;
      } catch (const Json::exception& e) {
        *error = e.what();
      }
    }
    return std::nullopt;
  }
  return j;
}
