/*
 * Lays the visible arranged subviews out one after another along the axis on each layout pass.
 * Each view's length starts from its intrinsic content size, or from its frame where none is
 * given. The distribution then stretches or shares those lengths, and the alignment places each
 * view across the axis. Setters only record the value and ask for layout.
 */
#include "platform/uikit/StackView.h"

#include <algorithm>

namespace uikit {

StackView::StackView(std::vector<std::shared_ptr<View>> arranged)
    : View(Rect()), pendingArranged_(std::move(arranged)) {}

void StackView::setAxis(LayoutConstraintAxis a) {
  axis_ = a;
  setNeedsLayout();
}
void StackView::setAlignment(StackViewAlignment a) {
  alignment_ = a;
  setNeedsLayout();
}
void StackView::setDistribution(StackViewDistribution d) {
  distribution_ = d;
  setNeedsLayout();
}
void StackView::setSpacing(double s) {
  spacing_ = s;
  setNeedsLayout();
}

void StackView::addArrangedSubview(const std::shared_ptr<View>& v) {
  insertArrangedSubview(v, arranged_.size());
}

void StackView::insertArrangedSubview(const std::shared_ptr<View>& v, std::size_t index) {
  if (!v) return;
  // Removing first turns a re-insert into a move. With [a, b, c], inserting b at 3 gives [a, c],
  // then position min(3, 2) = 2, so [a, c, b].
  std::erase(arranged_, v);
  arranged_.insert(arranged_.begin() + static_cast<long>(std::min(index, arranged_.size())), v);
  // A view that is already this view's subview keeps its place among the subviews; only its
  // arranged order changes.
  if (v->superview().get() != this) addSubview(v);
  setNeedsLayout();
}

void StackView::removeArrangedSubview(const std::shared_ptr<View>& v) {
  std::erase(arranged_, v);
  setNeedsLayout();
}

// Removing an arranged view from the hierarchy also drops it from the arranged list.
void StackView::willRemoveSubview(const std::shared_ptr<View>& v) { std::erase(arranged_, v); }

void StackView::layoutSubviews() {
  // Views given at construction join on the first pass (the view is owned by then).
  if (!pendingArranged_.empty()) {
    auto pending = std::move(pendingArranged_);
    // A moved-from vector is only valid, not surely empty; clearing it makes sure the
    // constructor's views join only once.
    pendingArranged_.clear();
    for (auto& v : pending) addArrangedSubview(v);
  }
  std::vector<std::shared_ptr<View>> shown;
  for (auto& v : arranged_) {
    if (!v->isHidden()) shown.push_back(v);
  }
  if (shown.empty()) return;
  bool horizontal = axis_ == LayoutConstraintAxis::horizontal;
  Rect b = bounds();
  double length = horizontal ? b.width() : b.height();
  double cross = horizontal ? b.height() : b.width();
  // shown is non-empty here, so size() - 1 cannot wrap.
  double gaps = spacing_ * double(shown.size() - 1);
  auto natural = [&](const std::shared_ptr<View>& v) {
    Size s = v->intrinsicContentSize();
    Size f = v->frame().size;
    // A negative intrinsic size in a dimension means there is none, so the current frame's size in
    // that dimension is used instead.
    double along = horizontal ? (s.width >= 0 ? s.width : f.width) : (s.height >= 0 ? s.height : f.height);
    double across = horizontal ? (s.height >= 0 ? s.height : f.height) : (s.width >= 0 ? s.width : f.width);
    return std::pair<double, double>{along, across};
  };
  std::vector<double> sizes;
  double total = 0;
  for (auto& v : shown) {
    sizes.push_back(natural(v).first);
    total += sizes.back();
  }
  // Example, horizontal: width 300, spacing 10, widths 50, 60, 70 give gaps 20, room 280, total
  // 180. fill makes the last 70 + 280 - 180 = 170, fillEqually makes each 93.3, and
  // fillProportionally gives the first 50/180 of 280 = 77.8.
  double room = std::max(0.0, length - gaps);
  switch (distribution_) {
    case StackViewDistribution::fillEqually:
      std::fill(sizes.begin(), sizes.end(), room / double(shown.size()));
      break;
    case StackViewDistribution::fillProportionally:
      if (total > 0) {
        for (auto& s : sizes) s = s / total * room;
      } else {
        std::fill(sizes.begin(), sizes.end(), room / double(shown.size()));
      }
      break;
    case StackViewDistribution::fill:
      // The last view takes what is left (or gives it back).
      sizes.back() = std::max(0.0, sizes.back() + room - total);
      break;
    default:
      break;
  }
  double spacing = spacing_;
  if ((distribution_ == StackViewDistribution::equalSpacing ||
       distribution_ == StackViewDistribution::equalCentering) &&
      shown.size() > 1) {
    // equalSpacing and equalCentering keep natural lengths and widen the gaps instead. With width
    // 300 and lengths totalling 180 over three views, spacing becomes max(10, 60) = 60.
    spacing = std::max(spacing_, (length - total) / double(shown.size() - 1));
  }
  double pos = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    double across = natural(shown[i]).second;
    double crossPos = 0;
    double crossLen = cross;
    // leading and firstBaseline keep crossPos at 0; only fill stretches a view across the whole
    // cross length.
    if (alignment_ != StackViewAlignment::fill) {
      crossLen = std::min(across, cross);
      if (alignment_ == StackViewAlignment::center) crossPos = (cross - crossLen) / 2;
      if (alignment_ == StackViewAlignment::trailing) crossPos = cross - crossLen;
    }
    Rect f = horizontal ? Rect(pos, crossPos, sizes[i], crossLen) : Rect(crossPos, pos, crossLen, sizes[i]);
    shown[i]->setFrame(f);
    pos += sizes[i] + spacing;
  }
}

}  // namespace uikit
