/*
 * Holds the settings of a linear gradient: colours, optional stop locations, and start and end
 * points in unit coordinates. The type itself does no drawing.
 */
#pragma once
#include <vector>

#include "platform/uikit/Layer.h"

namespace uikit {

// A linear gradient between colours at locations, from startPoint to endPoint (unit coordinates).
class GradientLayer : public Layer {
 public:
  std::string className() const override { return "GradientLayer"; }
  const std::vector<Color>& colors() const { return colors_; }
  void setColors(std::vector<Color> c) { colors_ = std::move(c); }
  const std::vector<double>& locations() const { return locations_; }
  void setLocations(std::vector<double> l) { locations_ = std::move(l); }
  Point startPoint() const { return start_; }
  void setStartPoint(Point p) { start_ = p; }
  Point endPoint() const { return end_; }
  void setEndPoint(Point p) { end_ = p; }

 private:
  std::vector<Color> colors_;
  std::vector<double> locations_;
  // The defaults run from top centre to bottom centre, which gives a vertical gradient.
  Point start_{0.5, 0};
  Point end_{0.5, 1};
};

}  // namespace uikit
