// AnimatorController: the states, flags and transitions an Animator plays.
//
// Shared, read-only data: every copy of a template with the same animator
// fields shares one controller (LoadAnimatorController caches by content).
// Each state plays one clip; transitions move between states when a boolean
// flag has a value ("on flag") and/or when the state's clip has just ended
// ("on end": a non-looping clip at its last key, a looping one at each wrap).
//
// JSON form (the fields of an "Animator" component):
//   { "rig": "Humanoid",        optional: adds the rig's states that "states"
//                               does not define: its standard Idle, Walk and
//                               Run, then the content's own (rigStates below)
//     "entry": "Idle",          default state; default "Idle" if there is one,
//                               else the first state
//     "flags": { "Wave": false },   or a list of names; flags named by
//                               transitions are declared too, starting false
//     "states": [ { "name": "Wave",
//                   "clip": "Humanoid/Walk",   optional: start from a state
//                                              of the rig
//                   "speed": 1, "blendIn": 0.1,       seconds of fade from the
//                                                      previous pose
//                   ...clip fields (animation_clip.h): tracks and events are
//                   added to the rig state's, length and loop replace it } ],
//     "transitions": [ { "from": "*", "to": "Wave", "flag": "Wave" },
//                      { "from": "Wave", "to": "Idle", "onEnd": true } ] }
// Content may give the rig states of its own: `rigStates`, a list of state
// objects as in "states" (the Animator reads them from the resource
// kHumanoidContentStates, humanoid_rig.h). They join the standard ones, one
// of the same name replacing it, for "rig" and for "clip" alike.
// A transition: "from" a state name or "*" (any state but "to" itself), "to",
// "flag" with "value" (default true), "onEnd" (default false; with a flag,
// both must hold), "blend" seconds (default: the target state's blendIn).
// They are tested in the order written; the first that holds is taken.
//
// Not here: the playhead and the pose (animator.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/animation_clip.h"

namespace engine {

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1.0f;    // playback rate, 0 or more
  float blendIn = 0.0f;  // seconds of fade from the pose held when entering
  std::vector<int> trackBinding;   // per track: index into bindings (set by Finalize)
  std::vector<bool> drivesBinding; // per binding: a track of this state drives it
};

struct AnimatorTransition {
  std::string from;  // "*": any state
  std::string to;
  std::string flag;  // empty: no flag condition
  bool value = true;
  bool onEnd = false;
  float blend = -1.0f;  // seconds; negative: the target state's blendIn
  int fromState = -1;   // resolved by Finalize; -1 is any state
  int toState = -1;
  int flagIndex = -1;
};

struct AnimatorFlag {
  std::string name;
  bool initial = false;
};

// One animated property of one object, the union over all states' tracks.
struct AnimationBinding {
  std::string path;
  AnimProperty property = AnimProperty::Position;
};

struct AnimatorController {
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<AnimatorFlag> flags;
  std::vector<AnimationBinding> bindings;
  std::string entryName;
  int entry = -1;  // -1 only when there are no states

  // Index of a state or flag by name, -1 if none.
  int FindState(std::string_view name) const;
  int FindFlag(std::string_view name) const;
  // Resolves names to indices, declares flags named by transitions, fills
  // clip lengths, bindings and the per-state binding maps. Appends errors.
  bool Finalize(std::vector<std::string>& errors);
};

// Parses one state object; `where` prefixes errors; a "clip" starts from a
// state of `rig` (null: none). Used for the rigs' states too.
bool ParseAnimatorState(const nlohmann::json& j, const std::string& where, AnimatorState& out,
                        std::vector<std::string>& errors, const std::vector<AnimatorState>* rig = nullptr);
// Parses and finalizes a controller; `rigStates` (may be null) is the
// content's list of rig states. Null (with errors appended) on any fault.
std::shared_ptr<const AnimatorController> ParseAnimatorController(const nlohmann::json& j,
                                                                  std::vector<std::string>& errors,
                                                                  const nlohmann::json* rigStates = nullptr);
// As ParseAnimatorController, but returns the same controller for identical JSON.
std::shared_ptr<const AnimatorController> LoadAnimatorController(const nlohmann::json& j,
                                                                 std::vector<std::string>& errors,
                                                                 const nlohmann::json* rigStates = nullptr);

}  // namespace engine
