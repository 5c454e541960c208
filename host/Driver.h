#pragma once
#include <functional>
#include <memory>
#include <string>

#include "host/DriverCommand.h"
#include "host/DriverExtension.h"

namespace uikit {
class View;
}

namespace tesvane::host {

// Runs driver commands against the running application: input is synthesized on the views of the key
// window, output is printed. Every command runs on the main thread; after each one the run loop runs what
// is due now.
class Driver {
 public:
  using Sink = std::function<void(const std::string&)>;
  // `extension`: the commands only this executable knows; without it they are refused.
  Driver(Sink out, Sink err, std::shared_ptr<DriverExtension> extension = nullptr);

  // Where `expect-screen` files are looked up (the script's folder).
  void setBaseDirectory(std::string dir) { baseDirectory_ = std::move(dir); }

  // One line: parsed, run, and its error printed. True when the line was empty or ran without error.
  bool executeLine(const std::string& line);
  // A parsed command. False with `error` set when it could not be done.
  bool execute(const DriverCommand& command, std::string& error);
  bool quitRequested() const { return quit_; }

  // Both read the file descriptor without blocking the run loop (timers and network answers keep arriving
  // while the user types), until its end, `quit` or a quit signal.
  // A script stops at its first error: "<name> line N: <error>", exit status 1; 0 when every line ran.
  int runScript(int fd, const std::string& name);
  // The prompt goes on after errors. With `interactive`, a prompt is shown before each line.
  int runPrompt(int fd, bool interactive);

  // The view a target names in the key window, or none with `error` set.
  static std::shared_ptr<uikit::View> findView(const DriverCommand::Target& target, std::string& error);

 private:
  bool gesture(const DriverCommand& command, std::string& error);
  bool quickAction(const std::string& type, std::string& error);
  bool printScreen(const DriverCommand& command, std::string& error);
  bool expectScreen(const DriverCommand& command, std::string& error);
  bool printDefaults(std::string& error);
  bool printLog(const std::string& standIn, std::string& error);
  bool printEvents(std::string& error);
  bool printPhotos(std::string& error);
  // `elsewhere`: the error when this executable has no such command.
  bool extensionCommand(const DriverCommand& command, const char* elsewhere, std::string& error);
  void openWidgetLinks();
  void settle();
  // Each line of `fd` to `handle` (false stops). True at the end of the input, false when stopped.
  bool readLines(int fd, const std::function<bool(const std::string&)>& handle);

  Sink out_;
  Sink err_;
  std::shared_ptr<DriverExtension> extension_;
  std::string baseDirectory_ = ".";
  bool quit_ = false;
};

}  // namespace tesvane::host
