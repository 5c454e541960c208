#pragma once
#include <optional>
#include <string>
#include <vector>

namespace foundation {

// One console line, no levels: how the app reports what went wrong.
void print(const std::string& line);

// Test hook: while capturing, lines are kept (and still echoed when echo is on).
class ConsoleCapture {
 public:
  explicit ConsoleCapture(bool echo = false);
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  std::vector<std::string> lines() const;
  bool contains(const std::string& fragment) const;
  // The queue whose task printed the first line holding `fragment` (DispatchQueue::currentLabel(), "" outside
  // any); none when no line holds it.
  std::optional<std::string> queueOf(const std::string& fragment) const;
  void clear();
};

}  // namespace foundation
