#pragma once

namespace tesvane {

// Asks for the tracking permission once the system allows it, and reports the prompt and the answer.
class IDFA {
 public:
  IDFA() = delete;
  static void request();
};

}  // namespace tesvane
