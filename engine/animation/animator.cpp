/*
 * Plays the states of one controller on an object. Load turns template fields into a shared
 * controller, SetController sizes bindings_ and flags_ to match its lists, so the indices stored
 * in the controller address both, and Enter makes a state current. Advance is the frame step: a
 * flag transition, then the playhead with its events, then an onEnd transition, then the pose.
 * Events call out to components that may call Play on this same animator; serial_ lets the running
 * step notice and stop.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/animation/animation_internal.h"
#include "engine/animation/humanoid_rig.h"
#include "engine/core/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/resources.h"
#include "engine/scene/rotation.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"

namespace engine {

using nlohmann::json;

namespace {

glm::vec4 FromQuat(const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); }
// glm's quaternion constructor takes w first, while bindings store w last, so conversions go
// through this pair.
glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

// A track's sampled value in the form a binding stores.
glm::vec4 ToValue(const AnimationTrack& track, const glm::vec3& sampled, const glm::vec4& rest) {
  if (!track.relative) {
    if (track.property == AnimProperty::Rotation) return FromQuat(EulerToQuat(sampled));
    return glm::vec4(sampled, 0.0f);
  }
  // Relative keys work on the rest value, not on the current one, so nothing accumulates from
  // frame to frame. A rest alpha of 0.8 with a key of 0.5 gives 0.4.
  switch (track.property) {
    // Rest stands on the left, so the key turns about the object's own rested axes rather than its
    // parent's.
    case AnimProperty::Rotation: return FromQuat(ToQuat(rest) * EulerToQuat(sampled));
    case AnimProperty::Scale: return glm::vec4(glm::vec3(rest) * sampled, 0.0f);
    case AnimProperty::Alpha: return glm::vec4(rest.x * sampled.x, 0.0f, 0.0f, 0.0f);
    case AnimProperty::Position:
    case AnimProperty::AnchoredPosition: break;
  }
  return rest + glm::vec4(sampled, 0.0f);
}

glm::vec4 Mix(AnimProperty property, const glm::vec4& a, const glm::vec4& b, float w) {
  // Mixing quaternion components linearly would not keep unit length, so rotations use slerp,
  // which takes the shorter way round.
  if (property == AnimProperty::Rotation) return FromQuat(glm::slerp(ToQuat(a), ToQuat(b), w));
  return glm::mix(a, b, w);
}

bool IsUiProperty(AnimProperty p) { return p == AnimProperty::AnchoredPosition || p == AnimProperty::Alpha; }

// Whether the fields use the humanoid rig: as "rig", or as a state's "clip".
bool UsesHumanoidRig(const json& j) {
  // Looks at raw JSON before any parsing, so values of the wrong type are passed over here and
  // left for the parser to report.
  if (auto rig = j.find("rig"); rig != j.end() && rig->is_string() && rig->get<std::string>() == "Humanoid") {
    return true;
  }
  auto states = j.find("states");
  if (states == j.end() || !states->is_array()) return false;
  for (const json& s : *states) {
    if (!s.is_object()) continue;
    auto clip = s.find("clip");
    if (clip != s.end() && clip->is_string() && clip->get<std::string>().rfind("Humanoid/", 0) == 0) return true;
  }
  return false;
}

}  // namespace

void Animator::Load(Fields& fields) {
  json j = json::object();
  for (const char* key : {"rig", "entry", "flags", "states", "transitions"}) {
    if (const json* v = fields.Raw(key)) j[key] = *v;
  }
  // The content's own states for the rig, when it has some.
  const json* rigStates = nullptr;
  Resources* resources = fields.GetResources();
  // The content's states are loaded just when the fields refer to the rig; a failed load is
  // reported under "rig" and leaves the controller as it was.
  if (resources && UsesHumanoidRig(j) && resources->HasJson(kHumanoidContentStates)) {
    Error e;
    rigStates = resources->LoadJson(kHumanoidContentStates, &e);
    if (!rigStates) {
      fields.Fail("rig", e.Message());
      return;
    }
  }
  std::vector<std::string> errors;
  std::shared_ptr<const AnimatorController> c = LoadAnimatorController(j, errors, rigStates);
  for (std::string& e : errors) {
    static const char* const kPrefixes[] = {"rig state", "rig", "state", "states", "transition", "transitions",
                                            "entry", "entry", nullptr};
    const std::string field = animation_internal::FieldOfError(e, kPrefixes, "states");
    fields.Fail(field, e);
  }
  // Null after any parse error, in which case the previous controller stays in place.
  if (c) SetController(std::move(c));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  state_ = -1;
  bindings_.clear();
  flags_.clear();
  if (!controller_) return;
  bindings_.resize(controller_->bindings.size());
  for (const AnimatorFlag& f : controller_->flags) flags_.push_back(f.initial);
  // Must come before Enter, which reads targets. On an animator already started, the pose held now
  // becomes the rest pose of the new controller.
  if (bound_) ResolveBindings(false);
  if (controller_->entry >= 0) Enter(controller_->entry, 0.0f, 0.0f);
}

void Animator::Start() {
  if (bound_) return;  // Advance was called before the scene started us
  bound_ = true;
  // Nothing has written a pose yet, so the rest values read here are those of the object as built.
  ResolveBindings(false);
  // A state played before Start begins from the pose as built, without a fade.
  blendLength_ = 0.0f;
}

void Animator::Update() { Advance(GetScene().DeltaTime()); }

bool Animator::HasState(std::string_view state) const { return controller_ && controller_->FindState(state) >= 0; }

const std::string& Animator::CurrentState() const {
  static const std::string kNone;
  return state_ >= 0 ? controller_->states[state_].name : kNone;
}

float Animator::NormalizedTime() const {
  if (state_ < 0) return 0.0f;
  const float length = controller_->states[state_].clip.length;
  // A clip without length counts as finished and reports 1, which also avoids dividing by zero.
  return length > 0.0f ? std::min(1.0f, time_ / length) : 1.0f;
}

bool Animator::Play(std::string_view state) {
  const int index = controller_ ? controller_->FindState(state) : -1;
  if (index < 0) {
    LogOnce("state:" + std::string(state),
            "no animation state '" + std::string(state) + "'; keeping '" + CurrentState() + "'");
    return false;
  }
  // This test lets a controller call Play with the same name every frame without restarting the
  // clip.
  if (index != state_) Enter(index, 0.0f, controller_->states[index].blendIn);
  return true;
}

bool Animator::PlayFromStart(std::string_view state, float normalizedTime) {
  const int index = controller_ ? controller_->FindState(state) : -1;
  if (index < 0) {
    LogOnce("state:" + std::string(state),
            "no animation state '" + std::string(state) + "'; keeping '" + CurrentState() + "'");
    return false;
  }
  Enter(index, normalizedTime, controller_->states[index].blendIn);
  return true;
}

void Animator::SetBool(std::string_view flag, bool value) {
  const int index = controller_ ? controller_->FindFlag(flag) : -1;
  if (index < 0) {
    LogOnce("flag:" + std::string(flag), "no animation flag '" + std::string(flag) + "'");
    return;
  }
  // Just stores the value; transitions test it in the next Advance.
  flags_[index] = value;
}

bool Animator::GetBool(std::string_view flag) const {
  const int index = controller_ ? controller_->FindFlag(flag) : -1;
  return index >= 0 && flags_[index];
}

void Animator::Enter(int state, float normalizedTime, float blend) {
  const AnimatorState& s = controller_->states[state];
  state_ = state;
  // The clamp keeps the start inside the clip: 0.25 of a 2 second clip starts at 0.5, and 1.5
  // starts at the end.
  time_ = std::clamp(normalizedTime, 0.0f, 1.0f) * s.clip.length;
  passes_ = 0;
  includeStart_ = true;
  // Raised even when the same state is entered again, so a step in progress can detect a restart
  // that leaves state_ unchanged.
  ++serial_;
  blendTime_ = 0.0f;
  blendLength_ = blend;
  if (!bound_) return;
  // Stale targets are looked up again before the fade's starting values are read from them.
  ResolveBindings(true);
  for (size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    b.settled = false;
    // Takes the pose as it is now, even halfway through another fade, so an interrupted fade goes
    // on without a jump.
    if (blend > 0.0f && Target(b)) b.from = Read(controller_->bindings[i], b);
  }
}

void Animator::Advance(float dt) {
  if (!controller_ || state_ < 0) return;
  if (!bound_) Start();
  // Added before transitions are tested, so a state entered below begins its fade at weight 0.
  // With dt 0.05 and a blend of 0.2, a state played before this call is written at weight 0.25.
  blendTime_ += dt;
  TakeTransition(/*clipEnded=*/false);
  bool ended = false;
  // An interrupted step skips the onEnd test, since the clip that ended may no longer be the
  // current one.
  if (MovePlayhead(dt, ended) && ended) TakeTransition(/*clipEnded=*/true);
  if (Enabled()) WritePose();
}

bool Animator::TakeTransition(bool clipEnded) {
  // The first transition that holds wins, so list order is priority.
  for (const AnimatorTransition& t : controller_->transitions) {
    if (t.onEnd != clipEnded) continue;
    // A negative fromState stands for "*" and matches every state except the target itself;
    // otherwise a flag left set would re-enter the target on each frame.
    if (t.fromState >= 0 ? t.fromState != state_ : t.toState == state_) continue;
    // With both a flag and onEnd, both conditions must hold.
    if (t.flagIndex >= 0 && flags_[t.flagIndex] != t.value) continue;
    // A blend of 0 cuts at once; a negative one selects the target state's own blendIn.
    Enter(t.toState, 0.0f, t.blend >= 0.0f ? t.blend : controller_->states[t.toState].blendIn);
    return true;
  }
  return false;
}

bool Animator::MovePlayhead(float dt, bool& ended) {
  const AnimatorState& s = controller_->states[state_];
  const float length = s.clip.length;
  const unsigned serial = serial_;
  bool interrupted = false;
  float from = time_;
  float to = time_ + std::max(0.0f, dt) * s.speed * speed_;
  // A looping clip without length also goes this way, because the wrap loop below would subtract 0
  // and make no progress.
  if (!s.clip.loop || length <= 0.0f) {
    to = std::min(to, length);
    FireEvents(from, to, includeStart_, interrupted);
    if (interrupted || serial != serial_) return false;
    includeStart_ = false;
    time_ = to;
    // Stays true on later steps while the clip rests at its end, so an onEnd transition that also
    // waits for a flag can still be taken then.
    ended = time_ >= length;
    return true;
  }
  int wraps = 0;
  // Each turn finishes one pass. With length 0.5, time 0.4 and a step of 0.7, to is 1.1: events
  // fire over 0.4 to 0.5, then 0 to 0.5, and after the loop 0 to 0.1, with passes_ raised by 2.
  while (to >= length) {
    FireEvents(from, length, includeStart_, interrupted);
    if (interrupted || serial != serial_) return false;
    to -= length;
    from = 0.0f;
    // A new pass must include events at time 0, which the exclusive start would otherwise skip.
    includeStart_ = true;
    ++passes_;
    ++wraps;
    ended = true;
    if (wraps >= kMaxPassesPerFrame && to >= length) {
      // Skip whole passes beyond the cap: their events are dropped.
      const float skipped = std::floor(to / length);
      // Dropped passes still count. With length 0.5 and 1.3 seconds left, 2 are added and the
      // playhead lands at 0.3.
      passes_ += static_cast<int>(skipped);
      to -= skipped * length;
    }
  }
  FireEvents(from, to, includeStart_, interrupted);
  if (interrupted || serial != serial_) return false;
  includeStart_ = false;
  time_ = to;
  return true;
}

void Animator::FireEvents(float from, float to, bool includeFrom, bool& interrupted) {
  const unsigned serial = serial_;
  for (const AnimationEvent& e : controller_->states[state_].clip.events) {
    // The span excludes from and includes to, so neighbouring steps share no event: one at 0.3
    // fires in the step 0.2 to 0.3 and is skipped in 0.3 to 0.4. includeFrom closes the start for
    // a fresh state or pass.
    if (e.time < from || (e.time == from && !includeFrom)) continue;
    // Relies on events being sorted by time.
    if (e.time > to) break;
    time_ = e.time;  // what the called operation sees
    FireEvent(e);
    if (serial != serial_ || !Enabled()) {
      // Disabled by the event: the playhead rests on it, already fired.
      if (serial == serial_) includeStart_ = false;
      interrupted = true;
      return;
    }
  }
}

void Animator::FireEvent(const AnimationEvent& e) {
  for (Object* o = &GetObject(); o; o = o->Parent()) {
    for (const auto& c : o->Components()) {
      if (!e.component.empty() && c->TypeName() != e.component) continue;
      const ComponentType* type = Registry().Find(c->TypeName());
      // Components without the operation are passed over, so the search goes on to later
      // components and then to the parents. The first match ends it.
      if (!type || type->operations.find(e.operation) == type->operations.end()) continue;
      if (e.component.empty()) Registry().Invoke(*o, e.operation);
      else Registry().Invoke(*o, e.component, e.operation);
      return;
    }
  }
  // The state index is part of the key, so the same missing operation is logged once for each
  // state that uses it.
  LogOnce("event:" + std::to_string(state_) + ":" + e.operation,
          "animation event of state '" + CurrentState() + "': no component offers operation '" + e.operation +
              "' on this object or its parents");
}

void Animator::WritePose() {
  const AnimatorState& s = controller_->states[state_];
  const float w = blendLength_ > 0.0f ? std::min(1.0f, blendTime_ / blendLength_) : 1.0f;
  for (size_t i = 0; i < s.clip.tracks.size(); ++i) {
    const AnimationTrack& track = s.clip.tracks[i];
    Binding& b = bindings_[s.trackBinding[i]];
    if (!b.resolved) continue;
    glm::vec4 value = ToValue(track, track.Sample(time_), b.rest);
    // b.from stays fixed during the fade, so the weight runs over the whole way from the entry
    // pose to the moving track value.
    if (w < 1.0f) value = Mix(track.property, b.from, value, w);
    Write(controller_->bindings[s.trackBinding[i]], b, value);
  }
  // Properties the state has no track for fade back to rest. At full weight they are written once
  // more and marked settled; until the next Enter they are then left alone, so other code may set
  // them.
  for (size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    if (s.drivesBinding[i] || b.settled || !b.resolved) continue;
    const AnimationBinding& what = controller_->bindings[i];
    Write(what, b, w < 1.0f ? Mix(what.property, b.from, b.rest, w) : b.rest);
    b.settled = w >= 1.0f;
  }
}

void Animator::ResolveBindings(bool onlyStale) {
  Object& self = GetObject();
  for (size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    // Bindings whose target still exists keep their rest value; reading it again in mid-play would
    // take an animated pose for the rest pose.
    if (onlyStale && b.resolved && GetScene().Resolve(b.target)) continue;
    b.resolved = false;
    const AnimationBinding& what = controller_->bindings[i];
    Object* o = what.path.empty() ? &self : self.FindPath(what.path);
    if (!o && what.path.find('/') == std::string::npos) o = self.FindDescendant(what.path);
    if (!o) {
      LogOnce("path:" + what.path, "animation track: no object at path '" + what.path + "'");
      continue;
    }
    if (IsUiProperty(what.property)) {
      // These are plain pointers, so Read and Write ask Target whether the object still exists
      // before using them.
      b.graphic = o->GetComponent<Graphic>();
      b.rect = o->GetComponent<RectTransform>();
      if ((what.property == AnimProperty::Alpha && !b.graphic) ||
          (what.property == AnimProperty::AnchoredPosition && !b.rect)) {
        LogOnce("ui:" + what.path, "animation track: '" + what.path + "' has no " +
                                       (b.graphic ? "RectTransform" : "Graphic (Text or Image)"));
        continue;
      }
    }
    b.target = o->Handle();
    // Must be set before Read, which goes through Target and would get null for an unresolved
    // binding, returning the old rest value.
    b.resolved = true;
    b.settled = false;
    b.rest = Read(what, b);
    b.from = b.rest;
  }
}

Object* Animator::Target(Binding& b) {
  if (!b.resolved) return nullptr;
  Object* o = GetScene().Resolve(b.target);
  if (!o) b.resolved = false;  // looked up again at the next state change
  return o;
}

glm::vec4 Animator::Read(const AnimationBinding& what, Binding& b) {
  Object* o = Target(b);
  // Without an object the last known rest value stands in.
  if (!o) return b.rest;
  switch (what.property) {
    case AnimProperty::Position: return glm::vec4(o->LocalPosition(), 0.0f);
    case AnimProperty::Rotation: return FromQuat(o->LocalRotation());
    case AnimProperty::Scale: return glm::vec4(o->LocalScale(), 0.0f);
    case AnimProperty::AnchoredPosition: return glm::vec4(b.rect->anchoredPosition, 0.0f, 0.0f);
    case AnimProperty::Alpha: return glm::vec4(b.graphic->Color().a, 0.0f, 0.0f, 0.0f);
  }
  return b.rest;
}

void Animator::Write(const AnimationBinding& what, Binding& b, const glm::vec4& value) {
  Object* o = Target(b);
  if (!o) return;
  switch (what.property) {
    case AnimProperty::Position: o->SetLocalPosition(glm::vec3(value)); break;
    case AnimProperty::Rotation: o->SetLocalRotation(ToQuat(value)); break;
    case AnimProperty::Scale: o->SetLocalScale(glm::vec3(value)); break;
    case AnimProperty::AnchoredPosition: b.rect->anchoredPosition = glm::vec2(value); break;
    case AnimProperty::Alpha: {
      // Reads the colour back so that just the alpha changes and the current red, green and blue
      // are kept.
      glm::vec4 c = b.graphic->Color();
      c.a = value.x;
      b.graphic->SetColor(c);
      break;
    }
  }
}

void Animator::LogOnce(const std::string& key, const std::string& message) {
  // The key, not the message, decides what counts as a repeat, and each animator has its own set.
  if (!logged_.insert(key).second) return;
  LOG_ERROR("%s: %s", GetObject().Path().c_str(), message.c_str());
}

}  // namespace engine
