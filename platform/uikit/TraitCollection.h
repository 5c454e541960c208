#pragma once

namespace uikit {

enum class UserInterfaceStyle { unspecified, light, dark };
enum class ForceTouchCapability { unknown, unavailable, available };
enum class UserInterfaceIdiom { unspecified, phone, pad };

// The environment a view is shown in, from the device profile.
struct TraitCollection {
  UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::light;
  ForceTouchCapability forceTouchCapability = ForceTouchCapability::unavailable;
  UserInterfaceIdiom userInterfaceIdiom = UserInterfaceIdiom::phone;
  double displayScale = 2;
  bool operator==(const TraitCollection&) const = default;
};

}  // namespace uikit
