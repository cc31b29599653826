// Network reachability, as the game asks it: any network at all, or none.
//
// The game only tells some reachability (mobile data or a local network)
// from none. The device's answer comes from the engine (engine/services/
// network.h); the mode (the --network option) forces it either way, so the
// offline paths can be tried on a connected machine. The mode is the
// engine's, held by its scene's device services.
//
// Not here: whether a particular host answers.
#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace game {

enum class NetworkMode { Auto = 0, Online = 1, Offline = 2 };

// Sets the mode of the engine that runs `scene`.
void SetNetworkMode(engine::Scene& scene, NetworkMode mode);
NetworkMode GetNetworkMode(engine::Scene& scene);
// "auto" | "online" | "offline"; false for anything else.
bool ParseNetworkMode(const std::string& text, NetworkMode& out);

// The answer the game uses: the scene's mode when forced, else the interfaces.
bool NetworkReachable(const engine::Scene& scene);
// Any non-loopback interface up with an address.
bool AnyInterfaceReachable();

}  // namespace game
