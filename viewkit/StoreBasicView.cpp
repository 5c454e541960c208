/*
 * Fixes the corner radius once, at construction, from the device class.
 */
#include "viewkit/StoreBasicView.h"

#include "catalogue/DeviceGlobals.h"

namespace tesvane {

StoreBasicView::StoreBasicView(const uikit::Rect& frame)
    : uikit::View(frame), cornRadius_(isIPad() ? 40 : 25) {}

}  // namespace tesvane
