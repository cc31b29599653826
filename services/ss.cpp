/*
 * Polls the key once a frame and captures on the press, testing HasInput before calling GetInput.
 */
#include "services/ss.h"

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/services/screen_capture.h"

namespace game {

void SS::Update() {
  engine::Scene& scene = GetScene();
  if (scene.HasInput() && scene.GetInput().GetKeyDown(kKey)) engine::CaptureScreenshot(scene, "image.png");
}

}  // namespace game
