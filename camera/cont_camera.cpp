// ContCamera: start-up, setters, background colours, following, states.
#include "camera/cont_camera.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

namespace {

constexpr glm::vec4 Rgb255(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// Sky colours by type: play, time control (attack on a bonus stage), hit, clear.
constexpr std::array<glm::vec4, 4> kNormalSky = {Rgb255(96, 227, 255), Rgb255(160, 160, 160),
                                                  Rgb255(255, 192, 192), Rgb255(255, 227, 160)};
constexpr std::array<glm::vec4, 4> kBonusSky = {Rgb255(255, 192, 224), Rgb255(128, 96, 96),
                                                 Rgb255(255, 192, 192), Rgb255(255, 227, 160)};

// Camera positions in the target's local space: title, play, game over.
constexpr std::array<glm::vec3, 3> kCameraPos = {glm::vec3(-15.0f, 5.0f, 0.0f), glm::vec3(-10.0f, 5.0f, -2.75f),
                                                 glm::vec3(9.0f, 4.0f, 0.0f)};
// Target offsets of a normal stage; a bonus stage replaces the first two.
constexpr std::array<glm::vec3, 3> kNormalTargetOfs = {glm::vec3(-2.5f, 1.5f, 0.0f), glm::vec3(5.0f, 1.5f, 0.0f),
                                                       glm::vec3(-1.5f, 1.5f, 0.0f)};
constexpr glm::vec3 kBonusAttachOfs(0.0f, 0.0f, 0.0f);
constexpr glm::vec3 kBonusFollowOfs(3.0f, 0.0f, 0.0f);

// Follow rates, per second: towards the running (or bonus) runner, towards the reaper.
constexpr float kFollowFast = 5.0f;
constexpr float kFollowSlow = 0.5f;

}  // namespace

void ContCamera::Load(engine::Fields& fields) { fields.GetRef("target", target); }

void ContCamera::Start() {
  if (!Resolve(target)) {
    // The scene should name it; the object of that name is the same thing.
    if (engine::Object* found = GetScene().Find("CameraTarget")) target = found->Handle();
  }
  // Without it the camera still colours the sky and follows the states, but stays where it is.
  if (!Resolve(target)) {
    LOG_ERROR("ContCamera on '%s': no \"CameraTarget\" object in the scene", GetObject().Name().c_str());
  }
  SubInit();
  ContWait(true, false, false);
}

void ContCamera::Update() {
  switch (status) {
    case CAMERA_STATUS::IS_WAIT: ContWait(false, true, true); break;
    case CAMERA_STATUS::IS_TITLE: ContTitle(false, true, true); break;
    case CAMERA_STATUS::IS_GAME_READY: ContGameReady(false, true, true); break;
    case CAMERA_STATUS::IS_GAME_MAIN: ContGameMain(false, true, true); break;
    case CAMERA_STATUS::IS_GAME_CLEAR: ContGameClear(false, true, true); break;
    case CAMERA_STATUS::IS_PLAYER_FAIL: ContPlayerFail(false, true, true); break;
    case CAMERA_STATUS::IS_GAME_OVER: ContGameOver(false, true, true); break;
  }
}

// --- Setters ---------------------------------------------------------------

void ContCamera::SubSetTimeStopFlag(bool f) {
  f_TimeStop = f;
  SubSetBackGroundColor(f ? 1 : 0);
}

void ContCamera::SubSetAttackFlag(bool f) {
  f_Attack = f;
  SubSetBackGroundColor(f ? 1 : 0);
}

// --- Operations ------------------------------------------------------------

void ContCamera::SubInit() {
  f_TimeStop = false;
  f_Run = false;
  f_Attack = false;
  cameraPos = kCameraPos;
  cameraTargetOfs = kNormalTargetOfs;
}

void ContCamera::SubSetBackGroundColor(int type) {
  const std::array<glm::vec4, 4>& table = f_BonusStage ? kBonusSky : kNormalSky;
  const size_t row = (type >= 0 && type <= 2) ? static_cast<size_t>(type) : 3;  // anything else is the clear sky
  backgroundColor = table[row];
  engine::Camera* camera = GetObject().GetComponent<engine::Camera>();
  if (!camera) camera = engine::Camera::Main(GetScene());
  if (camera) camera->SetBackgroundColor(backgroundColor);
}

float ContCamera::SubGetConstantVelocity(float s, float e, float n, float m) const { return (e - s) * n / m + s; }

void ContCamera::SubCSetCameraTarget() {
  engine::Object* p = Resolve(player);
  engine::Object* t = Resolve(target);
  if (!p || !t) return;
  t->SetParent(p, /*keepWorld=*/true);
  // A bonus stage hangs the target on the runner itself and follows ahead of
  // it; any other stage takes the normal offsets again, so a normal stage
  // after a bonus stage frames the runner as before.
  if (f_BonusStage) {
    cameraTargetOfs[0] = kBonusAttachOfs;
    cameraTargetOfs[1] = kBonusFollowOfs;
  } else {
    cameraTargetOfs[0] = kNormalTargetOfs[0];
    cameraTargetOfs[1] = kNormalTargetOfs[1];
  }
  t->SetLocalPosition(cameraTargetOfs[0]);
  GetObject().SetParent(t, /*keepWorld=*/true);
}

void ContCamera::SubContMove() {
  engine::Object* t = Resolve(target);
  engine::Object* p = Resolve(player);
  if (!t || !p) return;
  glm::vec3 follow;
  float k;
  if (f_BonusStage) {
    follow = p->Position() + cameraTargetOfs[1];
    k = kFollowFast;
  } else if (f_Run) {
    follow = p->Position() + cameraTargetOfs[2];
    k = kFollowFast;
  } else {
    engine::Object* r = Resolve(reaper);
    if (!r) return;
    follow = r->Position() + cameraTargetOfs[1];
    k = kFollowSlow;
  }
  const float a = std::clamp(GetScene().DeltaTime() * k, 0.0f, 1.0f);
  // Written so that a = 1 lands exactly on the follow point.
  t->SetPosition(t->Position() * (1.0f - a) + follow * a);
  LookAtTarget();
}

engine::Object* ContCamera::Resolve(engine::ObjectHandle h) const { return GetScene().Resolve(h); }

void ContCamera::LookAtTarget() {
  if (engine::Object* t = Resolve(target)) GetObject().LookAt(t->Position());
}

// --- States ----------------------------------------------------------------

void ContCamera::ContWait(bool init, bool cont, bool chk) {
  (void)cont;
  if (init) {
    status = CAMERA_STATUS::IS_WAIT;
    f_TitleStart = false;
  }
  if (chk && f_TitleStart) ContTitle(true, false, false);
}

void ContCamera::ContTitle(bool init, bool cont, bool chk) {
  if (init) {
    f_TitleStart = false;
    f_GameReady = false;
    status = CAMERA_STATUS::IS_TITLE;
    // The searches first, so the title move's first pose already hangs on
    // the runner when it exists.
    StartCoroutine("CoroutineSearchPlayer", CoroutineSearchPlayer());
    StartCoroutine("CoroutineSearchReaper", CoroutineSearchReaper());
    StartCoroutine("CoroutineTitle", CoroutineTitle());
    SubSetBackGroundColor(0);
  }
  if (cont && f_TitleStart) {
    // Back from the skin shop with a new runner: find it again; the swing runs on.
    f_TitleStart = false;
    StartCoroutine("CoroutineSearchPlayer", CoroutineSearchPlayer());
    StartCoroutine("CoroutineSearchReaper", CoroutineSearchReaper());
  }
  if (chk && f_GameReady) ContGameReady(true, false, false);
}

void ContCamera::ContGameReady(bool init, bool cont, bool chk) {
  (void)cont;
  if (init) {
    f_GameStart = false;
    status = CAMERA_STATUS::IS_GAME_READY;
    StartCoroutine("CoroutineGameReady", CoroutineGameReady());
  }
  if (chk && f_GameStart) ContGameMain(true, false, false);
}

void ContCamera::ContGameMain(bool init, bool cont, bool chk) {
  if (init) {
    f_GameClear = false;
    f_PlayerFail = false;
    f_GameOver = false;
    status = CAMERA_STATUS::IS_GAME_MAIN;
    SubSetBackGroundColor(0);
  }
  if (cont) SubContMove();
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

void ContCamera::ContGameClear(bool init, bool cont, bool chk) {
  (void)cont;
  if (init) {
    status = CAMERA_STATUS::IS_GAME_CLEAR;
    f_TitleStart = false;
    SubSetBackGroundColor(3);
    StartCoroutine("CoroutineGameClear", CoroutineGameClear());
  }
  if (chk && f_TitleStart) ContTitle(true, false, false);
}

void ContCamera::ContPlayerFail(bool init, bool cont, bool chk) {
  (void)cont;
  if (init) {
    status = CAMERA_STATUS::IS_PLAYER_FAIL;
    f_GameStart = false;
    SubSetBackGroundColor(2);
  }
  if (chk && f_GameStart) ContGameMain(true, false, false);
}

void ContCamera::ContGameOver(bool init, bool cont, bool chk) {
  (void)cont;
  if (init) {
    // The sky keeps whatever colour it had.
    f_TitleStart = false;
    status = CAMERA_STATUS::IS_GAME_OVER;
    StartCoroutine("CoroutineGameOver", CoroutineGameOver());
  }
  if (chk && f_TitleStart) ContTitle(true, false, false);
}

}  // namespace game
