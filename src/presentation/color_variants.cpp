/*
 * Keeps a current colour index per category and pushes changes to the components registered there.
 * A component registers when first enabled and stays registered until destroyed, so a disabled one
 * is recoloured too. Its Awake must find the target first, because RefreshColor does nothing until
 * `initialized` is set.
 */
#include "presentation/color_variants.h"

#include <algorithm>
#include <map>

#include "engine/log.h"
#include "engine/render.h"
#include "engine/ui_graphics.h"
#include "engine/ui_text.h"

namespace {

// The members are plain pointers that the category does not own; ColorVariant::OnDestroy takes
// them out.
struct Category {
  int index = 0;
  std::vector<ColorVariant*> members;
};

// Created on first use with index 0.
Category& CategoryOf(int category) {
  // A std::map leaves its entries in place when others are added, so a returned reference stays
  // valid.
  static std::map<int, Category> categories;
  return categories[category];
}

}  // namespace

int ColorVariantManager::GetColorIndex(int category) {
  return CategoryOf(category).index;
}

void ColorVariantManager::SetColorIndex(int category, int index) {
  Category& c = CategoryOf(category);
  // Setting the same index again refreshes nothing.
  if (c.index == index) return;
  c.index = index;
  // RefreshColor must not register or unregister in this category, as that would change the vector
  // under the loop.
  for (ColorVariant* v : c.members) v->RefreshColor(index);
}

void ColorVariantManager::RegisterColorVariant(ColorVariant& variant, int category) {
  std::vector<ColorVariant*>& members = CategoryOf(category).members;
  if (std::find(members.begin(), members.end(), &variant) == members.end())
    members.push_back(&variant);
}

void ColorVariantManager::UnregisterColorVariant(ColorVariant& variant, int category) {
  std::vector<ColorVariant*>& members = CategoryOf(category).members;
  members.erase(std::remove(members.begin(), members.end(), &variant), members.end());
}

void ColorVariant::OnEnable() {
  if (!registered) {
    ColorVariantManager::RegisterColorVariant(*this, categoryIndex);
    registered = true;
  }
  // Runs on each enabling, so a component that joins late takes the category's current colour
  // without waiting for a change.
  RefreshColor(ColorVariantManager::GetColorIndex(categoryIndex));
}

void ColorVariant::OnDestroy() {
  // Looks in the category named by `categoryIndex` now, so that must not change after
  // registration, or the old list would keep a pointer to a destroyed component.
  if (registered) ColorVariantManager::UnregisterColorVariant(*this, categoryIndex);
  registered = false;
}

void ColorVariant::RefreshColor(int index) {
  if (!initialized) return;
  // A scheme with more colours than this object knows leaves it as it is, said once a time.
  if (index < 0 || index >= static_cast<int>(variants.size())) {
    LogWarning(Str("ColorVariant on '", gameObject().name(), "' has no colour ", index, " (",
                   variants.size(), " known); keeping its colour"));
    return;
  }
  // The position in `variants` picks the colour; the entry's own colorIndex is not consulted.
  Apply(variants[static_cast<size_t>(index)].myColor);
}

void ImageColorVariant::Awake() {
  target_ = GetComponent<Image>();
  // Without an Image on the object this stays false, which keeps Apply from following a null
  // target; the other three variants do the same.
  initialized = target_ != nullptr;
}
void ImageColorVariant::Apply(const Color& color) {
  target_->color = color;
}

void RawImageColorVariant::Awake() {
  target_ = GetComponent<RawImage>();
  initialized = target_ != nullptr;
}
void RawImageColorVariant::Apply(const Color& color) {
  target_->color = color;
}

void SpriteRendererColorVariant::Awake() {
  target_ = GetComponent<MeshRenderer>();
  initialized = target_ != nullptr;
}
void SpriteRendererColorVariant::Apply(const Color& color) {
  target_->material().SetColor(color);
}

void TextColorVariant::Awake() {
  target_ = GetComponent<Text>();
  initialized = target_ != nullptr;
}
void TextColorVariant::Apply(const Color& color) {
  target_->color = color;
}
