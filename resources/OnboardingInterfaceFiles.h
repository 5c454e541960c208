#pragma once

namespace tesvane {

// Registers the interface file "OnboardingViewController". Idempotent.
void registerOnboardingInterfaceFiles();

}  // namespace tesvane
