// The notification-service extension's own process.
#include <CLI/CLI.hpp>

#include <iostream>

#include "platform/foundation/DeviceHome.h"

int main(int argc, char** argv) {
  CLI::App cli{"Tesvane notification service"};
  std::string home = "./tesvane-home";
  bool expire = false;
  cli.add_option("--home", home, "device home folder")->capture_default_str();
  cli.add_flag("--expire", expire, "let the service's time run out");
  cli.set_version_flag("--version", std::string("tesvane-notification-service ") + TESVANE_VERSION);
  CLI11_PARSE(cli, argc, argv);
  foundation::DeviceHome::configure(home, "com.tesvane.app.notification-service");
  std::cout << "tesvane-notification-service: the service extension is not available yet" << std::endl;
  return 0;
}
