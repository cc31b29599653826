/*
 * Turns a mode into one reachability answer. ParseNetworkMode and NetworkModeName map between
 * modes and their text, while GetNetworkReachability settles Online and Offline by itself and asks
 * AnyInterfaceUp for Auto alone. The platform decides which AnyInterfaceUp is built, and no answer
 * is cached, so a later call sees a changed network.
 */
#include "engine/services/network.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

namespace engine {

bool ParseNetworkMode(const std::string& text, NetworkMode& out) {
  if (text == "auto") {
    out = NetworkMode::Auto;
  } else if (text == "online") {
    out = NetworkMode::Online;
  } else if (text == "offline") {
    out = NetworkMode::Offline;
  } else {
    return false;
  }
  return true;
}

const char* NetworkModeName(NetworkMode mode) {
  switch (mode) {
    case NetworkMode::Online: return "online";
    case NetworkMode::Offline: return "offline";
    // Leaves the switch, so Auto and a value outside the enum both end at the return below.
    case NetworkMode::Auto: break;
  }
  return "auto";
}

#ifdef __EMSCRIPTEN__

// A browser knows no interfaces; its online state is the nearest answer
// (under node, without a navigator, the machine counts as connected).
EM_JS(int, BrowserOnline, (), {
  if (typeof navigator === 'undefined' || typeof navigator.onLine !== 'boolean') return 1;
  return navigator.onLine ? 1 : 0;
});

bool AnyInterfaceUp() { return BrowserOnline() != 0; }

#else

bool AnyInterfaceUp() {
  ifaddrs* list = nullptr;
  // A failed call leaves no list to free and counts as no network.
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (const ifaddrs* a = list; a && !found; a = a->ifa_next) {
    // An entry may have no address, so this must come before sa_family is read.
    if (!a->ifa_addr) continue;
    const int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
    found = true;
  }
  // The loop ends through `found` instead of returning, so the list is freed on that path too.
  freeifaddrs(list);
  return found;
}

#endif

NetworkReachability GetNetworkReachability(NetworkMode mode) {
  switch (mode) {
    case NetworkMode::Online: return NetworkReachability::ReachableViaLocalAreaNetwork;
    case NetworkMode::Offline: return NetworkReachability::NotReachable;
    case NetworkMode::Auto: break;
  }
  return AnyInterfaceUp() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace engine
