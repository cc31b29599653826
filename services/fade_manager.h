// FadeManager: the black overlay that fades the screen in and out.
//
// MINIMAL STAND-IN until the fade is built: FadeIn shows nothing (the first
// fade-in of a run ends at once anyway), FadeOut loads the scene at the end
// of the current frame without the half-second fade. The scene is passed in,
// as there is no global current scene.
#pragma once

namespace engine {
class Scene;
}

namespace game {

class FadeManager {
 public:
  static void FadeIn(engine::Scene& scene);
  // Fades out, then loads the scene with build index n.
  static void FadeOut(engine::Scene& scene, int n);
};

}  // namespace game
