// The field readers the sound and music descriptions share: a fault named by
// file, field and what is wrong, and an optional number within a range.
//
// Not here: any description's own fields (sound_desc.cpp, music_track.cpp).
#pragma once

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/error.h"

namespace engine::desc_fields {

// Sets *error (when given) to the fault; always false, to return at once.
inline bool Fail(Error* error, const std::string& source, std::string where, std::string what) {
  if (error) *error = Error{source, std::move(where), std::move(what)};
  return false;
}

// Reads the optional number `key` of j into out if it lies within [lo, hi];
// absent leaves out as it is. `where` names j in faults ("" at the top).
inline bool Number(const nlohmann::json& j, const char* key, float& out, float lo, float hi, const std::string& source,
                   const std::string& where, Error* error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  const std::string field = where.empty() ? std::string(key) : where + "." + key;
  if (!it->is_number()) return Fail(error, source, field, "expected a number");
  const double v = it->get<double>();
  if (!(v >= lo && v <= hi)) {
    return Fail(error, source, field, "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
  }
  out = static_cast<float>(v);
  return true;
}

}  // namespace engine::desc_fields
