#pragma once
#include <optional>
#include <string>

namespace tesvane::host {

// Why `path` cannot be read as a file ("no such file", "it is a directory", ...); none when it can.
std::optional<std::string> unreadableFileReason(const std::string& path);

}  // namespace tesvane::host
