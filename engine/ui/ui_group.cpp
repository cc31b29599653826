/*
 * Reads a group's alpha; a value outside 0..1 is reported and the old one kept.
 */
#include "engine/ui/ui_group.h"

#include "engine/scene/fields.h"

namespace engine {

void UiGroup::Load(Fields& fields) {
  float a = alpha;
  fields.Get("alpha", a);
  if (a >= 0.0f && a <= 1.0f) alpha = a;
  else fields.Fail("alpha", "expected a number from 0 to 1");
}

}  // namespace engine
