/*
 * Moves and animates the runner through a small state machine fed by flags. Update calls the
 * handler of the current status; its three arguments ask it to enter the state, do the frame's
 * work, or test for a change of state. Entering a state clears the flags that state waits on, so a
 * flag raised too early is lost. Main play moves the runner from Update, while the title loop, the
 * run-in and the walk after the goal are coroutines that write the position themselves.
 */
#include "actors/cont_player.h"

#include "actors/cont_player_body.h"
#include "director/game_main.h"
#include "director/stage_table.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

void ContPlayer::SubSetCbScript(GameMain* s) { cbScript.Set(s); }

void ContPlayer::Start() {
  // The figure is chosen first because the title sequence plays its animation on the animator
  // found here.
  SubInit();
  ContTitle(true, false, false);
}

void ContPlayer::Update() {
  // A handler that changes state only enters the new one; that state's own frame work begins with
  // the next Update.
  switch (status) {
    case PLAYER_STATUS::IS_TITLE: ContTitle(false, true, true); break;
    case PLAYER_STATUS::IS_GAME_READY: ContGameReady(false, true, true); break;
    case PLAYER_STATUS::IS_GAME_MAIN: ContGameMain(false, true, true); break;
    case PLAYER_STATUS::IS_PLAYER_FAIL: ContPlayerFail(false, true, true); break;
    case PLAYER_STATUS::IS_GAME_CLEAR:
    case PLAYER_STATUS::IS_GAME_OVER: break;
  }
}

void ContPlayer::SubInit() {
  f_Run = false;
  distance = 0.0f;
  SubSetSkin();
}

void ContPlayer::SubSetSkinNum(int num) {
  skinNum = num;
  SubSetSkin();
}

// Hides the figures of the current family, then shows one. The bonus flag has to be set
// beforehand, as figures of the other family are not touched.
void ContPlayer::SubSetSkin() {
  engine::Object& root = GetObject();
  std::string chosen;
  if (f_BonusStage) {
    for (int i = 0; i < kBonusFigures; ++i) {
      if (engine::Object* figure = root.FindChild("Reaper" + TwoDigits(i))) figure->SetActive(false);
    }
    chosen = "Reaper" + TwoDigits(GetScene().GetRandom().Range(0, kBonusFigures - 1));
  } else {
    for (int i = 0; i < SKIN_MAX; ++i) {
      if (engine::Object* figure = root.FindChild("Skin" + TwoDigits(i))) figure->SetActive(false);
    }
    chosen = "Skin" + TwoDigits(skinNum);
  }
  engine::Object* figure = root.FindChild(chosen);
  // Handle and animator are replaced before the check, so a missing figure leaves both empty and
  // Play does nothing, instead of driving the hidden one.
  body = figure ? figure->Handle() : engine::ObjectHandle{};
  animator.Reset();
  if (!figure) {
    LOG_ERROR("%s: the runner has no figure '%s'", root.Name().c_str(), chosen.c_str());
    return;
  }
  figure->SetActive(true);
  animator.Set(figure->GetComponent<engine::Animator>());
}

engine::Object* ContPlayer::Body() const { return GetScene().Resolve(body); }

void ContPlayer::Play(const char* state) {
  if (engine::Animator* a = GetScene().Resolve(animator)) a->Play(state);
}

void ContPlayer::SubContMove() {
  if (f_BonusStage) {
    // The bonus runner advances on its own; holding only chooses the attack.
    Play(f_Attack ? "BonusAttack" : "MoveForward");
  } else if (f_Run) {
    Play("Run");
  } else {
    Play("Idle");
    return;
  }
  // Distance grows by the same step as x, so the title loop and the run-in do not count. The step
  // is per frame, not per second: a speed of 0.1 gives 6 units in 60 frames.
  distance += moveSpeed;
  glm::vec3 p = GetObject().Position();
  p.x += moveSpeed;
  GetObject().SetPosition(p);
}

void ContPlayer::SubRemoveCameraTarget() {
  if (engine::Object* target = GetObject().FindChild("CameraTarget")) target->SetParent(nullptr, true);
}

void ContPlayer::SubPlayerStartDead() {
  engine::Object* figure = Body();
  if (ContPlayerBody* b = figure ? figure->GetComponent<ContPlayerBody>() : nullptr) b->SubPlayerStartDead();
}

// --- States -------------------------------------------------------------------

void ContPlayer::ContTitle(bool init, bool cont, bool chk) {
  (void)cont;
  if (init) {
    status = PLAYER_STATUS::IS_TITLE;
    f_GameReady = false;
    StartCoroutine("CoroutineTitle", CoroutineTitle());
    return;
  }
  if (chk && f_GameReady) ContGameReady(true, false, false);
}

void ContPlayer::ContGameReady(bool init, bool cont, bool chk) {
  (void)cont;
  if (init) {
    f_GameStart = false;
    // The title loop tests the status when it wakes and ends without another write, so it does not
    // fight the run-in over x.
    status = PLAYER_STATUS::IS_GAME_READY;
    StartCoroutine("CoroutineGameReady", CoroutineGameReady());
    return;
  }
  if (chk && f_GameStart) ContGameMain(true, false, false);
}

void ContPlayer::ContGameMain(bool init, bool cont, bool chk) {
  if (init) {
    status = PLAYER_STATUS::IS_GAME_MAIN;
    f_PlayerFail = false;
    f_GameOver = false;
    f_GameClear = false;
    // The hold is dropped too: after a hit the runner stands until the run flag is set again.
    f_Run = false;
    // Undoes the freeze made on entering the fail state.
    if (engine::Animator* a = GetScene().Resolve(animator)) a->SetEnabled(true);
    return;
  }
  if (cont) SubContMove();
  if (chk) {
    // When several flags are up in one frame, the goal beats a hit and a hit beats the catch.
    if (f_GameClear) {
      ContGameClear(true, false, false);
    } else if (f_PlayerFail) {
      ContPlayerFail(true, false, false);
    } else if (f_GameOver) {
      ContGameOver(true, false, false);
    }
  }
}

void ContPlayer::ContGameClear(bool init, bool cont, bool chk) {
  (void)cont;
  (void)chk;
  if (init) {
    status = PLAYER_STATUS::IS_GAME_CLEAR;
    StartCoroutine("CoroutineGameClear", CoroutineGameClear());
  }
}

void ContPlayer::ContPlayerFail(bool init, bool cont, bool chk) {
  (void)cont;
  if (init) {
    status = PLAYER_STATUS::IS_PLAYER_FAIL;
    // Still true from the start of play; left so, the next frame would end the fail state at once.
    f_GameStart = false;
    // The figure freezes in its pose while the body is knocked about.
    if (engine::Animator* a = GetScene().Resolve(animator)) a->SetEnabled(false);
    return;
  }
  // A catch or a goal now is ignored; only the director's return counts.
  if (chk && f_GameStart) ContGameMain(true, false, false);
}

void ContPlayer::ContGameOver(bool init, bool cont, bool chk) {
  (void)cont;
  (void)chk;
  if (init) status = PLAYER_STATUS::IS_GAME_OVER;
}

// --- Sequences ------------------------------------------------------------------

engine::Coroutine ContPlayer::CoroutineTitle() {
  Play(f_BonusStage ? "Idle" : "Run");
  glm::vec3 p = GetObject().Position();
  while (true) {
    // An endless loop over x from 0 to 100.
    p.x += 0.1f;
    // Subtracting keeps the overshoot: 100.05 becomes 0.05, not 0.
    if (p.x > 100.0f) p.x -= 100.0f;
    GetObject().SetPosition(p);
    co_await engine::WaitFrame();
    if (status != PLAYER_STATUS::IS_TITLE) co_return;
  }
}

engine::Coroutine ContPlayer::CoroutineGameReady() {
  glm::vec3 p = GetObject().Position();
  p.x = -20.0f;
  GetObject().SetPosition(p);
  // A finish left from before would stop the run-in on its first step.
  f_CoroutineFinish = false;
  while (true) {
    p.x += 0.3f;
    // From -20 in steps of 0.3, the 66th step reaches about -0.2 and the 67th about 0.1, which is
    // set back to exactly 0.
    if (p.x > 0.0f) {
      p.x = 0.0f;
      GetObject().SetPosition(p);
      Play("Idle");
      f_CoroutineFinish = true;
    }
    // The director ends the run-in at "GO!" where the runner stands.
    if (f_CoroutineFinish) co_return;
    // Written only after the finish test, so a step added in the frame that sees the flag is
    // dropped.
    GetObject().SetPosition(p);
    co_await engine::WaitFrame();
  }
}

engine::Coroutine ContPlayer::CoroutineGameClear() {
  // Phase 0 walks, 1 stands, 2 runs off. Time decides the changes of phase, but the steps are per
  // frame: at 60 frames per second the 3 second walk covers about 3.15 units.
  int phase = 0;
  float timer = 0.0f;
  glm::vec3 p = GetObject().Position();
  if (!f_BonusStage) Play("Walk");
  while (true) {
    const float dt = GetScene().DeltaTime();
    if (phase == 0) {
      // A slow walk, then the camera target stays behind.
      p.x += 0.0175f;
      timer += dt;
      if (timer > 3.0f) {
        SubRemoveCameraTarget();
        Play("Idle");
        phase = 1;
        timer = 0.0f;
      }
    } else if (phase == 1) {
      timer += dt;
      if (timer > 1.0f) {
        Play(f_BonusStage ? "MoveForward" : "Run");
        phase = 2;
        timer = 0.0f;
      }
    } else {
      p.x += 0.3f;
      timer += dt;
      if (p.x > 1000.0f) co_return;
    }
    GetObject().SetPosition(p);
    co_await engine::WaitFrame();
  }
}

}  // namespace game
