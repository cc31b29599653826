/*
 * Turns an animator's JSON into a finished controller whose names are resolved to indices.
 * LoadAnimatorController answers from a cache where it can; otherwise ParseAnimatorController
 * gathers the rig's states, reads flags, states and transitions, and lets Finalize link them. The
 * helpers append faults to one shared error list and mostly carry on, so one run reports many of
 * them. Success is judged by whether that list grew, which is why several return values go unread.
 * Finalize must come last, because transitions and bindings refer to the complete list of states.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <cstring>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/animation/humanoid_rig.h"

namespace engine {

using nlohmann::json;

namespace {

// An absent key counts as success and leaves `out` as it was, so the caller's default stands; only
// a value of the wrong kind fails. ReadFloat and ReadBool follow the same rule.
bool ReadString(const json& j, const char* key, const std::string& where, std::string& out,
                std::vector<std::string>& errors) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_string()) {
    errors.push_back(where + ", field '" + key + "': expected a string");
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// `min` itself is accepted, so a speed or blend of 0 passes. Whole numbers are accepted as well as
// fractions.
bool ReadFloat(const json& j, const char* key, const std::string& where, float& out, float min,
               std::vector<std::string>& errors) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_number() || it->get<float>() < min) {
    errors.push_back(where + ", field '" + key + "': expected a number of at least " + std::to_string(min));
    return false;
  }
  out = it->get<float>();
  return true;
}

bool ReadBool(const json& j, const char* key, const std::string& where, bool& out,
              std::vector<std::string>& errors) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_boolean()) {
    errors.push_back(where + ", field '" + key + "': expected true or false");
    return false;
  }
  out = it->get<bool>();
  return true;
}

void ParseTransition(const json& t, const std::string& where, AnimatorController& c,
                     std::vector<std::string>& errors) {
  if (!t.is_object()) {
    errors.push_back(where + ": expected { \"from\", \"to\", \"flag\" or \"onEnd\" }");
    return;
  }
  AnimatorTransition tr;
  bool ok = ReadString(t, "from", where, tr.from, errors);
  // The call stands left of `&& ok` so that it runs even after an earlier field failed; the other
  // way round, only the first bad field would be reported.
  ok = ReadString(t, "to", where, tr.to, errors) && ok;
  ok = ReadString(t, "flag", where, tr.flag, errors) && ok;
  ok = ReadBool(t, "value", where, tr.value, errors) && ok;
  ok = ReadBool(t, "onEnd", where, tr.onEnd, errors) && ok;
  ok = ReadFloat(t, "blend", where, tr.blend, 0.0f, errors) && ok;
  if (!ok) return;
  if (tr.from.empty() || tr.to.empty()) {
    errors.push_back(where + ": needs \"from\" (a state or \"*\") and \"to\"");
    return;
  }
  // With neither condition there would be nothing to test, so the transition is refused; writing
  // "onEnd": false without a flag counts as having none.
  if (tr.flag.empty() && !tr.onEnd) {
    errors.push_back(where + ": needs a \"flag\" or \"onEnd\": true");
    return;
  }
  c.transitions.push_back(std::move(tr));
}

// The object form gives each flag its starting value, the list form starts them all at false. A
// bad entry is skipped so the rest are still checked, but its error makes the whole parse fail
// later.
void ParseFlags(const json& f, AnimatorController& c, std::vector<std::string>& errors) {
  if (f.is_object()) {
    for (auto it = f.begin(); it != f.end(); ++it) {
      if (!it.value().is_boolean()) {
        errors.push_back("field 'flags', '" + it.key() + "': expected true or false");
        continue;
      }
      c.flags.push_back(AnimatorFlag{it.key(), it.value().get<bool>()});
    }
  } else if (f.is_array()) {
    for (const json& name : f) {
      if (!name.is_string()) {
        errors.push_back("field 'flags': expected a list of names");
        continue;
      }
      c.flags.push_back(AnimatorFlag{name.get<std::string>(), false});
    }
  } else {
    errors.push_back("field 'flags': expected { \"Name\": false } or a list of names");
  }
}

}  // namespace

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindFlag(std::string_view name) const {
  for (size_t i = 0; i < flags.size(); ++i) {
    if (flags[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Works on indices into `states`, `flags` and `bindings`, so reordering or removing entries
// afterwards would leave the stored indices pointing at the wrong ones.
bool AnimatorController::Finalize(std::vector<std::string>& errors) {
  const size_t before = errors.size();
  // Each state is compared with those before it, so a name used three times is reported three
  // times (one error for the second, two for the third).
  for (size_t i = 0; i < states.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (states[j].name == states[i].name) errors.push_back("state '" + states[i].name + "' is defined twice");
    }
  }
  for (AnimatorTransition& t : transitions) {
    // Here -1 stands both for "*" and for a name that was not found; the check below tells them
    // apart by the text of `from`.
    t.fromState = t.from == "*" ? -1 : FindState(t.from);
    t.toState = FindState(t.to);
    if (t.from != "*" && t.fromState < 0) errors.push_back("transition from unknown state '" + t.from + "'");
    if (t.toState < 0) errors.push_back("transition to unknown state '" + t.to + "'");
    if (!t.flag.empty()) {
      t.flagIndex = FindFlag(t.flag);
      if (t.flagIndex < 0) {
        // An undeclared flag is added at once, so a later transition naming it finds the same
        // entry. With two flags declared, the new one gets index 2.
        flags.push_back(AnimatorFlag{t.flag, false});
        t.flagIndex = static_cast<int>(flags.size()) - 1;
      }
    }
  }
  if (!entryName.empty()) {
    entry = FindState(entryName);
    if (entry < 0) errors.push_back("entry state '" + entryName + "' is not defined");
  } else {
    // Without a named entry, "Idle" wins wherever it stands in the list, even if it came from the
    // rig; only then does the first state serve.
    entry = FindState("Idle");
    if (entry < 0 && !states.empty()) entry = 0;
  }
  // Bindings and the maps to them are rebuilt from nothing, so states copied from elsewhere carry
  // no old indices along.
  bindings.clear();
  for (AnimatorState& s : states) {
    if (s.clip.length <= 0.0f) s.clip.length = s.clip.LastTime();
    s.trackBinding.clear();
    // Tracks with the same path and property share one binding across all states. If Walk and Run
    // both rotate "ArmL" and Walk comes first, Run's track gets the index Walk's track created.
    for (const AnimationTrack& track : s.clip.tracks) {
      int index = -1;
      for (size_t b = 0; b < bindings.size(); ++b) {
        if (bindings[b].path == track.path && bindings[b].property == track.property) index = static_cast<int>(b);
      }
      if (index < 0) {
        bindings.push_back(AnimationBinding{track.path, track.property});
        index = static_cast<int>(bindings.size()) - 1;
      }
      s.trackBinding.push_back(index);
    }
  }
  // This needs a second pass: the number of bindings is known only once every state's tracks have
  // been seen, and each map must cover them all.
  for (AnimatorState& s : states) {
    s.drivesBinding.assign(bindings.size(), false);
    for (int b : s.trackBinding) s.drivesBinding[b] = true;
  }
  return errors.size() == before;
}

namespace {

// A state of `rig` by its clip name ("Humanoid/Run"), or null.
const AnimatorState* FindRigState(const std::vector<AnimatorState>& rig, std::string_view clipName) {
  constexpr std::string_view kPrefix = "Humanoid/";
  // substr cuts at the end of a shorter name instead of throwing, so such a name just compares
  // unequal. The next substr relies on this check, since it needs the prefix to be there.
  if (clipName.substr(0, kPrefix.size()) != kPrefix) return nullptr;
  const std::string_view name = clipName.substr(kPrefix.size());
  for (const AnimatorState& s : rig) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool ParseState(const json& j, const std::string& where, const std::vector<AnimatorState>& rig, AnimatorState& out,
                std::vector<std::string>& errors) {
  const size_t before = errors.size();
  if (!j.is_object()) {
    errors.push_back(where + ": expected { \"name\": ..., ... }");
    return false;
  }
  auto name = j.find("name");
  if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) {
    errors.push_back(where + ": needs a \"name\"");
    return false;
  }
  out.name = name->get<std::string>();
  // Later errors carry the position and the name, such as "state 2 'Wave'".
  const std::string here = where + " '" + out.name + "'";
  std::string clipName;
  ReadString(j, "clip", here, clipName, errors);
  if (!clipName.empty()) {
    const AnimatorState* standard = FindRigState(rig, clipName);
    if (!standard) {
      errors.push_back(here + ", field 'clip': no standard clip '" + clipName + "' (e.g. \"Humanoid/Run\")");
      return false;
    }
    // The rig state is copied before the other fields are read, so "speed", "blendIn" and the clip
    // fields of this state work on top of it while the rig's own entry stays unchanged.
    out.clip = standard->clip;
    out.speed = standard->speed;
    out.blendIn = standard->blendIn;
  }
  ReadFloat(j, "speed", here, out.speed, 0.0f, errors);
  ReadFloat(j, "blendIn", here, out.blendIn, 0.0f, errors);
  ParseClipParts(j, here, out.clip, errors);
  return errors.size() == before;
}

// The rig's standard states, then the content's (one of the same name replaces a standard one).
std::vector<AnimatorState> RigStates(const json* content, std::vector<std::string>& errors) {
  std::vector<AnimatorState> rig = HumanoidStates();
  if (!content) return rig;
  if (!content->is_array()) {
    errors.push_back("rig states: expected a list of states");
    return rig;
  }
  // "clip" in the content's states looks in this unchanged copy. If the content replaces "Run" and
  // a later state starts from "Humanoid/Run", that state still gets the standard Run.
  const std::vector<AnimatorState> standard = rig;
  for (size_t i = 0; i < content->size(); ++i) {
    AnimatorState s;
    if (!ParseState((*content)[i], "rig state " + std::to_string(i + 1), standard, s, errors)) continue;
    // The length is fixed before other states copy the clip. If the last key here is at 0.5 and a
    // state built on it adds a key at 0.8, its length stays 0.5 unless it gives its own.
    if (s.clip.length <= 0.0f) s.clip.length = s.clip.LastTime();
    auto same = std::find_if(rig.begin(), rig.end(), [&s](const AnimatorState& r) { return r.name == s.name; });
    if (same != rig.end()) {
      *same = std::move(s);
    } else {
      rig.push_back(std::move(s));
    }
  }
  return rig;
}

}  // namespace

bool ParseAnimatorState(const json& j, const std::string& where, AnimatorState& out,
                        std::vector<std::string>& errors, const std::vector<AnimatorState>* rig) {
  static const std::vector<AnimatorState> kNone;
  return ParseState(j, where, rig ? *rig : kNone, out, errors);
}

std::shared_ptr<const AnimatorController> ParseAnimatorController(const json& j, std::vector<std::string>& errors,
                                                                  const json* rigStates) {
  const size_t before = errors.size();
  if (!j.is_object()) {
    errors.push_back("expected an object with \"states\"");
    return nullptr;
  }
  // Built even when the animator names no "rig", because a state's "clip" may use it; a fault in
  // the rig states therefore refuses this controller too.
  const std::vector<AnimatorState> rigList = RigStates(rigStates, errors);
  auto c = std::make_shared<AnimatorController>();
  ReadString(j, "entry", "animator", c->entryName, errors);
  if (auto f = j.find("flags"); f != j.end()) ParseFlags(*f, *c, errors);
  if (auto states = j.find("states"); states != j.end()) {
    if (!states->is_array()) {
      errors.push_back("field 'states': expected a list");
    } else {
      for (size_t i = 0; i < states->size(); ++i) {
        AnimatorState s;
        if (ParseState((*states)[i], "state " + std::to_string(i + 1), rigList, s, errors)) {
          c->states.push_back(std::move(s));
        }
      }
    }
  }
  std::string rig;
  ReadString(j, "rig", "animator", rig, errors);
  if (!rig.empty()) {
    if (rig != "Humanoid") {
      errors.push_back("field 'rig': unknown rig '" + rig + "' (Humanoid)");
    } else {
      // The rig's states go in after the animator's own and only under names still free, so a
      // state defined in "states" takes precedence over the rig's.
      for (const AnimatorState& s : rigList) {
        if (c->FindState(s.name) < 0) c->states.push_back(s);
      }
    }
  }
  if (auto transitions = j.find("transitions"); transitions != j.end()) {
    if (!transitions->is_array()) {
      errors.push_back("field 'transitions': expected a list");
    } else {
      for (size_t i = 0; i < transitions->size(); ++i) {
        ParseTransition((*transitions)[i], "transition " + std::to_string(i + 1), *c, errors);
      }
    }
  }
  c->Finalize(errors);
  if (errors.size() != before) return nullptr;
  return c;
}

namespace {

// Whether two values would be written out as the same text: the same kinds
// (1 and 1.0 differ, as do 0.0 and -0.0), the same bits, keys and order.
bool SameJson(const json& a, const json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case json::value_t::object: {
      if (a.size() != b.size()) return false;
      for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        if (x.key() != y.key() || !SameJson(x.value(), y.value())) return false;
      }
      return true;
    }
    case json::value_t::array: {
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i) {
        if (!SameJson(a[i], b[i])) return false;
      }
      return true;
    }
    case json::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      // Compares bits because == would call 0.0 and -0.0 equal, although they are written out
      // differently.
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default: return a == b;
  }
}

}  // namespace

// A failed parse is not cached, so the same faulty JSON is parsed again and reports its errors on
// each call. Cached controllers are kept until the program ends.
std::shared_ptr<const AnimatorController> LoadAnimatorController(const json& j, std::vector<std::string>& errors,
                                                                 const json* rigStates) {
  // Keyed by the JSON text: the copies of one template share one controller.
  // Content is finite, so the cache stays small.
  static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
  std::string key = j.dump();
  if (rigStates) {
    // Every animator of the content brings the same rig states: their text is
    // written out once, and kept while the states given are the same.
    static json lastRigStates;
    static std::string lastRigText;
    // An empty text means nothing has been stored yet, since even a JSON null is written as
    // "null".
    if (lastRigText.empty() || !SameJson(*rigStates, lastRigStates)) {
      lastRigStates = *rigStates;
      lastRigText = rigStates->dump();
    }
    // dump() without indentation writes no raw line break, so the first one in the key marks where
    // the rig states begin, and a key with them cannot equal one without.
    key += "\n" + lastRigText;
  }
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<const AnimatorController> c = ParseAnimatorController(j, errors, rigStates);
  if (c) cache.emplace(std::move(key), c);
  return c;
}

}  // namespace engine
