// UI graphics: sprites, Image (simple, sliced, filled), RawImage, CanvasRenderer and Mask.
//
// A Graphic draws into its RectTransform's quad on the screen and is what the UI raycast hits.
// Its drawn colour is color x tint (selectables write tint) x the alpha of its canvas groups.
#pragma once

#include <memory>
#include <string>

#include "engine/ui_core.h"

class Material;
class Mesh;

// [SECTION] Sprites

// A bitmap with optional 9-slice borders (pixels: left, bottom, right, top).
struct Sprite {
  std::shared_ptr<Bitmap> bitmap;
  Vector4 border{0, 0, 0, 0};
  // Bitmap pixels per canvas unit: a border of 32 pixels at 2 covers 16 units of the rect.
  float pixelsPerUnit = 1;

  bool sliced() const { return border != Vector4(0, 0, 0, 0); }
};

namespace Sprites {
// A white rounded rectangle with its corners as 9-slice borders (tint it with Image::color).
std::shared_ptr<Sprite> RoundedRect(int radius);
// A white anti-aliased disc of that diameter.
std::shared_ptr<Sprite> Circle(int diameter);
// A PNG file through stb_image; null (and an error line naming the file) when it cannot be read.
std::shared_ptr<Sprite> LoadPNG(const std::string& path);
}  // namespace Sprites

// [SECTION] Graphic

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  // Whether the UI raycast can hit it (and so block what lies below).
  bool raycastTarget = true;

  // Set by selectables for their state colours; multiplies color.
  Color tint{1, 1, 1, 1};

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  // Adds the graphic's quads; `corners` are its screen corners, `alpha` its groups' alpha.
  virtual void Populate(DrawList2D& list, const std::array<Vector2, 4>& corners, float alpha) = 0;

 protected:
  Color FinalColor(float alpha) const;
};

// [SECTION] Image

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
  // 2 top, 3 left (where the sweep starts).
  int fillOrigin = 0;

  std::shared_ptr<Sprite> sprite;  // null: plain colour
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool fillClockwise = true;

  // 0..1; values outside are clamped when drawn.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v) { fillAmount_ = Math::Clamp01(v); }

  void Populate(DrawList2D& list, const std::array<Vector2, 4>& corners, float alpha) override;

 private:
  void PopulateSliced(DrawList2D& list, const std::array<Vector2, 4>& corners, const Color& c);
  void PopulateFilled(DrawList2D& list, const std::array<Vector2, 4>& corners, const Color& c);
  float fillAmount_ = 1;
};

// A whole bitmap (a render target, a generated picture) with a uv rectangle.
class RawImage : public Graphic {
 public:
  std::shared_ptr<Bitmap> texture;
  Vector2 uvMin{0, 0}, uvMax{1, 1};  // 0..1 of the bitmap, y up

  void Populate(DrawList2D& list, const std::array<Vector2, 4>& corners, float alpha) override;
};

// Draws a mesh of any shape (a ribbon, a burst of rays) with a material, in its rect's space:
// a vertex at (x, y) sits x, y canvas units from the rect's pivot, as the rect's corners do. The
// drawn colour is the vertex colour x the material's "_Color" x the graphic's colour; the
// material's main texture is sampled at the vertex uv moved by its "_MainTex" offset and scale,
// so the texture scrollers work on it. Without a mesh it draws nothing.
class CanvasRenderer : public Graphic {
 public:
  CanvasRenderer() { raycastTarget = false; }  // a shape is decoration unless a screen asks

  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
  // Forgets the mesh and the material: nothing is drawn until they are set again.
  void Clear();
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  const std::shared_ptr<Material>& material() const { return material_; }

  void Populate(DrawList2D& list, const std::array<Vector2, 4>& corners, float alpha) override;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  std::vector<Vertex2D> scratch_;  // the mesh on the screen, kept between frames
};

// Clips its children (drawing and raycasts) to its own rect's screen box.
class Mask : public Component {
 public:
  // Whether the mask's own graphic is drawn.
  bool showMaskGraphic = true;
};

// [SECTION] Quad helpers

// The screen point at (u, v) in 0..1 of a quad given as bottom-left, bottom-right, top-right,
// top-left (bilinear; exact for rectangles and parallelograms).
Vector2 QuadPoint(const std::array<Vector2, 4>& q, float u, float v);
// Adds the sub-rectangle [u0,u1] x [v0,v1] of the quad with sprite uvs (y up) s0..s1.
void AddSubQuad(DrawList2D& list, const std::array<Vector2, 4>& q, Vector2 r0, Vector2 r1,
                Vector2 s0, Vector2 s1, const Color& color, const std::shared_ptr<Bitmap>& bitmap);
