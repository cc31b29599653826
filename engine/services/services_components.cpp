#include "engine/services/services_components.h"

#include "engine/scene/registry.h"
#include "engine/services/item_carousel.h"

namespace engine {

void RegisterServiceComponents() {
  // Next / Previous are what a carousel's arrow buttons call.
  Registry()
      .Register<ItemCarousel>("ItemCarousel")
      .Operation("Next", &ItemCarousel::Next)
      .Operation("Previous", &ItemCarousel::Previous)
      .Operation("Toggle", &ItemCarousel::Toggle)
      .Operation("SelectCurrent", &ItemCarousel::SelectCurrent);
}

}  // namespace engine
