#pragma once

namespace tesvane {

// Installs what the lower rooms reach only through seams: every interface file of the app (the nib registry)
// and the catalogue's services (the ad facades, the popup window, the watch link), and lets the watch link
// follow the pager's pages. Once a process, before anything shows; the launch does it first, and so does
// every test program.
void installAppServices();

}  // namespace tesvane
