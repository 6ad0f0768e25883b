// Small builders the segments share: a binding from a getter and a setter of
// an int, a field of a module's record (measurement, capture, general
// preferences, an axis' motion settings, a record handed out as a copy), a
// light source's intensity, a held value's binding that keeps the value
// alive with the table, and the conditional and repeated runs with their
// entry counts taken from the run itself.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "acquisition/state.h"
#include "drawing/settings.h"
#include "io/illumination.h"
#include "measure/measure.h"
#include "motion/dispatch.h"
#include "stagestate/stage_model.h"
#include "settings/general_preferences.h"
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

// A field of the record `record()` gives, read and set in place: `field` is
// a member pointer or a function giving the field. A real field (atomic or
// not) moves as a real, any other (an int, an atomic int) as an int.
template <class T>
struct SetupFieldValue {
  using type = T;
};
template <class T>
struct SetupFieldValue<std::atomic<T>> {
  using type = T;
};

template <class Record, class Field>
SetupBinding SetupFieldBinding(Record& (*record)(), Field field) {
  using Value = typename SetupFieldValue<std::remove_cvref_t<decltype(std::invoke(field, record()))>>::type;
  if constexpr (std::is_floating_point_v<Value>) {
    return {[record, field](int) {
              SetupValue value;
              value.real = std::invoke(field, record());
              return value;
            },
            [record, field](const SetupValue& value, int) {
              std::invoke(field, record()) = static_cast<Value>(value.real);
            }};
  } else {
    return {[record, field](int) {
              SetupValue value;
              value.n[0] = std::invoke(field, record());
              return value;
            },
            [record, field](const SetupValue& value, int) {
              std::invoke(field, record()) = static_cast<int>(value.n[0]);
            }};
  }
}

// A field of an axis' active motion settings; the repetition number of the
// run is the axis (0-19).
template <class Field>
SetupBinding SetupAxisBinding(Field AxisMotionSettings::*field) {
  auto axis = [](int index) -> AxisMotionSettings& {
    return MotionControl_ActiveAxisSettings(index >= 0 && index < kMaxAxes ? index : 0);
  };
  return {[axis, field](int index) {
            SetupValue value;
            if constexpr (std::is_floating_point_v<Field>)
              value.real = axis(index).*field;
            else
              value.n[0] = axis(index).*field;
            return value;
          },
          [axis, field](const SetupValue& value, int index) {
            if (index < 0 || index >= kMaxAxes) return;
            if constexpr (std::is_floating_point_v<Field>)
              axis(index).*field = static_cast<Field>(value.real);
            else
              axis(index).*field = static_cast<Field>(value.n[0]);
          }};
}

template <class Field>
SetupBinding SetupMeasurementBinding(Field field) {
  return SetupFieldBinding(Measure_Settings, field);
}

template <class Field>
SetupBinding SetupCaptureBinding(Field field) {
  return SetupFieldBinding(Acquisition_CaptureSettings, field);
}

// An int of the general preferences, changed in a copy given back whole so
// that workers never see half an update.
inline SetupBinding SetupPreferenceBinding(int DrawingDefaults::*field) {
  return SetupIntBinding([field] { return GeneralPreferences_Get().*field; },
                         [field](int value) {
                           DrawingDefaults preferences = GeneralPreferences_Get();
                           preferences.*field = value;
                           GeneralPreferences_Set(preferences);
                         });
}

// A field of a record its owner hands out as a copy and takes back whole
// (the tool windows' settings): a real as a real, a text as a text, any
// other field as an int.
template <class Record, class T>
SetupBinding SetupCopyField(Record (*get)(), void (*set)(const Record&), T Record::*field) {
  return {[get, field](int) {
            SetupValue value;
            if constexpr (std::is_floating_point_v<T>)
              value.real = get().*field;
            else if constexpr (std::is_same_v<T, std::string>)
              value.text = get().*field;
            else
              value.n[0] = get().*field;
            return value;
          },
          [get, set, field](const SetupValue& value, int) {
            Record record = get();
            if constexpr (std::is_floating_point_v<T>)
              record.*field = static_cast<T>(value.real);
            else if constexpr (std::is_same_v<T, std::string>)
              record.*field = value.text;
            else
              record.*field = static_cast<T>(value.n[0]);
            set(record);
          }};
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

// The axes' accelerations (and the drives' currents) to the stage
// controller, when one is configured: a station without a stage keeps what
// the file holds, so the file moves between stations unchanged.
inline void SetupSendAccelerations(plat::Window* owner) {
  if (MotionControl_Config().hardwarePresent == 1) MotionControl_SetAccelerationDeceleration(owner);
}

// A part of the CAD auto pass/fail settings, changed in a copy given back
// whole: the drawing threads read them meanwhile.
inline SetupBinding SetupApfBinding(std::function<SetupValue(const APFSettings&)> get,
                                    std::function<void(APFSettings&, const SetupValue&)> set) {
  return {[get = std::move(get)](int) { return get(APF_GetSettings()); },
          [set = std::move(set)](const SetupValue& value, int) {
            APFSettings settings = APF_GetSettings();
            set(settings, value);
            APF_SetSettings(settings);
          }};
}

// A number of the CAD auto pass/fail settings: a real field as a real, an
// int as an int.
template <class T>
SetupBinding SetupApfField(T APFSettings::*field) {
  return SetupApfBinding(
      [field](const APFSettings& s) {
        SetupValue value;
        if constexpr (std::is_floating_point_v<T>)
          value.real = s.*field;
        else
          value.n[0] = s.*field;
        return value;
      },
      [field](APFSettings& s, const SetupValue& value) {
        if constexpr (std::is_floating_point_v<T>)
          s.*field = static_cast<T>(value.real);
        else
          s.*field = static_cast<T>(value.n[0]);
      });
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
