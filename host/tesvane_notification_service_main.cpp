// The notification-service extension's own process: one push payload in, the delivered content out.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "extensions/notification-service/NotificationService.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/ProcessHeap.h"
#include "platform/foundation/RunLoop.h"
#include "platform/onesignal/OneSignal.h"
#include "platform/uikit/VipsStartup.h"
#include "platform/usernotifications/NotificationServiceHost.h"

// Reads one push payload as JSON, either from a file or from standard input, and turns it into a
// request with the identifier "push-1". It hands the request to a fresh NotificationService
// through a NotificationServiceHost that has a time limit, all on a virtual run loop. Once the
// loop is idle, it prints each delivery as a JSON line, then the host's log and the push library's
// log as lines starting with "#". The exit code is 2 when the payload file cannot be opened. It is
// 1 unless there was exactly one delivery and the host did not fault, and 0 otherwise.
int main(int argc, char** argv) {
  foundation::shareOneHeapAcrossThreads();
  uikit::useBuiltInImageFormatsOnly();
  CLI::App cli{
      "Tesvane notification service: passes one push payload (JSON) through the service extension and "
      "prints the delivered content; it is also appended to Notifications/delivered.jsonl in the home."};
  std::string home = "./tesvane-home";
  std::string payloadPath = "-";
  bool expire = false;
  double timeLimit = 30;
  cli.add_option("--home", home, "device home folder")->capture_default_str();
  cli.add_option("--payload", payloadPath, "push payload JSON file (- for standard input)")
      ->capture_default_str();
  cli.add_flag("--expire", expire, "let the service's time run out after it was handed the push");
  cli.add_option("--time-limit", timeLimit, "seconds (virtual) before the time runs out")
      ->capture_default_str();
  cli.set_version_flag("--version", std::string("tesvane-notification-service ") + TESVANE_VERSION);
  CLI11_PARSE(cli, argc, argv);
  foundation::DeviceHome::configure(home, "com.tesvane.app.notification-service");
  // The loop is switched to virtual time before any request exists, so the service's time limit
  // can only pass through the runFor call below and never by wall-clock delay.
  foundation::RunLoop::main().setVirtual(true);

  std::string text;
  if (payloadPath == "-") {
    // "-" reads standard input to its end, so a piped payload must be closed before anything runs.
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    std::ifstream in(payloadPath, std::ios::binary);
    if (!in) {
      std::cerr << "tesvane-notification-service: cannot read " << payloadPath << std::endl;
      return 2;
    }
    text.assign(std::istreambuf_iterator<char>(in), {});
  }

  auto request = usernotifications::requestFromPushPayload(text, "push-1");
  auto service = std::make_shared<tesvane::NotificationService>();
  usernotifications::NotificationServiceHost host(service, timeLimit);
  // The expire flag goes to the host as well as deciding the runFor below, so the host knows the
  // time will be let run out.
  host.receive(request, expire);
  // Virtual time: the time limit passes at once, and only when asked for.
  if (expire) foundation::RunLoop::main().runFor(timeLimit);
  // Draining after the optional runFor lets work queued by the service or by the expiry finish
  // before deliveries are read.
  foundation::RunLoop::main().runUntilIdle();

  for (const auto& d : host.deliveries())
    std::cout << usernotifications::deliveredJson(d.identifier, d.content) << '\n';
  for (const auto& line : host.log()) std::cout << "# " << line << '\n';
  for (const auto& line : onesignal::OneSignal::log()) std::cout << "# push: " << line << '\n';
  std::cout.flush();
  // Zero deliveries, two or more deliveries, or a fault all count as failure, even after the
  // deliveries have been printed.
  if (host.deliveries().size() != 1 || host.faulted()) {
    std::cerr << "tesvane-notification-service: the content handler was not called exactly once" << std::endl;
    return 1;
  }
  return 0;
}
