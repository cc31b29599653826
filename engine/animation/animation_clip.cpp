/*
 * Reads animation clips from JSON and samples their tracks. ParseClipParts hands each list entry
 * to ParseTrack or ParseEvent, which append it whole or add an error and drop it, so one bad entry
 * doesn't hide faults in the others. Sampling and LastTime don't check again: they rely on each
 * track having at least one key, with times in order. FieldOfError works on finished messages,
 * splitting off the field they name.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/animation/animation_internal.h"

namespace engine {

using nlohmann::json;

namespace {

// The width is how many values follow the time in a key.
struct PropertyName {
  const char* name;
  AnimProperty property;
  int width;
};
// Both lookups below read this table. The error text for 'property' in ParseTrack lists the same
// names by hand, so a new row needs a change there too.
constexpr PropertyName kProperties[] = {
    {"position", AnimProperty::Position, 3},
    {"rotation", AnimProperty::Rotation, 3},
    {"scale", AnimProperty::Scale, 3},
    {"anchoredPosition", AnimProperty::AnchoredPosition, 2},
    {"alpha", AnimProperty::Alpha, 1},
};

// A key is one flat array, time first: [0.5, 1, 2, 3] is a position at 0.5 seconds.
bool ParseKey(const json& k, AnimProperty property, Keyframe& out) {
  const int width = AnimPropertyWidth(property);
  if (!k.is_array() || k.empty()) return false;
  for (const json& v : k) {
    if (!v.is_number()) return false;
  }
  // The time is not counted, so a key of [0.5] has no values and is refused.
  const int values = static_cast<int>(k.size()) - 1;
  out.time = k[0].get<float>();
  if (values == width) {
    // For widths below 3 the remaining components keep the defaults of Keyframe.
    for (int i = 0; i < width; ++i) out.value[i] = k[i + 1].get<float>();
    return true;
  }
  if (property == AnimProperty::Scale && values == 1) {  // uniform scale
    // [0.5, 2] on a scale track gives (2, 2, 2).
    out.value = glm::vec3(k[1].get<float>());
    return true;
  }
  return false;
}

// The track is built locally and appended at the very end, so an early return leaves the clip's
// tracks as they were.
void ParseTrack(const json& t, const std::string& where, AnimationClip& clip, std::vector<std::string>& errors) {
  if (!t.is_object()) {
    errors.push_back(where + ": expected { \"path\", \"property\", \"keys\" }");
    return;
  }
  AnimationTrack track;
  if (auto p = t.find("path"); p != t.end()) {
    if (!p->is_string()) {
      errors.push_back(where + ", field 'path': expected a string");
      return;
    }
    track.path = p->get<std::string>();
  }
  auto prop = t.find("property");
  // The lookup inside this condition also sets track.property. It must come before the keys, whose
  // width depends on it.
  if (prop == t.end() || !prop->is_string() || !AnimPropertyFromName(prop->get<std::string>(), track.property)) {
    errors.push_back(where +
                     ", field 'property': expected position, rotation, scale, anchoredPosition or alpha");
    return;
  }
  if (auto i = t.find("interp"); i != t.end()) {
    // A value that isn't a string becomes "", which matches no name and ends in the same error.
    const std::string name = i->is_string() ? i->get<std::string>() : "";
    if (name == "linear") track.interpolation = Interpolation::Linear;
    else if (name == "step") track.interpolation = Interpolation::Step;
    else if (name == "smooth") track.interpolation = Interpolation::Smooth;
    else {
      errors.push_back(where + ", field 'interp': expected linear, step or smooth");
      return;
    }
  }
  if (auto r = t.find("relative"); r != t.end()) {
    if (!r->is_boolean()) {
      errors.push_back(where + ", field 'relative': expected true or false");
      return;
    }
    track.relative = r->get<bool>();
  }
  auto keys = t.find("keys");
  if (keys == t.end() || !keys->is_array() || keys->empty()) {
    errors.push_back(where + ", field 'keys': expected a list of [time, values...]");
    return;
  }
  const int width = AnimPropertyWidth(track.property);
  for (size_t k = 0; k < keys->size(); ++k) {
    Keyframe key;
    if (!ParseKey((*keys)[k], track.property, key)) {
      errors.push_back(where + ", key " + std::to_string(k + 1) + ": expected [time" +
                       (width == 3 ? ", x, y, z]" : width == 2 ? ", x, y]" : ", value]"));
      return;
    }
    // Equal times are accepted and make a sudden jump; a decreasing time is refused because Sample
    // searches the keys by binary search.
    if (key.time < 0.0f || (!track.keys.empty() && key.time < track.keys.back().time)) {
      errors.push_back(where + ", key " + std::to_string(k + 1) + ": times must be 0 or more and in order");
      return;
    }
    track.keys.push_back(key);
  }
  clip.tracks.push_back(std::move(track));
}

void ParseEvent(const json& e, const std::string& where, AnimationClip& clip, std::vector<std::string>& errors) {
  AnimationEvent event;
  auto time = e.is_object() ? e.find("time") : e.end();
  auto op = e.is_object() ? e.find("operation") : e.end();
  // The order of the tests matters: each get runs only after its type check, since nlohmann's get
  // throws on a wrong type.
  if (!e.is_object() || time == e.end() || !time->is_number() || time->get<float>() < 0.0f || op == e.end() ||
      !op->is_string() || op->get<std::string>().empty()) {
    errors.push_back(where + ": expected { \"time\": seconds >= 0, \"operation\": \"Name\" }");
    return;
  }
  event.time = time->get<float>();
  event.operation = op->get<std::string>();
  if (auto c = e.find("component"); c != e.end()) {
    if (!c->is_string()) {
      errors.push_back(where + ", field 'component': expected a component type name");
      return;
    }
    event.component = c->get<std::string>();
  }
  clip.events.push_back(std::move(event));
}

}  // namespace

// The match is exact, including case, and out is untouched when nothing matches.
bool AnimPropertyFromName(const std::string& name, AnimProperty& out) {
  for (const PropertyName& p : kProperties) {
    if (name == p.name) {
      out = p.property;
      return true;
    }
  }
  return false;
}

int AnimPropertyWidth(AnimProperty property) {
  for (const PropertyName& p : kProperties) {
    if (p.property == property) return p.width;
  }
  return 3;
}

// Times outside the keys hold the first or last value. The track must have at least one key.
glm::vec3 AnimationTrack::Sample(float time) const {
  if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  // The time now lies strictly inside the range, so next is neither the first key nor the end, and
  // both neighbours exist. Where keys share a time, the last of them is the one blended from.
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  if (interpolation == Interpolation::Step) return a.value;
  const float span = b.time - a.time;
  // With keys at 1 and 3, time 1.5 gives u = 0.25.
  float u = span > 0.0f ? (time - a.time) / span : 1.0f;
  // Eases in and out, with the ends fixed at 0 and 1: 0.25 becomes 0.15625.
  if (interpolation == Interpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
  return glm::mix(a.value, b.value, u);
}

// Zero for a clip with no tracks or events; the length field isn't considered. A track's last key
// is its latest, but events are all compared, so they needn't be sorted yet.
float AnimationClip::LastTime() const {
  float last = 0.0f;
  for (const AnimationTrack& t : tracks) last = std::max(last, t.keys.back().time);
  for (const AnimationEvent& e : events) last = std::max(last, e.time);
  return last;
}

void AnimationClip::SortEvents() {
  // Stable, so events with the same time keep their order from the list.
  std::stable_sort(events.begin(), events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

// Adds to out without clearing it, and fields absent from the JSON leave its values alone. On
// false, out still holds the parts that were valid.
bool ParseClipParts(const json& j, const std::string& where, AnimationClip& out, std::vector<std::string>& errors) {
  // The list may already hold errors from earlier calls, so success means that this call added
  // none.
  const size_t before = errors.size();
  if (auto l = j.find("length"); l != j.end()) {
    if (l->is_number() && l->get<float>() >= 0.0f) out.length = l->get<float>();
    else errors.push_back(where + ", field 'length': expected seconds >= 0");
  }
  if (auto l = j.find("loop"); l != j.end()) {
    if (l->is_boolean()) out.loop = l->get<bool>();
    else errors.push_back(where + ", field 'loop': expected true or false");
  }
  if (auto tracks = j.find("tracks"); tracks != j.end()) {
    if (!tracks->is_array()) {
      errors.push_back(where + ", field 'tracks': expected a list");
    } else {
      for (size_t i = 0; i < tracks->size(); ++i) {
        ParseTrack((*tracks)[i], where + ", track " + std::to_string(i + 1), out, errors);
      }
    }
  }
  if (auto events = j.find("events"); events != j.end()) {
    if (!events->is_array()) {
      errors.push_back(where + ", field 'events': expected a list");
    } else {
      for (size_t i = 0; i < events->size(); ++i) {
        ParseEvent((*events)[i], where + ", event " + std::to_string(i + 1), out, errors);
      }
    }
  }
  out.SortEvents();
  return errors.size() == before;
}

}  // namespace engine

namespace engine::animation_internal {

// Edits message in place: "field 'loop': expected true or false" returns "loop" and leaves
// "expected true or false".
std::string FieldOfError(std::string& message, const char* const* prefixes, const char* fallback) {
  if (message.rfind("animator, ", 0) == 0) message = message.substr(10);
  if (message.rfind("field '", 0) == 0) {
    const size_t end = message.find('\'', 7);
    if (end != std::string::npos) {
      std::string field = message.substr(7, end - 7);
      // Skips the closing quote, the colon and the space. The min keeps substr from throwing when
      // the message ends right after the quote.
      message = message.substr(std::min(message.size(), end + 3));
      return field;
    }
  }
  // The list holds pairs of prefix and field name, ended by a null; a null list is allowed too.
  // The first match wins, so a longer prefix must stand before a shorter one that it begins with.
  // The message itself stays whole here.
  for (const char* const* p = prefixes; p && p[0]; p += 2) {
    if (message.rfind(p[0], 0) == 0) return p[1];
  }
  return fallback;
}

}  // namespace engine::animation_internal
