#include "services/haptic.h"

namespace game {

void Haptic::TriggerHaptic(const std::string& type) {
  static const char* const kKinds[] = {"warning", "failure", "success", "light",    "medium",
                                       "heavy",   "default", "vibrate", "selection"};
  for (const char* kind : kKinds) {
    if (type != kind) continue;
    if (enabled) {
      ++played;
      lastKind = type;
    }
    return;
  }
}

void Haptic::Toggle() {
  enabled = !enabled;
  TriggerHaptic("selection");
}

}  // namespace game
