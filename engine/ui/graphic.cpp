#include "engine/ui/graphic.h"

#include "engine/scene/fields.h"

namespace engine {

void RectTransform::Load(Fields& fields) {
  fields.Get("anchorMin", anchorMin);
  fields.Get("anchorMax", anchorMax);
  fields.Get("pivot", pivot);
  fields.Get("anchoredPosition", anchoredPosition);
  fields.Get("size", sizeDelta);
}

void Graphic::Load(Fields& fields) { fields.Get("color", color); }

}  // namespace engine
