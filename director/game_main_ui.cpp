// GameMain: the scene's canvases and UI slots.
//
// The slots come from the scene and are assumed present; a missing one is a
// content fault that is logged once per slot and otherwise skipped, so a
// broken scene shows less but never stops the game.
#include "director/game_main.h"

#include <set>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace game {

void GameMain::ReportMissing(const char* kind, int slot) const {
  if (reportedMissing_.insert({kind, slot}).second) LOG_ERROR("GameCb: the scene gives no %s for slot %d", kind, slot);
}

engine::Object* GameMain::Ui(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(ui.size())) {
    ReportMissing("UI element", slot);
    return nullptr;
  }
  engine::Object* o = GetScene().Resolve(ui[slot]);
  if (!o) ReportMissing("UI element", slot);
  return o;
}

engine::Object* GameMain::Canvas(CANVAS_NAME slot) const {
  const int i = Slot(slot);
  if (i < 0 || i >= static_cast<int>(canvas.size())) {
    ReportMissing("canvas", i);
    return nullptr;
  }
  engine::Object* o = GetScene().Resolve(canvas[i]);
  if (!o) ReportMissing("canvas", i);
  return o;
}

bool GameMain::CanvasEnabled(CANVAS_NAME slot) const {
  const engine::Object* o = Canvas(slot);
  const engine::Canvas* c = o ? o->GetComponent<engine::Canvas>() : nullptr;
  return c && c->Enabled();
}

void GameMain::SubEnableCanvas(CANVAS_NAME slot, bool enabled) {
  engine::Object* o = Canvas(slot);
  if (engine::Canvas* c = o ? o->GetComponent<engine::Canvas>() : nullptr) c->SetEnabled(enabled);
}

void GameMain::SubShowUi(int slot, bool shown) {
  if (engine::Object* o = Ui(slot)) o->SetActive(shown);
}

engine::Text* GameMain::UiText(int slot) const {
  engine::Object* o = Ui(slot);
  return o ? o->GetComponent<engine::Text>() : nullptr;
}

engine::Text* GameMain::UiShadowText(int slot) const {
  engine::Object* o = Ui(slot);
  engine::Object* shadow = o ? o->FindChild(engine::kTextShadowName) : nullptr;
  return shadow ? shadow->GetComponent<engine::Text>() : nullptr;
}

void GameMain::SubSetUiText(int slot, const std::string& text) {
  if (engine::Text* t = UiText(slot)) t->SetText(text);
}

void GameMain::SubPlayCanvasAnimation(CANVAS_NAME slot, const std::string& state) {
  engine::Object* o = Canvas(slot);
  if (engine::Animator* a = o ? o->GetComponent<engine::Animator>() : nullptr) a->PlayFromStart(state);
}

void GameMain::SubSetAbilityMask() {
  // The mask covers the used part of the gauge: none when full, all when empty.
  if (engine::Object* mask = GetScene().Resolve(abilityTs)) {
    mask->SetLocalScale({1.0f, (100.0f - abilityTime) / 100.0f, 1.0f});
  }
}

}  // namespace game
