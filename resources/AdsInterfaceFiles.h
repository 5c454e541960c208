#pragma once

namespace tesvane {

// Registers the interface file of the native ad card, "AdmobNativeView". Idempotent; the card registers it
// before it loads itself.
void registerAdsInterfaceFiles();

}  // namespace tesvane
