/*
 * Fills a Text from template fields, Graphic's shared ones first, with alignment names turned into
 * enum values by table index.
 */
#include "engine/ui/text.h"

#include "engine/scene/fields.h"
#include "engine/ui/ui_internal.h"

namespace engine {

namespace {
// Order must match TextAlign, and kVAligns that of TextVAlign: "right" at index 2 is
// TextAlign::Right.
const char* const kAligns[] = {"left", "center", "right"};
const char* const kVAligns[] = {"top", "middle", "bottom"};
}  // namespace

void Text::Load(Fields& fields) {
  Graphic::Load(fields);
  fields.Get("text", text);
  // A size of 0 is reported and never stored here; LayoutText divides by a unit derived from
  // fontSize.
  float size = fontSize;
  fields.Get("fontSize", size);
  if (size > 0.0f) fontSize = size;
  else fields.Fail("fontSize", "expected a positive size in reference pixels");
  ui_internal::GetEnum(fields, "align", kAligns, 3, align);
  ui_internal::GetEnum(fields, "valign", kVAligns, 3, valign);
  fields.Get("lineSpacing", lineSpacing);
  fields.Get("wrap", wrap);
  fields.Get("outlineWidth", outlineWidth);
  if (outlineWidth < 0.0f) fields.Fail("outlineWidth", "expected 0 or more");
  fields.Get("outlineColor", outlineColor);
  fields.Get("shadowOffset", shadowOffset);
  fields.Get("shadowColor", shadowColor);
}

}  // namespace engine
