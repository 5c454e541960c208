#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/Url.h"
#include "platform/uikit/Image.h"

namespace photos_testing {

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> jpegBytes(int width = 8, int height = 6) {
  auto image =
      uikit::Image::solid({static_cast<double>(width), static_cast<double>(height)}, 1, 0.2, 0.4, 0.6);
  return *image->jpegData(0.9);
}

// The smallest movie the library accepts: a file type box, media data and a movie header of `seconds`.
inline std::vector<std::uint8_t> movieBytes(double seconds = 2.5) {
  auto u32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  auto box = [&](const char* type, const std::vector<std::uint8_t>& body) {
    // Sized up front: growing the vector byte by byte before the insert trips GCC 12's overflow check at -O3.
    std::vector<std::uint8_t> out;
    out.reserve(8 + body.size());
    u32(out, static_cast<std::uint32_t>(8 + body.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
  };
  std::vector<std::uint8_t> ftyp{'q', 't', ' ', ' ', 0, 0, 2, 0, 'q', 't', ' ', ' '};
  std::vector<std::uint8_t> mvhd;
  u32(mvhd, 0);    // version and flags
  u32(mvhd, 0);    // created
  u32(mvhd, 0);    // modified
  u32(mvhd, 600);  // time scale
  u32(mvhd, static_cast<std::uint32_t>(seconds * 600));
  mvhd.resize(100, 0);
  std::vector<std::uint8_t> file = box("ftyp", ftyp);
  auto mdat = box("mdat", std::vector<std::uint8_t>(64, 7));
  auto moov = box("moov", box("mvhd", mvhd));
  file.insert(file.end(), mdat.begin(), mdat.end());
  file.insert(file.end(), moov.begin(), moov.end());
  return file;
}

inline std::vector<std::uint8_t> cutOff(std::vector<std::uint8_t> bytes, std::size_t keep) {
  bytes.resize(std::min(keep, bytes.size()));
  return bytes;
}

// Writes a file into `dir` and answers its file URL.
inline foundation::Url fileIn(const std::string& dir, const std::string& name,
                              const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(dir);
  const std::string path = (std::filesystem::path(dir) / name).string();
  writeBytes(path, bytes);
  return foundation::Url::fileURL(path);
}

inline std::size_t filesIn(const std::filesystem::path& dir) {
  std::size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec);
       !ec && it != std::filesystem::directory_iterator(); ++it)
    ++n;
  return n;
}

}  // namespace photos_testing
