// Small builders the segments share: a binding from a getter and a setter of
// an int, a light source's intensity, a held value's binding that keeps the value alive with the table,
// and the conditional and repeated runs with their entry counts taken from
// the run itself.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "io/illumination.h"
#include "setupfiles/line_table.h"

namespace app {

inline SetupBinding SetupIntBinding(std::function<int()> get, std::function<void(int)> set) {
  return {[get = std::move(get)](int) {
            SetupValue value;
            value.n[0] = get();
            return value;
          },
          [set = std::move(set)](const SetupValue& value, int) { set(static_cast<int>(value.n[0])); }};
}

inline SetupBinding SetupHeldBinding(const std::shared_ptr<SetupHeld>& held) {
  SetupBinding inner = held->Binding();
  return {[held, get = std::move(inner.get)](int index) { return get(index); },
          [held, set = std::move(inner.set)](const SetupValue& value, int index) { set(value, index); }};
}

// A light source's intensity (index 0 to 11), as the illumination holds it.
inline SetupBinding SetupIntensityBinding(int source) {
  return {[source](int) {
            float intensities[12] = {};
            CCI_GetIntensities(intensities);
            SetupValue value;
            value.real = intensities[source];
            return value;
          },
          [source](const SetupValue& value, int) { CCI_SetIntensity(source, static_cast<float>(value.real)); }};
}

// Lines that exist only in files newer than `version`.
inline void SetupAppendSince(SetupLines& lines, double version, SetupLines run) {
  lines.push_back(SetupSince(version, static_cast<int>(run.size())));
  for (SetupLine& line : run) lines.push_back(std::move(line));
}

inline void SetupAppendRepeat(SetupLines& lines, std::function<int(double version)> times, SetupLines run) {
  lines.push_back(SetupRepeat(static_cast<int>(run.size()), std::move(times)));
  for (SetupLine& line : run) lines.push_back(std::move(line));
}

}  // namespace app
