/*
 * Forwards the game's network questions to the engine and keeps no state of its own. Modes cross
 * between the two enums by plain casts, which hold only while the assertions below do.
 */
#include "services/network_reachability.h"

#include "engine/services/device_services.h"
#include "engine/services/network.h"

namespace game {

// The game's modes are the engine's, value for value.
static_assert(static_cast<int>(NetworkMode::Auto) == static_cast<int>(engine::NetworkMode::Auto));
static_assert(static_cast<int>(NetworkMode::Online) == static_cast<int>(engine::NetworkMode::Online));
static_assert(static_cast<int>(NetworkMode::Offline) == static_cast<int>(engine::NetworkMode::Offline));

void SetNetworkMode(engine::Scene& scene, NetworkMode mode) {
  engine::EnsureDeviceServices(scene).SetNetworkMode(static_cast<engine::NetworkMode>(mode));
}

NetworkMode GetNetworkMode(engine::Scene& scene) {
  return static_cast<NetworkMode>(engine::EnsureDeviceServices(scene).GetNetworkMode());
}

bool ParseNetworkMode(const std::string& text, NetworkMode& out) {
  engine::NetworkMode mode;
  // out is written only after a successful parse, so a refused text leaves the caller's value
  // alone.
  if (!engine::ParseNetworkMode(text, mode)) return false;
  out = static_cast<NetworkMode>(mode);
  return true;
}

bool NetworkReachable(const engine::Scene& scene) {
  return engine::GetNetworkReachability(scene) != engine::NetworkReachability::NotReachable;
}

// Takes no scene, so a forced mode has no effect here.
bool AnyInterfaceReachable() { return engine::AnyInterfaceUp(); }

}  // namespace game
