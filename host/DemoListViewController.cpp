#include "host/DemoListViewController.h"

namespace tesvane::host {

void DemoListViewController::showStatus(const std::string&) {}

}  // namespace tesvane::host
