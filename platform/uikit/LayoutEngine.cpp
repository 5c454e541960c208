#include "platform/uikit/LayoutEngine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/foundation/Console.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/ConstraintSolver.h"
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

using Relation = ConstraintSolver::Relation;
using Term = ConstraintSolver::Term;

// An attribute along its axis: origin × `origin` + length × `length`.
struct AttributeForm {
  bool horizontal;
  double origin;
  double length;
};

std::optional<AttributeForm> formOf(LayoutAttribute a) {
  switch (a) {
    case LayoutAttribute::left:
    case LayoutAttribute::leading:
      return AttributeForm{true, 1, 0};
    case LayoutAttribute::right:
    case LayoutAttribute::trailing:
      return AttributeForm{true, 1, 1};
    case LayoutAttribute::centerX:
      return AttributeForm{true, 1, 0.5};
    case LayoutAttribute::width:
      return AttributeForm{true, 0, 1};
    case LayoutAttribute::top:
      return AttributeForm{false, 1, 0};
    case LayoutAttribute::bottom:
      return AttributeForm{false, 1, 1};
    case LayoutAttribute::centerY:
      return AttributeForm{false, 1, 0.5};
    case LayoutAttribute::height:
      return AttributeForm{false, 0, 1};
    default:
      return std::nullopt;
  }
}

double attributeOf(const Rect& f, LayoutAttribute a) {
  auto form = formOf(a);
  if (!form) return 0;
  return form->horizontal ? form->origin * f.minX() + form->length * f.width()
                          : form->origin * f.minY() + form->length * f.height();
}

Relation relationOf(LayoutRelation r) {
  switch (r) {
    case LayoutRelation::lessThanOrEqual:
      return Relation::lessThanOrEqual;
    case LayoutRelation::greaterThanOrEqual:
      return Relation::greaterThanOrEqual;
    default:
      return Relation::equal;
  }
}

// Priorities run from 1 to 1000; anything else (NaN from an interface file) counts as required.
float sanePriority(float p) {
  if (!std::isfinite(p) || p >= kLayoutPriorityRequired) return kLayoutPriorityRequired;
  return std::max(p, 1.0f);
}

bool involves(const LayoutConstraint& c, const View* v) {
  return c.firstItem().get() == v || c.secondItem().get() == v;
}

// Solver output carries float noise (283.99999999999994); whole and finely rounded values come out exact.
double snapped(double v) {
  double r = std::round(v * 1e6) / 1e6;
  return std::abs(v - r) < 1e-9 ? r : v;
}

// A view's frame in the coordinates the constraints of `parent`'s subviews use.
Rect frameIn(View& parent, const std::shared_ptr<View>& v) {
  if (v.get() == &parent) return Rect(0, 0, parent.bounds().width(), parent.bounds().height());
  if (v->superview().get() == &parent) return v->frame();
  // A view elsewhere in the tree: its frame in the parent's coordinates.
  auto sup = v->superview();
  Rect r = sup ? sup->convertRectToView(v->frame(), parent.self<View>()) : v->frame();
  r.origin.x -= parent.bounds().minX();
  r.origin.y -= parent.bounds().minY();
  return r;
}

// Everything a solve reads, hashed: the constraints, the frames they refer to (the views' own included),
// natural sizes and their priorities. The same value after a solve means the same frames would come out.
class Signature {
 public:
  void add(std::uint64_t v) {
    // splitmix64 over the running value
    std::uint64_t z = (h_ += v + 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    h_ = z ^ (z >> 31);
  }
  void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
  void add(const void* p) { add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
  void add(const Rect& r) {
    add(r.origin.x);
    add(r.origin.y);
    add(r.size.width);
    add(r.size.height);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0;
};

std::uint64_t layoutSignature(View& parent, const std::vector<std::shared_ptr<LayoutConstraint>>& constraints,
                              const std::vector<std::shared_ptr<View>>& items) {
  Signature s;
  s.add(parent.bounds());
  for (const auto& c : constraints) {
    s.add(c.get());
    for (const auto& [item, attribute] :
         {std::pair{c->firstItem(), c->firstAttribute()}, std::pair{c->secondItem(), c->secondAttribute()}}) {
      s.add(item.get());
      s.add(static_cast<std::uint64_t>(attribute));
      if (item) s.add(frameIn(parent, item));
    }
    s.add(static_cast<std::uint64_t>(c->relation()));
    s.add(c->multiplier());
    s.add(c->constant());
    s.add(static_cast<double>(c->priority()));
  }
  for (const auto& v : items) {
    s.add(v.get());
    Size natural = v->intrinsicContentSize();
    s.add(natural.width);
    s.add(natural.height);
    for (auto axis : {LayoutConstraintAxis::horizontal, LayoutConstraintAxis::vertical}) {
      s.add(static_cast<double>(v->contentHuggingPriorityForAxis(axis)));
      s.add(static_cast<double>(v->contentCompressionResistancePriorityForAxis(axis)));
    }
  }
  return s.value();
}

// The subviews of one parent that its constraints position, solved together. Everything else the
// constraints mention (the parent, views that keep their autoresizing frame, views elsewhere in the tree) is
// a fixed point at its current frame. A view whose required constraints cannot all hold keeps its frame
// and becomes a fixed point too; the others are solved again around it.
class SubviewLayout {
 public:
  SubviewLayout(View& parent, const std::vector<std::shared_ptr<LayoutConstraint>>& constraints,
                ConstraintSolver& solver)
      : parent_(parent), constraints_(constraints), solver_(solver) {}

  void addItem(const std::shared_ptr<View>& v) {
    Item it;
    it.view = v;
    // Constraints place the untransformed box; a scaled view keeps its own size where they leave it open.
    Rect b = v->bounds();
    Point c = v->center();
    it.current = v->transform().isIdentity()
                     ? v->frame()
                     : Rect(c.x - b.width() / 2, c.y - b.height() / 2, b.width(), b.height());
    Size natural = v->intrinsicContentSize();
    if (natural.width >= 0 && std::isfinite(natural.width)) it.naturalWidth = natural.width;
    it.hasNaturalHeight = natural.height >= 0 && std::isfinite(natural.height);
    items_.push_back(std::move(it));
  }

  void run() {
    // Every round keeps at least one more view at its frame, so this ends.
    for (;;) {
      std::vector<std::size_t> conflicts;
      if (!solveOnce(conflicts)) {
        foundation::print("layout: the constraint solver gave up; keeping the frames");
        for (auto& it : items_) it.fixed = true;
        break;
      }
      if (conflicts.empty()) break;
      for (auto i : conflicts) items_[i].fixed = true;
    }
    for (auto& it : items_) {
      if (it.fixed) {
        it.view->reportUnsatisfiableConstraintsOnce();
        continue;
      }
      View& v = *it.view;
      Rect b = v.bounds();
      Rect nb(b.origin, Size{it.w, it.h});
      if (nb != b) v.setBounds(nb);
      Point c{snapped(it.x + it.w / 2), snapped(it.y + it.h / 2)};
      if (c != v.center()) v.setCenter(c);
    }
  }

 private:
  struct Item {
    std::shared_ptr<View> view;
    Rect current;
    std::optional<double> naturalWidth;
    bool hasNaturalHeight = false;
    bool fixed = false;
    ConstraintSolver::Variable vx = 0, vy = 0, vw = 0, vh = 0;
    double x = 0, y = 0, w = 0, h = 0;  // the solution
  };
  // A constraint as the solver takes it: Σ terms + constant (relation) 0.
  struct Form {
    std::size_t termBegin = 0, termEnd = 0;
    double constant = 0;
    Relation relation = Relation::equal;
    float priority = kLayoutPriorityRequired;
    int items[2] = {-1, -1};
    bool finite = true;  // NaN or infinity anywhere (an interface file's value) cannot hold
  };

  int freeItem(const View* v) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].view.get() == v) return items_[i].fixed ? -1 : static_cast<int>(i);
    }
    return -1;
  }

  // Adds scale × (the attribute of v) to a form: unknowns for a free item, a number for anything else.
  void addSide(const std::shared_ptr<View>& v, LayoutAttribute a, double scale, Form& f, int slot) {
    int i = freeItem(v.get());
    if (i < 0) {
      f.constant += scale * attributeOf(frameIn(parent_, v), a);
      return;
    }
    auto form = formOf(a);
    if (!form) return;
    const Item& it = items_[static_cast<std::size_t>(i)];
    if (form->origin != 0) terms_.push_back(Term{form->horizontal ? it.vx : it.vy, scale * form->origin});
    if (form->length != 0) terms_.push_back(Term{form->horizontal ? it.vw : it.vh, scale * form->length});
    f.items[slot] = i;
  }

  ConstraintSolver::Strength strengthOf(float priority) const {
    if (priority >= kLayoutPriorityRequired) return ConstraintSolver::Strength::requiredStrength();
    // Strongest first; more distinct priorities than levels share the weakest user level.
    auto rank = std::find(levels_.begin(), levels_.end(), priority) - levels_.begin();
    return ConstraintSolver::Strength::optional(std::min<int>(static_cast<int>(rank), kSizeStayLevel - 1));
  }

  ConstraintSolver::ConstraintId add(std::span<const Term> terms, double constant, Relation r,
                                     float priority) {
    return solver_.addConstraint(terms, constant, r, strengthOf(priority));
  }

  void addLevel(float priority) {
    if (priority < kLayoutPriorityRequired &&
        std::find(levels_.begin(), levels_.end(), priority) == levels_.end())
      levels_.push_back(priority);
  }

  // One solve with the current fixed points. False when the solver gave up; conflicting free items are
  // listed.
  bool solveOnce(std::vector<std::size_t>& conflicts) {
    solver_.reset();
    terms_.clear();
    forms_.clear();
    levels_.clear();
    for (auto& it : items_) {
      if (it.fixed) continue;
      it.vx = solver_.addVariable();
      it.vy = solver_.addVariable();
      it.vw = solver_.addVariable();
      it.vh = solver_.addVariable();
    }
    for (const auto& c : constraints_) {
      auto first = c->firstItem();
      if (!first) continue;
      Form f;
      f.termBegin = terms_.size();
      f.constant = -c->constant();
      f.relation = relationOf(c->relation());
      f.priority = sanePriority(c->priority());
      addSide(first, c->firstAttribute(), 1, f, 0);
      if (auto second = c->secondItem()) addSide(second, c->secondAttribute(), -c->multiplier(), f, 1);
      f.termEnd = terms_.size();
      if (f.termBegin == f.termEnd) continue;  // nothing here to move
      f.finite = std::isfinite(f.constant) &&
                 std::all_of(terms_.begin() + static_cast<long>(f.termBegin), terms_.end(),
                             [](const Term& t) { return std::isfinite(t.coefficient); });
      forms_.push_back(f);
      addLevel(f.priority);
    }
    for (const auto& it : items_) {
      if (it.fixed || (!it.naturalWidth && !it.hasNaturalHeight)) continue;
      for (auto axis : {LayoutConstraintAxis::horizontal, LayoutConstraintAxis::vertical}) {
        addLevel(sanePriority(it.view->contentHuggingPriorityForAxis(axis)));
        addLevel(sanePriority(it.view->contentCompressionResistancePriorityForAxis(axis)));
      }
    }
    std::sort(levels_.begin(), levels_.end(), std::greater<>());

    auto conflict = [&](int item) {
      if (item >= 0 && std::find(conflicts.begin(), conflicts.end(), item) == conflicts.end())
        conflicts.push_back(static_cast<std::size_t>(item));
    };
    // Required ones first: the tableau is smallest while they may need the costly feasibility search.
    for (bool required : {true, false}) {
      for (const auto& f : forms_) {
        if ((f.priority >= kLayoutPriorityRequired) != required) continue;
        std::span<const Term> terms(terms_.data() + f.termBegin, f.termEnd - f.termBegin);
        if (!f.finite || add(terms, f.constant, f.relation, f.priority) == ConstraintSolver::kRefused) {
          conflict(f.items[0]);
          conflict(f.items[1]);
        }
      }
    }
    // Natural sizes: hugging keeps a view from growing past it, compression from shrinking below it.
    struct Natural {
      std::size_t item;
      double height;
      ConstraintSolver::ConstraintId hug, resist;
    };
    std::vector<Natural> heights;
    auto addNatural = [&](std::size_t i, ConstraintSolver::Variable var, double size,
                          LayoutConstraintAxis axis, ConstraintSolver::ConstraintId& hug,
                          ConstraintSolver::ConstraintId& resist) {
      const auto& v = *items_[i].view;
      Term t{var, 1};
      hug =
          add({&t, 1}, -size, Relation::lessThanOrEqual, sanePriority(v.contentHuggingPriorityForAxis(axis)));
      resist = add({&t, 1}, -size, Relation::greaterThanOrEqual,
                   sanePriority(v.contentCompressionResistancePriorityForAxis(axis)));
      if (hug == ConstraintSolver::kRefused || resist == ConstraintSolver::kRefused)
        conflict(static_cast<int>(i));
    };
    for (std::size_t i = 0; i < items_.size(); ++i) {
      auto& it = items_[i];
      if (it.fixed) continue;
      ConstraintSolver::ConstraintId hug, resist;
      if (it.naturalWidth && !solver_.isFixed(it.vw))
        addNatural(i, it.vw, *it.naturalWidth, LayoutConstraintAxis::horizontal, hug, resist);
      if (it.hasNaturalHeight && !solver_.isFixed(it.vh)) {
        // Text wraps: its height follows the width, guessed here and corrected once the width is known.
        double width = it.naturalWidth.value_or(it.current.width());
        double height = it.view->sizeThatFits(Size{width, 1e9}).height;
        addNatural(i, it.vh, height, LayoutConstraintAxis::vertical, hug, resist);
        heights.push_back(Natural{i, height, hug, resist});
      }
    }
    // Whatever the constraints leave open stays as it is: the size before the position.
    for (const auto& it : items_) {
      if (it.fixed) continue;
      auto stay = [&](ConstraintSolver::Variable var, double value, int level) {
        if (solver_.isFixed(var)) return;
        Term t{var, 1};
        solver_.addConstraint({&t, 1}, -value, Relation::equal, ConstraintSolver::Strength::optional(level));
      };
      stay(it.vw, it.current.width(), kSizeStayLevel);
      stay(it.vh, it.current.height(), kSizeStayLevel);
      stay(it.vx, it.current.minX(), kSizeStayLevel + 1);
      stay(it.vy, it.current.minY(), kSizeStayLevel + 1);
    }
    if (solver_.failed()) return false;
    if (!conflicts.empty()) return true;
    readSolution();
    bool corrected = false;
    for (const auto& n : heights) {
      auto& it = items_[n.item];
      double height = it.view->sizeThatFits(Size{it.w, 1e9}).height;
      if (std::abs(height - n.height) < 1e-6) continue;
      solver_.removeConstraint(n.hug);
      solver_.removeConstraint(n.resist);
      ConstraintSolver::ConstraintId hug, resist;
      addNatural(n.item, it.vh, height, LayoutConstraintAxis::vertical, hug, resist);
      corrected = true;
    }
    if (solver_.failed()) return false;
    if (corrected) readSolution();
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const auto& it = items_[i];
      bool finite = std::isfinite(it.x) && std::isfinite(it.y) && std::isfinite(it.w) && std::isfinite(it.h);
      if (!it.fixed && (!finite || it.w < 0 || it.h < 0)) conflict(static_cast<int>(i));
    }
    return true;
  }

  void readSolution() {
    for (auto& it : items_) {
      if (it.fixed) continue;
      it.x = snapped(solver_.value(it.vx));
      it.y = snapped(solver_.value(it.vy));
      it.w = snapped(solver_.value(it.vw));
      it.h = snapped(solver_.value(it.vh));
    }
  }

  static constexpr int kSizeStayLevel = ConstraintSolver::kLevels - 2;

  View& parent_;
  const std::vector<std::shared_ptr<LayoutConstraint>>& constraints_;
  ConstraintSolver& solver_;
  std::vector<Item> items_;
  std::vector<Term> terms_;
  std::vector<Form> forms_;
  std::vector<float> levels_;  // distinct optional priorities, strongest first
};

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
      if (std::find(all.begin(), all.end(), c) == all.end()) all.push_back(c);
    }
  };
  for (const auto& s : subs) {
    // A subview's constraints on its own subtree (an ad pinned inside its area) are solved one level down;
    // here they would hold the subview to the inner view's old frame.
    auto inside = [&s](const std::shared_ptr<View>& item) {
      return item && item != s && item->isDescendantOfView(s);
    };
    auto outside = [&s](const std::shared_ptr<View>& item) { return item && !item->isDescendantOfView(s); };
    for (const auto& c : s->constraints()) {
      const auto a = c->firstItem();
      const auto b = c->secondItem();
      if ((inside(a) || inside(b)) && !outside(a) && !outside(b)) continue;
      if (std::find(all.begin(), all.end(), c) == all.end()) all.push_back(c);
    }
  }
  for (auto p = parent.self<View>(); p; p = p->superview()) collect(*p);
  if (all.empty()) return;

  std::vector<std::shared_ptr<View>> items;
  for (const auto& s : subs) {
    // Views that keep their autoresizing frame are fixed points for the others.
    if (s->translatesAutoresizingMaskIntoConstraints()) continue;
    if (std::any_of(all.begin(), all.end(), [&](const auto& c) { return involves(*c, s.get()); }))
      items.push_back(s);
  }
  if (items.empty()) return;
  // Most passes change nothing the constraints read (the pager lays out often): skip those.
  if (layoutSignature(parent, all, items) == parent.constraintSignature_) return;

  // One solver, reused so that its tables keep their memory between passes; a layout started from inside a
  // solve (a view's size hook laying out) gets its own.
  static ConstraintSolver shared;
  static bool sharedInUse = false;
  std::optional<ConstraintSolver> own;
  ConstraintSolver* solver = &shared;
  if (sharedInUse) solver = &own.emplace();
  struct Release {
    bool& flag;
    bool owned;
    ~Release() {
      if (owned) flag = false;
    }
  } release{sharedInUse, !sharedInUse};
  sharedInUse = true;

  SubviewLayout layout(parent, all, *solver);
  for (const auto& v : items) layout.addItem(v);
  layout.run();
  parent.constraintSignature_ = layoutSignature(parent, all, items);
}

}  // namespace uikit
