#pragma once
#include <memory>
#include <mutex>
#include <string>

namespace net {

enum class NetworkStatus { notReachable, reachableViaWiFi, reachableViaWWAN };

// Posted on main, with the notifier as object, whenever the device's connection changes.
inline constexpr const char* kReachabilityChangedNotification = "kReachabilityChangedNotification";

// Watches the device's connection. The device has one connection state: switched by the driver (`network
// off|on`) or found by a bounded probe of a host (the catalogue server's). Every started notifier hears each
// change.
class Reachability : public std::enable_shared_from_this<Reachability> {
 public:
  static std::shared_ptr<Reachability> reachabilityForInternetConnection();
  ~Reachability();

  void startNotifier();
  void stopNotifier();
  NetworkStatus currentReachabilityStatus() const;

  // The device's connection as it stands now (false once the driver switched it off).
  static bool isNetworkReachable();
  // Whether the driver left the connection on (what host look-ups obey; the probe does not feed it).
  static bool isSwitchedOn();

  // Test hook and driver: switches the connection; started notifiers post on main when it changes. While
  // off, host look-ups fail as well.
  static void setReachable(bool reachable);
  // Probe: looks `host` up (bounded) on a background queue every `interval` seconds while a notifier runs;
  // a change of the answer counts as a change of the connection. An empty host stops probing.
  static void setProbeHost(const std::string& host, double interval = 10);
  // Runs one probe now (tests).
  static void probeNow();
  static void resetForTesting();

 private:
  Reachability() = default;
  bool started_ = false;
};

}  // namespace net
