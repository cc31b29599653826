#include "services/fade_manager.h"

#include "engine/scene/scene.h"

namespace game {

void FadeManager::FadeIn(engine::Scene& scene) { (void)scene; }

void FadeManager::FadeOut(engine::Scene& scene, int n) { scene.RequestLoad(n); }

}  // namespace game
