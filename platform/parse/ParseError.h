#pragma once
#include <string>

#include "platform/foundation/Error.h"

namespace parse {

// Errors from the Parse client carry the server's code and message in this domain.
inline constexpr const char* kParseErrorDomain = "Parse";
enum ErrorCode : long {
  kPFErrorInternalServer = 1,
  kPFErrorConnectionFailed = 100,
  kPFErrorObjectNotFound = 101,
  kPFErrorInvalidQuery = 102,
  kPFErrorMissingObjectId = 104,
  kPFErrorInvalidJSON = 107,
  kPFErrorCommandUnavailable = 108,
  kPFErrorNotInitialized = 109,
  kPFErrorOperationForbidden = 119,
  kPFScriptError = 141,
};

inline foundation::Error parseError(long code, std::string message) {
  return foundation::Error{kParseErrorDomain, code, std::move(message)};
}

}  // namespace parse
