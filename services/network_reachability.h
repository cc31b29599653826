// Network reachability: whether the device has any network at all.
//
// The device counts as reachable when any network interface other than
// loopback is up and has an IPv4 or IPv6 address. A process-wide mode
// (the --network option) can force the answer either way, so that the
// offline paths can be tried on a connected machine.
//
// Not here: whether a particular host answers (nothing here sends a packet).
#pragma once

#include <string>

namespace game {

enum class NetworkMode { Auto = 0, Online = 1, Offline = 2 };

void SetNetworkMode(NetworkMode mode);
NetworkMode GetNetworkMode();
// "auto" | "online" | "offline"; false for anything else.
bool ParseNetworkMode(const std::string& text, NetworkMode& out);

// The answer the game uses: the mode when forced, else the interfaces.
bool NetworkReachable();
// Any non-loopback interface up with an address.
bool AnyInterfaceReachable();

}  // namespace game
