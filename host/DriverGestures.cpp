#include "host/DriverGestures.h"

namespace tesvane::host {

namespace {
bool notYet(std::string& error) {
  error = "input synthesis is not available yet";
  return false;
}
}  // namespace

bool DriverGestures::tap(const std::shared_ptr<uikit::View>&, int, std::string& error) {
  return notYet(error);
}
bool DriverGestures::longPress(const std::shared_ptr<uikit::View>&, std::string& error) {
  return notYet(error);
}
bool DriverGestures::forcePress(const std::shared_ptr<uikit::View>&, std::string& error) {
  return notYet(error);
}
bool DriverGestures::swipe(const std::shared_ptr<uikit::View>&, DriverCommand::Direction,
                           std::string& error) {
  return notYet(error);
}
bool DriverGestures::drag(const std::shared_ptr<uikit::View>&, double, std::string& error) {
  return notYet(error);
}
bool DriverGestures::type(const std::shared_ptr<uikit::View>&, const std::string&, std::string& error) {
  return notYet(error);
}
bool DriverGestures::answer(const std::string&, std::string& error) { return notYet(error); }

}  // namespace tesvane::host
