#pragma once
#include <string>

#include "platform/uikit/Color.h"

namespace tesvane {

// The fixed palette. Each call makes a new colour; nothing is cached.
uikit::Color appPink();
uikit::Color appDeepPink();
uikit::Color shadowBlack32();
uikit::Color shadowBlack50();
uikit::Color pageDotInactive();
uikit::Color pageDotActive();
uikit::Color onboardingDotInactive();
uikit::Color clearBlack();
uikit::Color opaqueBlack();

// "e02871" -> red 224, green 40, blue 113 (of 255), opaque. The text is scanned as hexadecimal from its
// start (either case); what cannot be scanned reads as 0, so "#e02871" gives black.
uikit::Color initWithHex(const std::string& hex);

}  // namespace tesvane
