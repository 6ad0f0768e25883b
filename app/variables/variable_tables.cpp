// The variables themselves. The run thread, the remote-communication thread
// and the GUI thread all set and read them, so one lock guards the tables.
#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "common/textconv.h"
#include "platform/numbers.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "variables/variables.h"

namespace app {
namespace {

// Stores both sets of variables in arrays indexed by number minus one and hands out copies, so no
// caller holds a reference once the lock is released. Writing comes in two forms: the Store
// functions change just the array, while the value setters store and then call the registered cell
// refresh. That call comes after the lock is released, because the refresh may read the variable
// back through a getter, and the mutex is not recursive.
struct NumericalVariable {
  float value = 0.0f;
  int real = 0;
  int decimals = 0;
};

std::mutex gLock;
std::array<NumericalVariable, kVariableCount> gNumerical;
std::array<std::u16string, kVariableCount> gStrings;
std::atomic<VariableCellRefresh> gRefresh{nullptr};

// The pointer is loaded once into a local, so a change of gRefresh between the test and the call
// does no harm. With none registered, nothing happens.
void RefreshCell(int type, int number) {
  if (VariableCellRefresh refresh = gRefresh.load()) refresh(type, number);
}

// Carry-over keeps what the carry-over setup file gave the variables.
bool CarryoverOn() { return GeneralPreferences_Get().carryover != 0; }

bool InRange(int number) { return number >= 1 && number <= kVariableCount; }

// At most 255 units, without leaving half of a surrogate pair at the end.
std::u16string Bounded(std::u16string_view text) {
  if (text.size() <= kStringVariableUnits) return std::u16string(text);
  size_t end = kStringVariableUnits;
  // A high surrogate at index 254 has its other half at index 255, past the cut, so such a text
  // keeps 254 units instead of 255.
  if (text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) --end;
  return std::u16string(text.substr(0, end));
}

}  // namespace

void Variables_InitNumerical() { Variables_ClearNumericalVariables(); }
void Variables_InitString() { Variables_ClearStringVariables(); }

void Variables_ClearNumericalVariables() {
  if (CarryoverOn()) return;
  std::lock_guard<std::mutex> lock(gLock);
  gNumerical.fill(NumericalVariable{});
}

void Variables_ClearStringVariables() {
  if (CarryoverOn()) return;
  std::lock_guard<std::mutex> lock(gLock);
  for (auto& text : gStrings) text.clear();
}

// Ignores carry-over, unlike the two clears above, and sends no cell refresh: the caller rewrites
// the cells of an open table.
void Variables_ClearAll(int type) {
  std::lock_guard<std::mutex> lock(gLock);
  if (type == 0) {
    for (auto& v : gNumerical) v.value = 0.0f;
  } else {
    for (auto& text : gStrings) text.clear();
  }
}

// The three fields are copied under one lock, so they belong together. A number out of range
// leaves the defaults, and the outputs are still written.
void NumericalVariables_Get(int number, float* value, int* real, int* decimals) {
  NumericalVariable v;
  if (InRange(number)) {
    std::lock_guard<std::mutex> lock(gLock);
    v = gNumerical[static_cast<size_t>(number - 1)];
  }
  *value = v.value;
  *real = v.real;
  *decimals = v.decimals;
}

std::string NumericalVariables_Text(int number) {
  float value = 0;
  int real = 0, decimals = 0;
  NumericalVariables_Get(number, &value, &real, &decimals);
  if (real) return Units_FormatNumber(value, decimals);
  // Truncated toward zero; a value past any integer type (a file may hold
  // one) is written whole rather than converted.
  if (std::fabs(value) < 9.0e18f) return std::to_string(static_cast<long long>(value));
  // NaN also fails the test above and comes here, since converting it to an integer would be
  // undefined.
  return plat::FormatC("%.0f", std::trunc(static_cast<double>(value)));
}

std::u16string StringVariables_Get(int number) {
  if (!InRange(number)) return {};
  std::lock_guard<std::mutex> lock(gLock);
  return gStrings[static_cast<size_t>(number - 1)];
}

void Variables_StoreNumericalValue(int number, float value) {
  if (!InRange(number)) return;
  std::lock_guard<std::mutex> lock(gLock);
  gNumerical[static_cast<size_t>(number - 1)].value = value;
}

int Variables_SetNumericalVariable(int number, float value) {
  if (!InRange(number)) return 0;
  Variables_StoreNumericalValue(number, value);
  RefreshCell(0, number);
  return 0;
}

void Variables_SetCellRefresh(VariableCellRefresh refresh) { gRefresh.store(refresh); }

float Variables_ParseNumber(std::string_view text) {
  const std::string bounded(text.substr(0, std::min(text.size(), size_t{255})));
  const double value = plat::AtofC(bounded.c_str());
  // 1e39 is finite as a double but too large for a float, so it becomes 0 here, before the cast.
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return 0.0f;
  return static_cast<float>(value);
}

void Variables_SetNumericalKind(int number, int real, int decimals) {
  if (!InRange(number)) return;
  std::lock_guard<std::mutex> lock(gLock);
  NumericalVariable& v = gNumerical[static_cast<size_t>(number - 1)];
  v.real = real != 0 ? 1 : 0;
  // Uses the kind just stored: real 5 with 20 decimals becomes kind 1 with 13, and real 0 with 4
  // decimals becomes kind 0 with 0.
  v.decimals = v.real ? std::clamp(decimals, 0, 13) : 0;
}

int Variables_SetStringVariable(int number, std::string_view text) {
  return Variables_SetStringVariableW(number, Utf8ToUtf16(text));
}

void Variables_StoreStringValue(int number, std::u16string_view text) {
  if (!InRange(number)) return;
  // Cut and copied before the lock is taken, so other threads do not wait for the allocation.
  std::u16string bounded = Bounded(text);
  std::lock_guard<std::mutex> lock(gLock);
  gStrings[static_cast<size_t>(number - 1)] = std::move(bounded);
}

int Variables_SetStringVariableW(int number, std::u16string_view text) {
  if (!InRange(number)) return 0;
  Variables_StoreStringValue(number, text);
  RefreshCell(1, number);
  return 0;
}

void StringVariables_SetForTest(int number, std::u16string text) { Variables_SetStringVariableW(number, text); }

}  // namespace app
