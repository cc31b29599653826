// GameMain: stage tables and stage building.
//
// The road blocks are placed once; runner and chaser at every title; the
// stage's objects when the game gets ready; the celebration object at a
// clear. A missing or malformed table or template is logged with its path,
// line and field, whatever was placed is removed, and the player is back on
// the title: the game never stops on content.
#include "director/game_main.h"

#include "actors/cont_player.h"
#include "actors/cont_reaper.h"
#include "camera/cont_camera.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "obstacles/cont_obstruction.h"

namespace game {

namespace {

// The handle is emptied whether or not the object was still alive, so a caller can run this twice
// on the same handle and keeps no reference to a removed object.
void RemoveIfLive(engine::Scene& scene, engine::ObjectHandle& handle) {
  if (engine::Object* o = scene.Resolve(handle)) scene.Remove(*o);
  handle = {};
}

}  // namespace

// Fills cube with one handle per block. SubDeleteGameDate leaves these alone, so the same blocks
// serve every run and only SubSetCubeColor changes them.
void GameMain::SubSpawnCube() {
  engine::Scene& scene = GetScene();
  cubeMax = kCubeMax;
  engine::Object* parent = scene.FindPath("Road/Block");
  if (!parent) LOG_ERROR("Game scene: no object Road/Block; the road blocks stand at the top level");
  cube.assign(cubeMax, engine::ObjectHandle{});
  for (int i = 0; i < cubeMax; ++i) {
    engine::Object* block = scene.GetResources().Instantiate(scene, kCubePrefab);
    if (!block) {
      // The loader has logged why; a road without blocks is still playable.
      cubeMax = i;
      // Both the count and the list shrink to what was placed: a failure at i = 40 leaves blocks 0
      // to 39 and cubeMax at 40, so the colouring loop meets no empty tail.
      cube.resize(i);
      return;
    }
    // One block per unit along x: block 0 stands at -128 and block 128 at 0, where the runner
    // starts, so there is road behind the runner and the chaser too.
    block->SetPosition({static_cast<float>(i - 128), 0.0f, 0.0f});
    block->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    block->SetName("Cube");
    if (parent) block->SetParent(parent, true);
    cube[i] = block->Handle();
  }
}

// Picks two of three random tints and lays them alternately along the road. All three tints are
// drawn even though one goes unused, so the number of draws does not depend on the pick.
void GameMain::SubSetCubeColor() {
  engine::Random& random = GetScene().GetRandom();
  auto draw = [&random](glm::vec2 r, glm::vec2 g, glm::vec2 b) {
    // Red, then green, then blue: the order fixes the numbers a seed gives.
    const float red = random.Range(r.x, r.y);
    const float green = random.Range(g.x, g.y);
    const float blue = random.Range(b.x, b.y);
    return glm::vec4(red, green, blue, 1.0f);
  };
  // The strong channel lies in 0.75 to 1 and the weak ones in 0.25 to 0.5. The ranges do not meet,
  // so each tint keeps a clear leading colour.
  const glm::vec2 high{0.75f, 1.0f}, low{0.25f, 0.5f};
  const glm::vec4 reddish = draw(high, low, low);
  const glm::vec4 greenish = draw(low, high, low);
  const glm::vec4 bluish = draw(low, low, high);
  // A k of 0 gives reddish and greenish, 1 gives reddish and bluish, 2 gives greenish and bluish.
  // No value gives the same tint twice, so neighbouring blocks differ.
  const int k = random.Range(0, 2);
  const glm::vec4 even = k == 2 ? greenish : reddish;
  const glm::vec4 odd = k == 0 ? greenish : bluish;
  for (int i = 0; i < cubeMax && i < static_cast<int>(cube.size()); ++i) {
    engine::Object* block = GetScene().Resolve(cube[i]);
    engine::MeshRenderer* renderer = block ? block->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
    if (renderer) renderer->SetColor(i % 2 == 0 ? even : odd);
  }
}

// Places the runner for the current f_BonusStage and skinNum, which must be set before the call. A
// runner that is already there is not removed, only forgotten; SubDeleteGameDate has to come first
// for that.
void GameMain::SubSpawnPlayer() {
  engine::Scene& scene = GetScene();
  const char* path = f_BonusStage ? "Prefab/Player2" : "Prefab/Player1";
  engine::Object* runner = scene.GetResources().Instantiate(scene, path);
  // Emptied before the check, so a template that fails to load cannot leave the director holding
  // the previous runner.
  playerScript.Reset();
  player = {};
  if (!runner) return;  // logged by the loader; the title shows an empty road
  runner->SetPosition({0.0f, 0.0f, 0.0f});
  runner->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  runner->SetName("Player");
  // Stored before the script is looked up: a runner without a ContPlayer leaves playerScript empty
  // but can still be removed through player.
  player = runner->Handle();
  ContPlayer* script = runner->GetComponent<ContPlayer>();
  if (!script) {
    LOG_ERROR("%s: the template's root has no ContPlayer", path);
    return;
  }
  playerScript.Set(script);
  script->SubSetCbScript(this);
  script->SubSetBonusStageFlag(f_BonusStage);
  script->SubSetSkinNum(skinNum);
  SubSetAbilityParam(skinNum);
}

// Works like SubSpawnPlayer, with the same duty to remove an earlier chaser first. It reads
// f_BonusStage and stageNum.
void GameMain::SubSpawnReaper() {
  engine::Scene& scene = GetScene();
  engine::Object* chaser = scene.GetResources().Instantiate(scene, kReaperPrefab);
  reaperScript.Reset();
  reaper = {};
  if (!chaser) return;
  // Five units behind the runner, who starts at x = 0 with the stage's objects laid out by
  // distance along x.
  chaser->SetPosition({-5.0f, 0.0f, 0.0f});
  chaser->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  chaser->SetName("Reaper");
  reaper = chaser->Handle();
  ContReaper* script = chaser->GetComponent<ContReaper>();
  if (!script) {
    LOG_ERROR("Prefab/Reaper: the template's root has no ContReaper");
    return;
  }
  reaperScript.Set(script);
  script->SubSetCbScript(this);
  script->SubSetBonusStageFlag(f_BonusStage);
  script->SubSetStageNum(stageNum);
}

// Brings the director to the state before a run. The saved data is loaded first because the spawns
// below hand the stage number, skin and bonus flag to the new scripts.
void GameMain::SubInitGameDate() {
  SubLoadGameData();
  SubSpawnPlayer();
  SubSpawnReaper();
  SubSetCubeColor();
  if (ContCamera* c = GetScene().Resolve(cameraScript)) c->SubSetBonusStageFlag(f_BonusStage);
  combo = 0;
  evaluation.fill(0);
  claim = 0;
  // A full gauge: SubSetAbilityMask turns 100 into a mask of height 0. It is set after
  // SubSpawnPlayer, which sets the skin's ability parameters.
  abilityTime = 100.0f;
  f_Perfect = true;
}

// Returns null when the template cannot be made and reports nothing about the table itself; the
// caller knows the row and must abort the stage.
engine::Object* GameMain::SubPlaceStageObject(const StageRow& row, float height, engine::Object* parent) {
  engine::Scene& scene = GetScene();
  const std::string path = "Prefab/obstruction/" + row.name;
  engine::Object* placed = scene.GetResources().Instantiate(scene, path);
  if (!placed) return nullptr;
  // Half a unit is added to the table's distance, so a row with distance 10 stands at x = 10.5.
  placed->SetPosition({row.distance + 0.5f, height, 0.0f});
  placed->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  placed->SetName(row.name);
  if (parent) placed->SetParent(parent, true);
  return placed;
}

// Loads, parses and places an ordinary stage. On false, SubAbortStage has already cleaned up and
// gone back to the title, so the caller must not carry on with the start.
bool GameMain::SubSetStage() {
  engine::Scene& scene = GetScene();
  const std::string path = StageTablePath(stageNum, scene.GetRandom());
  engine::Error error;
  stageDataCsv.clear();
  if (!scene.GetResources().LoadText(path, stageDataCsv, &error)) {
    SubAbortStage(error);
    return false;
  }
  stageData = ReadStageTable(stageDataCsv);
  std::vector<StageRow> rows;
  if (!ParseStageTable(stageData, path, rows, &error)) {
    SubAbortStage(error);
    return false;
  }
  engine::Object* parent = scene.FindPath("Road/Obstruction");
  if (!parent) LOG_ERROR("Game scene: no object Road/Obstruction; stage objects stand at the top level");
  // Sized with empty handles before anything is placed. If row 3 fails, entries 0 to 2 hold
  // objects and the rest are empty, which is what SubDeleteObstruction needs to undo a half-built
  // stage.
  obstruction.assign(rows.size(), engine::ObjectHandle{});
  // The goal takes no script, hence one slot fewer than rows. Scripts are stored under their row's
  // index, so this fits only with the goal as the last row.
  obstructionScript.assign(rows.size() - 1, engine::ComponentRef<ContObstruction>{});
  for (size_t i = 0; i < rows.size(); ++i) {
    const StageRow& row = rows[i];
    engine::Object* placed = SubPlaceStageObject(row, 7.0f, parent);
    if (!placed) {
      SubAbortStage({path, "line " + std::to_string(i + 2) + ", field 2 (name)",
                     "no usable template Prefab/obstruction/" + row.name});
      return false;
    }
    // Recorded before the script check below, so an object that turns out to have no script is
    // still removed by the abort.
    obstruction[i] = placed->Handle();
    if (row.name == kGoalName) continue;
    engine::Object* holder = placed->FindChild("obstruction");
    ContObstruction* script = holder ? holder->GetComponent<ContObstruction>() : nullptr;
    if (!script) {
      SubAbortStage({path, "line " + std::to_string(i + 2) + ", field 2 (name)",
                     "Prefab/obstruction/" + row.name + " has no child 'obstruction' with a ContObstruction"});
      return false;
    }
    obstructionScript[i].Set(script);
    // In place before the obstacle's first frame, when it starts moving.
    script->SubSetParameter(row.start, row.param1, row.param2, row.mirror);
    script->SubSetTimeRate(1.0f);
  }
  return true;
}

// The bonus version of SubSetStage, with the same meaning of false. It looks for no
// ContObstruction, so a target's template is accepted without one.
bool GameMain::SubSetBonusStage() {
  engine::Scene& scene = GetScene();
  const std::string path = "Csv/BonusStage" + TwoDigits(scene.GetRandom().Range(0, 2));
  engine::Error error;
  stageDataCsv.clear();
  if (!scene.GetResources().LoadText(path, stageDataCsv, &error)) {
    SubAbortStage(error);
    return false;
  }
  stageData = ReadStageTable(stageDataCsv);
  std::vector<StageRow> rows;
  if (!ParseBonusTable(stageData, path, rows, &error)) {
    SubAbortStage(error);
    return false;
  }
  engine::Object* parent = scene.FindPath("Road/Obstruction");
  if (!parent) LOG_ERROR("Game scene: no object Road/Obstruction; stage objects stand at the top level");
  obstruction.assign(rows.size(), engine::ObjectHandle{});
  for (size_t i = 0; i < rows.size(); ++i) {
    // The goal keeps the height it has on ordinary stages; the targets stand low, at 0.55.
    const float height = rows[i].name == kGoalName ? 7.0f : 0.55f;
    engine::Object* placed = SubPlaceStageObject(rows[i], height, parent);
    if (!placed) {
      SubAbortStage({path, "line " + std::to_string(i + 2) + ", field 2 (name)",
                     "no usable template Prefab/obstruction/" + rows[i].name});
      return false;
    }
    obstruction[i] = placed->Handle();
  }
  return true;
}

// Undoes a failed stage from any point of its building. The camera target must be detached before
// SubDeleteGameDate removes the runner it may hang from.
void GameMain::SubAbortStage(const engine::Error& error) {
  LOG_ERROR("%s; the stage is not played, back to the title", error.Message().c_str());
  // The countdown started with the stage must not run on into the next start.
  StopCoroutine("CoroutineGameStart");
  // The camera target may ride on the runner; keep it when the runner goes.
  if (engine::Object* runner = GetScene().Resolve(player)) {
    if (engine::Object* target = runner->FindChild("CameraTarget")) target->SetParent(nullptr, true);
  }
  SubDeleteGameDate();
  // CoroutineGameStart shows the start text and the tutorial window and hides them as it goes on;
  // stopped midway it no longer can, so both are hidden here.
  SubShowUi(Slot(UI_NAME::TEXT_GAME_START), false);
  SubShowUi(Slot(UI_NAME::IMAGE_WINDOW), false);
  SubEnableCanvas(CANVAS_NAME::IS_GAME_MAIN, false);
  // The camera was told the game got ready; it must wait for the title now.
  if (ContCamera* c = GetScene().Resolve(cameraScript)) c->SubSetGameReadyFlag(false);
  ContTitle(true, false, false);
}

void GameMain::SubSpawnPopper() {
  engine::Scene& scene = GetScene();
  engine::Object* uiCamera = scene.Find("UI Camera");
  engine::Object* copy = scene.GetResources().Instantiate(scene, "Prefab/Popper");
  // Emptied first, so a failed load leaves no handle to an earlier celebration.
  popper = {};
  if (!copy) return;
  if (uiCamera) {
    copy->SetPosition(uiCamera->Position());
    copy->SetRotation(uiCamera->Rotation());
  }
  copy->SetName("Popper");
  if (uiCamera) {
    copy->SetParent(uiCamera, true);
    copy->LookAt(uiCamera->Position());
  } else {
    LOG_ERROR("Game scene: no object 'UI Camera' for the celebration");
  }
  popper = copy->Handle();
}

void GameMain::SubDeleteObstruction() {
  engine::Scene& scene = GetScene();
  for (size_t i = 0; i < stageData.size() && i < obstruction.size(); ++i) RemoveIfLive(scene, obstruction[i]);
  // Objects placed before a fault in the table's rows are removed too.
  for (engine::ObjectHandle& h : obstruction) RemoveIfLive(scene, h);
}

// Clears what a run placed: runner, chaser, celebration and stage objects. Handles that are
// already empty are skipped, so it can be called with only part of a stage built.
void GameMain::SubDeleteGameDate() {
  engine::Scene& scene = GetScene();
  RemoveIfLive(scene, player);
  RemoveIfLive(scene, reaper);
  RemoveIfLive(scene, popper);
  playerScript.Reset();
  reaperScript.Reset();
  SubDeleteObstruction();
  stageData.clear();
}

}  // namespace game
