#include "common/registration_points.h"

#include <mutex>
#include <set>

namespace app {
namespace {
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
// Built on first use, so that a setter may run whatever else is set up.
std::set<std::string>& Filled() {
  static std::set<std::string> filled;
  return filled;
}
}  // namespace

void App_NoteRegistration(const std::string& point, bool filled) {
  std::lock_guard guard(Lock());
  if (filled) Filled().insert(point);
  else Filled().erase(point);
}

bool App_IsRegistered(const std::string& point) {
  std::lock_guard guard(Lock());
  return Filled().count(point) != 0;
}

}  // namespace app
