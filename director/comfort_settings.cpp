/*
 * Keeps two switches in memory, filled from the store in Awake and written through by the setters.
 * Other components ask through the free functions, which look the settings up by object name on
 * each call and answer false when there are none.
 */
#include "director/comfort_settings.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"

namespace game {

namespace {
// False means either no store at all, which is silent, or a refused write, which is logged.
bool Store(engine::Scene& scene, const char* key, bool on) {
  if (!scene.HasStore()) return false;
  if (scene.GetStore().SetInt(key, on ? 1 : 0)) return true;
  LOG_ERROR("settings: could not store %s; the change holds until the game closes", key);
  return false;
}
}  // namespace

void ComfortSettings::Awake() {
  engine::Scene& scene = GetScene();
  // Without a store both switches keep their initial false.
  if (!scene.HasStore()) return;
  // Anything but 1 (a missing key, a damaged value) leaves a switch off.
  reducedMotion_ = scene.GetStore().GetInt(kReducedMotionKey, 0) == 1;
  biggerText_ = scene.GetStore().GetInt(kBiggerTextKey, 0) == 1;
}

bool ComfortSettings::SetReducedMotion(bool on) {
  reducedMotion_ = on;
  return Store(GetScene(), kReducedMotionKey, on);
}

bool ComfortSettings::SetBiggerText(bool on) {
  biggerText_ = on;
  return Store(GetScene(), kBiggerTextKey, on);
}

const ComfortSettings* FindComfortSettings(const engine::Scene& scene) {
  const engine::Object* director = scene.Find("GameCb");
  return director ? director->GetComponent<ComfortSettings>() : nullptr;
}

bool ReducedMotion(const engine::Scene& scene) {
  const ComfortSettings* s = FindComfortSettings(scene);
  return s && s->ReducedMotion();
}

}  // namespace game
