// FadeManager: the black overlay that fades the screen in and out.
//
// Class-wide state (the only in the game) that outlives a scene load: the
// overlay's opacity, which fade runs, its duration and the scene to load
// after a fade-out. The overlay itself ("CanvasFade" with a full-screen
// "ImageFade") belongs to the current scene: it is made on the first
// request, goes with the scene, and is made again on the next request. The
// FadeManager component that Init puts on the overlay runs the per-frame
// step. While its canvas is enabled the overlay catches every touch.
//
// A fade-in takes precedence: a fade-out requested while one runs waits
// until the fade-in has ended. The first fade-in after the app starts ends
// at its first step (alpha is still 0); after a fade-out it fades from black.
//
// Not here: colours other than black, fades of single elements.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Canvas;
class Image;
class Scene;
}  // namespace engine

namespace game {

class FadeManager final : public engine::Component {
 public:
  FadeManager() = default;

  // Class-wide state; initialised once, when the class is first used.
  static engine::Canvas* fadeCanvas;  // the overlay's canvas, or none
  static engine::Image* fadeImage;    // the overlay's image, or none
  static float alpha;                 // 0 clear .. 1 black
  static bool isFadeIn;
  static bool isFadeOut;
  static float fadeTime;  // seconds of a full fade
  static int nextScene;   // build index loaded when the fade-out ends

  // Fades from the current alpha to clear (the scene is the one to draw in).
  static void FadeIn(engine::Scene& scene);
  // Fades to black, then loads the scene with build index n.
  static void FadeOut(engine::Scene& scene, int n);

  // The class-wide values as the app starts with them (a test's new app).
  static void ResetClassState();

  void Update() override;  // the per-frame step (only the overlay's own instance)
  void OnDestroy() override;

 private:
  // Makes the overlay in `scene` when none exists there.
  static void Init(engine::Scene& scene);
  // Whether the overlay lives in `scene`.
  static bool OverlayIn(const engine::Scene& scene);

  static FadeManager* stepper_;       // the component Init made
  static engine::Scene* scene_;       // the overlay's scene
  static engine::ObjectHandle image_; // the overlay image's object
};

}  // namespace game
