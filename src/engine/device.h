// Device: the desktop's preferred languages and its web address opener.
//
// The engine adds a DeviceService on first use; a test or tool adds its own subclass before
// that (the first DeviceService among the engine's services is the one used), so a run can
// pretend to be on a German desktop or record the addresses it would open.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

class DeviceService : public EngineService {
 public:
  // Locale tags, best first ("pt_BR", "zh_TW", "en"): SDL's preferred locales, else the first
  // of LC_ALL, LC_MESSAGES and LANG that is set (without its ".UTF-8" part); "C" and "POSIX"
  // name no language and are left out.
  virtual std::vector<std::string> PreferredLocales();
  // Hands an http or https address to the desktop's opener, as one argument and never through
  // a shell; any other address is refused with an error line. False when refused or failed.
  // Headless runs only log the address.
  virtual bool OpenURL(const std::string& url);
};

struct Device {
  static std::vector<std::string> PreferredLocales();
  static bool OpenURL(const std::string& url);
  // The engine's device service, added on first call.
  static DeviceService& Service(Engine& engine);
};

// True for "http://..." or "https://..." with a host and no control characters or spaces.
bool IsWebAddress(std::string_view url);
