// ContReaper: the chaser's controller, on the root of the object "Reaper".
//
// MINIMAL STAND-IN until the chaser is built in full: it follows the
// director's flags with the same six states as the runner, waits at -25
// during the run-in, jumps to -10 when play starts, creeps after the runner
// at its stage's speed times `timeRate`, never lags more than 12.5 units and
// reports a catch below 1 unit. At game over it throws the runner after two
// seconds directly (the real chaser does it through its spin-attack
// animation); after a clear it glides behind the runner and runs off.
//
// Not here: the chaser's figures and animation (the template shows one).
#pragma once

#include "engine/core/coroutine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "services/component_ref.h"

namespace game {

class GameMain;

enum class REAPER_STATUS : int {
  IS_TITLE = 0,
  IS_GAME_READY = 1,
  IS_GAME_MAIN = 2,
  IS_GAME_CLEAR = 3,
  IS_PLAYER_FAIL = 4,
  IS_GAME_OVER = 5,
};

class ContReaper : public engine::Component {
 public:
  static constexpr int SKIN_MAX = 2;

  REAPER_STATUS status = REAPER_STATUS::IS_TITLE;
  Ref<GameMain> cbScript;
  engine::ObjectHandle player;  // the runner's root, found by name
  float moveSpeed = 0.0f;       // units per frame at time rate 1
  int stageNum = 0;
  float timeRate = 1.0f;
  float distance = 0.0f;
  bool f_GameReady = false;
  bool f_GameStart = false;
  bool f_PlayerFail = false;
  bool f_GameOver = false;
  bool f_GameClear = false;
  bool f_TimeStop = false;
  bool f_BonusStage = false;

  void Start() override;
  void Update() override;

  void SubSetCbScript(GameMain* s) { cbScript.Set(s); }
  void SubSetBonusStageFlag(bool f) { f_BonusStage = f; }
  // Normal stage: stores the number and picks speed and figure; bonus: nothing.
  void SubSetStageNum(int num);
  void SubSetTimeRate(float rate) { timeRate = rate; }
  void SubSetTimeStopFlag(bool f) { f_TimeStop = f; }
  void SubSetGameReadyFlag(bool f) { f_GameReady = f; }
  void SubSetGameStartFlag(bool f) { f_GameStart = f; }
  void SubSetPlayerFailFlag(bool f) { f_PlayerFail = f; }
  void SubSetGameOverFlag(bool f) { f_GameOver = f; }
  void SubSetGameClearFlag(bool f) { f_GameClear = f; }

 private:
  void SubSetSkin();
  void SubContMove();
  void SetX(float x);
  void ContTitle(bool init, bool cont, bool chk);
  void ContGameReady(bool init, bool cont, bool chk);
  void ContGameMain(bool init, bool cont, bool chk);
  void ContGameClear(bool init, bool cont, bool chk);
  void ContPlayerFail(bool init, bool cont, bool chk);
  void ContGameOver(bool init, bool cont, bool chk);
  engine::Coroutine CoroutineGameOver();
  engine::Coroutine CoroutineGameClear();
};

}  // namespace game
