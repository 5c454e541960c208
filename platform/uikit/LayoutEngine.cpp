#include "platform/uikit/LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "platform/foundation/Console.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"

namespace uikit {

namespace {
struct PassState {
  std::vector<std::weak_ptr<View>> pending;
  bool inPass = false;
  bool passPosted = false;
  bool installed = false;
};
PassState& state() {
  static PassState s;
  return s;
}

void layoutTree(View& v);

// ---- constraint solving ----

enum class Axis { horizontal, vertical };

LayoutAttribute normalized(LayoutAttribute a) {
  if (a == LayoutAttribute::leading) return LayoutAttribute::left;
  if (a == LayoutAttribute::trailing) return LayoutAttribute::right;
  return a;
}

Axis axisOf(LayoutAttribute a) {
  switch (normalized(a)) {
    case LayoutAttribute::left:
    case LayoutAttribute::right:
    case LayoutAttribute::width:
    case LayoutAttribute::centerX:
      return Axis::horizontal;
    default:
      return Axis::vertical;
  }
}

double attributeOf(const Rect& f, LayoutAttribute a) {
  switch (normalized(a)) {
    case LayoutAttribute::left:
      return f.minX();
    case LayoutAttribute::right:
      return f.maxX();
    case LayoutAttribute::top:
      return f.minY();
    case LayoutAttribute::bottom:
      return f.maxY();
    case LayoutAttribute::width:
      return f.width();
    case LayoutAttribute::height:
      return f.height();
    case LayoutAttribute::centerX:
      return f.midX();
    case LayoutAttribute::centerY:
      return f.midY();
    default:
      return 0;
  }
}

struct Fact {
  double value;
  float priority;
};

// What the constraints say about one axis of one view: position attributes and size.
struct AxisFacts {
  std::map<LayoutAttribute, Fact> facts;  // left/right/centerX/width (or the vertical ones)
  bool conflict = false;
  void add(LayoutAttribute a, double v, float priority) {
    a = normalized(a);
    auto it = facts.find(a);
    if (it == facts.end() || priority > it->second.priority) {
      facts[a] = Fact{v, priority};
    } else if (priority == it->second.priority && std::abs(v - it->second.value) > 0.5 &&
               priority >= kLayoutPriorityRequired) {
      conflict = true;
    }
  }
  const Fact* get(LayoutAttribute a) const {
    auto it = facts.find(a);
    return it == facts.end() ? nullptr : &it->second;
  }
};

struct Resolved {
  double pos;
  double size;
  bool sizeFromConstraints;
  bool conflict;
};

Resolved resolveAxis(const AxisFacts& f, Axis axis, double currentPos, double currentSize,
                     std::optional<double> naturalSize) {
  auto lo = f.get(axis == Axis::horizontal ? LayoutAttribute::left : LayoutAttribute::top);
  auto hi = f.get(axis == Axis::horizontal ? LayoutAttribute::right : LayoutAttribute::bottom);
  auto mid = f.get(axis == Axis::horizontal ? LayoutAttribute::centerX : LayoutAttribute::centerY);
  auto len = f.get(axis == Axis::horizontal ? LayoutAttribute::width : LayoutAttribute::height);
  Resolved r{currentPos, currentSize, true, f.conflict};
  // Over-determined: left, right and width together must agree; otherwise the lowest priority gives way.
  if (lo && hi && len && std::abs((hi->value - lo->value) - len->value) > 0.5) {
    float minP = std::min({lo->priority, hi->priority, len->priority});
    if (minP >= kLayoutPriorityRequired) r.conflict = true;
    if (len->priority == minP) len = nullptr;
  }
  if (len) {
    r.size = len->value;
  } else if (lo && hi) {
    r.size = hi->value - lo->value;
  } else if (lo && mid) {
    r.size = 2 * (mid->value - lo->value);
  } else if (hi && mid) {
    r.size = 2 * (hi->value - mid->value);
  } else {
    r.sizeFromConstraints = false;
    r.size = naturalSize.value_or(currentSize);
  }
  if (lo) {
    r.pos = lo->value;
  } else if (hi) {
    r.pos = hi->value - r.size;
  } else if (mid) {
    r.pos = mid->value - r.size / 2;
  } else if (!r.sizeFromConstraints || len) {
    // Only the size is known: keep the centre where it was? Keep the origin, as frames do.
    r.pos = currentPos;
  }
  return r;
}

bool involves(const LayoutConstraint& c, const View* v) {
  return c.firstItem().get() == v || c.secondItem().get() == v;
}

}  // namespace

std::shared_ptr<View> LayoutEngine::rootOf(View& v) {
  View* top = &v;
  while (top->superview_) top = top->superview_;
  // None while the tree is still being built in a constructor; adding it to an owned tree marks it again.
  return std::static_pointer_cast<View>(top->weak_from_this().lock());
}

void LayoutEngine::install() {
  auto& s = state();
  if (s.installed) return;
  s.installed = true;
  foundation::RunLoop::main().setAfterTaskHook([] { LayoutEngine::runPass(); });
}

bool LayoutEngine::isInPass() { return state().inPass; }

void LayoutEngine::viewMarked(View& view) {
  install();
  auto& s = state();
  auto root = rootOf(view);
  if (!root) return;
  bool known = std::any_of(s.pending.begin(), s.pending.end(),
                           [&](const std::weak_ptr<View>& w) { return w.lock() == root; });
  if (!known) s.pending.push_back(root);
  // Outside a pass, make sure one comes even when no other task is queued.
  // (An empty queue means a posted pass was dropped, by a clock reset for instance: post again.)
  auto& loop = foundation::RunLoop::main();
  if (!s.inPass && (!s.passPosted || loop.pendingCount() == 0) && loop.isMainThread()) {
    s.passPosted = true;
    loop.post([] {});
  }
}

void LayoutEngine::runPass() {
  auto& s = state();
  s.passPosted = false;
  if (s.pending.empty() || s.inPass) return;
  auto roots = std::move(s.pending);
  s.pending.clear();
  s.inPass = true;
  for (auto& w : roots) {
    if (auto root = w.lock()) layoutTree(*root);
  }
  s.inPass = false;
}

void LayoutEngine::layoutIfNeeded(View& view) {
  // Start from the highest ancestor that is marked, so that this view's own frame is current.
  std::shared_ptr<View> start = view.self<View>();
  for (auto p = start->superview(); p && p->needsLayout(); p = p->superview()) start = p;
  bool outer = !state().inPass;
  state().inPass = true;
  layoutTree(*start);
  if (outer) state().inPass = false;
}

namespace {
void layoutTree(View& v) {
  auto keep = v.self<View>();
  if (v.needsLayout()) {
    v.clearNeedsLayout();
    auto vc = v.owningViewController();
    if (vc) vc->viewWillLayoutSubviews();
    LayoutEngine::solveConstraints(v);
    v.layoutSubviews();
    if (vc) vc->viewDidLayoutSubviews();
  }
  auto subs = v.subviews();
  for (auto& s : subs) layoutTree(*s);
}
}  // namespace

void LayoutEngine::solveConstraints(View& parent) {
  const auto& subs = parent.subviews();
  if (subs.empty()) return;
  // Every active constraint that positions a subview: held by the parent, its ancestors or the subviews.
  std::vector<std::shared_ptr<LayoutConstraint>> all;
  auto collect = [&](const View& holder) {
    for (const auto& c : holder.constraints()) {
      if (c->relation() != LayoutRelation::equal) continue;  // kept for inspection only
      if (std::find(all.begin(), all.end(), c) == all.end()) all.push_back(c);
    }
  };
  for (const auto& s : subs) collect(*s);
  for (auto p = parent.self<View>(); p; p = p->superview()) collect(*p);
  if (all.empty()) return;

  struct Item {
    std::shared_ptr<View> view;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints;
    bool solved = false;
  };
  std::vector<Item> items;
  for (const auto& s : subs) {
    // Views that keep their autoresizing frame are fixed points for the others.
    if (s->translatesAutoresizingMaskIntoConstraints()) continue;
    Item it{s, {}, false};
    for (const auto& c : all) {
      if (involves(*c, s.get())) it.constraints.push_back(c);
    }
    if (!it.constraints.empty()) items.push_back(std::move(it));
  }
  if (items.empty()) return;

  auto pendingIndex = [&](const View* v) -> Item* {
    for (auto& it : items) {
      if (it.view.get() == v && !it.solved) return &it;
    }
    return nullptr;
  };
  Rect parentBox(0, 0, parent.bounds().width(), parent.bounds().height());
  auto frameOf = [&](const std::shared_ptr<View>& v) -> Rect {
    if (v.get() == &parent) return parentBox;
    if (v->superview().get() == &parent) return v->frame();
    // A view elsewhere in the tree: its frame in the parent's coordinates.
    auto sup = v->superview();
    Rect r = sup ? sup->convertRectToView(v->frame(), parent.self<View>()) : v->frame();
    r.origin.x -= parent.bounds().minX();
    r.origin.y -= parent.bounds().minY();
    return r;
  };

  auto solveItem = [&](Item& it) {
    View& v = *it.view;
    AxisFacts h, vert;
    std::vector<std::shared_ptr<LayoutConstraint>> aspects;
    for (const auto& c : it.constraints) {
      auto first = c->firstItem();
      auto second = c->secondItem();
      if (!first) continue;
      if (first.get() == &v && second.get() == &v) {
        aspects.push_back(c);
        continue;
      }
      if (first.get() == &v) {
        double other = second ? attributeOf(frameOf(second), c->secondAttribute()) : 0;
        double value = c->multiplier() * other + c->constant();
        (axisOf(c->firstAttribute()) == Axis::horizontal ? h : vert)
            .add(c->firstAttribute(), value, c->priority());
      } else if (second.get() == &v && c->multiplier() != 0) {
        double value = (attributeOf(frameOf(first), c->firstAttribute()) - c->constant()) / c->multiplier();
        (axisOf(c->secondAttribute()) == Axis::horizontal ? h : vert)
            .add(c->secondAttribute(), value, c->priority());
      }
    }
    Rect cur = v.frame();
    Size natural = v.intrinsicContentSize();
    std::optional<double> nw, nh;
    if (natural.width >= 0) nw = natural.width;
    Resolved rx = resolveAxis(h, Axis::horizontal, cur.minX(), cur.width(), nw);
    if (natural.height >= 0) nh = v.sizeThatFits(Size{rx.size, 1e9}).height;
    Resolved ry = resolveAxis(vert, Axis::vertical, cur.minY(), cur.height(), nh);
    // Aspect ratios fill a dimension the other constraints left open.
    for (const auto& c : aspects) {
      auto a1 = normalized(c->firstAttribute()), a2 = normalized(c->secondAttribute());
      if (a1 == LayoutAttribute::width && a2 == LayoutAttribute::height && !rx.sizeFromConstraints) {
        h.add(LayoutAttribute::width, c->multiplier() * ry.size + c->constant(), c->priority());
        rx = resolveAxis(h, Axis::horizontal, cur.minX(), cur.width(), nw);
      } else if (a1 == LayoutAttribute::height && a2 == LayoutAttribute::width && !ry.sizeFromConstraints) {
        vert.add(LayoutAttribute::height, c->multiplier() * rx.size + c->constant(), c->priority());
        ry = resolveAxis(vert, Axis::vertical, cur.minY(), cur.height(), nh);
      }
    }
    if (rx.conflict || ry.conflict || rx.size < 0 || ry.size < 0) {
      v.reportUnsatisfiableConstraintsOnce();
      return;
    }
    Rect b = v.bounds();
    Rect nb(b.origin, Size{rx.size, ry.size});
    if (nb != b) v.setBounds(nb);
    Point c{rx.pos + rx.size / 2, ry.pos + ry.size / 2};
    if (c != v.center()) v.setCenter(c);
  };

  // Siblings pinned to siblings: solve those whose references are settled first.
  bool progress = true;
  while (progress) {
    progress = false;
    for (auto& it : items) {
      if (it.solved) continue;
      bool ready = true;
      for (const auto& c : it.constraints) {
        for (auto other : {c->firstItem(), c->secondItem()}) {
          if (other && other != it.view && pendingIndex(other.get())) ready = false;
        }
      }
      if (!ready) continue;
      solveItem(it);
      it.solved = true;
      progress = true;
    }
  }
  // A cycle: solve the rest against the frames they have.
  for (auto& it : items) {
    if (!it.solved) {
      it.solved = true;
      solveItem(it);
    }
  }
}

}  // namespace uikit
