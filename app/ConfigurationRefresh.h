#pragma once
#include <functional>
#include <memory>
#include <string>

namespace foundation {
class Timer;
}
namespace parse {
class Config;
}
namespace uikit {
class AlertController;
class ViewController;
}  // namespace uikit

namespace tesvane {

// The refresh that runs before every catalogue load, at launch and on each return to the foreground:
// remote configuration, resource preload, server configuration with its maintenance window and catalogue
// version, then the catalogue load. The application delegate owns one and calls `updateFirRemoteConfig`.
class ConfigurationRefresh : public std::enable_shared_from_this<ConfigurationRefresh> {
 public:
  // Where the maintenance alert is presented from; the centre's visible screen unless replaced.
  using Presenter = std::function<std::shared_ptr<uikit::ViewController>()>;

  static std::shared_ptr<ConfigurationRefresh> make(Presenter presenter = {});
  ~ConfigurationRefresh();

  void updateFirRemoteConfig();
  // A catalogue kept from an earlier launch goes on screen at once, whatever the network does; the fetches
  // refresh it when they answer (and a maintenance window still has its say when the configuration comes).
  void showStoredCatalogue();
  void startUpdateDictionary();

  // The running countdown and the maintenance alert on screen, or none.
  const std::shared_ptr<foundation::Timer>& timer() const { return timer_; }
  const std::shared_ptr<uikit::AlertController>& alert() const { return alert_; }

  // The maintenance alert's only button; not translated.
  static constexpr const char* kMaintenanceButton = "OK";

  // The countdown text for the seconds left ("%02ld:%02ld:%02ld" inside the localized message).
  static std::string maintenanceMessage(long long seconds);

 private:
  explicit ConfigurationRefresh(Presenter presenter) : presenter_(std::move(presenter)) {}
  void applyConfiguration(const std::shared_ptr<parse::Config>& config);
  void showMaintenanceAlert(double endDate);
  void tick(double endDate);
  void stopCountdown();

  Presenter presenter_;
  std::shared_ptr<foundation::Timer> timer_;
  std::shared_ptr<uikit::AlertController> alert_;
};

}  // namespace tesvane
