#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Object.h"

namespace uikit {

// Interface files are C++ builders registered by name. A builder makes the objects, sets tags,
// accessibility ids and properties, connects outlets and actions, and returns the top-level objects.
class Nib {
 public:
  using Objects = std::vector<std::shared_ptr<Object>>;
  using Builder = std::function<Objects(const std::shared_ptr<Object>& owner)>;

  static void registerBuilder(const std::string& name, Builder builder);
  static bool isRegistered(const std::string& name);
  // Builds the file, then wakes every object up (children first, after all connections). An unknown name
  // or a file whose root is of the owner's own class aborts: both are packaging errors.
  static Objects loadNibNamed(const std::string& name, const std::shared_ptr<Object>& owner = nullptr);
  // The first top-level object of type T, or none.
  template <class T>
  static std::shared_ptr<T> loadFirst(const std::string& name,
                                      const std::shared_ptr<Object>& owner = nullptr) {
    for (auto& o : loadNibNamed(name, owner)) {
      if (auto t = std::dynamic_pointer_cast<T>(o)) return t;
    }
    return nullptr;
  }
  // Test hook.
  static void unregisterBuilder(const std::string& name);
};

}  // namespace uikit
