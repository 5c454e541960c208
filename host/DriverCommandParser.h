#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/DriverCommand.h"

namespace tesvane::host {

// Turns one line of driver input into a command. Blank lines and lines starting with "#" are neither a
// command nor an error. Arguments are separated by blanks; double quotes keep blanks inside one argument
// (with \" and \\ as escapes).
class DriverCommandParser {
 public:
  struct Result {
    std::optional<DriverCommand> command;
    // Set when the line is malformed; says what was expected.
    std::string error;
    bool isEmpty() const { return !command && error.empty(); }
  };

  static Result parse(const std::string& line);

  // Splits a line into arguments; none when a quote is left open.
  static std::optional<std::vector<std::string>> tokenize(const std::string& line);

  // "tag:12/3" (tag path), "point:10,20" (window point), "id:name" or a bare name (accessibility id).
  static std::optional<DriverCommand::Target> parseTarget(const std::string& text);

  // The command list, one line a command, for `help`.
  static std::string usage();
};

}  // namespace tesvane::host
