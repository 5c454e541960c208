#pragma once
#include <string>

#include "host/DriverNotifications.h"

namespace tesvane::host {

// What the sharing service offered the user (share sheet, posts, Instagram hand-off, support mail), oldest
// first, when `standIn` is empty or "sharing"; false when `standIn` names something else.
bool printSharingLog(const std::string& standIn, const DriverSink& out);

}  // namespace tesvane::host
