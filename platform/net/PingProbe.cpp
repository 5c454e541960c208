/*
 * Simulates an echo probe from a per-host script kept in a process-wide map behind one mutex.
 * `start` refuses unscripted hosts, then sends once at once and again on each tick of a repeating
 * timer. Each `send` takes the next scripted outcome and posts an Event to the handler on main,
 * delayed by the timeout when the outcome is a time-out. The timer and the posted blocks hold the
 * probe weakly, so neither keeps it alive.
 */
#include "platform/net/PingProbe.h"

#include <map>
#include <mutex>

#include "platform/foundation/DispatchQueue.h"

namespace net {

namespace {

struct Scripts {
  std::mutex mutex;
  std::map<std::string, std::vector<PingProbe::Outcome>> byHost;
};

Scripts& scripts() {
  static Scripts s;
  return s;
}

}  // namespace

std::shared_ptr<PingProbe> PingProbe::make(std::string host, double timeout, double period, Handler handler) {
  return std::shared_ptr<PingProbe>(new PingProbe(std::move(host), timeout, period, std::move(handler)));
}

PingProbe::PingProbe(std::string host, double timeout, double period, Handler handler)
    : host_(std::move(host)), timeout_(timeout), period_(period), handler_(std::move(handler)) {}

PingProbe::~PingProbe() { stop(); }

bool PingProbe::start() {
  {
    std::lock_guard<std::mutex> lock(scripts().mutex);
    if (host_.empty() || !scripts().byHost.count(host_)) return false;
  }
  std::weak_ptr<PingProbe> weak = weak_from_this();
  timer_ = foundation::Timer::scheduledTimerWithTimeInterval(period_, true, [weak] {
    if (auto self = weak.lock()) self->send();
  });
  send();
  return true;
}

void PingProbe::stop() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void PingProbe::send() {
  // The counter is sixteen bits, so after 65535 the next sequence is 0.
  const std::uint16_t sequence = sequence_++;
  Outcome outcome = Outcome::timeout;
  {
    std::lock_guard<std::mutex> lock(scripts().mutex);
    auto& list = scripts().byHost[host_];
    if (!list.empty()) {
      outcome = list.front();
      // The last outcome is never erased, so it repeats on every later request; a script given as
      // an empty list answers time-outs.
      if (list.size() > 1) list.erase(list.begin());
    }
  }
  // A time-out is known only when its time has passed; every other answer comes at once.
  const double after = outcome == Outcome::timeout ? timeout_ : 0;
  std::weak_ptr<PingProbe> weak = weak_from_this();
  foundation::DispatchQueue::main().asyncAfter(after, [weak, outcome, sequence] {
    auto self = weak.lock();
    // Events are dropped once the probe is gone or stopped, so no event reaches the handler after
    // `stop`.
    if (!self || !self->isRunning()) return;
    auto handler = self->handler_;
    if (handler) handler(*self, Event{outcome, sequence});
  });
}

void PingProbe::scriptForTesting(const std::string& host, std::vector<Outcome> outcomes) {
  std::lock_guard<std::mutex> lock(scripts().mutex);
  scripts().byHost[host] = std::move(outcomes);
}

void PingProbe::resetForTesting() {
  std::lock_guard<std::mutex> lock(scripts().mutex);
  scripts().byHost.clear();
}

}  // namespace net
