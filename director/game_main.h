// GameMain: the one director of the game, on the scene object "GameCb".
//
// It owns the run: builds and removes each stage, reads the screen hold,
// keeps the ability gauge, counts the combo, pays coins, and drives the
// runner (ContPlayer), the chaser (ContReaper) and the camera (ContCamera)
// by raising their flags. Its state machine over GAME_STATUS is the spine of
// the program: every state has a handler Cont<State>(init, cont, chk); a call
// with init enters the state, the per-frame call runs the state's work and
// then its transition tests in order, and the first test that holds enters
// the next state in the same frame.
//
// The code is split by concern: game_main.cpp (start-up, the states, the
// actors' setters, buttons, focus), game_main_stage.cpp (stage tables and
// building), game_main_input.cpp (hold to run, time control, gauge),
// game_main_sequences.cpp (start and restart sequences),
// game_main_results.cpp (combo, evaluation texts, result and coins),
// game_main_ads.cpp (result-window buttons and advertisement retries),
// game_main_ui.cpp (the canvases and UI slots), and in progress/ the saved
// progress and the skin shop.
//
// Not here: what the actors do with their flags (actors/, camera/), the
// obstacles' motion (obstacles/), the platform services (services/).
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "director/game_enums.h"
#include "director/stage_table.h"
#include "engine/core/coroutine.h"
#include "engine/scene/component.h"
#include "engine/scene/component_ref.h"
#include "engine/scene/handle.h"

namespace engine {
class Canvas;
class RectTransform;
class ItemCarousel;
class Text;
}  // namespace engine

namespace game {

class ContPlayer;
class ContReaper;
class ContCamera;
class ContObstruction;
class ContAdMob;
class GameSound;
class Haptic;

// What a finished run came to, for the run report.
struct RunSummary {
  int stage = 0;        // stageNum the run was played at
  bool bonus = false;   // f_BonusStage
  bool clear = false;   // goal reached (else caught)
  int claim = 0;        // coins earned by the run, before the advertisement bonus
  int coin = 0;         // balance after the count
};

// Watches the director from outside (the run report); never changes it.
class GameObserver {
 public:
  virtual ~GameObserver() = default;
  // A state was entered, in frame `frame` of the scene.
  virtual void OnStateEntered(GAME_STATUS status, int64_t frame) = 0;
  // A result's coin count ended.
  virtual void OnRunFinished(const RunSummary& run) = 0;
};

class GameMain final : public engine::Component {
 public:
  static constexpr int COMBO_MAX = 9;  // evaluation levels; combo stays below
  static constexpr int SKIN_MAX = 9;   // skins of the runner
  static constexpr int kCubeMax = 512;  // road blocks, x from -128 to 383
  static constexpr const char* kCubePrefab = "Prefab/Cube";      // a road block
  static constexpr const char* kReaperPrefab = "Prefab/Reaper";  // the chaser

  GameMain() = default;

  // --- State ("scene": set from the scene file) ---------------------------
  GAME_STATUS status = GAME_STATUS::IS_SPLASH;
  std::vector<engine::ObjectHandle> canvas;  // scene; objects with a Canvas, by CANVAS_NAME
  int canvasMax = 0;                         // scene
  std::vector<engine::ObjectHandle> ui;      // scene; UI elements by UI_NAME
  int uiMax = 0;                             // scene
  engine::ObjectHandle player;
  engine::ObjectHandle reaper;
  std::vector<engine::ObjectHandle> obstruction;  // one per stage-table row, goal included
  std::vector<engine::ObjectHandle> cube;
  engine::ObjectHandle popper;
  engine::ObjectHandle skinSelecter;  // scene; the carousel's root object
  engine::ComponentRef<ContPlayer> playerScript;
  engine::ComponentRef<ContReaper> reaperScript;
  engine::ComponentRef<ContCamera> cameraScript;
  std::vector<engine::ComponentRef<ContObstruction>> obstructionScript;  // one fewer than the rows
  engine::ComponentRef<ContAdMob> adScript;
  engine::ComponentRef<Haptic> hapticScript;
  engine::ComponentRef<engine::ItemCarousel> skinSelector;
  int stageNum = 0;
  int clearStageNum = 0;
  int coin = 0;
  int claim = 0;
  int bonusClaim = 0;
  int speedLevel = 0;
  int abilityLevel = 0;
  float abilityTime = 0.0f;  // gauge, 0 to 100
  float abilityUse = 0.0f;   // drain per frame
  float abilityRecovery = 0.0f;  // refill per frame
  float abilityRate = 0.0f;  // time rate during time control
  engine::ObjectHandle abilityTs;  // the gauge mask's layout rectangle (its object)
  int cubeMax = 0;
  int combo = 0;
  std::array<int, COMBO_MAX> evaluation{};
  int skinNum = 0;
  std::array<int, SKIN_MAX> skinLocked{};
  int hapticOn = 0;
  int interstitialCount = 0;
  std::string stageDataCsv;
  StageRows stageData;
  bool f_PushGameStartButton = false;
  bool f_PushAdsButton = false;
  bool f_PushNoThanksButton = false;
  bool f_RewardsFail = false;
  bool f_PushSkinSelectButton = false;
  bool f_PushTitleButton = false;
  bool f_PlayerFail = false;
  bool f_PlayerReturn = false;
  bool f_GameOver = false;
  bool f_GameClear = false;
  bool f_Run = false;
  bool f_Attack = false;
  bool f_CoroutineStart = false;
  bool f_CoroutineFinish = false;
  bool f_BonusStage = false;
  bool f_Perfect = false;

  // --- Engine hooks ----------------------------------------------------
  void Awake() override;  // cancels the reminders: the director was created
  void Start() override;  // start-up (SubInit, title, fade in)
  void Update() override; // per-frame dispatch
  void OnApplicationFocus(bool focused) override;
  void Load(engine::Fields& fields) override;  // canvas, canvasMax, ui, uiMax, skinSelecter

  // --- Called by actors (take effect at once; no state check) ----------
  void SubSetPlayerFailFlag(bool f);
  void SubSetGameOverFlag(bool f);
  void SubSetPlayerReturnFlag(bool f);
  void SubSetGameClearFlag(bool f);
  void SubResetCombo();
  void SubActiveEvaluationText();
  // Plays one effect of the soundscape (GameSound beside the director), if any.
  void SubPlaySound(const char* name);

  // --- Buttons -----------------------------------------------------------
  void PushStartButton();
  void PushSkinSelectButton();
  void PushBackButton();
  void PushAdsButton();
  void PushNextButton();
  void PushNoThanksButton();
  void PushSkinOkButton();
  void PushSkinPurchaseButton();
  void PushConfirmationButton();
  void PushHapticButton();
  void PushPrivacyPolicyButton();
  void PushMoreGameButton();
  // Tells the device services which buttons open which page (a browser
  // opens it within the tap itself).
  void SubLinkButtons();
  void PushDebugButton(int type);

  // --- Skin carousel reports and saved progress (progress/) -------------
  void SubSaveSkinUnLocked(int num);
  void SubSetSkinNum(int num);
  void SubUpdateSkinSelectUI(int num);

  // --- Stage building (game_main_stage.cpp) ------------------------------
  // Public for tests; the states call them as described in their handlers.
  void SubSpawnCube();
  void SubInitGameDate();
  // Read the stage table and place its objects. False (logged, nothing left
  // placed) on a missing or malformed table or template.
  bool SubSetStage();
  bool SubSetBonusStage();
  void SubSpawnPopper();
  void SubDeleteObstruction();
  void SubDeleteGameDate();
  void SubSpawnPlayer();
  void SubSpawnReaper();
  void SubSetCubeColor();

  // --- Hold to run, time control and gauge (game_main_input.cpp) --------
  void SubContScreenTap();
  // Adds val to the gauge; true only when the sum went below 0.
  bool SubContAbility(float val);
  void SubContTimeStopMode(bool f);
  void SubSetAbilityParam(int num);

  // --- Results (game_main_results.cpp) ----------------------------------
  void SubStartEvaluationText();
  void SubStartFailText();
  void SubSetResultWindowText(bool clear);

  // The watcher of the run report (not owned; null: none).
  void SetObserver(GameObserver* observer) { observer_ = observer; }

  // The UI element of a slot, or null (game_main_ui.cpp).
  engine::Object* Ui(int slot) const;
  engine::Object* Canvas(CANVAS_NAME slot) const;
  bool CanvasEnabled(CANVAS_NAME slot) const;

 private:
  // State handlers.
  void ContSplash(bool init, bool cont, bool chk);
  void ContTitle(bool init, bool cont, bool chk);
  void ContGameReady(bool init, bool cont, bool chk);
  void ContGameMain(bool init, bool cont, bool chk);
  void ContGameClear(bool init, bool cont, bool chk);
  void ContPlayerFail(bool init, bool cont, bool chk);
  void ContGameOver(bool init, bool cont, bool chk);
  void ContSkinSelect(bool init, bool cont, bool chk);
  void EnterStatus(GAME_STATUS s);  // stores status and tells the observer

  // Start-up.
  void SubInit();
  void SubInitCanvasUI();
  void SubScriptInit();

  // Saved progress (progress/).
  void SubLoadGameData();
  // `value` of stored `key` held to [lo, hi]; logs the first fix per `bit`.
  int SubValidSaved(const char* key, int value, int lo, int hi, unsigned bit);

  // Broken content on the way into a stage: log, remove, back to the title.
  void SubAbortStage(const engine::Error& error);
  // Places one row's template; null (logged) when it cannot.
  engine::Object* SubPlaceStageObject(const StageRow& row, float height, engine::Object* parent);

  // UI helpers (game_main_ui.cpp).
  void SubEnableCanvas(CANVAS_NAME slot, bool enabled);
  void SubShowUi(int slot, bool shown);
  void SubSetUiText(int slot, const std::string& text);
  engine::Text* UiText(int slot) const;
  engine::Text* UiShadowText(int slot) const;
  void SubPlayCanvasAnimation(CANVAS_NAME slot, const std::string& state);
  void SubSetAbilityMask();

  // Timed sequences.
  engine::Coroutine CoroutineGameStart();
  engine::Coroutine CoroutineRestart();
  engine::Coroutine CoroutineGetCoin();
  engine::Coroutine CoroutineRegisterLocalPush();
  engine::Coroutine CoroutineRewardAdStart();
  engine::Coroutine CoroutineInterstitialAdStart();
  engine::Coroutine CoroutineRemoveAfter(engine::ObjectHandle object, float seconds);

  void TriggerHaptic(const char* kind);
  GameSound* Sound() const;  // beside the director, or null

  GameObserver* observer_ = nullptr;
  unsigned loggedSaveFixes_ = 0;  // per stored key read as a nearer valid value, logged once
  int runStage_ = 0;  // stageNum when the running stage was built, for the report
  // Logs a missing UI element or canvas once per kind and slot, for this director.
  void ReportMissing(const char* kind, int slot) const;
  mutable std::set<std::pair<std::string, int>> reportedMissing_;
};

}  // namespace game
