// ContPlayer: the runner's controller, on the root of the object "Player".
//
// The director spawns one runner per run at the origin and drives it only
// through its flags; the runner reacts on its own next frame. It loops along
// the road on the title, runs in from x = -20 when the game gets ready,
// moves forward by `moveSpeed` per frame while the screen is held (on its
// own on a bonus stage), stands frozen after a hit until play resumes, and
// walks, stops and runs off after the goal. It counts the distance it ran.
//
// The runner moves only along world x. Its figures are direct children
// ("Skin00".."Skin08" normally, "Reaper00".."Reaper02" on a bonus stage),
// each with its own Animator; the chosen one is shown.
//
// Not here: collisions and the hit reaction (ContPlayerBody on the figure).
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

enum class PLAYER_STATUS : int {
  IS_TITLE = 0,
  IS_GAME_READY = 1,
  IS_GAME_MAIN = 2,
  IS_GAME_CLEAR = 3,
  IS_PLAYER_FAIL = 4,
  IS_GAME_OVER = 5,
};

class ContPlayer final : public engine::Component {
 public:
  static constexpr int SKIN_MAX = 9;  // figures of the normal runner
  static constexpr int kBonusFigures = 3;

  // State, set by the director's calls and the runner's own sequences; none
  // comes from the template.
  PLAYER_STATUS status = PLAYER_STATUS::IS_TITLE;
  engine::ComponentRef<GameMain> cbScript;
  engine::ComponentRef<engine::Animator> animator;  // of the active figure
  engine::ObjectHandle body;       // the active figure
  float moveSpeed = 0.0f;          // world units per frame of moving
  int skinNum = 0;
  float distance = 0.0f;           // run this run, world units
  bool f_GameReady = false;
  bool f_GameStart = false;
  bool f_PlayerFail = false;
  bool f_GameOver = false;
  bool f_GameClear = false;
  bool f_Run = false;
  bool f_Attack = false;
  bool f_CoroutineFinish = false;
  bool f_BonusStage = false;

  void Start() override;   // SubInit, then the title state
  void Update() override;  // the current state's handler

  // Setters only store; the state machine reacts on its next frame.
  void SubSetCbScript(GameMain* s);
  void SubSetBonusStageFlag(bool f) { f_BonusStage = f; }
  // Stores the skin number and shows that skin.
  void SubSetSkinNum(int num);
  void SubSetMoveSpeed(float speed) { moveSpeed = speed; }
  float SubGetDistance() const { return distance; }
  void SubSetCoroutineFinishFlag(bool f) { f_CoroutineFinish = f; }
  bool SubGetCoroutineFinishFlag() const { return f_CoroutineFinish; }
  void SubSetRunFlag(bool f) { f_Run = f; }
  void SubSetAttackFlag(bool f) { f_Attack = f; }
  void SubSetGameReadyFlag(bool f) { f_GameReady = f; }
  void SubSetGameStartFlag(bool f) { f_GameStart = f; }
  void SubSetPlayerFailFlag(bool f) { f_PlayerFail = f; }
  void SubSetGameOverFlag(bool f) { f_GameOver = f; }
  void SubSetGameClearFlag(bool f) { f_GameClear = f; }
  // The game-over fall: hands over to the active figure's ContPlayerBody.
  void SubPlayerStartDead();

  // The active figure's object, or null.
  engine::Object* Body() const;

 private:
  void SubInit();
  void SubSetSkin();
  void SubContMove();
  void SubRemoveCameraTarget();
  void Play(const char* state);

  void ContTitle(bool init, bool cont, bool chk);
  void ContGameReady(bool init, bool cont, bool chk);
  void ContGameMain(bool init, bool cont, bool chk);
  void ContGameClear(bool init, bool cont, bool chk);
  void ContPlayerFail(bool init, bool cont, bool chk);
  void ContGameOver(bool init, bool cont, bool chk);

  engine::Coroutine CoroutineTitle();
  engine::Coroutine CoroutineGameReady();
  engine::Coroutine CoroutineGameClear();
};

}  // namespace game
