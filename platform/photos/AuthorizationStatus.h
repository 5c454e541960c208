#pragma once

namespace photos {

enum class AuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3, limited = 4 };

// What the app asks to do with the library: only add to it, or also read it.
enum class AccessLevel { addOnly = 1, readWrite = 2 };

const char* authorizationStatusName(AuthorizationStatus status);

}  // namespace photos
