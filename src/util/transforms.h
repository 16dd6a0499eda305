// Helpers over the scene's transform tree.
#pragma once

#include <string>

#include "engine/scene.h"

namespace TamsorUtils::Transforms {

// The names from the root down to this object, joined by "/" ("Canvas/Panel/Button"); a root
// object's own name. Unique enough to key a per-object preference, as long as no two siblings
// share a name.
std::string GetFullName(const Transform& transform);
std::string GetFullName(const GameObject& object);
std::string GetFullName(const Component& component);

}  // namespace TamsorUtils::Transforms
