/*
 * Defines the Photos error domain, its numeric failure codes and a helper that packs a code and a
 * description into a foundation::Error under that domain.
 */
#pragma once
#include <string>

#include "platform/foundation/Error.h"

namespace photos {

inline constexpr const char* kPhotosErrorDomain = "PHPhotosErrorDomain";

// The library's failure codes (the numbers the system uses).
enum class PhotosErrorCode : long {
  invalid = -1,
  identifierNotFound = 3201,
  changeNotSupported = 3300,
  invalidResource = 3302,
  missingResource = 3303,
  notEnoughSpace = 3305,
  accessRestricted = 3310,
  accessUserDenied = 3311,
};

// The enum's long value becomes the error's code.
inline foundation::Error photosError(PhotosErrorCode code, std::string description) {
  return foundation::Error{kPhotosErrorDomain, static_cast<long>(code), std::move(description)};
}

}  // namespace photos
