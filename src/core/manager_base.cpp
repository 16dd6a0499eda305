/*
 * Supplies the parts of the manager lookup that do not depend on the template: a readable class
 * name and the two error lines.
 */
#include "core/manager_base.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/log.h"

namespace manager_detail {
std::string TypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so it must be released with std::free, not
  // delete. On failure the raw type name is returned.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void LogMissing(const std::string& typeName) {
  LogError(Str("You are trying to call upon the instance of ", typeName,
               ", but it does not exist in the scene. You'll need to add it manually first."));
}

void LogTooEarly(const std::string& typeName) {
  LogError(Str("You are trying to call upon the instance of ", typeName,
               " too early. It has not been initialised yet."));
}
}  // namespace manager_detail
