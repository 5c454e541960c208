/*
 * A position in a sectioned list, ordered by section and then row, and hashable for use as an
 * unordered key.
 */
#pragma once
#include <compare>
#include <cstddef>
#include <functional>

namespace foundation {

// A row in a section of a list.
struct IndexPath {
  long section = 0;
  long row = 0;

  // The arguments come row first, the reverse of the member order in the braces.
  static IndexPath forRow(long row, long section) { return IndexPath{section, row}; }
  long item() const { return row; }

  auto operator<=>(const IndexPath&) const = default;
  bool operator==(const IndexPath&) const = default;
};

}  // namespace foundation

template <>
struct std::hash<foundation::IndexPath> {
  std::size_t operator()(const foundation::IndexPath& p) const noexcept {
    // Scaling the section hash before the xor keeps pairs like (1, 2) and (2, 1) apart where a
    // long hashes to itself.
    return std::hash<long>()(p.section) * 1000003u ^ std::hash<long>()(p.row);
  }
};
