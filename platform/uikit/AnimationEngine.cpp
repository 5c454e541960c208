/*
 * Implements animation blocks with a stack of contexts. run pushes a context, runs the block, pops
 * it, logs what changed and starts the group. Layers report each property change to
 * propertyChanged, which records it in the top context and, when that context has a group, turns
 * it into a PropertyAnimation on the layer. performWithoutAnimation pushes a context without a
 * group and raises a depth counter, so changes inside it apply at once. The stack, the enabled
 * flag and the depth are process-wide statics with no locking.
 */
#include "platform/uikit/AnimationEngine.h"

#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/AnimationGroup.h"
#include "platform/uikit/AnimationLog.h"
#include "platform/uikit/Layer.h"
#include "platform/uikit/PropertyAnimation.h"
#include "platform/uikit/View.h"

namespace uikit {

namespace {
struct Context {
  std::shared_ptr<AnimationGroup> group;  // none: changes inside apply at once
  AnimationRecord record;
};

// The innermost block's context is at the back; nested blocks push on top.
std::vector<Context>& stack() {
  static std::vector<Context> s;
  return s;
}
bool& globallyEnabled() {
  static bool e = true;
  return e;
}
int& withoutAnimationDepth() {
  static int d = 0;
  return d;
}

// The view's name for a layer property.
std::string viewPropertyName(const std::string& key) {
  if (key == "position") return "center";
  if (key == "opacity") return "alpha";
  return key;
}
}  // namespace

void AnimationEngine::run(const Parameters& p, const std::function<void()>& animations,
                          std::function<void(bool)> completion) {
  double now = foundation::RunLoop::main().now();
  // There is no group when animation is off, inside performWithoutAnimation, or with zero
  // duration, so changes apply at once.
  bool animate = globallyEnabled() && withoutAnimationDepth() == 0 && p.duration > 0;
  Context ctx;
  if (animate) {
    // The group's begin time is now plus the delay.
    ctx.group = std::make_shared<AnimationGroup>(now + p.delay, p.delay, p.duration, p.options,
                                                 std::move(completion));
  }
  ctx.record.duration = p.duration;
  ctx.record.delay = p.delay;
  ctx.record.options = p.options;
  ctx.record.spring = p.spring;
  ctx.record.damping = p.damping;
  ctx.record.velocity = p.velocity;
  // Logged as -1 for a repeating block. Below, it is replaced by the group's own count, which
  // setRepeatCount may have changed inside the block.
  ctx.record.repeatCount = (p.options & AnimationOption::repeat) ? -1 : 1;
  stack().push_back(std::move(ctx));
  if (animations) animations();
  // Taken after the block returns, when any nested runs have popped their own contexts.
  Context done = std::move(stack().back());
  stack().pop_back();
  if (done.group) done.record.repeatCount = done.group->repeatCount();
  AnimationLog::shared().append(std::move(done.record));
  if (done.group) {
    // The group starts only after the block, so its end timer covers every animation the block
    // added.
    done.group->start();
  } else if (completion) {
    // Nothing animates: the completion still comes on a later turn, after any delay.
    if (p.delay > 0) {
      foundation::DispatchQueue::main().asyncAfter(p.delay, [completion] { completion(true); });
    } else {
      foundation::DispatchQueue::main().async([completion] { completion(true); });
    }
  }
}

void AnimationEngine::performWithoutAnimation(const std::function<void()>& block) {
  // A context without a group. Changes inside it are recorded there but dropped when it pops, so
  // they never reach an enclosing block's log.
  stack().push_back(Context{});
  ++withoutAnimationDepth();
  if (block) block();
  --withoutAnimationDepth();
  stack().pop_back();
}

void AnimationEngine::setRepeatCount(double n) {
  // Affects only the innermost block, and only when that block animates.
  if (stack().empty() || !stack().back().group) return;
  stack().back().group->setRepeatCount(n);
}

bool AnimationEngine::enabled() { return globallyEnabled() && withoutAnimationDepth() == 0; }
void AnimationEngine::setEnabled(bool e) { globallyEnabled() = e; }

void AnimationEngine::propertyChanged(Layer& layer, const char* key, const AnimatedValue& from,
                                      const AnimatedValue& to) {
  // Nothing is recorded outside any block, or for a layer without an owning view.
  if (stack().empty() || layer.owningView() == nullptr) return;
  Context& ctx = stack().back();
  std::string k = key;
  ctx.record.changes.push_back(
      AnimationRecord::Change{layer.owningView(), layer.owningView()->className(), viewPropertyName(k)});
  if (!ctx.group) return;
  // A newer animation of the same property supersedes the running one.
  for (const auto& running : std::vector<std::shared_ptr<PropertyAnimation>>(layer.animations())) {
    if (running->key() == k && running->group() != ctx.group) layer.removeAnimationForKey(k);
  }
  for (auto running : layer.animations()) {
    if (running->key() == k && running->group() == ctx.group) {
      // Changed twice in one block: one animation from the first start to the last value.
      auto replacement = std::make_shared<PropertyAnimation>(k, running->from(), to, ctx.group, &layer);
      layer.detachAnimation(running.get());
      layer.attachAnimation(replacement);
      ctx.group->add(replacement);
      return;
    }
  }
  // An unchanged value adds no animation, though the change is still recorded above.
  if (from == to) return;
  auto a = std::make_shared<PropertyAnimation>(k, from, to, ctx.group, &layer);
  layer.attachAnimation(a);
  ctx.group->add(a);
}

}  // namespace uikit
