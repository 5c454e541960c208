// Any line typed at the driver's prompt is a command, an error that says what was expected, or nothing (a
// blank or comment line); the same line always reads the same way, and quoting every argument of a line
// (the form scripts use for text with blanks) changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "host/DriverCommandParser.h"

using tesvane::host::DriverCommand;
using tesvane::host::DriverCommandParser;

namespace {

std::string quoted(const std::vector<std::string>& words) {
  std::string line;
  for (const auto& word : words) {
    if (!line.empty()) line += ' ';
    line += '"';
    for (char c : word) {
      if (c == '"' || c == '\\') line += '\\';
      line += c;
    }
    line += '"';
  }
  return line;
}

bool sameResult(const DriverCommandParser::Result& a, const DriverCommandParser::Result& b) {
  return a.command == b.command && a.error == b.error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const DriverCommandParser::Result result = DriverCommandParser::parse(line);
  FUZZ_CHECK(!(result.command && !result.error.empty()), "a command with an error: " + result.error);
  FUZZ_CHECK(sameResult(result, DriverCommandParser::parse(line)), "the same line read two ways");

  const auto words = DriverCommandParser::tokenize(line);
  if (!words) {
    FUZZ_CHECK(!result.error.empty(), "an open quote read as a command or as nothing");
    return 0;
  }
  if (result.isEmpty()) {
    FUZZ_CHECK(words->empty() || (*words)[0].rfind('#', 0) == 0, "a line with words read as nothing");
    return 0;
  }
  // The watch's messages are JSON taken as written, quotes and all: quoting its words changes them.
  if (result.command && result.command->kind == DriverCommand::Kind::Watch) return 0;
  const std::string requoted = quoted(*words);
  FUZZ_CHECK(DriverCommandParser::tokenize(requoted) == words, "quoting changed the words of: " + requoted);
  FUZZ_CHECK(sameResult(result, DriverCommandParser::parse(requoted)),
             "quoting changed the command: " + requoted);

  if (result.command && result.command->target.kind == DriverCommand::Target::Kind::TagPath) {
    const auto again = DriverCommandParser::parseTarget(result.command->target.description());
    FUZZ_CHECK(again && *again == result.command->target,
               "a tag path does not read back: " + result.command->target.description());
  }
  return 0;
}
