// Network reachability: whether the machine has a network it could reach a server through.
// It answers the platform's "is the internet reachable" question without sending anything; code
// that needs the answer takes the interface, so tests can stand in a machine without network.
#pragma once

namespace engine {

class NetworkReachability {
 public:
  virtual ~NetworkReachability() = default;
  // True when at least one usable network is present.
  virtual bool IsReachable() const = 0;
};

// The machine's own answer: some interface other than loopback is up, running and carries an
// IPv4 or IPv6 address. A failing query counts as no network.
class SystemNetworkReachability final : public NetworkReachability {
 public:
  bool IsReachable() const override;
};

// A fixed answer, for tests and headless runs.
class FixedNetworkReachability final : public NetworkReachability {
 public:
  explicit FixedNetworkReachability(bool reachable) : reachable_(reachable) {}
  void Set(bool reachable) { reachable_ = reachable; }
  bool IsReachable() const override { return reachable_; }

 private:
  bool reachable_;
};

}  // namespace engine
