// Haptic: the game's front to the haptic service, on "GameCb".
//
// MINIMAL STAND-IN until the haptic service exists: it keeps the global
// switch and counts the feedback it would play (with the switch on) by kind
// name, compared exactly; unknown names play nothing.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace game {

class Haptic : public engine::Component {
 public:
  Haptic() { SetUpdates(false); }

  // Plays the named kind ("selection", "success", "warning", ...).
  void TriggerHaptic(const std::string& type);
  // Sets the service's on/off switch.
  void SetHapticFlag(bool f) { enabled = f; }
  // Inverts the switch, then plays "selection".
  void Toggle();

  bool enabled = true;  // the service's switch
  int played = 0;       // feedback actually played (switch on, known kind)
  std::string lastKind; // the last kind played
};

}  // namespace game
