/*
 * Turns template fields into an image's shape, outline and fill settings. Image::Load reads the
 * Graphic fields first, then its own, maps names to enum values by their position in the tables
 * below, and reports out-of-range numbers through Fields::Fail.
 */
#include "engine/ui/image.h"

#include <cstring>
#include <string>

#include "engine/scene/fields.h"
#include "engine/ui/ui_internal.h"

namespace engine {

namespace {
// The order must follow ImageShape, because an index is cast straight to the enum: "ring" at index
// 2 gives ImageShape::Ring. The static_assert catches a wrong count, not a wrong order.
const char* const kShapeNames[] = {"rect",      "circle", "ring", "star",  "triangle", "arrow",   "token",
                                   "vibration", "lock",   "cart", "cross", "check",    "speaker", "note"};
static_assert(sizeof(kShapeNames) / sizeof(kShapeNames[0]) == static_cast<size_t>(ImageShape::Count));
const char* const kFillMethods[] = {"none", "horizontal", "vertical"};
}  // namespace

bool ImageShapeFromName(const char* name, ImageShape& out) {
  for (int i = 0; i < static_cast<int>(ImageShape::Count); ++i) {
    if (std::strcmp(name, kShapeNames[i]) == 0) {
      out = static_cast<ImageShape>(i);
      return true;
    }
  }
  // An unknown name leaves out as the caller set it.
  return false;
}

void Image::Load(Fields& fields) {
  Graphic::Load(fields);
  ui_internal::GetEnum(fields, "shape", kShapeNames, static_cast<int>(ImageShape::Count), shape);
  fields.Get("cornerRadius", cornerRadius);
  fields.Get("thickness", thickness);
  fields.Get("outlineWidth", outlineWidth);
  fields.Get("outlineColor", outlineColor);
  fields.Get("shapeAngle", shapeAngle);
  ui_internal::GetEnum(fields, "fillMethod", kFillMethods, 3, fillMethod);
  // Read into a local so that 1.5 is reported and the earlier fillAmount stays.
  float amount = fillAmount;
  fields.Get("fillAmount", amount);
  if (amount >= 0.0f && amount <= 1.0f) fillAmount = amount;
  else fields.Fail("fillAmount", "expected a number from 0 to 1");
  fields.Get("fillFromEnd", fillFromEnd);
  if (cornerRadius < 0.0f) fields.Fail("cornerRadius", "expected 0 or more");
  if (thickness < 0.0f) fields.Fail("thickness", "expected 0 or more");
  if (outlineWidth < 0.0f) fields.Fail("outlineWidth", "expected 0 or more");
}

}  // namespace engine
