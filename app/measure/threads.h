// Thread measurement: the operator spans a box over an external screw
// thread with two clicks; the profile analysis runs inside it and up to six
// results (average minor, major and pitch diameter, minimum and maximum
// pitch diameter, average pitch) are judged, written and sent each on its
// own, with up to six datums stored on the way.
#pragma once

#include <string>

#include "measure/thread_profile.h"
#include "nxr/types.h"

namespace app {

inline constexpr int kThreadResultCount = 6;
inline constexpr size_t kThreadTextLimit = 255;

// The per-measurement state of the thread mode, cleared by the engine's
// reset.
struct ThreadRunState {
  float results[kThreadResultCount]{};  // current linear unit
  std::string texts[kThreadResultCount];
  ThreadProfile profile;
  int error = 0;     // a failure was reported
  int measured = 0;  // the crests and roots were paired: the overlay draws the profile
};

ThreadRunState& Measure_ThreadState();
void Measure_ResetThreadState();
void Measure_FreeThreadProfile();

// The box spanned by the two clicks (image pixels, truncated).
ROI Measure_ThreadBox();
// Analysis then report; the report runs also after a failure.
void Measure_ComputeThreads();
void Measure_AnalyseThreads(float results[kThreadResultCount]);
void Measure_ReportThreadResults(const float results[kThreadResultCount], std::string texts[kThreadResultCount]);

int Measure_IsThreadsMeasured();
const ThreadProfile* Measure_GetThreadProfile();

}  // namespace app
