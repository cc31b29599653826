// GameMain: combo, evaluation texts, the result window and the coin count.
//
// Every near pass (or struck target) while the screen is held pops up the
// word of the current combo level and raises the combo, up to level 8; a
// hit or a missed target shows "OOPS...". The result pays 3 coins per unit
// of distance, 5 x (level + 1) per word and 500 for a perfect stage; the
// count then runs the claim (and any advertisement bonus) into the balance,
// capped at 999999 when stored.
#include "director/game_main.h"

#include <algorithm>
#include <cmath>

#include "actors/cont_player.h"
#include "engine/animation/animator.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "services/game_sound.h"

namespace game {

namespace {

const char* const kWords[GameMain::COMBO_MAX] = {"GOOD",        "NICE",         "GREAT!",
                                                 "WONDERFUL!",  "AMAZING!!",    "EXCELLENT!!",
                                                 "FANTASTIC!!!", "MARVELOUS!!!", "AWESOME!!!!"};

constexpr int kCoinCap = 999999;
// Seconds: the slack the scene clock's waits allow for float frame times.
constexpr double kClockTolerance = 1e-6;

// Hue, saturation, value (0 to 1) to an opaque colour.
glm::vec4 FromHsv(float h, float s, float v) {
  h = h - std::floor(h);
  const float scaled = h * 6.0f;
  const int sector = static_cast<int>(scaled) % 6;
  const float f = scaled - std::floor(scaled);
  const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
  }
}

}  // namespace

engine::Coroutine GameMain::CoroutineRemoveAfter(engine::ObjectHandle object, float seconds) {
  co_await engine::WaitSeconds{seconds};
  if (engine::Object* o = GetScene().Resolve(object)) GetScene().Remove(*o);
}

// A copy of the evaluation text at the play canvas's origin, gone after 5 s.
static engine::Object* PlaceEvaluationText(engine::Scene& scene, engine::Object* canvasObject) {
  engine::Object* copy = scene.GetResources().Instantiate(scene, "Prefab/Text_Evaluation");
  if (!copy) return nullptr;
  copy->SetPosition({0.0f, 0.0f, 0.0f});
  copy->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (canvasObject) copy->SetParent(canvasObject, /*keepWorld=*/false);
  return copy;
}

// Plays the copy's state from its start and poses it at once: the copy would
// otherwise be drawn for one frame as the template stands, before its
// animator's first update.
static void PlayFromFirstPose(engine::Object* copy, const char* state) {
  engine::Animator* a = copy->GetComponent<engine::Animator>();
  if (a && a->PlayFromStart(state)) a->Advance(0.0f);
}

void GameMain::SubStartEvaluationText() {
  engine::Object* copy = PlaceEvaluationText(GetScene(), Canvas(CANVAS_NAME::IS_GAME_MAIN));
  if (copy) {
    StartCoroutine("CoroutineRemoveAfter", CoroutineRemoveAfter(copy->Handle(), 5.0f));
    if (engine::Text* t = copy->GetComponentInChildren<engine::Text>(true)) {
      t->SetText(kWords[combo]);
      t->SetColor(FromHsv(0.9f + (-0.125f * static_cast<float>(combo)) * 0.9f, 1.0f, 1.0f));
    }
    PlayFromFirstPose(copy, "Evaluation Text Animation");
  }
  if (GameSound* s = Sound()) s->PlayNearPass(combo);
  ++evaluation[combo];
  if (combo + 1 <= COMBO_MAX - 1) ++combo;
}

void GameMain::SubStartFailText() {
  SubPlaySound("oops");
  engine::Object* copy = PlaceEvaluationText(GetScene(), Canvas(CANVAS_NAME::IS_GAME_MAIN));
  if (!copy) return;
  StartCoroutine("CoroutineRemoveAfter", CoroutineRemoveAfter(copy->Handle(), 5.0f));
  if (engine::Text* t = copy->GetComponentInChildren<engine::Text>(true)) {
    t->SetText("OOPS...");
    t->SetColor({0.5f, 0.5f, 0.5f, 1.0f});
  }
  PlayFromFirstPose(copy, "Evaluation Text Animation2");
}

void GameMain::SubSetResultWindowText(bool clear) {
  claim = 0;
  const char* headline = clear ? "GOAL!" : "CAPTURED";
  // Start-up hid every slot and the result window's animations cannot show
  // an element, so the headline is shown here with its text.
  SubShowUi(Slot(UI_NAME::TEXT_RESULT), true);
  SubSetUiText(Slot(UI_NAME::TEXT_RESULT), headline);
  if (engine::Text* shadow = UiShadowText(Slot(UI_NAME::TEXT_RESULT))) shadow->SetText(headline);
  if (f_Perfect) claim += 500;
  for (int i = 0; i <= 10; ++i) {
    SubShowUi(i + 1, true);
    if (i == 0) {
      const ContPlayer* runner = GetScene().Resolve(playerScript);
      const float distance = runner ? runner->SubGetDistance() : 0.0f;
      // Rounded up once the fraction reaches a thousandth.
      const int d = static_cast<int>(distance + 0.999f);
      claim += 3 * d;
      SubSetUiText(i + 1, std::to_string(d));
    } else if (i <= 9) {
      const int e = evaluation[i - 1];
      claim += 5 * i * e;
      SubSetUiText(i + 1, std::to_string(e));
    } else {
      SubSetUiText(i + 1, std::to_string(claim));
    }
  }
}

engine::Coroutine GameMain::CoroutineGetCoin() {
  const int claimText = Slot(UI_NAME::TEXT_CLAIM);
  const int coinText = Slot(UI_NAME::TEXT_COIN);
  const int total = claim + bonusClaim;
  f_CoroutineStart = true;

  // The timers add frame times as the scene clock does and end a phase with
  // the clock's tolerance, so sixty 1/60 s frames make one second.
  const double length = 1.0;
  auto over = [&](double timer) { return timer + kClockTolerance >= length; };

  // Phase A: the claim grows to the total (at once without a bonus).
  // A tick every third frame while a number runs.
  int tickFrame = 0;
  auto tick = [&](double timer) {
    if (tickFrame++ % 3 != 0) return;
    if (GameSound* s = Sound()) s->PlayCoinTick(static_cast<float>(timer / length));
  };
  double timer = 0.0;
  while (true) {
    timer += GetScene().DeltaTime();
    if (total != claim) tick(timer);
    const float v = static_cast<float>(claim) +
                    static_cast<float>(total - claim) * static_cast<float>(timer) / static_cast<float>(length);
    SubSetUiText(claimText, std::to_string(static_cast<long long>(v)));
    if (v == static_cast<float>(total) || over(timer)) {
      SubSetUiText(claimText, std::to_string(total));
      co_await engine::WaitSeconds{0.5f};
      break;
    }
    co_await engine::WaitFrame();
  }

  // Phase B: the claim runs down into the balance.
  timer = 0.0;
  co_await engine::WaitFrame();
  while (true) {
    timer += GetScene().DeltaTime();
    const float t = static_cast<float>(timer / length);
    // In double: a balance past 2^24 (the default is 5 x 2^24) would count in
    // steps of 8 in single precision.
    SubSetUiText(coinText, std::to_string(static_cast<long long>(static_cast<double>(coin) +
                                                                 static_cast<double>(total) * static_cast<double>(t))));
    const float w = static_cast<float>(total) + (0.0f - static_cast<float>(total)) * t;
    SubSetUiText(claimText, std::to_string(static_cast<long long>(w)));
    tick(timer);
    if (w == 0.0f || over(timer)) {
      SubSetUiText(coinText, std::to_string(static_cast<long long>(coin) + total));
      SubSetUiText(claimText, "0");
      SubPlaySound("coin_final");
      co_await engine::WaitSeconds{1.0f};
      break;
    }
    co_await engine::WaitFrame();
  }

  coin = static_cast<int>(std::min<long long>(static_cast<long long>(coin) + total, kCoinCap));
  GetScene().GetStore().SetInt("COIN", coin);
  f_CoroutineFinish = true;
  if (observer_) {
    observer_->OnRunFinished(RunSummary{runStage_, f_BonusStage, status == GAME_STATUS::IS_GAME_CLEAR, claim, coin});
  }
}

}  // namespace game
