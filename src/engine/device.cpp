/*
 * Finds the user's languages and opens web addresses through SDL, behind a service that can be
 * replaced. The static Device calls forward to the running engine's DeviceService, or to a
 * temporary one when no engine runs. An address reaches SDL only after IsWebAddress accepts it and
 * the headless check passes.
 */
#include "engine/device.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/log.h"

namespace {
// "de_DE.UTF-8@euro" -> "de_DE"; "C" and "POSIX" -> "".
std::string LocaleTag(const char* value) {
  std::string tag = value ? value : "";
  tag = tag.substr(0, tag.find_first_of(".@"));
  if (tag == "C" || tag == "POSIX") return {};
  return tag;
}
}  // namespace

std::vector<std::string> DeviceService::PreferredLocales() {
  std::vector<std::string> tags;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // SDL ends the list with an entry whose language is null. The country may be null as well, and
    // then the language stands alone.
    for (const SDL_Locale* l = locales; l->language; ++l)
      if (const std::string language = LocaleTag(l->language); !language.empty())
        tags.push_back(l->country ? Str(language, '_', l->country) : language);
    SDL_free(locales);
  }
  if (!tags.empty()) return tags;
  // An unset variable or "C" gives an empty tag and the search moves on to the next name.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (std::string tag = LocaleTag(std::getenv(variable)); !tag.empty()) return {tag};
  return tags;
}

bool DeviceService::OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) {
    LogError(Str("Device: \"", url, "\" is no web address; not opened"));
    return false;
  }
  const Engine* engine = Engine::Current();
  if (engine && engine->config().headless) {
    Log(Str("Device: a headless run does not open ", url));
    return false;
  }
  // SDL hands the address to xdg-open as a single argument of an exec, with no shell between.
  if (SDL_OpenURL(url.c_str()) != 0) {
    LogError(Str("Device: cannot open ", url, " (", SDL_GetError(), ")"));
    return false;
  }
  return true;
}

DeviceService& Device::Service(Engine& engine) {
  if (auto* service = engine.GetService<DeviceService>()) return *service;
  return *engine.AddService(std::make_unique<DeviceService>());
}

std::vector<std::string> Device::PreferredLocales() {
  Engine* engine = Engine::Current();
  return engine ? Service(*engine).PreferredLocales() : DeviceService().PreferredLocales();
}

bool Device::OpenURL(const std::string& url) {
  Engine* engine = Engine::Current();
  return engine ? Service(*engine).OpenURL(url) : DeviceService().OpenURL(url);
}

bool IsWebAddress(std::string_view url) {
  size_t host = 0;
  if (url.rfind("https://", 0) == 0)
    host = 8;
  else if (url.rfind("http://", 0) == 0)
    host = 7;
  else
    return false;
  if (url.size() <= host || url[host] == '/') return false;
  // The unsigned type keeps UTF-8 bytes above 0x7f from comparing as negative and being refused as
  // control characters.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}
