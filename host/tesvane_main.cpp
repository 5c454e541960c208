// The application inside the Linux host.
#include <CLI/CLI.hpp>

#include <iostream>

#include "platform/foundation/DeviceHome.h"

int main(int argc, char** argv) {
  CLI::App cli{"Tesvane on a simulated device"};
  std::string home = "./tesvane-home";
  cli.add_option("--home", home, "device home folder")->capture_default_str();
  cli.set_version_flag("--version", std::string("tesvane ") + TESVANE_VERSION);
  CLI11_PARSE(cli, argc, argv);
  foundation::DeviceHome::configure(home, "com.tesvane.app");
  return 0;
}
