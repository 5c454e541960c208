#pragma once
#include <memory>

#include "platform/uikit/Object.h"
#include "platform/uikit/Touch.h"

namespace uikit {

// Views and controllers: a chain of responders that touches travel up when a view does not handle them.
class Responder : public Object {
 public:
  std::string className() const override { return "Responder"; }
  virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

  // Default: forward to the next responder.
  virtual void touchesBegan(const Touches& touches, const Event& event);
  virtual void touchesMoved(const Touches& touches, const Event& event);
  virtual void touchesEnded(const Touches& touches, const Event& event);
  virtual void touchesCancelled(const Touches& touches, const Event& event);

  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  static std::shared_ptr<Responder> currentFirstResponder();
};

}  // namespace uikit
