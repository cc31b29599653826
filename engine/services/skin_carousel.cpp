/*
 * Keeps a list of items with one index at the front and reports changes through optional
 * callbacks. Next, Previous and opening with Toggle all go through Focus, which stores the index
 * before calling onFocus. Load replaces the list from template data.
 */
#include "engine/services/skin_carousel.h"

#include <nlohmann/json.hpp>

#include "engine/scene/fields.h"

namespace engine {

// The pointer goes into items, so it is invalid once Load or a resize replaces the elements.
const SkinItem* SkinCarousel::CurrentItem() const {
  if (current < 0 || current >= static_cast<int>(items.size())) return nullptr;
  return &items[current];
}

void SkinCarousel::SetLocked(int index, bool locked) {
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  items[index].locked = locked;
}

void SkinCarousel::Toggle() {
  open = !open;
  if (open) Focus(current);
}

void SkinCarousel::SelectCurrent() {
  const SkinItem* item = CurrentItem();
  if (!item || item->locked) return;
  if (onChoice) onChoice(current);
}

// No price is checked or taken here, and an item already unlocked is reported again.
void SkinCarousel::Purchase(int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  items[index].locked = false;
  if (onUnlock) onUnlock(index);
}

void SkinCarousel::ClickItem(ObjectHandle object) {
  if (onItemClicked) onItemClicked(object);
}

void SkinCarousel::Next() {
  if (!items.empty()) Focus((current + 1) % static_cast<int>(items.size()));
}

void SkinCarousel::Previous() {
  // The size is added before the modulo because C++ gives a negative remainder for -1: with 3
  // items at index 0, (0 + 3 - 1) % 3 = 2.
  if (!items.empty()) Focus((current + static_cast<int>(items.size()) - 1) % static_cast<int>(items.size()));
}

void SkinCarousel::Focus(int index) {
  current = index;
  if (onFocus) onFocus(index);
}

void SkinCarousel::Load(Fields& fields) {
  const nlohmann::json* list = fields.Raw("items");
  if (!list) return;
  if (!list->is_array()) {
    fields.Fail("items", "expected a list of items");
    return;
  }
  // Every entry starts from defaults, so a malformed one still holds its place and later indexes
  // match the template.
  items.assign(list->size(), SkinItem{});
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& j = (*list)[i];
    if (!j.is_object()) {
      fields.Fail("items", "item " + std::to_string(i) + ": expected an object");
      continue;
    }
    Fields item(j, "item " + std::to_string(i));
    item.Get("value", items[i].value);
    item.Get("locked", items[i].locked);
    item.Get("speedLevel", items[i].speedLevel);
    item.Get("abilityLevel", items[i].abilityLevel);
    item.Get("abilityType", items[i].abilityType);
    // The nested reader collects its own errors; they are passed up under "items" or they would be
    // lost with it.
    for (const std::string& e : item.Errors()) fields.Fail("items", e);
  }
}

}  // namespace engine
