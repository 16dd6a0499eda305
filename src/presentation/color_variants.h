// A shared colour scheme: components of one category take their colour from the category's
// current index, and changing that index recolours every registered component at once.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/scene.h"

class Image;
class RawImage;
class MeshRenderer;
class Text;

enum class ColorVariantCategories { GemColorTypes = 0, RarityColorTypes = 1 };

class ColorVariant;

// One list of registered components and one current index per category (index 0 until set).
namespace ColorVariantManager {
int GetColorIndex(int category);
// Stores a changed index and refreshes every component registered in that category.
void SetColorIndex(int category, int index);
void RegisterColorVariant(ColorVariant& variant, int category);
void UnregisterColorVariant(ColorVariant& variant, int category);
}  // namespace ColorVariantManager

class ColorVariant : public Component {
 public:
  struct Variant {
    int colorIndex = 0;
    Color myColor{1, 1, 1, 1};
  };

  ColorVariantCategories enumType = ColorVariantCategories::GemColorTypes;
  std::vector<Variant> variants;  // indexed by position
  bool initialized = false;
  int categoryIndex = 0;
  bool registered = false;

  void OnEnable() override;
  void OnDestroy() override;
  // Colours the target with variants[index].myColor once the target is found.
  virtual void RefreshColor(int index);

 protected:
  virtual void Apply(const Color& color) = 0;
};

// Each takes its target from its own object at creation.
class ImageColorVariant : public ColorVariant {
 public:
  void Awake() override;

 protected:
  void Apply(const Color& color) override;
  Image* target_ = nullptr;
};

class RawImageColorVariant : public ColorVariant {
 public:
  void Awake() override;

 protected:
  void Apply(const Color& color) override;
  RawImage* target_ = nullptr;
};

// A sprite in the world is a quad drawn by a MeshRenderer; its material's colour is recoloured.
class SpriteRendererColorVariant : public ColorVariant {
 public:
  void Awake() override;

 protected:
  void Apply(const Color& color) override;
  MeshRenderer* target_ = nullptr;
};

class TextColorVariant : public ColorVariant {
 public:
  void Awake() override;

 protected:
  void Apply(const Color& color) override;
  Text* target_ = nullptr;
};
