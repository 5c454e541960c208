#pragma once
#include <memory>
#include <mutex>

namespace tesvane {

// Device facts that screens size their views by. Each is computed at its first read, once (concurrent first
// readers wait for that computation), and never again: values that depend on the screen keep the
// orientation of their first read. The process reads the shared instance through the functions below;
// tests make their own instance.
class DeviceGlobals {
 public:
  static DeviceGlobals& shared();
  // Test hook: the shared values are computed again at their next read (another device). Not while other
  // threads read them.
  static void resetSharedForTesting();

  bool isIPad();
  double screenWidth();
  double screenHeight();
  bool isScreenWidth320();
  bool hasNotchScreen();
  // The screen width at this value's own first read, over 414.
  double scaleFactor();
  bool isIPhone678();
  bool isIPhonePlus();
  bool isRightToLeft();

 private:
  template <class T>
  struct Lazy {
    std::once_flag once;
    T value{};
    template <class F>
    T get(F&& compute) {
      std::call_once(once, [&] { value = compute(); });
      return value;
    }
  };
  Lazy<bool> isIPad_;
  Lazy<double> screenWidth_;
  Lazy<double> screenHeight_;
  Lazy<bool> isScreenWidth320_;
  Lazy<bool> hasNotchScreen_;
  Lazy<double> scaleFactor_;
  Lazy<bool> isIPhone678_;
  Lazy<bool> isIPhonePlus_;
  Lazy<bool> isRightToLeft_;
};

// The shared instance's values.
bool isIPad();
double screenWidth();
double screenHeight();
bool isScreenWidth320();
bool hasNotchScreen();
double scaleFactor();
bool isIPhone678();
bool isIPhonePlus();
bool isRightToLeft();

// Read at every call: these follow rotation.
double getScreenWidth();
double getScreenHeight();
// The device's physical orientation is landscape (face up or down is not).
bool isDeviceLandscape();
// The interface (status-bar) orientation is landscape.
bool isLandscapeOrientation();
// The application delegate's window has a top safe-area inset above 20 points (from system 11 on).
bool hasTopNotch();

// The major number of the running system version ("14.4" -> 14; 0 when unreadable).
int systemMajorVersion();

}  // namespace tesvane
