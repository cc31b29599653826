// The services' component types, registered for templates and scenes.
#pragma once

namespace game {

// Registers FadeManager, ContMoreGame and SS (ContAdMob and Haptic are
// registered with the director's types). Safe to call more than once.
void RegisterServiceGameComponents();

}  // namespace game
