// ScreenLook: how the main camera's picture is finished, on top of the lit scene.
//
// Put on the main camera's object. With it the renderer draws, instead of a
// flat clear, a sky that runs from a lighter horizon up to a deeper zenith,
// both derived from the camera's background colour (so whatever colour code
// gives the background stays the sky's base), and fogs the distance into the
// horizon colour. Code then drives a colour grade for the whole world:
// `grade` desaturates and `cool` tints everything towards blue, except
// renderers marked vivid (mesh_renderer.h), which keep and slightly deepen
// their colour; `vignette` darkens the corners; `ripple` (0 to 1, negative
// for none) draws one ring expanding from `rippleCentre` with speed lines
// around the edges. Every amount is 0 to 1; zero values leave the picture
// as without the component (apart from the sky gradient).
//
// Template fields: "skyGradient" (true), "horizonLift" (0.45: how far the
// horizon goes towards white), "zenithDepth" (0.6: how much deeper the top
// of the sky is), "coolTint" [r, g, b] (0.82, 0.93, 1.12).
//
// Not here: the drawing (screen_passes.h, renderer.cpp); deciding when to
// grade (whoever drives the component).
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace engine {

class ScreenLook final : public Component {
 public:
  ScreenLook() { SetUpdates(false); }

  bool skyGradient = true;
  float horizonLift = 0.45f;
  float zenithDepth = 0.6f;
  glm::vec3 coolTint{0.82f, 0.93f, 1.12f};

  // Driven by code every frame.
  float grade = 0.0f;     // desaturation of what is not vivid
  float cool = 0.0f;      // share of coolTint applied
  float vignette = 0.0f;  // corner darkening
  float ripple = -1.0f;   // progress of the ring, 0 to 1; negative: none
  glm::vec2 rippleCentre{0.5f, 0.5f};  // in the window, 0 to 1, origin bottom-left

  // The sky's colours for a background colour (what the renderer draws).
  glm::vec3 HorizonColor(const glm::vec3& background) const;
  glm::vec3 ZenithColor(const glm::vec3& background) const;

  void Load(Fields& fields) override;
};

}  // namespace engine
