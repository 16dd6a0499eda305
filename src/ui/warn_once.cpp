/*
 * Logs each distinct text once; insert reports whether it is new.
 */
#include "ui/warn_once.h"

#include <set>

#include "engine/log.h"

void WarnOnce(const std::string& text) {
  static std::set<std::string> written;
  if (written.insert(text).second) LogWarning(text);
}
