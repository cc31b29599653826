#include "services/network_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace game {

namespace {
NetworkMode g_mode = NetworkMode::Auto;
}

void SetNetworkMode(NetworkMode mode) { g_mode = mode; }
NetworkMode GetNetworkMode() { return g_mode; }

bool ParseNetworkMode(const std::string& text, NetworkMode& out) {
  if (text == "auto") out = NetworkMode::Auto;
  else if (text == "online") out = NetworkMode::Online;
  else if (text == "offline") out = NetworkMode::Offline;
  else return false;
  return true;
}

bool AnyInterfaceReachable() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (const ifaddrs* a = list; a && !found; a = a->ifa_next) {
    if (!a->ifa_addr) continue;
    const int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
    found = true;
  }
  freeifaddrs(list);
  return found;
}

bool NetworkReachable() {
  switch (g_mode) {
    case NetworkMode::Online: return true;
    case NetworkMode::Offline: return false;
    case NetworkMode::Auto: break;
  }
  return AnyInterfaceReachable();
}

}  // namespace game
