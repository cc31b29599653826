/*
 * Drives the chaser that follows the runner along x and reports a catch to the director. Its
 * states mirror the runner's and are changed by flags in the same way, with each handler told to
 * enter, work or test. During play and while the runner is down, SubContMove measures the gap and
 * then reports, catches up or takes one step. The endings after a goal or a catch are coroutines
 * started once on entry. The stage number sets both speed and figure.
 */
#include "actors/cont_reaper.h"

#include <algorithm>
#include <cmath>

#include "director/game_main.h"
#include "director/stage_table.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

namespace {

constexpr float kCatchDistance = 1.0f;  // closer than this ends the run
constexpr float kMaxLag = 12.5f;        // never further behind than this
constexpr float kReadyX = -25.0f;       // waits here while the runner runs in
constexpr float kStartX = -10.0f;       // and jumps here when play starts
constexpr float kSpinDelay = 2.0f;      // seconds from the catch to the spin attack
constexpr float kGlideSeconds = 3.5f;   // clear: glide up behind the runner,
constexpr float kPauseSeconds = 1.0f;   // wait,
constexpr float kRunOffStep = 0.3f;     // and run off, units per frame,
constexpr float kRunOffEnd = 1000.0f;   // until past here
// Added to the runner's position to get the end of the glide, two units behind it.
const glm::vec3 kBehindRunner{-2.0f, 0.0f, 0.0f};

}  // namespace

void ContReaper::SubSetCbScript(GameMain* s) { cbScript.Set(s); }

void ContReaper::Start() {
  SubInit();
  ContTitle(true, false, false);
}

void ContReaper::SubInit() {
  f_TimeStop = false;
  timeRate = 1.0f;
  player = {};
}

void ContReaper::Update() {
  // The runner is normally found at once; until then one search per frame.
  if (!GetScene().Resolve(player)) StartCoroutine("CoroutineSearchPlayer", CoroutineSearchPlayer());
  switch (status) {
    case REAPER_STATUS::IS_TITLE: ContTitle(false, true, true); break;
    case REAPER_STATUS::IS_GAME_READY: ContGameReady(false, true, true); break;
    case REAPER_STATUS::IS_GAME_MAIN: ContGameMain(false, true, true); break;
    case REAPER_STATUS::IS_PLAYER_FAIL: ContPlayerFail(false, true, true); break;
    case REAPER_STATUS::IS_GAME_CLEAR:
    case REAPER_STATUS::IS_GAME_OVER: break;
  }
}

// On a bonus stage the number is ignored, and speed and figure stay as they are.
void ContReaper::SubSetStageNum(int num) {
  if (f_BonusStage) return;
  stageNum = num;
  SubSetSkin();
}

void ContReaper::SubSetSkin() {
  int figure = 0;
  // Each limit belongs to the lower band: stage 10 still moves at 0.0125, 11 to 24 at 0.025, 25 to
  // 49 at that same speed with figure 1, and 50 upwards at 0.05 with figure 2. The speed is set
  // even if the figure turns out to be missing.
  if (stageNum <= 10) {
    moveSpeed = 0.0125f;
  } else if (stageNum <= 24) {
    moveSpeed = 0.025f;
  } else if (stageNum <= 49) {
    moveSpeed = 0.025f;
    figure = 1;
  } else {
    moveSpeed = 0.05f;
    figure = 2;
  }
  engine::Object& root = GetObject();
  for (int i = 0; i < SKIN_MAX; ++i) {
    if (engine::Object* skin = root.FindChild("Skin" + TwoDigits(i))) skin->SetActive(false);
  }
  const std::string chosen = "Skin" + TwoDigits(figure);
  engine::Object* skin = root.FindChild(chosen);
  body = skin ? skin->Handle() : engine::ObjectHandle{};
  animator.Reset();
  if (!skin) {
    LOG_ERROR("%s: the chaser has no figure '%s'", root.Name().c_str(), chosen.c_str());
    return;
  }
  skin->SetActive(true);
  animator.Set(skin->GetComponent<engine::Animator>());
  if (engine::Animator* a = GetScene().Resolve(animator)) a->Play("Idle");
}

void ContReaper::SubSetDistanceToPlayer() {
  const engine::Object* runner = GetScene().Resolve(player);
  // Only x counts, and without a runner the last distance is kept.
  if (runner) distance = std::fabs(runner->Position().x - GetObject().Position().x);
}

void ContReaper::SetX(float x) {
  glm::vec3 p = GetObject().Position();
  p.x = x;
  GetObject().SetPosition(p);
}

void ContReaper::SubContMove() {
  const engine::Object* runner = GetScene().Resolve(player);
  if (!runner) return;
  glm::vec3 p = GetObject().Position();
  SubSetDistanceToPlayer();
  // At exactly 1 unit the chaser still moves; below that it stands and only reports.
  if (distance < kCatchDistance) {
    // Reported again every frame it stays this close; the director decides.
    if (GameMain* director = GetScene().Resolve(cbScript)) director->SubSetGameOverFlag(true);
    return;
  }
  if (distance > kMaxLag) {
    // A runner at 30 with the chaser at 10 leaves a gap of 20, so the chaser is put at 17.5 in one
    // frame.
    p.x = runner->Position().x - kMaxLag;
  } else {
    // The step is per frame: 0.025 at a rate of 1 makes 1.5 units in 60 frames, and a rate of 0
    // holds the chaser still.
    p.x = p.x + moveSpeed * timeRate;
  }
  GetObject().SetPosition(p);
}

// --- States -------------------------------------------------------------------

void ContReaper::ContTitle(bool init, bool cont, bool chk) {
  (void)cont;
  if (init) {
    status = REAPER_STATUS::IS_TITLE;
    f_GameReady = false;
    return;
  }
  if (chk && f_GameReady) ContGameReady(true, false, false);
}

void ContReaper::ContGameReady(bool init, bool cont, bool chk) {
  (void)cont;
  if (init) {
    status = REAPER_STATUS::IS_GAME_READY;
    f_GameStart = false;
    // Five units behind the point where the runner's run-in begins.
    SetX(kReadyX);
    return;
  }
  if (chk && f_GameStart) {
    // With the runner at 0 this makes a gap of 10, inside both limits, so play opens with neither
    // a catch nor a jump. It has to come before the first move, which would otherwise pull the
    // chaser from -25 to -12.5.
    SetX(kStartX);
    ContGameMain(true, false, false);
  }
}

void ContReaper::ContGameMain(bool init, bool cont, bool chk) {
  if (init) {
    f_GameClear = false;
    status = REAPER_STATUS::IS_GAME_MAIN;
    f_PlayerFail = false;
    f_GameOver = false;
    return;
  }
  if (cont) SubContMove();
  if (chk) {
    // The order matters when flags coincide: a goal wins over a hit, and a hit over a catch.
    if (f_GameClear) {
      ContGameClear(true, false, false);
    } else if (f_PlayerFail) {
      ContPlayerFail(true, false, false);
    } else if (f_GameOver) {
      ContGameOver(true, false, false);
    }
  }
}

void ContReaper::ContGameClear(bool init, bool cont, bool chk) {
  (void)cont;
  (void)chk;
  if (init) {
    status = REAPER_STATUS::IS_GAME_CLEAR;
    StartCoroutine("CoroutineGameClear", CoroutineGameClear());
  }
}

void ContReaper::ContPlayerFail(bool init, bool cont, bool chk) {
  if (init) {
    status = REAPER_STATUS::IS_PLAYER_FAIL;
    f_GameStart = false;
    return;
  }
  // The runner lies knocked down; the chaser keeps coming.
  if (cont) SubContMove();
  // The game-over flag is not tested here, and entering play clears it; a chaser still within one
  // unit reports the catch again on the next frame. There is no jump to the start position, so the
  // ground gained during the fall is kept.
  if (chk && f_GameStart) ContGameMain(true, false, false);
}

void ContReaper::ContGameOver(bool init, bool cont, bool chk) {
  (void)cont;
  (void)chk;
  if (init) {
    status = REAPER_STATUS::IS_GAME_OVER;
    StartCoroutine("CoroutineGameOver", CoroutineGameOver());
  }
}

// --- Timed sequences -------------------------------------------------------------

engine::Coroutine ContReaper::CoroutineGameOver() {
  co_await engine::WaitSeconds{kSpinDelay};
  // Up for exactly one frame: the Animator (which updates after the
  // controllers) sees it in the next frame and enters the spin; its event
  // throws the runner.
  if (engine::Animator* a = GetScene().Resolve(animator)) a->SetBool("Spin Attack", true);
  if (GameMain* director = GetScene().Resolve(cbScript)) director->SubPlaySound("spin");
  co_await engine::WaitFrame();
  // The animator is looked up again because a frame has passed since the last use.
  if (engine::Animator* a = GetScene().Resolve(animator)) a->SetBool("Spin Attack", false);
}

engine::Coroutine ContReaper::CoroutineGameClear() {
  int phase = 0;
  float timer = 0.0f;
  const glm::vec3 start = GetObject().Position();
  const engine::Object* runner = GetScene().Resolve(player);
  // Fixed once, on entry: with the runner at 100 the glide ends at 98, however far the runner
  // walks meanwhile. Without a runner the chaser drifts back two units from its own place.
  const glm::vec3 end = (runner ? runner->Position() : start) + kBehindRunner;
  while (true) {
    glm::vec3 p = GetObject().Position();
    timer += GetScene().DeltaTime();
    if (phase == 0) {
      // From 90 to 98, 1.75 seconds is half the time and gives 94. The clamp makes the last frame,
      // whose timer has passed 3.5, land exactly on the end.
      p = start + (end - start) * std::clamp(timer / kGlideSeconds, 0.0f, 1.0f);
      if (timer > kGlideSeconds) {
        phase = 1;
        timer = 0.0f;
      }
    } else if (phase == 1) {
      if (timer > kPauseSeconds) {
        phase = 2;
        timer = 0.0f;
      }
    } else {
      p.x += kRunOffStep;
      // Ends before the write, so the chaser rests at its last position short of the limit.
      if (p.x > kRunOffEnd) co_return;
    }
    GetObject().SetPosition(p);
    co_await engine::WaitFrame();
  }
}

engine::Coroutine ContReaper::CoroutineSearchPlayer() {
  while (true) {
    // Looks before it waits, which lets the caller have the runner in the same frame. A handle is
    // stored, and it is resolved anew at each use.
    if (engine::Object* runner = GetScene().Find("Player")) {
      player = runner->Handle();
      co_return;
    }
    co_await engine::WaitFrame();
  }
}

}  // namespace game
