/*
 * Keeps a process-wide table of named builders and runs one to load an interface file. A load
 * looks up the builder and refuses a name that is already being built further up the stack of
 * loads. It then runs the builder with the owner, rejects any top-level object whose dynamic class
 * is exactly the owner's, and wakes each returned object tree. Nested loads share one set of woken
 * objects, cleared only when the outermost load returns, so an object reached by both an inner and
 * an outer load gets awakeFromNib once.
 */
#include "platform/uikit/Nib.h"

#include <cstdlib>
#include <map>
#include <set>
#include <typeinfo>

#include "platform/foundation/Console.h"
#include "platform/uikit/FatalError.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/View.h"

namespace uikit {

namespace {
// A function-local static is built on first use, so registrations made during other files' static
// initialisation find the map ready.
std::map<std::string, Nib::Builder>& builders() {
  static std::map<std::string, Nib::Builder> b;
  return b;
}

// Objects woken up by the outermost load in progress (nested loads wake their own objects once).
struct LoadState {
  int depth = 0;
  std::vector<std::string> loading;
  std::set<const Object*> awakened;
};
LoadState& loadState() {
  static LoadState s;
  return s;
}

// Depth-first: subviews, constraints and gesture recognizers wake before their view. Each list is
// copied first so that an awakeFromNib that adds or removes children cannot disturb the loop.
void wake(const std::shared_ptr<Object>& o) {
  auto& done = loadState().awakened;
  if (!o || done.count(o.get())) return;
  if (auto v = std::dynamic_pointer_cast<View>(o)) {
    for (auto& s : std::vector<std::shared_ptr<View>>(v->subviews())) wake(s);
    for (auto& c : std::vector<std::shared_ptr<LayoutConstraint>>(v->constraints())) wake(c);
    for (auto& g : std::vector<std::shared_ptr<GestureRecognizer>>(v->gestureRecognizers())) wake(g);
  }
  // Checked again because waking the children can reach this object itself; insert's result makes
  // sure it wakes once.
  if (done.insert(o.get()).second) o->awakeFromNib();
}
}  // namespace

void Nib::registerBuilder(const std::string& name, Builder builder) { builders()[name] = std::move(builder); }

bool Nib::isRegistered(const std::string& name) { return builders().count(name) != 0; }

void Nib::unregisterBuilder(const std::string& name) { builders().erase(name); }

Nib::Objects Nib::loadNibNamed(const std::string& name, const std::shared_ptr<Object>& owner) {
  auto it = builders().find(name);
  if (it == builders().end()) {
    fatalError("Could not load NIB in bundle with name '" + name + "'");
  }
  // A copy, so a builder that registers or unregisters names while it runs cannot destroy the
  // function being called.
  Builder builder = it->second;
  auto& st = loadState();
  for (const auto& n : st.loading) {
    if (n == name) {
      fatalError("interface file '" + name + "' loads itself without end");
    }
  }
  ++st.depth;
  st.loading.push_back(name);
  Objects objects = builder(owner);
  // The name leaves the stack before waking, so an awakeFromNib may load the same file again
  // without tripping the self-load check.
  st.loading.pop_back();
  for (const auto& o : objects) {
    if (!owner || !o) continue;
    const auto& object = *o;
    const auto& ownerObject = *owner;
    // typeid of dereferenced polymorphic objects compares dynamic types, so a root of a subclass
    // of the owner's class passes.
    if (typeid(object) == typeid(ownerObject)) {
      fatalError("interface file '" + name + "' has a root of its owner's class " + owner->className() +
                 "; it would load itself without end");
    }
  }
  for (const auto& o : objects) wake(o);
  if (--st.depth == 0) st.awakened.clear();
  return objects;
}

}  // namespace uikit
