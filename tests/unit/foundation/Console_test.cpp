#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/foundation/Console.h"
#include "platform/foundation/ConsoleLevels.h"

using namespace foundation;

namespace {

// What went to the console's stream while `write` ran.
template <class F>
std::string shown(F write) {
  std::FILE* file = std::tmpfile();
  setConsoleStream(file);
  write();
  setConsoleStream(nullptr);
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
  std::fclose(file);
  return text;
}

}  // namespace

// Developer lines stay off the console unless it is verbose; other lines always show; a capture keeps both.
TEST(Console, DeveloperLinesShowOnlyWhenVerbose) {
  ASSERT_FALSE(isVerboseConsole());
  EXPECT_EQ(shown([] {
              print("saved");
              printDebug("deinit!!");
            }),
            "saved\n");
  setVerboseConsole(true);
  EXPECT_EQ(shown([] { printDebug("deinit!!"); }), "deinit!!\n");
  setVerboseConsole(false);

  ConsoleCapture capture(true);
  EXPECT_EQ(shown([] {
              printDebug("--------- kTop100_w51_2026");
              print("error: bad answer");
            }),
            "error: bad answer\n");
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"--------- kTop100_w51_2026", "error: bad answer"}));
}
