// Network reachability: whether the device has any network at all.
//
// Answers like a phone's reachability query: not reachable, reachable over
// a mobile data network, or over a local network. On the desktop every
// interface that is up, is not loopback and has an IPv4 or IPv6 address
// counts as a local network; nothing reports mobile data. In a browser the
// page's online state (navigator.onLine) stands for the interfaces. A mode
// forces the answer either way, so that the offline paths can be tried on a
// connected machine and the online ones on a machine without network; each
// engine keeps its own (DeviceServices, device_services.h).
//
// Not here: whether a particular host answers (nothing here sends a packet),
// change notifications (callers ask when they need to know).
#pragma once

#include <string>

namespace engine {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

enum class NetworkMode { Auto = 0, Online = 1, Offline = 2 };

// "auto" | "online" | "offline"; false (out untouched) for anything else.
bool ParseNetworkMode(const std::string& text, NetworkMode& out);
const char* NetworkModeName(NetworkMode mode);

// The device's reachability now under `mode`: Online is a local network,
// Offline not reachable, Auto whatever the interfaces say.
NetworkReachability GetNetworkReachability(NetworkMode mode);
// True when any network interface other than loopback is up with an address
// (in a browser: when it says it is online).
bool AnyInterfaceUp();

}  // namespace engine
