/*
 * Holds the drawing attributes of a path layer: an optional path, optional stroke and fill
 * colours, a line width, the stroked span from strokeStart to strokeEnd and a fill-rule name. It
 * only stores them, with defaults of a black fill colour, no stroke colour, width 1, the full 0 to
 * 1 span and "non-zero".
 */
#pragma once
#include <optional>

#include "platform/uikit/BezierPath.h"
#include "platform/uikit/Layer.h"

namespace uikit {

// A layer that draws a path: stroked and filled.
class ShapeLayer : public Layer {
 public:
  std::string className() const override { return "ShapeLayer"; }
  std::optional<BezierPath> path() const { return path_; }
  void setPath(std::optional<BezierPath> p) { path_ = std::move(p); }
  std::optional<Color> strokeColor() const { return strokeColor_; }
  void setStrokeColor(std::optional<Color> c) { strokeColor_ = c; }
  std::optional<Color> fillColor() const { return fillColor_; }
  void setFillColor(std::optional<Color> c) { fillColor_ = c; }
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double w) { lineWidth_ = w; }
  double strokeStart() const { return strokeStart_; }
  // Stored as given: values outside 0–1, or a start above the end, are not corrected.
  void setStrokeStart(double s) { strokeStart_ = s; }
  double strokeEnd() const { return strokeEnd_; }
  void setStrokeEnd(double e) { strokeEnd_ = e; }
  std::string fillRule() const { return fillRule_; }
  void setFillRule(std::string r) { fillRule_ = std::move(r); }

 private:
  std::optional<BezierPath> path_;
  std::optional<Color> strokeColor_;
  std::optional<Color> fillColor_ = Color::blackColor();
  double lineWidth_ = 1;
  double strokeStart_ = 0;
  double strokeEnd_ = 1;
  std::string fillRule_ = "non-zero";
};

}  // namespace uikit
