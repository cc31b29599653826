/*
 * Picks a short hint for the player each frame and makes the ability gauge flash and swell when it
 * runs low in use. Start must run first: it looks up the UI objects by path and remembers their
 * original colours, which later calls restore. Update reads the GameMain on the same object
 * without changing it, keeps a little memory of its own between frames, and packs the moment into
 * a HintSituation. ChooseHint turns that into a text using nothing else, ShowHint displays it, and
 * UpdateGauge handles the gauge.
 */
#include "director/play_hints.h"

#include <cmath>

#include "director/comfort_settings.h"
#include "director/game_main.h"
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

namespace {
constexpr glm::vec4 kWarningColor{1.0f, 0.28f, 0.22f, 1.0f};
constexpr glm::vec4 kTipColor{1.0f, 0.86f, 0.25f, 1.0f};
constexpr float kTwoPi = 6.2831853f;

// Gives null both for an object that is gone and for one without the component, so callers need a
// single test.
template <class T>
T* Resolved(const engine::Scene& scene, engine::ObjectHandle h) {
  engine::Object* o = scene.Resolve(h);
  return o ? o->GetComponent<T>() : nullptr;
}
}  // namespace

// An empty string means no hint. During play the order of the tests is the priority: the refill
// tip wins over the advice to lift, which wins over the first-hold prompt.
const char* ChooseHint(const HintSituation& s) {
  switch (s.status) {
    case GAME_STATUS::IS_GAME_READY:
      // No press counts before play; a finger already down will not count at GO! either.
      if (!s.held) return "";
      return s.goShown ? PlayHints::kLiftAndHold : PlayHints::kWaitForGo;
    case GAME_STATUS::IS_GAME_MAIN:
      if (s.refillTip) return PlayHints::kLetGoToRefill;
      // Held but not active happens when the finger was down before play began, or when a bonus
      // stage's gauge ran dry and ended the attack. Only a new press starts the action again,
      // hence the advice to lift first.
      if (s.held) return s.active ? "" : PlayHints::kLiftAndHold;
      if (s.ranSinceStart) return "";
      return s.bonus ? PlayHints::kHoldToAttack : PlayHints::kHoldToRun;
    case GAME_STATUS::IS_PLAYER_FAIL:
      return s.held ? PlayHints::kLiftAndHold : "";
    default:
      return "";
  }
}

void PlayHints::Start() {
  engine::Scene& scene = GetScene();
  auto handle = [&scene](const char* path) {
    engine::Object* o = scene.FindPath(path);
    return o ? o->Handle() : engine::ObjectHandle{};
  };
  hintText_ = handle("Canvas_GameMain/Text_Hint");
  gauge_ = handle("Canvas_GameMain/Image_AbilityGauge");
  fill_ = handle("Canvas_GameMain/Image_AbilityGauge/Fill");
  startText_ = handle("Canvas_GameMain/Text_GameStart");
  if (const engine::Text* t = Resolved<engine::Text>(scene, hintText_)) hintColor_ = t->color;
  if (const engine::Image* i = Resolved<engine::Image>(scene, fill_)) fillColor_ = i->color;
  if (const engine::Image* i = Resolved<engine::Image>(scene, gauge_)) gaugeOutline_ = i->outlineColor;
  ShowHint("");
}

void PlayHints::ShowHint(const char* text) {
  engine::Object* o = GetScene().Resolve(hintText_);
  engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
  // Text and colour are set only when the hint changes, while the visibility below is applied on
  // every call. That is how the empty hint from Start hides the text even if hint_ was already
  // empty.
  if (t && hint_ != text) {
    t->SetText(text);
    t->SetColor(std::string_view(text) == kLetGoToRefill ? kTipColor : hintColor_);
  }
  hint_ = text;
  if (o) o->SetActive(!hint_.empty());
}

void PlayHints::Update() {
  engine::Scene& scene = GetScene();
  const GameMain* director = GetObject().GetComponent<GameMain>();
  if (!director || !scene.HasInput()) return;
  const float dt = scene.DeltaTime();
  const GAME_STATUS status = director->status;
  if (status != lastStatus_) {
    // A new stage, or back from a hit: the first hold is still to come.
    if (status == GAME_STATUS::IS_GAME_READY) refillTipShown_ = false;
    // A hit brings back the first-hold prompt but not the refill tip, whose flag is cleared only
    // when a stage gets ready.
    if (status == GAME_STATUS::IS_GAME_READY || status == GAME_STATUS::IS_PLAYER_FAIL) ranSinceStart_ = false;
    lastStatus_ = status;
  }
  const bool held = scene.GetInput().GetPointer();
  const bool active = director->f_BonusStage ? director->f_Attack : director->f_Run;
  if (status == GAME_STATUS::IS_GAME_MAIN && active) ranSinceStart_ = true;

  // The first dry gauge of stage 1, while still holding.
  const bool inPlay = status == GAME_STATUS::IS_GAME_MAIN;
  // Running goes on after the gauge empties, so active is still true here. SubContAbility clamps
  // the gauge at 0, which this test therefore meets exactly.
  if (inPlay && !director->f_BonusStage && director->stageNum == 1 && !refillTipShown_ && active && held &&
      director->abilityTime <= 0.0f) {
    refillTipShown_ = true;
    refillTipLeft_ = kRefillTipSeconds;
  }
  // Letting go or leaving play ends the tip at once, whatever time it had left.
  if (refillTipLeft_ > 0.0f) {
    refillTipLeft_ -= dt;
    if (!held || !inPlay) refillTipLeft_ = 0.0f;
  }

  HintSituation s;
  s.status = status;
  s.bonus = director->f_BonusStage;
  s.held = held;
  s.active = active;
  const engine::Text* start = Resolved<engine::Text>(scene, startText_);
  const engine::Object* startObject = scene.Resolve(startText_);
  // Matches the exact word CoroutineGameStart writes, so the two must change together. The text
  // keeps that word after it is hidden, which is why its visibility is checked as well.
  s.goShown = start && startObject && startObject->ActiveInHierarchy() && start->GetText() == "GO!";
  s.ranSinceStart = ranSinceStart_;
  s.refillTip = refillTipLeft_ > 0.0f;
  ShowHint(ChooseHint(s));
  UpdateGauge(*director, inPlay && active);
}

// Outside a warning the original colours and scale are put back every frame and the clock returns
// to 0, so each warning starts its wave afresh.
void PlayHints::UpdateGauge(const GameMain& director, bool inUse) {
  engine::Scene& scene = GetScene();
  engine::Object* gauge = scene.Resolve(gauge_);
  engine::Image* frame = gauge ? gauge->GetComponent<engine::Image>() : nullptr;
  engine::Image* fill = Resolved<engine::Image>(scene, fill_);
  if (!gauge || !frame || !fill) return;
  warning_ = inUse && director.abilityTime < kLowGauge;
  if (!warning_) {
    clock_ = 0.0f;
    fill->SetColor(fillColor_);
    frame->outlineColor = gaugeOutline_;
    gauge->SetLocalScale({1.0f, 1.0f, 1.0f});
    return;
  }
  clock_ += scene.DeltaTime();
  if (ReducedMotion(scene)) {
    // No flashing, no pulse: one steady warning colour.
    fill->SetColor(kWarningColor);
    frame->outlineColor = kWarningColor;
    gauge->SetLocalScale({1.0f, 1.0f, 1.0f});
    return;
  }
  // Faster as it empties: 3 flashes a second when low, 6 when dry.
  const float urgency = 1.0f - director.abilityTime / kLowGauge;
  // At half of kLowGauge urgency is 0.5, giving 4.5 flashes a second.
  const float rate = 3.0f + 3.0f * urgency;
  // Shifts the sine into 0 to 1: 0 shows the original colour at normal size, 1 the full warning
  // colour at 1.07 times the size.
  const float wave = 0.5f + 0.5f * std::sin(clock_ * kTwoPi * rate);
  fill->SetColor(glm::mix(fillColor_, kWarningColor, wave));
  frame->outlineColor = glm::mix(gaugeOutline_, kWarningColor, wave);
  const float pulse = 1.0f + 0.07f * wave;
  gauge->SetLocalScale({pulse, pulse, 1.0f});
}

}  // namespace game
