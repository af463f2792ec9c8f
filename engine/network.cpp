/*
 * Walks the system's list of interface addresses afresh on each call, keeping no state and
 * stopping at the first one that qualifies.
 */
#include "engine/network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/log.h"

namespace engine {

bool SystemNetworkReachability::IsReachable() const {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    Log::Warning(std::string("network check failed: ") + std::strerror(errno));
    return false;
  }
  bool usable = false;
  for (const ifaddrs* it = list; it && !usable; it = it->ifa_next) {
    // getifaddrs lists an interface without an address with a null ifa_addr, which must be skipped
    // before its family is read.
    if (!it->ifa_addr) continue;
    const int family = it->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = it->ifa_flags;
    usable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return usable;
}

}  // namespace engine
