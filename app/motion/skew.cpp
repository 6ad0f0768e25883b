// The skew and squareness state and the squareness file.
#include "motion/skew.h"

#include <cmath>
#include <limits>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "motion/correction_lines.h"
#include "platform/files.h"

namespace app {
namespace {

constexpr const char* kFileName = "qnZoZuza.sqr";
constexpr size_t kLineLimit = 255;

void SayError(const char* what, const std::string& path) {
  const std::string text = std::string(what) + " \"" + path + "\"";
  App_MessageBox(App_MainWindow(), text.c_str(), "ERROR!", 0);
}

}  // namespace

SkewState& MotionControl_Skew() {
  static SkewState state;
  return state;
}

void MotionControl_ApplySkew(float* x, float* y) {
  const SkewState& s = MotionControl_Skew();
  if (s.active.load() == 0) return;
  const float sine = s.sine.load();
  const float d = 1.0f + sine * sine;
  const float x0 = *x, y0 = *y;
  *x = (x0 + sine * y0) / d;
  *y = (y0 - sine * x0) / d;
}

float MotionControl_GetSquarenessTerm(float y) { return MotionControl_Skew().squareness.load() * y; }

std::string MotionControl_SquarenessPath() { return plat::JoinPath(App_Folders().root, kFileName); }

int MotionControl_ReadSquarenessText(const std::string& text) {
  CorrectionLines lines(text, kLineLimit);
  std::string first;
  if (!lines.Next(&first)) return 0;
  const size_t blank = first.find(' ');
  if (blank == std::string::npos) return 0;
  double factor = 0.0;
  if (!CorrectionLines_FirstReal(std::string_view(first).substr(blank), &factor)) return 0;
  // A number beyond a float's range is no factor (nor one a float can hold).
  if (std::fabs(factor) > std::numeric_limits<float>::max()) return 0;
  MotionControl_Skew().squareness.store(static_cast<float>(factor));
  return 1;
}

void MotionControl_LoadSquareness() {
  // A name that leads out of the root folder or reaches no regular file is
  // refused at once and named.
  const RootFileRead file = App_ReadRootFile(kFileName, plat::kReadFileLimit);
  if (!file.present) return;
  if (!file.error.empty()) {
    SayError("Cannot open file", file.path);
    return;
  }
  if (MotionControl_ReadSquarenessText(file.text) == 0) SayError("Error reading file", file.path);
}

}  // namespace app
