/*
 * Writes the message to the console and to standard error, flushed, then ends the process with
 * abort.
 */
#include "platform/uikit/FatalError.h"

#include <cstdio>
#include <cstdlib>

#include "platform/foundation/Console.h"

namespace uikit {

void fatalError(const std::string& message) {
  foundation::print(message);
  std::fprintf(stderr, "fatal: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace uikit
