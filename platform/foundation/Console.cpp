#include "platform/foundation/Console.h"

#include <cstdio>
#include <mutex>

namespace foundation {

namespace {
std::mutex gMutex;
int gCaptures = 0;
bool gEcho = true;
std::vector<std::string> gLines;
}  // namespace

void print(const std::string& line) {
  std::lock_guard lock(gMutex);
  if (gCaptures > 0) gLines.push_back(line);
  if (gCaptures == 0 || gEcho) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

ConsoleCapture::ConsoleCapture(bool echo) {
  std::lock_guard lock(gMutex);
  if (gCaptures++ == 0) gLines.clear();
  gEcho = echo;
}

ConsoleCapture::~ConsoleCapture() {
  std::lock_guard lock(gMutex);
  if (--gCaptures == 0) gEcho = true;
}

std::vector<std::string> ConsoleCapture::lines() const {
  std::lock_guard lock(gMutex);
  return gLines;
}

bool ConsoleCapture::contains(const std::string& fragment) const {
  std::lock_guard lock(gMutex);
  for (const auto& l : gLines)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

void ConsoleCapture::clear() {
  std::lock_guard lock(gMutex);
  gLines.clear();
}

}  // namespace foundation
