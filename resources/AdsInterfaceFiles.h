#pragma once

namespace tesvane {

// Registers the interface file of the native ad card, "AdmobNativeView". Idempotent; the app registers it
// at launch.
void registerAdsInterfaceFiles();

}  // namespace tesvane
