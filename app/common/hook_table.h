// A hook table that one folder above fills whole at start-up and threads
// below read: kept under a lock and handed out as copies. Its default
// construction is constant, so an instance declared `constinit` is ready
// before any file's start-up code sets it.
#pragma once

#include <mutex>

namespace app {

template <class Table>
class LockedHookTable {
 public:
  void Set(const Table& table) {
    std::lock_guard<std::mutex> hold(lock_);
    table_ = table;
  }
  Table Get() const {
    std::lock_guard<std::mutex> hold(lock_);
    return table_;
  }

 private:
  mutable std::mutex lock_;
  Table table_;
};

}  // namespace app
