#include "common/status_lines.h"

#include <mutex>

namespace app {
namespace {

struct History {
  std::mutex lock;
  std::vector<std::u16string> lines;
};

History& State() {
  static History history;
  return history;
}

}  // namespace

void StatusLines_Post(std::u16string_view text) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().lines.emplace_back(text);
}

std::vector<std::u16string> StatusLines_History() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().lines;
}

void StatusLines_Clear() {
  std::lock_guard<std::mutex> hold(State().lock);
  State().lines.clear();
}

}  // namespace app
