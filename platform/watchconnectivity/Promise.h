#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"

namespace watchconnectivity {

// A value that arrives later, or an error. Its body runs at once on the caller's queue; follow-up steps run
// on the main queue, in the order they were chained. A promise whose body never settles it never runs its
// steps. Settling twice keeps the first outcome.
template <class T>
class Promise {
 public:
  using Resolve = std::function<void(T)>;
  using Reject = std::function<void(foundation::Error)>;

  explicit Promise(const std::function<void(Resolve, Reject)>& body) : state_(std::make_shared<State>()) {
    // The body's handlers keep the state alive: the follow-ups must run even when the caller dropped the
    // promise itself.
    auto state = state_;
    body([state](T value) { state->settle(std::move(value), std::nullopt); },
         [state](foundation::Error error) { state->settle(std::nullopt, std::move(error)); });
  }

  // `step` takes the value; it returns nothing (the next promise carries the same value) or a promise (the
  // next one carries that promise's outcome). An error skips the step and travels on.
  template <class F>
  Promise then(F step) {
    auto next = Pending();
    auto nextState = next.state_;
    state_->whenSettled([step = std::move(step), nextState](const std::optional<T>& value,
                                                            const std::optional<foundation::Error>& error) {
      if (!value) {
        nextState->settle(std::nullopt, error);
        return;
      }
      if constexpr (std::is_void_v<std::invoke_result_t<F, const T&>>) {
        step(*value);
        nextState->settle(value, std::nullopt);
      } else {
        Promise inner = step(*value);
        inner.state_->whenSettled(
            [nextState](const std::optional<T>& v, const std::optional<foundation::Error>& e) {
              nextState->settle(v, e);
            });
      }
    });
    return next;
  }

  // The last step of a chain: the first error along it.
  void catchError(std::function<void(const foundation::Error&)> handler) {
    state_->whenSettled([handler = std::move(handler)](const std::optional<T>&,
                                                       const std::optional<foundation::Error>& error) {
      if (error) handler(*error);
    });
  }

  bool isSettled() const { return state_->isSettled(); }

 private:
  struct State {
    using Step = std::function<void(const std::optional<T>&, const std::optional<foundation::Error>&)>;
    std::mutex mutex;
    bool settled = false;
    std::optional<T> value;
    std::optional<foundation::Error> error;
    std::vector<Step> steps;

    void settle(std::optional<T> v, std::optional<foundation::Error> e) {
      std::vector<Step> waiting;
      {
        std::lock_guard lock(mutex);
        if (settled) return;
        settled = true;
        value = std::move(v);
        error = std::move(e);
        waiting.swap(steps);
      }
      for (auto& step : waiting) post(std::move(step));
    }
    void whenSettled(Step step) {
      {
        std::lock_guard lock(mutex);
        if (!settled) {
          steps.push_back(std::move(step));
          return;
        }
      }
      post(std::move(step));
    }
    bool isSettled() {
      std::lock_guard lock(mutex);
      return settled;
    }
    void post(Step step) {
      // The outcome is fixed once settled, so reading it on the main queue needs no lock held meanwhile.
      auto keep = std::make_shared<Step>(std::move(step));
      foundation::DispatchQueue::main().async(
          [keep, value = value, error = error] { (*keep)(value, error); });
    }
  };

  Promise() : state_(std::make_shared<State>()) {}
  static Promise Pending() { return Promise(); }

  std::shared_ptr<State> state_;
};

}  // namespace watchconnectivity
