#include "actors/cont_reaper.h"

#include <cmath>

#include "actors/cont_player.h"
#include "director/game_main.h"
#include "director/stage_table.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

void ContReaper::Start() {
  f_TimeStop = false;
  timeRate = 1.0f;
  player = {};
  ContTitle(true, false, false);
}

void ContReaper::Update() {
  if (!GetScene().Resolve(player)) {
    engine::Object* runner = GetScene().Find("Player");
    player = runner ? runner->Handle() : engine::ObjectHandle{};
  }
  switch (status) {
    case REAPER_STATUS::IS_TITLE: ContTitle(false, true, true); break;
    case REAPER_STATUS::IS_GAME_READY: ContGameReady(false, true, true); break;
    case REAPER_STATUS::IS_GAME_MAIN: ContGameMain(false, true, true); break;
    case REAPER_STATUS::IS_PLAYER_FAIL: ContPlayerFail(false, true, true); break;
    case REAPER_STATUS::IS_GAME_CLEAR:
    case REAPER_STATUS::IS_GAME_OVER: break;
  }
}

void ContReaper::SubSetStageNum(int num) {
  if (f_BonusStage) return;
  stageNum = num;
  SubSetSkin();
}

void ContReaper::SubSetSkin() {
  int figure = 0;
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
  for (int i = 0; i < SKIN_MAX; ++i) {
    if (engine::Object* skin = GetObject().FindChild("Skin" + TwoDigits(i))) skin->SetActive(false);
  }
  if (engine::Object* skin = GetObject().FindChild("Skin" + TwoDigits(figure))) skin->SetActive(true);
}

void ContReaper::SetX(float x) {
  glm::vec3 p = GetObject().Position();
  p.x = x;
  GetObject().SetPosition(p);
}

void ContReaper::SubContMove() {
  engine::Object* runner = GetScene().Resolve(player);
  if (!runner) return;
  glm::vec3 p = GetObject().Position();
  const float runnerX = runner->Position().x;
  distance = std::fabs(runnerX - p.x);
  if (distance < 1.0f) {
    if (GameMain* director = cbScript.Get(GetScene())) director->SubSetGameOverFlag(true);
    return;
  }
  if (distance > 12.5f) {
    p.x = runnerX - 12.5f;
  } else {
    p.x = p.x + moveSpeed * timeRate;
  }
  GetObject().SetPosition(p);
}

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
    SetX(-25.0f);
    return;
  }
  if (chk && f_GameStart) {
    SetX(-10.0f);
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
  // On a bonus stage the chaser rides on the runner and never moves itself.
  if (cont && !f_BonusStage) SubContMove();
  if (chk) {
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
  if (cont && !f_BonusStage) SubContMove();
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

engine::Coroutine ContReaper::CoroutineGameOver() {
  co_await engine::WaitSeconds(2.0f);
  // The real chaser lands its spin attack here; the stand-in throws at once.
  if (engine::Object* runner = GetScene().Resolve(player)) {
    if (ContPlayer* p = runner->GetComponent<ContPlayer>()) p->SubPlayerStartDead();
  }
}

engine::Coroutine ContReaper::CoroutineGameClear() {
  int phase = 0;
  float timer = 0.0f;
  const glm::vec3 start = GetObject().Position();
  engine::Object* runner = GetScene().Resolve(player);
  const glm::vec3 end = (runner ? runner->Position() : start) + glm::vec3(-2.0f, 0.0f, 0.0f);
  while (true) {
    glm::vec3 p = GetObject().Position();
    const float dt = GetScene().DeltaTime();
    timer += dt;
    if (phase == 0) {
      const float f = std::fmin(std::fmax(timer / 3.5f, 0.0f), 1.0f);
      p = start + (end - start) * f;
      if (timer > 3.5f) {
        phase = 1;
        timer = 0.0f;
      }
    } else if (phase == 1) {
      if (timer > 1.0f) {
        phase = 2;
        timer = 0.0f;
      }
    } else {
      p.x += 0.3f;
      if (p.x > 1000.0f) co_return;
    }
    GetObject().SetPosition(p);
    co_await engine::WaitFrame();
  }
}

}  // namespace game
