// Error: what went wrong with a piece of content, for the log and the caller.
//
// A plain value: the resource path, where in it (line, field or object path)
// and what is wrong. Engine loaders fill one instead of throwing.
#pragma once

#include <string>

namespace engine {

struct Error {
  std::string path;   // resource path, e.g. "Csv/Level01" or a file name
  std::string where;  // "line 3, field 2", "field 'mesh'", "object Level/Door"
  std::string what;   // "expected a number"

  // "Csv/Level01: line 3, field 2: expected a number".
  std::string Message() const {
    std::string m = path;
    if (!where.empty()) m += (m.empty() ? "" : ": ") + where;
    if (!what.empty()) m += (m.empty() ? "" : ": ") + what;
    return m;
  }
};

}  // namespace engine
