#include "camera/cont_camera.h"

#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

namespace {
glm::vec4 Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }
}  // namespace

void ContCamera::Start() {
  f_TimeStop = false;
  f_Run = false;
  f_Attack = false;
  status = CAMERA_STATUS::IS_WAIT;
  f_TitleStart = false;
}

void ContCamera::SubSetTimeStopFlag(bool f) {
  f_TimeStop = f;
  SubSetBackGroundColor(f ? 1 : 0);
}

void ContCamera::SubSetAttackFlag(bool f) {
  f_Attack = f;
  SubSetBackGroundColor(f ? 1 : 0);
}

void ContCamera::SubSetBackGroundColor(int type) {
  switch (type) {
    case 0: backgroundColor = f_BonusStage ? Rgb(255, 192, 224) : Rgb(96, 227, 255); break;
    case 1: backgroundColor = f_BonusStage ? Rgb(128, 96, 96) : Rgb(160, 160, 160); break;
    case 2: backgroundColor = Rgb(255, 192, 192); break;
    default: backgroundColor = Rgb(255, 227, 160); break;
  }
  if (engine::Camera* camera = GetObject().GetComponent<engine::Camera>()) camera->SetBackgroundColor(backgroundColor);
}

void ContCamera::Update() {
  // The stand-in follows the director's states by their flags only.
  if (f_TitleStart) {
    f_TitleStart = false;
    f_GameReady = false;
    status = CAMERA_STATUS::IS_TITLE;
    SubSetBackGroundColor(0);
  }
  if (f_GameReady) {
    f_GameReady = false;
    status = CAMERA_STATUS::IS_GAME_READY;
  }
  if (f_GameStart) {
    f_GameStart = false;
    f_GameClear = f_PlayerFail = f_GameOver = false;
    status = CAMERA_STATUS::IS_GAME_MAIN;
    SubSetBackGroundColor(0);
  }
  if (f_GameClear) {
    f_GameClear = false;
    status = CAMERA_STATUS::IS_GAME_CLEAR;
    SubSetBackGroundColor(3);
  } else if (f_PlayerFail) {
    f_PlayerFail = false;
    status = CAMERA_STATUS::IS_PLAYER_FAIL;
    SubSetBackGroundColor(2);
  } else if (f_GameOver) {
    f_GameOver = false;
    status = CAMERA_STATUS::IS_GAME_OVER;
  }
  Follow();
}

void ContCamera::Follow() {
  engine::Object* runner = GetScene().Find("Player");
  if (!runner || runner->PendingRemoval()) return;
  const glm::vec3 at = runner->Position() + glm::vec3(-1.5f, 1.5f, 0.0f);
  const glm::vec3 offset = status == CAMERA_STATUS::IS_TITLE || status == CAMERA_STATUS::IS_WAIT
                               ? glm::vec3(-15.0f, 5.0f, 0.0f)
                               : glm::vec3(-10.0f, 5.0f, -2.75f);
  GetObject().SetPosition(at + offset);
  GetObject().LookAt(at);
}

}  // namespace game
