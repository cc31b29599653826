// ContCamera: the camera controller on the main camera.
//
// MINIMAL STAND-IN until the camera is built in full: it stores every flag
// the director raises, keeps the background colour for the situation (clear
// sky, time control, a hit, a clear) and frames the runner from behind each
// frame. It runs before the director (lower execution order), as the real
// one must. The scripted title swing, ready glide, clear and game-over moves
// come with the real controller.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

enum class CAMERA_STATUS : int {
  IS_WAIT = 0,
  IS_TITLE = 1,
  IS_GAME_READY = 2,
  IS_GAME_MAIN = 3,
  IS_GAME_CLEAR = 4,
  IS_PLAYER_FAIL = 5,
  IS_GAME_OVER = 6,
};

class ContCamera : public engine::Component {
 public:
  CAMERA_STATUS status = CAMERA_STATUS::IS_WAIT;
  bool f_GameReady = false;
  bool f_GameStart = false;
  bool f_PlayerFail = false;
  bool f_GameOver = false;
  bool f_GameClear = false;
  bool f_TitleStart = false;
  bool f_TimeStop = false;
  bool f_Run = false;
  bool f_Attack = false;
  bool f_CoroutineFinish = false;
  bool f_BonusStage = false;
  glm::vec4 backgroundColor{96 / 255.0f, 227 / 255.0f, 1.0f, 1.0f};  // what the sky shows now

  int ExecutionOrder() const override { return -100; }
  void Start() override;
  void Update() override;

  void SubSetGameReadyFlag(bool f) { f_GameReady = f; }
  void SubSetGameStartFlag(bool f) { f_GameStart = f; }
  void SubSetPlayerFailFlag(bool f) { f_PlayerFail = f; }
  void SubSetGameOverFlag(bool f) { f_GameOver = f; }
  void SubSetGameClearFlag(bool f) { f_GameClear = f; }
  void SubSetStartTitleFlag(bool f) { f_TitleStart = f; }
  // Also switches the background to time control (true) or back.
  void SubSetTimeStopFlag(bool f);
  void SubSetRunFlag(bool f) { f_Run = f; }
  // Also switches the background to the attack colour (true) or back.
  void SubSetAttackFlag(bool f);
  void SubSetCoroutineFinishFlag(bool f) { f_CoroutineFinish = f; }
  void SubSetBonusStageFlag(bool f) { f_BonusStage = f; }

  // 0 play, 1 time control / attack, 2 hit, 3 and others clear.
  void SubSetBackGroundColor(int type);

 private:
  void Follow();
};

}  // namespace game
