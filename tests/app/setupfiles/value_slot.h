// A value that a test table's line reads into and writes from, kept as
// given (`size` of them for a repeated run): the engine's forms and rules
// are what the tests look at, so the slot bounds nothing of its own.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "setupfiles/line_table.h"

namespace app {

class ValueSlot {
 public:
  ValueSlot(const SetupValue& initial, int size) : initial_(initial), values_(std::max(size, 1), initial) {}
  SetupBinding Binding() {
    return {[this](int index) { return At(index); },
            [this](const SetupValue& v, int index) {
              if (index >= 0 && index < static_cast<int>(values_.size())) values_[index] = v;
            }};
  }
  const SetupValue& At(int index) const {
    return index >= 0 && index < static_cast<int>(values_.size()) ? values_[index] : initial_;
  }
  void Reset() { std::fill(values_.begin(), values_.end(), initial_); }

 private:
  SetupValue initial_;
  std::vector<SetupValue> values_;
};

inline std::shared_ptr<ValueSlot> SlotInt(long long n, int size = 1) {
  SetupValue v;
  v.n[0] = n;
  return std::make_shared<ValueSlot>(v, size);
}
inline std::shared_ptr<ValueSlot> SlotNumbers(std::array<long long, 4> n) {
  SetupValue v;
  v.n = n;
  return std::make_shared<ValueSlot>(v, 1);
}
inline std::shared_ptr<ValueSlot> SlotReal(double real, int size = 1) {
  SetupValue v;
  v.real = real;
  return std::make_shared<ValueSlot>(v, size);
}
inline std::shared_ptr<ValueSlot> SlotText(std::string text) {
  SetupValue v;
  v.text = std::move(text);
  return std::make_shared<ValueSlot>(v, 1);
}
inline std::shared_ptr<ValueSlot> SlotWide(std::u16string wide) {
  SetupValue v;
  v.wide = std::move(wide);
  return std::make_shared<ValueSlot>(v, 1);
}

}  // namespace app
