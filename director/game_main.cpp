// GameMain: start-up, the state machine, the actors' setters, the start and
// skin-shop buttons, and focus.
#include "director/game_main.h"

#include <cstdint>
#include <limits>

#include "actors/cont_player.h"
#include "actors/cont_reaper.h"
#include "camera/cont_camera.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/services/ad_service.h"
#include "engine/services/item_carousel.h"
#include "engine/store/store.h"
#include "services/cont_ad_mob.h"
#include "services/fade_manager.h"
#include "services/game_sound.h"
#include "services/haptic.h"
#include "services/local_push_notification.h"
#include "services/network_reachability.h"

namespace game {

// --- Engine hooks ---------------------------------------------------------

void GameMain::Awake() {
  // A new director means the player is here: no reminder is needed.
  LocalPushNotification::AllClear(GetScene());
  // The title builds these and starts its music in its first frames; reading
  // them now, with the scene's load (in a window, beside the graphics'
  // set-up), keeps those frames short. One that cannot be read is reported
  // where it is used.
  engine::Resources& resources = GetScene().GetResources();
  resources.Preload(kCubePrefab);
  resources.Preload(kReaperPrefab);
  resources.Preload(engine::MusicPath(GameSound::TITLE_TRACK));
  // So is the physics world the road's blocks wake into (its set-up is about
  // half a millisecond): until they join, its steps have nothing to do.
  engine::PhysicsWorld::Of(GetScene());
}

// Fills the members from the scene's data by name. canvasMax and uiMax bound the loops in
// SubInitCanvasUI, so they decide how many slots are hidden at start-up.
void GameMain::Load(engine::Fields& fields) {
  fields.GetRefs("canvas", canvas);
  fields.Get("canvasMax", canvasMax);
  fields.GetRefs("ui", ui);
  fields.Get("uiMax", uiMax);
  fields.GetRef("skinSelecter", skinSelecter);
}

// The order matters: SubInit hides the canvases and elements, finds the scripts and zeroes
// clearStageNum, and the title's entry then shows its own canvases and reads that count. The other
// way round, the title would be hidden again.
void GameMain::Start() {
  SubInit();
  ContTitle(true, false, false);
  FadeManager::FadeIn(GetScene());
}

// Each state method takes three switches: init runs its entry, cont its work of each frame, chk
// its ways out. A way out calls the next state's method with init alone, so the new state's own
// work and checks first run at the next Update.
void GameMain::Update() {
  switch (status) {
    // Nothing here leads out of this state; Start leaves it by entering the title directly.
    case GAME_STATUS::IS_SPLASH: break;
    case GAME_STATUS::IS_TITLE: ContTitle(false, true, true); break;
    case GAME_STATUS::IS_GAME_READY: ContGameReady(false, true, true); break;
    case GAME_STATUS::IS_GAME_MAIN: ContGameMain(false, true, true); break;
    case GAME_STATUS::IS_GAME_CLEAR: ContGameClear(false, true, true); break;
    case GAME_STATUS::IS_PLAYER_FAIL: ContPlayerFail(false, true, true); break;
    case GAME_STATUS::IS_GAME_OVER: ContGameOver(false, true, true); break;
    case GAME_STATUS::IS_SKIN_SELECT: ContSkinSelect(false, true, true); break;
  }
}

void GameMain::OnApplicationFocus(bool focused) {
  // Coming back to the game cancels the reminders; leaving changes nothing.
  if (focused) LocalPushNotification::AllClear(GetScene());
}

// --- Start-up ---------------------------------------------------------------

void GameMain::SubInit() {
  GetScene().SetTargetFrameRate(60);
  SubInitCanvasUI();
  SubScriptInit();
  SubSpawnCube();
  interstitialCount = 10;
  evaluation.fill(0);
  clearStageNum = 0;
}

void GameMain::SubInitCanvasUI() {
  // The loop index is cast straight to CANVAS_NAME, so the canvas list in the scene's data must
  // keep the order of that enumeration.
  for (int i = 0; i < canvasMax; ++i) SubEnableCanvas(static_cast<CANVAS_NAME>(i), false);
  for (int i = 0; i < uiMax; ++i) SubShowUi(i, false);
}

// Finds the director's partners and keeps them as handles, which the other methods resolve at each
// use and skip when nothing comes back. A missing partner is logged at the end and does not stop
// the start-up.
void GameMain::SubScriptInit() {
  engine::Scene& scene = GetScene();
  cameraScript.Reset();
  for (engine::Object* root : scene.Roots()) {
    // The first camera found in root order wins, and hidden objects are searched too.
    if (ContCamera* c = root->GetComponentInChildren<ContCamera>(/*includeHidden=*/true)) {
      cameraScript.Set(c);
      break;
    }
  }
  hapticScript.Set(GetObject().GetComponent<Haptic>());
  engine::Object* ads = scene.Find("AdMobManager");
  adScript.Set(ads ? ads->GetComponent<ContAdMob>() : nullptr);
  engine::Object* carouselRoot = scene.Resolve(skinSelecter);
  engine::ItemCarousel* carousel =
      carouselRoot ? carouselRoot->GetComponentInChildren<engine::ItemCarousel>(true) : nullptr;
  skinSelector.Set(carousel);
  if (carousel) {
    // These callbacks hold a plain pointer to this director, so the carousel must not call them
    // once the director is gone.
    carousel->onFocus = [this](int n) { SubUpdateSkinSelectUI(n); };
    carousel->onUnlock = [this](int n) { SubSaveSkinUnLocked(n); };
    carousel->onChoice = [this](int n) { SubSetSkinNum(n); };
  }
  SubLinkButtons();
  if (cameraScript.Empty()) LOG_ERROR("GameCb: no ContCamera in the scene");
  if (hapticScript.Empty()) LOG_ERROR("GameCb: no Haptic beside the director");
  if (adScript.Empty()) LOG_ERROR("GameCb: no ContAdMob on AdMobManager");
  if (!carousel) LOG_ERROR("GameCb: no skin carousel under skinSelecter");
}

// The status changes before the observer hears of it, so an observer that asks the director back
// sees the new state. Having no observer is fine.
void GameMain::EnterStatus(GAME_STATUS s) {
  status = s;
  if (observer_) observer_->OnStateEntered(s, GetScene().FrameCount());
}

void GameMain::TriggerHaptic(const char* kind) {
  if (Haptic* h = GetScene().Resolve(hapticScript)) h->TriggerHaptic(kind);
}

GameSound* GameMain::Sound() const { return GetObject().GetComponent<GameSound>(); }

void GameMain::SubPlaySound(const char* name) {
  if (GameSound* s = Sound()) s->Play(name);
}

// --- States -------------------------------------------------------------------

void GameMain::ContSplash(bool init, bool cont, bool chk) {
  (void)cont;
  (void)chk;
  if (init) EnterStatus(GAME_STATUS::IS_SPLASH);
}

void GameMain::ContTitle(bool init, bool cont, bool chk) {
  (void)cont;
  if (init) {
    EnterStatus(GAME_STATUS::IS_TITLE);
    // A bonus stage follows three normal clears: ContGameClear counts clearStageNum 1, 2, 3, and 3
    // % 4 == 3 turns the flag on here. Clearing the bonus stage sets the count back to 0. The flag
    // is worked out before the label and logos below, which depend on it.
    f_BonusStage = clearStageNum % 4 == 3;
    SubInitGameDate();
    SubEnableCanvas(CANVAS_NAME::IS_RESULT, false);
    SubEnableCanvas(CANVAS_NAME::IS_TITLE, true);
    SubEnableCanvas(CANVAS_NAME::IS_STATUS, true);
    SubShowUi(Slot(UI_NAME::TEXT_STAGE), true);
    SubShowUi(Slot(UI_NAME::TEXT_COIN), true);
    SubSetUiText(Slot(UI_NAME::TEXT_STAGE), StageLabel(f_BonusStage, stageNum));
    SubShowUi(Slot(UI_NAME::IMAGE_TITLE_LOGO1), !f_BonusStage);
    SubShowUi(Slot(UI_NAME::IMAGE_TITLE_LOGO2), f_BonusStage);
    SubSetUiText(Slot(UI_NAME::TEXT_COIN), std::to_string(coin));
    // Presses left over from an earlier title are dropped; otherwise the first check would leave
    // this one at once.
    f_PushGameStartButton = false;
    f_PushSkinSelectButton = false;
    if (ContCamera* c = GetScene().Resolve(cameraScript)) c->SubSetStartTitleFlag(true);
    engine::Object* runner = GetScene().Resolve(player);
    if (engine::Object* chaser = GetScene().Resolve(reaper); chaser && runner) chaser->SetParent(runner, true);
    if (ContAdMob* ads = GetScene().Resolve(adScript)) ads->RequestBanner();
    return;
  }
  if (chk) {
    // With both buttons pressed before the check, starting the game wins over the skin shop.
    if (f_PushGameStartButton) {
      ContGameReady(true, false, false);
    } else if (f_PushSkinSelectButton) {
      ContSkinSelect(true, false, false);
    }
  }
}

void GameMain::ContGameReady(bool init, bool cont, bool chk) {
  (void)cont;
  if (init) {
    EnterStatus(GAME_STATUS::IS_GAME_READY);
    // Keeps the number this run is played under, since ContGameClear may raise stageNum while the
    // result is still showing.
    runStage_ = stageNum;
    SubEnableCanvas(CANVAS_NAME::IS_TITLE, false);
    SubEnableCanvas(CANVAS_NAME::IS_GAME_MAIN, true);
    SubShowUi(Slot(UI_NAME::IMAGE_ABILITY_GAUGE), false);
    if (ContPlayer* p = GetScene().Resolve(playerScript)) p->SubSetGameReadyFlag(true);
    if (ContReaper* r = GetScene().Resolve(reaperScript)) r->SubSetGameReadyFlag(true);
    if (ContCamera* c = GetScene().Resolve(cameraScript)) c->SubSetGameReadyFlag(true);
    StartCoroutine("CoroutineGameStart", CoroutineGameStart());
    // A broken table or template sends the player back to the title.
    if (!(f_BonusStage ? SubSetBonusStage() : SubSetStage())) return;
    if (!f_BonusStage) {
      // Undoes the parenting made at the title's entry. On a bonus stage, or when building the
      // stage failed above, the chaser stays under the runner.
      if (engine::Object* chaser = GetScene().Resolve(reaper)) chaser->SetParent(nullptr, true);
    }
    return;
  }
  // The result states wait on this same flag for their payout, and they clear it on entry.
  if (chk && f_CoroutineFinish) ContGameMain(true, false, false);
}

// Entered from two places: from ContGameReady at the start of a run, and from ContPlayerFail when
// the runner is back after a hit. Whatever the entry resets is therefore reset in the middle of a
// run as well.
void GameMain::ContGameMain(bool init, bool cont, bool chk) {
  if (init) {
    EnterStatus(GAME_STATUS::IS_GAME_MAIN);
    SubShowUi(Slot(UI_NAME::IMAGE_ABILITY_GAUGE), true);
    SubShowUi(Slot(UI_NAME::IMAGE_ABILITY_ICON1), !f_BonusStage);
    SubShowUi(Slot(UI_NAME::IMAGE_ABILITY_ICON2), f_BonusStage);
    SubShowUi(Slot(UI_NAME::IMAGE_ABILITY_MASK), true);
    engine::Object* mask = Ui(Slot(UI_NAME::IMAGE_ABILITY_MASK));
    // A missing mask leaves an empty handle here, not one kept from an earlier run.
    abilityTs = mask ? mask->Handle() : engine::ObjectHandle{};
    SubSetAbilityMask();
    // After a hit this flag is still set, because ContPlayerFail's entry does not clear it. Left
    // on, the next check would send the runner straight back into the fail state.
    f_PlayerFail = false;
    f_GameOver = false;
    f_GameClear = false;
    f_Run = false;
    f_Attack = false;
    if (ContPlayer* p = GetScene().Resolve(playerScript)) p->SubSetGameStartFlag(true);
    if (ContReaper* r = GetScene().Resolve(reaperScript)) r->SubSetGameStartFlag(true);
    if (ContCamera* c = GetScene().Resolve(cameraScript)) c->SubSetGameStartFlag(true);
    return;
  }
  // Taps are handled before the checks, so the frame that ends a run still takes its tap.
  if (cont) SubContScreenTap();
  if (chk) {
    // A goal in the same frame as a hit or a catch wins; a hit beats a catch.
    if (f_GameClear) {
      ContGameClear(true, false, false);
    } else if (f_PlayerFail) {
      ContPlayerFail(true, false, false);
    } else if (f_GameOver) {
      ContGameOver(true, false, false);
    }
  }
}

void GameMain::ContPlayerFail(bool init, bool cont, bool chk) {
  if (init) {
    // Cleared before the actors are told of the hit, so that a return from an earlier hit cannot
    // end this one and a return reported during those calls is kept.
    f_PlayerReturn = false;
    EnterStatus(GAME_STATUS::IS_PLAYER_FAIL);
    f_Run = false;
    f_Attack = false;
    SubContTimeStopMode(false);
    combo = 0;
    if (ContPlayer* p = GetScene().Resolve(playerScript)) p->SubSetPlayerFailFlag(true);
    if (ContReaper* r = GetScene().Resolve(reaperScript)) r->SubSetPlayerFailFlag(true);
    if (ContCamera* c = GetScene().Resolve(cameraScript)) c->SubSetPlayerFailFlag(true);
    return;
  }
  if (cont) SubContAbility(abilityRecovery);
  // A goal or a catch reported now is forgotten: the main state's entry clears both.
  if (chk && f_PlayerReturn) {
    StartCoroutine("CoroutineRestart", CoroutineRestart());
    // The main state is entered in the same call, without waiting for the restart coroutine to
    // end.
    ContGameMain(true, false, false);
  }
}

void GameMain::ContGameClear(bool init, bool cont, bool chk) {
  if (init) {
    EnterStatus(GAME_STATUS::IS_GAME_CLEAR);
    SubEnableCanvas(CANVAS_NAME::IS_GAME_MAIN, false);
    SubEnableCanvas(CANVAS_NAME::IS_RESULT, true);
    // f_Perfect chooses both the clip and the extra stamp sound. A hit, a catch or a reset combo
    // clears it.
    SubPlayCanvasAnimation(CANVAS_NAME::IS_RESULT, f_Perfect ? "Result UI Animation Perfect" : "Result UI Animation");
    if (GameSound* s = Sound()) {
      // The fanfare follows the window in; the stamp lands with its scale-in.
      s->Play("goal");
      s->Play("clear", 1.0f, 1.0f, 0.5f);
      if (f_Perfect) s->Play("stamp", 1.0f, 1.0f, 0.95f);
    }
    // The texts are filled in before stageNum goes up below, so anything they read from it is
    // still the stage just cleared.
    SubSetResultWindowText(true);
    SubContTimeStopMode(false);
    SubSpawnPopper();
    combo = 0;
    f_PushAdsButton = false;
    f_PushNoThanksButton = false;
    f_RewardsFail = false;
    f_Run = false;
    f_Attack = false;
    // These two flags follow the payout. CoroutineGetCoin has to raise f_CoroutineStart by the
    // next frame, since that flag alone keeps the block below from starting it again; the title
    // returns only when both are set.
    f_CoroutineStart = false;
    f_CoroutineFinish = false;
    if (ContPlayer* p = GetScene().Resolve(playerScript)) p->SubSetGameClearFlag(true);
    if (ContReaper* r = GetScene().Resolve(reaperScript)) r->SubSetGameClearFlag(true);
    if (ContCamera* c = GetScene().Resolve(cameraScript)) c->SubSetGameClearFlag(true);
    // For example, clearing stage 7 with clearStageNum at 2 gives stage 8 and a count of 3, so a
    // bonus stage comes next. Clearing that one resets the count and leaves stage 8 waiting, with
    // nothing new to save.
    if (f_BonusStage) {
      clearStageNum = 0;
    } else {
      // Held at the top: a save at the 32-bit maximum replays its stage.
      if (stageNum < std::numeric_limits<int32_t>::max()) ++stageNum;
      ++clearStageNum;
      // Stored on entry, ahead of the payout, so leaving the game at the result window does not
      // lose the stage.
      GetScene().GetStore().SetInt("STAGE", stageNum);
    }
    TriggerHaptic("selection");
    return;
  }
  if (cont && !f_CoroutineStart) {
    // While the rewarded advertisement covers the screen the count waits, so
    // the player sees it run once the advertisement closes.
    const engine::AdService* service = GetScene().GetSystem<engine::AdService>();
    const bool adOnScreen = service && !service->Showing().IsNull();
    if (f_PushAdsButton && adOnScreen) {
    } else if (f_PushAdsButton) {
      ContAdMob* ads = GetScene().Resolve(adScript);
      // The outcomes are asked in order: success, failure, then f_RewardsFail. With claim at 50,
      // the first and the last set bonusClaim to 200, and a failure sets it to 0. While none of
      // them holds, nothing starts and the next frame asks again.
      if (ads && ads->SubCheckRewardSuccess()) {
        bonusClaim = 4 * claim;
        SubPlaySound("reward");
        StartCoroutine("CoroutineGetCoin", CoroutineGetCoin());
      } else if (ads && ads->SubCheckRewardFailed()) {
        bonusClaim = 0;
        StartCoroutine("CoroutineGetCoin", CoroutineGetCoin());
      } else if (f_RewardsFail) {
        bonusClaim = 4 * claim;
        SubPlaySound("reward");
        StartCoroutine("CoroutineGetCoin", CoroutineGetCoin());
      }
    } else if (f_PushNoThanksButton) {
      bonusClaim = 0;
      StartCoroutine("CoroutineGetCoin", CoroutineGetCoin());
    }
  }
  if (chk && f_CoroutineStart && f_CoroutineFinish) {
    // The finished run is deleted before the title's entry, because that entry calls
    // SubInitGameDate; in the other order the delete would follow the new set-up.
    SubDeleteGameDate();
    ContTitle(true, false, false);
  }
}

// Unlike a clear, this state changes neither stageNum nor clearStageNum, so a lost bonus stage
// keeps its turn.
void GameMain::ContGameOver(bool init, bool cont, bool chk) {
  if (init) {
    EnterStatus(GAME_STATUS::IS_GAME_OVER);
    f_PushAdsButton = false;
    f_PushNoThanksButton = false;
    f_Run = false;
    f_Attack = false;
    f_CoroutineStart = false;
    f_CoroutineFinish = false;
    SubEnableCanvas(CANVAS_NAME::IS_GAME_MAIN, false);
    SubEnableCanvas(CANVAS_NAME::IS_RESULT, true);
    SubPlayCanvasAnimation(CANVAS_NAME::IS_RESULT, "Result UI Animation2");
    if (GameSound* s = Sound()) {
      s->Play("catch");
      s->Play("over", 1.0f, 1.0f, 0.6f);
    }
    SubContTimeStopMode(false);
    combo = 0;
    SubSetResultWindowText(false);
    if (ContPlayer* p = GetScene().Resolve(playerScript)) p->SubSetGameOverFlag(true);
    if (ContReaper* r = GetScene().Resolve(reaperScript)) r->SubSetGameOverFlag(true);
    if (ContCamera* c = GetScene().Resolve(cameraScript)) c->SubSetGameOverFlag(true);
    SubDeleteObstruction();
    return;
  }
  // Only going on without the advertisement leads on from a game over.
  if (cont && !f_CoroutineStart && f_PushNoThanksButton) {
    bonusClaim = 0;
    StartCoroutine("CoroutineGetCoin", CoroutineGetCoin());
  }
  if (chk && f_CoroutineStart && f_CoroutineFinish) {
    SubDeleteGameDate();
    ContTitle(true, false, false);
  }
}

// --- Called by actors ---------------------------------------------------------

void GameMain::SubSetPlayerFailFlag(bool f) {
  // Only raises a flag: the state changes when ContGameMain next checks it. The sound, text and
  // haptic below follow at once on every call, whatever f is.
  f_PlayerFail = f;
  f_Perfect = false;
  SubPlaySound("hit");
  SubStartFailText();
  TriggerHaptic("selection");
}

void GameMain::SubSetGameOverFlag(bool f) {
  f_Perfect = false;
  f_GameOver = f;
}

void GameMain::SubSetPlayerReturnFlag(bool f) { f_PlayerReturn = f; }

void GameMain::SubSetGameClearFlag(bool f) { f_GameClear = f; }

// Breaks the combo and the perfect run without raising a fail flag, so the run itself goes on.
void GameMain::SubResetCombo() {
  combo = 0;
  f_Perfect = false;
  SubStartFailText();
}

void GameMain::SubActiveEvaluationText() {
  // Both flags are off after a hit, a catch or a goal, so a pass reported late earns no word,
  // sound or haptic.
  if (!f_Run && !f_Attack) return;
  if (f_BonusStage) SubPlaySound("target_hit");
  SubStartEvaluationText();
  TriggerHaptic("selection");
}

// --- Buttons ----------------------------------------------------------------------

void GameMain::PushStartButton() {
  if (NetworkReachable(GetScene())) {
    // Only notes the press; ContTitle acts on it at its next check, and its entry clears it.
    f_PushGameStartButton = true;
    StartCoroutine("CoroutineRegisterLocalPush", CoroutineRegisterLocalPush());
    return;
  }
  // Without any network the notice replaces the title; only a restart leads on.
  SubEnableCanvas(CANVAS_NAME::IS_TITLE, false);
  SubShowUi(Slot(UI_NAME::IMAGE_NETWORK_CHECK), true);
}

engine::Coroutine GameMain::CoroutineRegisterLocalPush() {
  // Earlier reminders are cleared first, so repeated starts do not pile them up. Awake and a
  // regained focus clear them too, which leaves them standing only while the player stays away.
  LocalPushNotification::AllClear(GetScene());
  co_await engine::WaitFrame();
  static const char* const kTitle = "\xF0\x9F\x98\xA8You have to escape!\xF0\x9F\x98\xA8";
  static const char* const kText =
      "\xF0\x9F\x8F\x83\xF0\x9F\x92\xA8\xF0\x9F\x92\xA8\xF0\x9F\x92\xA8The Grim Reaper is getting closer!"
      "\xF0\x9F\x91\xBB";
  // The channel comes first because the notifications below name it by the same id, and Android
  // drops a notification whose channel does not exist.
  LocalPushNotification::RegisterChannel(GetScene(), "ID 000", "Quillmarsh", "Local Push");
  // The three reminders share their words and channel and differ in their ids, 1 to 3, and in a
  // number that doubles each time. A repeated id could replace an earlier reminder.
  LocalPushNotification::SetAndroidNotification(GetScene(), kTitle, kText, 1, 86400, "ID 000");
  LocalPushNotification::SetAndroidNotification(GetScene(), kTitle, kText, 2, 172800, "ID 000");
  LocalPushNotification::SetAndroidNotification(GetScene(), kTitle, kText, 3, 345600, "ID 000");
}

}  // namespace game
