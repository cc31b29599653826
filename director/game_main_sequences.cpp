// GameMain: the start and restart sequences on the start text.
//
// The start text (UI slot TEXT_GAME_START) has a child "Text_Shadow" drawn
// behind it. On stage 1 the shadow text walks the player through a four-line
// tutorial over the tutorial window; then both read "READY" and "GO!". At
// "GO!" the runner's and the camera's ready moves are told to end, and one
// second later the director may enter its main state. After a hit the text
// comes back for two seconds as it was left ("GO!").
#include "director/game_main.h"

#include "actors/cont_player.h"
#include "camera/cont_camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"

namespace game {

namespace {
const char* const kTutorial[] = {
    "TUTORIAL\n\nHOLD THE SCREEN,",
    "TUTORIAL\n\nHOLD THE SCREEN,\nUSE THE ABILITY",
    "TUTORIAL\n\nHOLD THE SCREEN,\nUSE THE ABILITY\n\"THE TIME CONTROL\"",
    "TUTORIAL\n\nHOLD THE SCREEN,\nUSE THE ABILITY\n\"THE TIME CONTROL\"\nAND MOVE FORWARD",
};
}  // namespace

engine::Coroutine GameMain::CoroutineGameStart() {
  const int startText = Slot(UI_NAME::TEXT_GAME_START);
  SubShowUi(startText, true);
  // Kept for the whole sequence, as handles: the texts live in the scene.
  engine::Object* mainObject = Ui(startText);
  const engine::ObjectHandle mainHandle = mainObject ? mainObject->Handle() : engine::ObjectHandle{};
  engine::Text* shadowText = UiShadowText(startText);
  const engine::ObjectHandle shadowHandle = shadowText ? shadowText->GetObject().Handle() : engine::ObjectHandle{};
  auto mainT = [this, mainHandle]() -> engine::Text* {
    engine::Object* o = GetScene().Resolve(mainHandle);
    return o ? o->GetComponent<engine::Text>() : nullptr;
  };
  auto shadowT = [this, shadowHandle]() -> engine::Text* {
    engine::Object* o = GetScene().Resolve(shadowHandle);
    return o ? o->GetComponent<engine::Text>() : nullptr;
  };
  // A stage that could not be built sends the director back to the title;
  // the countdown then has nothing left to count.
  auto abandoned = [this]() { return status != GAME_STATUS::IS_GAME_READY; };
  f_CoroutineFinish = false;

  if (stageNum == 1) {
    SubShowUi(Slot(UI_NAME::IMAGE_WINDOW), true);
    if (engine::Text* t = mainT()) t->SetText("");
    if (engine::Text* t = shadowT()) {
      t->SetText(kTutorial[0]);
      t->SetColor({0.0f, 0.0f, 0.0f, 1.0f});
      t->SetFontSize(48.0f);
    }
    co_await engine::WaitSeconds{2.0f};
    if (abandoned()) co_return;
    for (int line = 1; line < 4; ++line) {
      if (engine::Text* t = shadowT()) t->SetText(kTutorial[line]);
      co_await engine::WaitSeconds{line == 3 ? 3.0f : 2.0f};
      if (abandoned()) co_return;
    }
    SubShowUi(Slot(UI_NAME::IMAGE_WINDOW), false);
  }

  // The main text keeps the colour the scene gave it.
  if (engine::Text* t = mainT()) {
    t->SetText("READY");
    t->SetFontSize(96.0f);
  }
  SubPlaySound("ready");
  if (engine::Text* t = shadowT()) {
    t->SetText("READY");
    t->SetColor({0.0f, 1.0f, 0.0f, 1.0f});
    t->SetFontSize(96.0f);
  }
  co_await engine::WaitSeconds{1.5f};
  if (abandoned()) co_return;

  if (ContPlayer* p = GetScene().Resolve(playerScript)) p->SubSetCoroutineFinishFlag(true);
  if (ContCamera* c = GetScene().Resolve(cameraScript)) c->SubSetCoroutineFinishFlag(true);
  SubPlaySound("go");
  for (engine::Text* t : {mainT(), shadowT()}) {
    if (!t) continue;
    t->SetText("GO!");
    t->SetFontSize(96.0f);
  }
  co_await engine::WaitSeconds{1.0f};
  if (abandoned()) co_return;

  SubShowUi(startText, false);
  f_CoroutineFinish = true;
}

engine::Coroutine GameMain::CoroutineRestart() {
  const int startText = Slot(UI_NAME::TEXT_GAME_START);
  SubShowUi(startText, true);
  co_await engine::WaitSeconds{2.0f};
  SubShowUi(startText, false);
}

}  // namespace game
