// The Today widget's own process. It shares the app-group container with the app.
#include <CLI/CLI.hpp>

#include <iostream>

#include "platform/foundation/DeviceHome.h"

int main(int argc, char** argv) {
  CLI::App cli{"Tesvane Today widget"};
  std::string home = "./tesvane-home";
  cli.add_option("--home", home, "device home folder")->capture_default_str();
  cli.set_version_flag("--version", std::string("tesvane-widget ") + TESVANE_VERSION);
  CLI11_PARSE(cli, argc, argv);
  foundation::DeviceHome::configure(home, "com.tesvane.app.widget");
  std::cout << "tesvane-widget: the widget's screens are not available yet" << std::endl;
  return 0;
}
