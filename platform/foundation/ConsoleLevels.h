#pragma once
#include <cstdio>
#include <string>

// The console's levels and where it writes (the lines themselves: Console.h).
namespace foundation {

// A developer's line (state traces such as the top lists' keys, "deinit!!"): shown only on a verbose console,
// always kept by a ConsoleCapture.
void printDebug(const std::string& line);

// Whether developer lines are shown (off unless the host runs with --verbose).
void setVerboseConsole(bool verbose);
bool isVerboseConsole();
// Where console lines go: standard output unless set (benchmarks keep it for their own report).
void setConsoleStream(std::FILE* stream);

}  // namespace foundation
