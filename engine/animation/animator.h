// Animator: plays the states of an AnimatorController on an object and its parts.
//
// One per figure or UI element. Each frame (Update, on plain frame time) it
// takes the first transition that holds, advances the current state's clip,
// fires the clip's events that the playhead passed, takes an "on end"
// transition if the clip just ended, and writes the pose: every property a
// track of the current state drives gets the track's value; every other
// property any state animates returns to the value it had at Start (its rest
// value). Entering a state fades from the pose held then over the state's
// blendIn seconds (rotations by quaternion slerp).
//
// Events call a named operation (engine::Registry operations) on the first
// object, from the animator's object up through its ancestors, that has a
// component offering it. Each event fires once per pass of the playhead over
// its time: on every loop wrap again, and a large frame time that crosses
// several event times (or several wraps, at most kMaxPassesPerFrame) fires
// each in order. An event that changes the state or disables the animator
// stops the rest of that frame's advance.
//
// A disabled animator (SetEnabled(false)), or one on a hidden object, gets no
// Update: it neither advances nor writes, so the figure keeps its pose;
// enabling it again continues where it stopped. Play, SetBool etc. still work
// while disabled and take effect on the next update.
//
// Track targets are found at Start by path below the animator's object (a
// single name also matches any descendant of that name) and held as handles;
// a stale handle is looked up again when the state changes.
//
// Animators update after the game's controllers (kExecutionOrder), so a
// state played or a flag set in a controller's Update counts in that frame.
//
// Template fields: those of AnimatorController (animator_controller.h).
//
// Not here: blend trees, layers, root motion, physics (a figure thrown by its
// rigid body has its animator disabled by game code).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/animation/animator_controller.h"
#include "engine/scene/component.h"

namespace engine {

class Graphic;
class RectTransform;

class Animator final : public Component {
 public:
  // A frame time covering more loops than this fires the events of this many only.
  static constexpr int kMaxPassesPerFrame = 8;

  void Load(Fields& fields) override;
  void Start() override;
  void Update() override;
  // After the game's controllers, so a state they play in a frame shows in it.
  int ExecutionOrder() const override { return kExecutionOrder; }
  static constexpr int kExecutionOrder = 1000;

  // Replaces the controller (null: none) and enters its entry state. Flags
  // take the controller's initial values.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* Controller() const { return controller_.get(); }

  // Plays a state. If it is already the current state it keeps running from
  // its current time. Unknown names are logged once and change nothing.
  // Returns whether the state is now the current one.
  bool Play(std::string_view state);
  // Plays a state from `normalizedTime` (0 start, 1 end) even if it is current.
  bool PlayFromStart(std::string_view state, float normalizedTime = 0.0f);
  bool HasState(std::string_view state) const;
  // Name of the current state; empty when there is none.
  const std::string& CurrentState() const;
  // Seconds into the current pass of the current clip.
  float StateTime() const { return time_; }
  // StateTime over the clip length: 0 to 1 (1 for a finished non-looping clip).
  float NormalizedTime() const;
  // Completed loops of the current state since it was entered.
  int Passes() const { return passes_; }

  // Boolean flags tested by transitions. Unknown names are logged once; Set
  // then does nothing and Get returns false.
  void SetBool(std::string_view flag, bool value);
  bool GetBool(std::string_view flag) const;

  // Playback rate for every state (1 normal), 0 or more.
  void SetSpeed(float speed) { speed_ = speed < 0.0f ? 0.0f : speed; }
  float Speed() const { return speed_; }

  // One update step of `dt` seconds, as Update does with the frame time.
  // For tools and benchmarks; the scene calls Update.
  void Advance(float dt);

 private:
  struct Binding {
    ObjectHandle target;
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    glm::vec4 rest{0.0f};  // quaternion (x, y, z, w) for rotations
    glm::vec4 from{0.0f};  // value when the current state was entered
    bool resolved = false;
    bool settled = false;  // an undriven binding already back at rest
  };

  void Enter(int state, float normalizedTime, float blend);
  bool TakeTransition(bool clipEnded);
  // Moves the playhead; returns false if an event changed the state or
  // disabled the animator. `ended` tells whether the clip ended this step.
  bool MovePlayhead(float dt, bool& ended);
  void FireEvents(float from, float to, bool includeFrom, bool& interrupted);
  void FireEvent(const AnimationEvent& event);
  void WritePose();
  void ResolveBindings(bool onlyStale);
  Object* Target(Binding& b);
  glm::vec4 Read(const AnimationBinding& what, Binding& b);
  void Write(const AnimationBinding& what, Binding& b, const glm::vec4& value);
  void LogOnce(const std::string& key, const std::string& message);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Binding> bindings_;
  std::vector<bool> flags_;
  int state_ = -1;
  float time_ = 0.0f;
  int passes_ = 0;
  bool includeStart_ = true;  // events at exactly time_ have not fired yet
  float blendTime_ = 0.0f;
  float blendLength_ = 0.0f;
  float speed_ = 1.0f;
  unsigned serial_ = 0;  // changes whenever a state is entered
  bool bound_ = false;   // bindings resolved (Start ran)
  std::set<std::string> logged_;
};

}  // namespace engine
