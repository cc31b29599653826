// ReadFile: a whole file into memory, with a size limit.
//
// Refuses folders, and stops reading a file (or a pipe, or a device such as
// /dev/zero) once it passes the limit, so a hostile or mistaken path cannot
// exhaust memory or hang the loader. The reason for a refusal is a short
// phrase for an error message ("is a folder", "is larger than 4194304 bytes").
//
// Not here: parsing, text encodings, memory mapping.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Reads `path` into `out` (binary, whole). False with `why` set when the path
// is missing, a folder, unreadable, or holds more than `maxBytes` bytes.
bool ReadFile(const std::string& path, size_t maxBytes, std::string& out, std::string* why);

}  // namespace engine
