/*
 * Each builder adds one component to a UI object, sets its fields and returns it, so the caller
 * can go on adjusting it. StretchedLabel also creates the object; Plate and Localise work on one
 * the caller already has.
 */
#include "content/prefabs/ui_pieces.h"

#include <utility>

namespace ui_pieces {

Text* StretchedLabel(Scene& scene, const char* name, Transform& parent, std::string content,
                     float size, const Color& color, TextAnchor alignment) {
  RectTransform* rt = CreateUIObject(scene, name, &parent);
  rt->Stretch();
  auto* text = rt->gameObject().AddComponent<Text>();
  text->text = std::move(content);
  text->style.fontSize = size;
  text->style.bold = true;
  text->style.color = color;
  text->style.alignment = alignment;
  // Every language's text keeps inside the box: a longer or taller one shrinks, to half size.
  text->style.bestFit = true;
  text->style.minSize = size * 0.5f;
  text->style.maxSize = size;
  return text;
}

Image* Plate(GameObject& g, std::shared_ptr<Sprite> sprite, const Color& color) {
  auto* image = g.AddComponent<Image>();
  image->sprite = std::move(sprite);
  image->type = Image::Type::Sliced;
  image->color = color;
  image->raycastTarget = false;
  return image;
}

Tamsor::UILocLabelText* Localise(GameObject& labelObject, Tamsor::LocIDs row) {
  auto* label = labelObject.AddComponent<Tamsor::UILocLabelText>();
  // The enum's value is used directly as the line number, so the order of LocIDs must match the
  // table's lines.
  label->csvLineNo = static_cast<int>(row);
  return label;
}

}  // namespace ui_pieces
