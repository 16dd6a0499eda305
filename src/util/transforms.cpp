/*
 * Builds an object's scene path by climbing its parents; the other overloads pass their transform
 * to the Transform one.
 */
#include "util/transforms.h"

#include <vector>

namespace TamsorUtils::Transforms {

std::string GetFullName(const Transform& transform) {
  std::vector<const Transform*> path;
  for (const Transform* t = &transform; t; t = t->parent()) path.push_back(t);
  std::string name;
  // The climb stored the leaf first, so it is read backwards: Button, Panel, Canvas becomes
  // Canvas/Panel/Button.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (!name.empty()) name += '/';
    name += (*it)->gameObject().name();
  }
  return name;
}

std::string GetFullName(const GameObject& object) {
  return GetFullName(object.transform());
}

std::string GetFullName(const Component& component) {
  return GetFullName(component.transform());
}

}  // namespace TamsorUtils::Transforms
