/*
 * Keeps one process-wide SDK whose start-up sets the initialized flag and queues the completion on
 * main.
 */
#include "platform/applovin/ALSdk.h"

#include "platform/foundation/DispatchQueue.h"

namespace applovin {

ALSdk& ALSdk::shared() {
  static ALSdk sdk;
  return sdk;
}

void ALSdk::initializeSdkWithCompletionHandler(std::function<void()> completion) {
  initialized_ = true;
  if (completion) foundation::DispatchQueue::main().async(std::move(completion));
}

// Reassigning a fresh object restores every field's default.
void ALSdk::resetForTesting() { *this = ALSdk(); }

}  // namespace applovin
