/*
 * Reads the fields drawn elements share, passing enabled through a local since SetEnabled applies
 * it.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/fields.h"

namespace engine {

void Graphic::Load(Fields& fields) {
  fields.Get("color", color);
  bool enabled = Enabled();
  fields.Get("enabled", enabled);
  SetEnabled(enabled);
  fields.Get("raycastTarget", raycastTarget);
}

}  // namespace engine
