// ContReaper: the chaser's controller, on the root of the object "Reaper".
//
// The director spawns one chaser per run behind the runner and drives it
// only through its flags, like the runner; it follows on its own next frame.
// It waits at x = -25 while the runner runs in, jumps to x = -10 when play
// starts, then creeps after the runner by `moveSpeed` x `timeRate` per frame
// (the time control slows it), never lags more than 12.5 units (it jumps up
// to exactly 12.5 behind) and reports a catch to the director whenever it is
// closer than 1 unit. It keeps creeping while the runner lies knocked down.
// At game over it swings its spin attack two seconds later (the animation's
// event throws the runner, ContReaperAnimation); at the goal it glides up
// behind the runner, waits and runs off.
//
// Its look and speed come from the stage number: figures "Skin00" and
// "Skin01" (and "Skin02", hidden in the template, from stage 50), each with
// an Animator offering "Idle" and the flag "Spin Attack". On a bonus stage no
// figure is chosen and it does not move: it rides on the runner as a child.
// It moves only along world x.
//
// Not here: the throw itself (ContReaperAnimation, ContPlayerBody).
#pragma once

#include "engine/core/coroutine.h"
#include "engine/scene/component.h"
#include "engine/scene/component_ref.h"
#include "engine/scene/handle.h"

namespace engine {
class Animator;
}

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

class ContReaper final : public engine::Component {
 public:
  static constexpr int SKIN_MAX = 2;  // figures SubSetSkin hides ("Skin02" starts hidden)

  // State, set by the director's calls and the chaser's own sequences; none
  // comes from the template.
  REAPER_STATUS status = REAPER_STATUS::IS_TITLE;
  engine::ComponentRef<GameMain> cbScript;
  engine::ComponentRef<engine::Animator> animator;  // of the active figure
  engine::ObjectHandle body;       // the active figure
  engine::ObjectHandle player;     // the runner's root, found by its name
  float moveSpeed = 0.0f;          // world units per frame at time rate 1
  int stageNum = 0;
  float timeRate = 0.0f;           // 1 normally; the ability rate under time control
  float distance = 0.0f;           // |x of the runner - x of the chaser|
  bool f_GameReady = false;
  bool f_GameStart = false;
  bool f_PlayerFail = false;
  bool f_GameOver = false;
  bool f_GameClear = false;
  bool f_TimeStop = false;
  bool f_BonusStage = false;

  void Start() override;   // SubInit, then the title state
  void Update() override;  // looks for the runner, then the current state's handler

  // Setters only store (SubSetStageNum also picks the look); the state
  // machine reacts on its next frame.
  void SubSetCbScript(GameMain* s);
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
  void SubInit();
  void SubSetSkin();
  void SubSetDistanceToPlayer();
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
  engine::Coroutine CoroutineSearchPlayer();
};

}  // namespace game
