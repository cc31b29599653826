#include "engine/services/services_components.h"

#include "engine/scene/registry.h"
#include "engine/services/skin_carousel.h"

namespace engine {

void RegisterServiceComponents() {
  // Next / Previous are what a shop's arrow buttons call.
  Registry()
      .Register<SkinCarousel>("SkinCarousel")
      .Operation("Next", &SkinCarousel::Next)
      .Operation("Previous", &SkinCarousel::Previous)
      .Operation("Toggle", &SkinCarousel::Toggle)
      .Operation("SelectCurrent", &SkinCarousel::SelectCurrent);
}

}  // namespace engine
