// AnimationClip: keyframed tracks and timed events, the data one state plays.
//
// A track drives one property of one object below the animator: local
// position, local rotation (Euler degrees), local scale, a RectTransform's
// anchoredPosition or a Graphic's colour alpha. Keys are interpolated
// linearly (or held, or eased); rotations are interpolated angle by angle in
// degrees, so keys 0 and 360 make one full turn (a quaternion slerp could not
// say that) and the result is turned into a quaternion once per frame.
// Before the first key a track holds the first value, after the last key the
// last value. Events name an operation of a component, called when the
// playhead passes their time.
//
// JSON form of a clip (also the inline form of an animator state):
//   { "length": 0.5,            seconds; default: the latest key or event
//     "loop": true,             default false
//     "tracks": [ { "path": "ArmL",               "" is the animator's object
//                   "property": "rotation",       position | rotation | scale |
//                                                 anchoredPosition | alpha
//                   "interp": "linear",           linear | step | smooth
//                   "relative": false,            true: keys add to the rest
//                                                 value (rotations turn it, scale
//                                                 and alpha multiply it)
//                   "keys": [[0, -40, 0, 0], [0.25, 40, 0, 0], [0.5, -40, 0, 0]] } ],
//     "events": [ { "time": 0.3, "operation": "SubPlayerStartDead",
//                   "component": "Footsteps" } ] }   component optional
// A key is [time, values...]: three values for position, rotation and scale
// (scale also takes one uniform value), two for anchoredPosition, one for alpha.
//
// Not here: playing clips (animator.h), blending between clips (the animator
// fades from the current pose), curves with tangents.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

enum class AnimProperty { Position, Rotation, Scale, AnchoredPosition, Alpha };
enum class Interpolation { Linear, Step, Smooth };

// "rotation" -> AnimProperty::Rotation; false if unknown.
bool AnimPropertyFromName(const std::string& name, AnimProperty& out);
// How many numbers one key value of the property holds (3, 2 or 1).
int AnimPropertyWidth(AnimProperty property);

struct Keyframe {
  float time = 0.0f;
  glm::vec3 value{0.0f};  // unused components stay 0 (alpha in x, anchoredPosition in xy)
};

struct AnimationTrack {
  std::string path;  // object below the animator's object, "" = the object itself
  AnimProperty property = AnimProperty::Position;
  Interpolation interpolation = Interpolation::Linear;
  bool relative = false;  // keys apply on top of the property's rest value
  std::vector<Keyframe> keys;  // sorted by time, never empty once parsed

  // The value at `time` seconds (Euler degrees for rotations).
  glm::vec3 Sample(float time) const;
};

struct AnimationEvent {
  float time = 0.0f;
  std::string operation;  // a registered operation, e.g. "SubPlayerStartDead"
  std::string component;  // registered type to call it on; empty: the first that has it
};

struct AnimationClip {
  float length = 0.0f;  // seconds
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // sorted by time

  // The latest key or event time (the default length).
  float LastTime() const;
  // Sorts events by time (stable) after events were added by hand.
  void SortEvents();
};

// Reads "tracks" and "events" of `j` into `out` (appending) and "length" and
// "loop" when present. Errors are appended to `errors`, each prefixed by `where`;
// returns false if there were any.
bool ParseClipParts(const nlohmann::json& j, const std::string& where, AnimationClip& out,
                    std::vector<std::string>& errors);

}  // namespace engine
