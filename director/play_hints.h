// PlayHints: the play screen's hint line and the gauge's warning, on the
// director's object.
//
// The hint line ("Text_Hint" of the play canvas) says what a press would do
// now, and only when it would count: "HOLD ANYWHERE TO RUN" (on a bonus
// stage "HOLD ANYWHERE TO ATTACK") from the start of play until the first
// run, and again after a hit; "WAIT FOR GO!" while the finger is down before
// GO!; "LIFT AND HOLD AGAIN" while a finger that went down too early (or
// that was down through a hit, or whose attack ran out) is still held, since
// such a hold is ignored. The first time the gauge runs dry on stage 1,
// "LET GO TO REFILL!" shows until the release or for three seconds.
//
// The gauge flashes and pulses while it is low (below kLowGauge) and in use;
// with reduced motion it turns a steady warning colour instead.
//
// It runs after the director and the animators (ExecutionOrder), reads the
// director's public state and the pointer, and writes only texts, colours and
// scales of those elements: it never changes a rule of play.
//
// Not here: the rules of the hold (game_main_input.cpp), the countdown texts
// (game_main_sequences.cpp).
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "director/game_enums.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class GameMain;

// What the hint line should say, from what the player sees and does.
struct HintSituation {
  GAME_STATUS status = GAME_STATUS::IS_TITLE;
  bool bonus = false;        // a bonus stage: holding attacks
  bool held = false;         // the finger is down now
  bool active = false;       // the hold counts: running (or attacking)
  bool goShown = false;      // the countdown reads "GO!"
  bool ranSinceStart = false;  // ran (attacked) since play began or the last hit
  bool refillTip = false;    // the gauge just ran dry for the first time on stage 1
};
// The hint for a situation; "" for none.
const char* ChooseHint(const HintSituation& s);

class PlayHints final : public engine::Component {
 public:
  static constexpr float kLowGauge = 30.0f;       // gauge level that starts the warning
  static constexpr float kRefillTipSeconds = 3.0f;
  static constexpr const char* kHoldToRun = "HOLD ANYWHERE TO RUN";
  static constexpr const char* kHoldToAttack = "HOLD ANYWHERE TO ATTACK";
  static constexpr const char* kWaitForGo = "WAIT FOR GO!";
  static constexpr const char* kLiftAndHold = "LIFT AND HOLD AGAIN";
  static constexpr const char* kLetGoToRefill = "LET GO TO REFILL!";

  int ExecutionOrder() const override { return 1100; }  // after the director and the animators
  void Start() override;
  void Update() override;

  // What the hint line shows now ("" when hidden).
  const std::string& Hint() const { return hint_; }
  // The gauge's warning is on.
  bool GaugeWarning() const { return warning_; }

 private:
  void ShowHint(const char* text);
  void UpdateGauge(const GameMain& director, bool inUse);

  engine::ObjectHandle hintText_;
  engine::ObjectHandle gauge_;
  engine::ObjectHandle fill_;
  engine::ObjectHandle startText_;
  glm::vec4 fillColor_{1.0f};
  glm::vec4 gaugeOutline_{1.0f};
  glm::vec4 hintColor_{1.0f};
  GAME_STATUS lastStatus_ = GAME_STATUS::IS_SPLASH;
  bool ranSinceStart_ = false;
  bool refillTipShown_ = false;  // this stage
  float refillTipLeft_ = 0.0f;   // seconds
  float clock_ = 0.0f;           // seconds of warning, for the flashing
  bool warning_ = false;
  std::string hint_;
};

}  // namespace game
