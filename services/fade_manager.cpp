/*
 * Fades the screen through a black image whose opacity is class-wide, while the objects that draw
 * it belong to one scene. FadeIn and FadeOut make the overlay if the given scene lacks one and
 * raise a flag; the overlay component's Update then moves the opacity and, after a fade-out,
 * requests the next scene. Opacity and flags survive the scene change, so the new scene can
 * continue from black.
 */
#include "services/fade_manager.h"

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {

engine::Canvas* FadeManager::fadeCanvas = nullptr;
engine::Image* FadeManager::fadeImage = nullptr;
float FadeManager::alpha = 0.0f;
bool FadeManager::isFadeIn = false;
bool FadeManager::isFadeOut = false;
float FadeManager::fadeTime = 0.5f;
int FadeManager::nextScene = 0;
FadeManager* FadeManager::stepper_ = nullptr;
engine::Scene* FadeManager::scene_ = nullptr;
engine::ObjectHandle FadeManager::image_;

bool FadeManager::OverlayIn(const engine::Scene& scene) {
  if (!fadeImage || scene_ != &scene) return false;
  // The handle is resolved afresh because an image already marked for removal must count as gone,
  // which makes the caller build a new overlay.
  const engine::Object* o = scene.Resolve(image_);
  return o && !o->PendingRemoval();
}

void FadeManager::Init(engine::Scene& scene) {
  engine::Object& canvasObject = scene.CreateObject("CanvasFade");
  engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
  // A catching canvas swallows touches over its full-screen image.
  canvas.SetCatchesTouches(true);
  canvas.SetRenderMode(engine::CanvasRenderMode::Overlay);
  FadeManager& stepper = canvasObject.AddComponent<FadeManager>();
  canvas.SetSortingOrder(100);

  engine::Object& imageObject = scene.CreateObject("ImageFade", &canvasObject);
  engine::Image& image = imageObject.AddComponent<engine::Image>();
  engine::RectTransform& rect = engine::EnsureRectTransform(imageObject);
  rect.anchoredPosition = {0.0f, 0.0f};
  rect.sizeDelta = {9999.0f, 9999.0f};  // covers any screen

  fadeCanvas = &canvas;
  fadeImage = &image;
  stepper_ = &stepper;
  scene_ = &scene;
  image_ = imageObject.Handle();
}

void FadeManager::FadeIn(engine::Scene& scene) {
  if (!OverlayIn(scene)) Init(scene);
  fadeImage->SetColor({0.0f, 0.0f, 0.0f, 1.0f});
  isFadeIn = true;
}

void FadeManager::FadeOut(engine::Scene& scene, int n) {
  if (!OverlayIn(scene)) Init(scene);
  nextScene = n;
  fadeImage->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
  fadeCanvas->SetEnabled(true);
  isFadeOut = true;
}

void FadeManager::ResetClassState() {
  alpha = 0.0f;
  isFadeIn = false;
  isFadeOut = false;
  fadeTime = 0.5f;
  nextScene = 0;
}

void FadeManager::Update() {
  // Only the latest overlay's component may step; a second one would advance the shared opacity
  // twice per frame.
  if (this != stepper_ || !fadeImage) return;
  const float dt = GetScene().DeltaTime();
  if (isFadeIn) {
    // With fadeTime 0.5 and a frame of 0.125 s the opacity drops by 0.25, so black clears in four
    // steps.
    alpha -= dt / fadeTime;
    if (alpha <= 0.0f) {
      isFadeIn = false;
      alpha = 0.0f;
      fadeCanvas->SetEnabled(false);
    }
  } else if (isFadeOut) {
    alpha += dt / fadeTime;
    if (alpha >= 1.0f) {
      // Dropping the flag first means the load is requested once. Opacity stays at 1 for the next
      // scene's fade-in.
      isFadeOut = false;
      alpha = 1.0f;
      GetScene().RequestLoad(nextScene);
    }
  } else {
    return;
  }
  fadeImage->SetColor({0.0f, 0.0f, 0.0f, alpha});
}

void FadeManager::OnDestroy() {
  // The overlay goes with its scene; the class-wide values stay.
  if (this != stepper_) return;
  fadeCanvas = nullptr;
  fadeImage = nullptr;
  stepper_ = nullptr;
  scene_ = nullptr;
  image_ = {};
}

}  // namespace game
