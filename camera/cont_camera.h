// ContCamera: the camera controller on the scene's main camera.
//
// Follows the director's game state through flags the director raises (and
// the camera clears itself on entering its states). It hangs the camera on
// the scene object "CameraTarget", which it attaches to the runner
// ("Player"), glides that target during play towards a point near the runner
// (while it runs, and always on a bonus stage) or near the reaper (while it
// stands), keeps the camera looking at it, and colours the sky by situation:
// play, time control or attack, a hit, a clear. The scripted moves of the
// title, the ready glide, the clear and the game over, and the two searches
// that find the runner and the reaper, are timed sequences
// (cont_camera_sequences.cpp). Everything runs on plain frame time: the
// obstacles' time rate never touches the camera.
//
// Its start-up runs before the director's (lower execution order): the
// director asks for the title in its own start-up, and a later camera
// start-up would clear that request.
//
// Template fields: "target" (path of the "CameraTarget" object; if absent the
// object of that name is looked up at start-up).
//
// Not here: the projection and the drawing (engine::Camera on the same
// object), detaching the target at a clear (the runner does it) or before the
// skin shop (the director does it).
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/coroutine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Object;
}  // namespace engine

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

class ContCamera final : public engine::Component {
 public:
  // --- State: the camera's status, what it follows, where it sits -------
  CAMERA_STATUS status = CAMERA_STATUS::IS_WAIT;
  engine::ObjectHandle player;  // the runner, found by name by CoroutineSearchPlayer
  engine::ObjectHandle reaper;  // the chaser, found by name by CoroutineSearchReaper
  engine::ObjectHandle target;  // "CameraTarget": the point the camera hangs on and looks at
  // Camera positions in the target's local space: title, play, game over.
  std::array<glm::vec3, 3> cameraPos{};
  // Target offsets: attached local position, follow point (reaper or bonus
  // runner), follow point while running. Filled at start-up, bonus values on
  // attaching to a bonus runner.
  std::array<glm::vec3, 3> cameraTargetOfs{};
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
  // The sky colour last set, channels 0 to 1; mirrors the main camera's background.
  glm::vec4 backgroundColor{96 / 255.0f, 227 / 255.0f, 1.0f, 1.0f};

  // --- Engine hooks ----------------------------------------------------
  int ExecutionOrder() const override { return -100; }
  void Load(engine::Fields& fields) override;
  void Start() override;   // SubInit, then IS_WAIT
  void Update() override;  // the current state's handler

  // --- Setters the director calls; each only stores ----------------------
  void SubSetGameReadyFlag(bool f) { f_GameReady = f; }
  void SubSetGameStartFlag(bool f) { f_GameStart = f; }
  void SubSetPlayerFailFlag(bool f) { f_PlayerFail = f; }
  void SubSetGameOverFlag(bool f) { f_GameOver = f; }
  void SubSetGameClearFlag(bool f) { f_GameClear = f; }
  void SubSetStartTitleFlag(bool f) { f_TitleStart = f; }
  // Also switches the background to time control (true) or back to play.
  void SubSetTimeStopFlag(bool f);
  void SubSetRunFlag(bool f) { f_Run = f; }
  // Also switches the background to the attack colour (true) or back to play.
  void SubSetAttackFlag(bool f);
  void SubSetCoroutineFinishFlag(bool f) { f_CoroutineFinish = f; }
  void SubSetBonusStageFlag(bool f) { f_BonusStage = f; }

  // Sets the main camera's background: 0 play, 1 time control / attack,
  // 2 hit, 3 and any other value clear; the bonus-stage table when f_BonusStage.
  void SubSetBackGroundColor(int type);
  // The value n / m of the way from s to e: (e - s) * n / m + s, not clamped.
  float SubGetConstantVelocity(float s, float e, float n, float m) const;

 private:
  // Start-up values: flags of the hold cleared, the two tables filled.
  void SubInit();
  // Attaches the target to the runner and the camera to the target.
  void SubCSetCameraTarget();
  // One frame of following during play.
  void SubContMove();

  // State handlers (init: enter; cont: per-frame work; chk: transitions).
  void ContWait(bool init, bool cont, bool chk);
  void ContTitle(bool init, bool cont, bool chk);
  void ContGameReady(bool init, bool cont, bool chk);
  void ContGameMain(bool init, bool cont, bool chk);
  void ContGameClear(bool init, bool cont, bool chk);
  void ContPlayerFail(bool init, bool cont, bool chk);
  void ContGameOver(bool init, bool cont, bool chk);

  // Live objects behind the handles, or null.
  engine::Object* Resolve(engine::ObjectHandle h) const;
  // Turns the camera to look at the target (world up), if there is one.
  void LookAtTarget();

  // Timed sequences, started by name (cont_camera_sequences.cpp).
  engine::Coroutine CoroutineSearchPlayer();
  engine::Coroutine CoroutineSearchReaper();
  engine::Coroutine CoroutineTitle();
  engine::Coroutine CoroutineGameReady();
  engine::Coroutine CoroutineGameClear();
  engine::Coroutine CoroutineGameOver();
};

}  // namespace game
