/*
 * Looks up named values in one JSON object and converts them to the caller's types. Lookups go
 * through Raw, and mismatches go to Fail, which collects messages instead of stopping, so one load
 * can report several bad fields. Plain values are checked before the output is assigned, so a bad
 * one leaves the old value in place. Object paths are only queued here, with pointers to the
 * outputs they will fill.
 */
#include "engine/scene/fields.h"

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

// Only a reference to the JSON is kept, so it must outlive this object.
Fields::Fields(const json& object, std::string where, Resources* resources)
    : object_(object), where_(std::move(where)), resources_(resources) {}

// The pointer leads into the JSON itself. A field written as null is still found, so Has is true
// for it and the Get overloads report a wrong type.
const json* Fields::Raw(std::string_view name) const {
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(name);
  return it == object_.end() ? nullptr : &*it;
}

bool Fields::Has(std::string_view name) const { return Raw(name) != nullptr; }

// With where_ "Menu" and field "size", the message starts "Menu, field 'size': ".
void Fields::Fail(std::string_view name, std::string what) {
  errors_.push_back(where_ + ", field '" + std::string(name) + "': " + what);
}

void Fields::Get(std::string_view name, bool& out) {
  const json* v = Raw(name);
  if (!v) return;
  if (v->is_boolean()) out = v->get<bool>();
  else Fail(name, "expected true or false");
}

void Fields::Get(std::string_view name, int& out) {
  const json* v = Raw(name);
  if (!v) return;
  // Judged by how the number is written: 3 passes, 3.0 is stored as floating point and is refused.
  if (v->is_number_integer()) out = v->get<int>();
  else Fail(name, "expected a whole number");
}

void Fields::Get(std::string_view name, float& out) {
  const json* v = Raw(name);
  if (!v) return;
  // Whole numbers pass too, so 2 reads as 2.0.
  if (v->is_number()) out = v->get<float>();
  else Fail(name, "expected a number");
}

void Fields::Get(std::string_view name, std::string& out) {
  const json* v = Raw(name);
  if (!v) return;
  if (v->is_string()) out = v->get<std::string>();
  else Fail(name, "expected a string");
}

namespace {
// Every element is checked before the first write, so a false result leaves `out` untouched. `out`
// needs room for maxCount floats.
bool ReadFloats(const json& v, float* out, size_t minCount, size_t maxCount) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
  for (const json& e : v) {
    if (!e.is_number()) return false;
  }
  for (size_t i = 0; i < v.size(); ++i) out[i] = v[i].get<float>();
  return true;
}
}  // namespace

void Fields::Get(std::string_view name, glm::vec2& out) {
  const json* v = Raw(name);
  if (!v) return;
  glm::vec2 r = out;
  if (ReadFloats(*v, &r.x, 2, 2)) out = r;
  else Fail(name, "expected [x, y]");
}

void Fields::Get(std::string_view name, glm::vec3& out) {
  const json* v = Raw(name);
  if (!v) return;
  glm::vec3 r = out;
  if (ReadFloats(*v, &r.x, 3, 3)) out = r;
  else Fail(name, "expected [x, y, z]");
}

void Fields::Get(std::string_view name, glm::vec4& out) {
  const json* v = Raw(name);
  if (!v) return;
  // Starts from alpha 1 rather than the old value, so [1, 0, 0] becomes (1, 0, 0, 1) even if the
  // member's default was translucent.
  glm::vec4 r(0, 0, 0, 1);
  if (ReadFloats(*v, &r.x, 3, 4)) out = r;
  else Fail(name, "expected [r, g, b] or [r, g, b, a]");
}

void Fields::Get(std::string_view name, std::vector<float>& out) {
  const json* v = Raw(name);
  if (!v) return;
  std::vector<float> r;
  bool ok = v->is_array();
  // Stops at the first bad element, and the whole list is then refused. An empty array is valid
  // and empties the output.
  for (size_t i = 0; ok && i < v->size(); ++i) {
    ok = (*v)[i].is_number();
    if (ok) r.push_back((*v)[i].get<float>());
  }
  if (ok) out = std::move(r);
  else Fail(name, "expected a list of numbers");
}

void Fields::Get(std::string_view name, std::vector<int>& out) {
  const json* v = Raw(name);
  if (!v) return;
  std::vector<int> r;
  bool ok = v->is_array();
  for (size_t i = 0; ok && i < v->size(); ++i) {
    ok = (*v)[i].is_number_integer();
    if (ok) r.push_back((*v)[i].get<int>());
  }
  if (ok) out = std::move(r);
  else Fail(name, "expected a list of whole numbers");
}

void Fields::Get(std::string_view name, std::vector<std::string>& out) {
  const json* v = Raw(name);
  if (!v) return;
  std::vector<std::string> r;
  bool ok = v->is_array();
  for (size_t i = 0; ok && i < v->size(); ++i) {
    ok = (*v)[i].is_string();
    if (ok) r.push_back((*v)[i].get<std::string>());
  }
  if (ok) out = std::move(r);
  else Fail(name, "expected a list of strings");
}

void Fields::GetRef(std::string_view name, ObjectHandle& out) {
  const json* v = Raw(name);
  if (!v) return;
  if (v->is_null()) {
    out = {};
  } else if (v->is_string()) {
    // The address of `out` is stored, so the handle must stay where it is until the path is
    // resolved.
    refs_.push_back(PendingRef{v->get<std::string>(), &out, nullptr, 0, std::string(name)});
  } else {
    Fail(name, "expected an object path");
  }
}

void Fields::GetRefs(std::string_view name, std::vector<ObjectHandle>& out) {
  const json* v = Raw(name);
  if (!v) return;
  if (!v->is_array()) {
    Fail(name, "expected a list of object paths");
    return;
  }
  // Sized before queuing so each index already has a slot. ["A", null, "B"] gives three empty
  // handles and queues indices 0 and 2; the null keeps its place.
  out.assign(v->size(), ObjectHandle{});
  for (size_t i = 0; i < v->size(); ++i) {
    const json& e = (*v)[i];
    if (e.is_null()) continue;
    if (!e.is_string()) {
      Fail(name, "expected a list of object paths");
      // Unlike the value lists, the output is already resized here and earlier paths remain
      // queued; the recorded error makes Ok false.
      return;
    }
    refs_.push_back(PendingRef{e.get<std::string>(), nullptr, &out, i, std::string(name)});
  }
}

}  // namespace engine
