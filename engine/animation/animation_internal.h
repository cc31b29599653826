// Helpers shared by the animation module's own files; not for other modules.
#pragma once

#include <string>

namespace engine::animation_internal {

// Which template field a parse error belongs to: "field 'x': what" gives "x"
// and leaves "what" in `message`; otherwise the first word's field by
// `prefixes` (pairs of message prefix and field, null-terminated), else `fallback`.
std::string FieldOfError(std::string& message, const char* const* prefixes, const char* fallback);

}  // namespace engine::animation_internal
