/*
 * Holds the one shared rating-prompt instance, created on first use.
 */
#include "platform/storekit/RatingPrompt.h"

namespace storekit {

RatingPrompt& RatingPrompt::shared() {
  static RatingPrompt prompt;
  return prompt;
}

}  // namespace storekit
