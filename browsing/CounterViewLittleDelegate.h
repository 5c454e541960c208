#pragma once

namespace tesvane {

// What the position counter tells its owner; every call optional.
class CounterViewLittleDelegate {
 public:
  virtual ~CounterViewLittleDelegate() = default;
  // The slider was let go (after the jump): whatever covers the pages should step aside.
  virtual void counterViewLittleStartTouch() {}
  // The compact counter was tapped.
  virtual void touchCounterViewLittle() {}
  // The counter is opening or closing: the owner plans its fade again.
  virtual void counterViewLittleTouch() {}
  // The slider was let go at this 1-based position.
  virtual void counterViewSliderValueChange(long /*value*/) {}
};

}  // namespace tesvane
