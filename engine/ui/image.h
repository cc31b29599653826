// Image: a UI element that draws a filled shape in one colour.
//
// Shapes are drawn in code (signed distances in the fragment shader), so the
// game needs no image files. "rect" fills the box, with rounded corners when
// cornerRadius > 0; every other shape is fitted, centred, into the largest
// square of the box (circle, ring, star, triangle pointing up, arrow pointing
// right, and the icons token (a round piece with a rim and a slot),
// vibration (a phone with shake marks), speaker (a loudspeaker with sound
// waves), note (a pair of quavers), lock, cart, cross, check). Icons shade their inner details a little darker than
// the colour. shapeAngle turns the shape inside its box (degrees,
// anticlockwise). An outline of outlineWidth reference pixels in
// outlineColor runs inside the shape's edge.
//
// Fill (for meters): with fillMethod horizontal or vertical only the part
// [0, fillAmount] of the box is drawn, measured from the left or bottom
// edge, or from the right or top edge with fillFromEnd. The shape is cut,
// not squeezed.
//
// Template fields: Graphic's, and "shape" (see ImageShapeFromName, "rect"),
// "cornerRadius" (0), "thickness" (ring width, 0: a fifth of the radius),
// "outlineWidth" (0), "outlineColor" (black), "shapeAngle" (0),
// "fillMethod" ("none" | "horizontal" | "vertical"), "fillAmount" (1),
// "fillFromEnd" (false).
//
// Not here: textures, nine-slicing, radial fills.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/graphic.h"

namespace engine {

enum class ImageShape {
  Rect = 0,
  Circle,
  Ring,
  Star,
  Triangle,
  Arrow,
  Token,
  Vibration,
  Lock,
  Cart,
  Cross,
  Check,
  Speaker,
  Note,
  Count
};
enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2 };

// "rect" -> ImageShape::Rect, "circle", "ring", "star", "triangle", "arrow",
// "token", "vibration", "lock", "cart", "cross", "check", "speaker", "note".
// False if unknown.
bool ImageShapeFromName(const char* name, ImageShape& out);

class Image final : public Graphic {
 public:
  ImageShape shape = ImageShape::Rect;
  float cornerRadius = 0.0f;  // reference pixels
  float thickness = 0.0f;     // ring width, reference pixels; 0: a fifth of the radius
  float outlineWidth = 0.0f;  // reference pixels; 0: none
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  float shapeAngle = 0.0f;  // degrees, anticlockwise
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;  // 0..1
  bool fillFromEnd = false;

  void SetShape(ImageShape s) { shape = s; }
  float FillAmount() const { return fillAmount; }
  // Clamped to 0..1.
  void SetFillAmount(float amount) { fillAmount = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount); }

  void Load(Fields& fields) override;
};

}  // namespace engine
