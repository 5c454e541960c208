/*
 * Checks a QuickTime/MP4 file by walking its boxes. The top-level boxes must tile the whole file,
 * and an ftyp and a moov box must both be present. The boxes inside moov must tile moov, and the
 * first mvhd among them gives the duration as duration divided by timescale. Every failure returns
 * through refuse with a short reason.
 */
#include "platform/photos/MovieFile.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace photos {

namespace {

// Big-endian read, e.g. bytes 00 00 01 2C give 300.
std::uint64_t bigEndian(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

struct Box {
  std::string type;
  std::uint64_t start = 0;  // of the payload
  std::uint64_t size = 0;   // of the payload
};

// The boxes inside [begin, end) of the file; false when one runs past the end.
bool readBoxes(std::ifstream& in, std::uint64_t begin, std::uint64_t end, std::vector<Box>& boxes) {
  std::uint64_t at = begin;
  while (at < end) {
    // Fewer than 8 trailing bytes cannot hold a header, so the space counts as cut off.
    if (end - at < 8) return false;
    std::uint8_t header[16];
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(header), 8)) return false;
    std::uint64_t size = bigEndian(header, 4);
    std::uint64_t headerSize = 8;
    // A size of 1 means a 64-bit size follows the type, making the header 16 bytes.
    if (size == 1) {
      if (end - at < 16 || !in.read(reinterpret_cast<char*>(header + 8), 8)) return false;
      size = bigEndian(header + 8, 8);
      headerSize = 16;
    } else if (size == 0) {
      size = end - at;  // to the end of the enclosing space
    }
    // A size below its own header would underflow the payload size, and one past end means the box
    // is cut off.
    if (size < headerSize || size > end - at) return false;
    boxes.push_back(
        Box{std::string(reinterpret_cast<char*>(header + 4), 4), at + headerSize, size - headerSize});
    at += size;
  }
  return true;
}

}  // namespace

std::optional<MovieFile> MovieFile::read(const std::string& path, std::string* why) {
  auto refuse = [why](const char* reason) -> std::optional<MovieFile> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // Opening at the end lets tellg give the file size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return refuse("the file cannot be read");
  const auto fileSize = static_cast<std::uint64_t>(in.tellg());
  std::vector<Box> top;
  if (!readBoxes(in, 0, fileSize, top)) return refuse("the file is cut off or not a movie");
  bool typed = false;
  const Box* movie = nullptr;
  for (const auto& box : top) {
    if (box.type == "ftyp") typed = true;
    // If there are several moov boxes, the last one is used.
    if (box.type == "moov") movie = &box;
  }
  if (!typed || !movie) return refuse("the file is not a movie");
  std::vector<Box> inner;
  if (!readBoxes(in, movie->start, movie->start + movie->size, inner))
    return refuse("the movie header is damaged");
  for (const auto& box : inner) {
    if (box.type != "mvhd") continue;
    std::uint8_t header[32];
    const std::uint64_t need = 32;
    // Twenty bytes hold the version-0 fields; up to 32 are read, never more than the payload.
    if (box.size < 20) return refuse("the movie header is damaged");
    in.seekg(static_cast<std::streamoff>(box.start));
    if (!in.read(reinterpret_cast<char*>(header), static_cast<std::streamsize>(std::min(need, box.size)))) {
      return refuse("the movie header is damaged");
    }
    const int version = header[0];
    std::uint64_t timescale = 0;
    std::uint64_t duration = 0;
    if (version == 1) {
      if (box.size < 32) return refuse("the movie header is damaged");
      timescale = bigEndian(header + 20, 4);
      duration = bigEndian(header + 24, 8);
    } else {
      // Version 0 puts four-byte creation and modification times after version and flags, so
      // timescale is at 12 and duration at 16; version 1 widens the times, moving them to 20 and
      // 24. Timescale 600 and duration 1800 give 3.0 s.
      timescale = bigEndian(header + 12, 4);
      duration = bigEndian(header + 16, 4);
    }
    if (timescale == 0) return refuse("the movie header has no time scale");
    return MovieFile{static_cast<double>(duration) / static_cast<double>(timescale)};
  }
  // The moov box held no mvhd.
  return refuse("the movie has no header");
}

}  // namespace photos
