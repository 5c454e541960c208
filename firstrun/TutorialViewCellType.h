/*
 * Lists the kinds of tutorial page and maps each kind to the name of the interface file
 * TutorialViewCell loads for it.
 */
#pragma once
#include <optional>
#include <string_view>

namespace tesvane {

// The kind of a tutorial page; its raw value names the page's interface file.
enum class TutorialViewCellType {
  TutorialViewCellTypeWelcome,
  TutorialViewCellTypeVideo,
  TutorialViewCellTypePush,
  TutorialViewCellTypeGeo,
  TutorialViewCellTypeReady,
};

constexpr std::string_view rawValue(TutorialViewCellType type) {
  switch (type) {
    case TutorialViewCellType::TutorialViewCellTypeWelcome:
      return "TutorialViewCell1";
    case TutorialViewCellType::TutorialViewCellTypeVideo:
      return "TutorialViewCell2";
    case TutorialViewCellType::TutorialViewCellTypePush:
      return "TutorialViewCell3";
    case TutorialViewCellType::TutorialViewCellTypeGeo:
      return "TutorialViewCell4";
    case TutorialViewCellType::TutorialViewCellTypeReady:
      return "TutorialViewCell5";
  }
  // This is reached only by a value outside the listed kinds.
  return "";
}

}  // namespace tesvane
