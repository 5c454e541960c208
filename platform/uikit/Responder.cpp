/*
 * Keeps one process-wide first responder in a weak slot and, by default, passes each touch phase
 * up the responder chain. Becoming first responder asks the current holder to resign first and
 * fails if it refuses.
 */
#include "platform/uikit/Responder.h"

namespace uikit {

namespace {
// A function-local static, created on first use; weak, so a destroyed responder stops counting as
// first without resigning.
std::weak_ptr<Responder>& firstResponder() {
  static std::weak_ptr<Responder> r;
  return r;
}
}  // namespace

void Responder::touchesBegan(const Touches& touches, const Event& event) {
  if (auto next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const Touches& touches, const Event& event) {
  if (auto next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const Touches& touches, const Event& event) {
  if (auto next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const Touches& touches, const Event& event) {
  if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

// Repeating the call while already first succeeds without asking anyone to resign.
bool Responder::becomeFirstResponder() {
  if (!canBecomeFirstResponder()) return false;
  if (isFirstResponder()) return true;
  if (auto current = firstResponder().lock()) {
    if (!current->resignFirstResponder()) return false;
  }
  firstResponder() = self<Responder>();
  return true;
}

bool Responder::resignFirstResponder() {
  if (isFirstResponder()) firstResponder().reset();
  return true;
}

bool Responder::isFirstResponder() const { return firstResponder().lock().get() == this; }

std::shared_ptr<Responder> Responder::currentFirstResponder() { return firstResponder().lock(); }

}  // namespace uikit
