// Haptic: the game's front to the haptic service, on "GameCb".
//
// A component beside the director: it turns a kind name into
// a call of its engine's haptic service and sets that service's switch.
// Kind names are compared exactly (case-sensitive); any other name plays
// nothing. While the switch is off nothing is felt, whatever the name.
//
// Not here: the player's stored setting ("HAPTIC", the director's
// hapticOn), the service itself (engine/services/haptic_service.h).
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class HapticService;
}

namespace game {

class Haptic final : public engine::Component {
 public:
  Haptic() { SetUpdates(false); }

  // Plays the named kind: "warning", "failure", "success", "light",
  // "medium", "heavy", "default" (the device's standard vibration),
  // "vibrate" (the service's plain vibration) or "selection".
  void TriggerHaptic(const std::string& type);
  // Sets the service's switch.
  void SetHapticFlag(bool f);
  // Inverts the service's switch, then plays the selection kind (felt only
  // when the switch is now on). The stored setting is not changed.
  void Toggle();

  // For tests and the run report, not game state: feedback this front had
  // played (known kind, switch on) and the last such kind name.
  int played = 0;
  std::string lastKind;

 private:
  void Played(const std::string& type);
  // The engine's service (its scene's device services).
  engine::HapticService& Service() const;
};

}  // namespace game
