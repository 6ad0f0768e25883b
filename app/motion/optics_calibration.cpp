// The zoom-dependent calibration table: the default table, the file
// "EncodedServo.cal" in the Setups folder, the point-count dialog and the
// procedure that visits the zoom positions while the operator calibrates.
//
// Everything here runs on the GUI thread. The calibration waits for the
// operator in a modeless box, serving the message loop, so that the main
// window and its calibration commands stay usable meanwhile.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "acquisition/acquisition.h"
#include "calibration/calibration.h"
#include "common/commands.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/product.h"
#include "common/session.h"
#include "common/folders.h"
#include "motion/ids.h"
#include "motion/optics_calibration_file.h"
#include "motion/optics_ldcn.h"
#include "motion/templates.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "security/security.h"

namespace app {
namespace {

constexpr const char* kFileName = "EncodedServo.cal";
constexpr const char* kCountDialog = "ZoomAndFocusGetNumberOfCalibrationPointsDialogBox";
constexpr const char* kPointBox = "ZoomAndFocusCalibrationPointBox";
// A table file holds 7 lines and at most 50 rows of three numbers.
constexpr std::uint64_t kFileLimit = 1 << 20;

// One instance serves the start-up reader, both dialogs and the procedure, so a change to a field
// here is seen by all of them.
struct CalibrationState {
  ZoomCalibrationTable table;
  // Becomes 1 once a file has been read whole; from then on MotorizedOptics_SetDefaultCalibration
  // leaves the table alone.
  int tableRead = 0;
  int chosenPointCount = 10;
  WindowPlacement countPlacement, pointPlacement;
  int pointAnswer = 0;  // the point box's button, 0 while it waits
  std::function<void(plat::Window*, int)> pointObserver;
};

// Gives every row a scale of 1 in both directions, so the table holds usable numbers before a file
// is read or a calibration is done.
ZoomCalibrationTable DefaultTable() {
  ZoomCalibrationTable t;
  for (int i = 0; i < kZoomCalibrationRows; ++i)
    t.rows[i] = {1.0f, 1.0f, static_cast<float>(i) / static_cast<float>(kZoomCalibrationRows - 1)};
  return t;
}

// The state is built at the first call, with the default table already in place, so no caller can
// see it without one. Callers get a reference and change the shared object itself.
CalibrationState& C() {
  static CalibrationState state = [] {
    CalibrationState s;
    s.table = DefaultTable();
    return s;
  }();
  return state;
}

std::string FilePath() { return plat::JoinPath(App_Folders().setups, kFileName); }

// Returns a view into the argument, which must outlive it; text of blanks alone gives an empty
// view. For " a b \r" the first kept index is 1 and the last is 3, so the length is 3 - 1 + 1 = 3,
// and the inner blank stays.
std::string_view Trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// The first three blank-separated numbers of a row, as atof reads each.
bool ReadRow(const std::string& line, ZoomCalibrationRow* row) {
  // The numbers are collected here first, so a row that fails at its third number leaves the
  // caller's row untouched.
  float values[3];
  size_t at = 0;
  for (float& value : values) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string::npos) return false;
    // The last number usually has no blank after it; the search then finds nothing and the line's
    // end is taken instead.
    const size_t end = std::min(line.find_first_of(" \t", at), line.size());
    value = static_cast<float>(plat::AtofC(line.substr(at, end - at).c_str()));
    // Infinity or not-a-number refuses the row, and with it the whole file.
    if (!std::isfinite(value)) return false;
    at = end;
  }
  *row = {values[0], values[1], values[2]};
  return true;
}

void ReportError(plat::Window* owner, const std::string& text) { App_MessageBox(owner, text.c_str(), "ERROR!", 0); }

// ---- The point-count dialog ----

int CountFrom(plat::Window* dialog) { return std::atoi(plat::GetDlgItemText(dialog, kZfCalibrationPoints).c_str()); }

std::intptr_t CountProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, C().countPlacement);
    // Opens on the count of the table in force, not on the count chosen last time.
    plat::SetDlgItemText(dialog, kZfCalibrationPoints, plat::FormatC("%d", C().table.calibrationPointCount));
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    // Only after this check may the same pointer be taken for the longer up-down structure, which
    // begins with this header.
    if (header->code != plat::kUdnDeltaPos) return 0;
    const auto* step = reinterpret_cast<const plat::NmUpDown*>(lParam);
    // A delta below 1 counts up, anything else counts down, by one whatever its size. The clamp
    // also pulls in typed values: with limits of 5 and 50, a typed 70 stepped down gives 69 and is
    // shown as 50.
    const int count = std::clamp(CountFrom(dialog) + (step->delta < 1 ? 1 : -1), kMinCalibrationPoints,
                                 kMaxCalibrationPoints);
    plat::SetDlgItemText(dialog, kZfCalibrationPoints, plat::FormatC("%d", count));
    // A dialog procedure hands a notification's result back through this slot; the non-zero value
    // stops the up-down control from making its own change.
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);  // the dialog writes the edit itself
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      const int count = CountFrom(dialog);
      // Text that does not start with a number reads as 0 and is caught here too. The dialog stays
      // open, so the operator can correct the entry.
      if (count < kMinCalibrationPoints || count > kMaxCalibrationPoints) {
        ReportError(dialog, plat::FormatC("%s %d %s %d.",
                                          "The number of calibration points must be greater than or equal to",
                                          kMinCalibrationPoints, "and less than or equal to", kMaxCalibrationPoints));
        return 1;
      }
      // Stored only on OK, for MotorizedOptics_CalibrateLens to pick up; Cancel keeps the earlier
      // choice.
      C().chosenPointCount = count;
      App_RememberPlacement(dialog, C().countPlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(dialog, C().countPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    case plat::kIdHelp: App_ShowHelp(dialog, 0, 0); return 1;
    default: return 0;
  }
}

// ---- The modeless point box ----

std::intptr_t PointProc(plat::Window* box, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) return 1;
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (id != plat::kIdOk && id != plat::kIdCancel) return 0;
  // This value is what ends the loop in AskPoint; the box itself is destroyed there, not here.
  C().pointAnswer = id;
  // A button acts at once, outside the queue: wake the wait's GetMessage.
  plat::PostMessage(box, plat::kWmNull, 0, 0);
  return 1;
}

// Shows the point's box and serves the message loop until it is answered.
// The program ending meanwhile answers Cancel (and the quit goes on).
int AskPoint(plat::Window* owner, int point, int count) {
  CalibrationState& c = C();
  // The answer to the previous point is still stored; without clearing it the loop below would end
  // at once.
  c.pointAnswer = 0;
  plat::Window* box = plat::CreateDialogParam(App_Instance(), kPointBox, owner, &PointProc, 0);
  if (!box) return plat::kIdCancel;
  plat::SetWindowText(box, plat::FormatC("%s%d %s %d", "Calibration Point #", point + 1, "of", count));
  App_PlaceWindow(box, c.pointPlacement);
  plat::ShowWindow(box, plat::kSwShow);
  // Called once the box is shown but before the wait, so an observer that presses a button here is
  // noticed by the loop condition before any message is fetched.
  if (c.pointObserver) c.pointObserver(box, point);
  plat::Msg msg;
  // The box can also vanish unanswered, for example together with its owner; the second test keeps
  // the loop from waiting for it for ever.
  while (c.pointAnswer == 0 && plat::IsWindow(box)) {
    if (plat::GetMessage(&msg, nullptr, 0, 0) <= 0) {
      // GetMessage has taken the quit message out of the queue, so it is posted again with its
      // exit code for the outer message loop to end on.
      plat::PostQuitMessage(static_cast<int>(msg.wParam));
      c.pointAnswer = plat::kIdCancel;
      break;
    }
    // Handles keys such as Tab, Enter and Escape for the box and dispatches what it handles, so
    // such a message must not be dispatched a second time.
    if (plat::IsDialogMessage(box, &msg)) continue;
    plat::TranslateMessage(&msg);
    plat::DispatchMessage(&msg);
  }
  if (plat::IsWindow(box)) {
    App_RememberPlacement(box, c.pointPlacement);
    plat::DestroyWindow(box);
  }
  // Still 0 means the box disappeared without a button; that counts as Cancel, so no scale is
  // recorded for the point.
  return c.pointAnswer == 0 ? plat::kIdCancel : c.pointAnswer;
}

void StartLiveVideoWhenOff() {
  if (!Acquisition_IsLiveVideoOn()) Acquisition_StartLiveVideo();
}

}  // namespace

// ---- The file ----

LensCalibrationRead MotorizedOptics_ReadCalibrationText(std::string_view text, ZoomCalibrationTable* table) {
  const std::vector<std::string> lines = plat::SplitTextLines(text);
  if (lines.empty()) return LensCalibrationRead::kReadError;
  // Checked before the line count, so a short file of another kind is reported as a bad format
  // rather than as a read error.
  if (Trimmed(lines[0]) != kProductLine) return LensCalibrationRead::kBadFormat;
  if (lines.size() < 7) return LensCalibrationRead::kReadError;
  // The count stands on the seventh line, after six header lines, and the rows follow it directly.
  const int count = std::atoi(lines[6].c_str());
  if (count < kMinCalibrationPoints || count > kMaxCalibrationPoints) return LensCalibrationRead::kBadCount;
  // A count of 10 needs at least 17 lines; lines beyond the last row are ignored.
  if (lines.size() < 7 + static_cast<size_t>(count)) return LensCalibrationRead::kReadError;
  ZoomCalibrationTable read;
  read.calibrationPointCount = count;
  for (int i = 0; i < count; ++i)
    if (!ReadRow(lines[7 + static_cast<size_t>(i)], &read.rows[i])) return LensCalibrationRead::kReadError;
  *table = read;
  return LensCalibrationRead::kRead;
}

std::string MotorizedOptics_CalibrationText(const ZoomCalibrationTable& table) {
  std::string text = App_FileHeader("\r\n") + "\r\n";
  // Keeps the loop inside the row array even when a table with an odd count was set, and the
  // written count always equals the number of rows that follow.
  const int count = std::clamp(table.calibrationPointCount, 0, kZoomCalibrationRows);
  text += plat::FormatC("%d\r\n", count);
  for (int i = 0; i < count; ++i) {
    const ZoomCalibrationRow& r = table.rows[i];
    // With 25 decimals a scale of ordinary size reads back as the same float: 0.1f is written as
    // 0.1000000014901161193847656.
    text += plat::FormatC("%.25f %.25f %.25f\r\n", r.scaleX, r.scaleY, r.zoomPercent);
  }
  return text;
}

ZoomCalibrationTable MotorizedOptics_GetCalibrationTable() { return C().table; }
int MotorizedOptics_IsCalibrationTableRead() { return C().tableRead; }

void MotorizedOptics_ReadCalibrationFile(plat::Window* owner) {
  const std::string path = FilePath();
  // Having no file is normal and gives no message; the table stays as it is.
  if (!plat::FileExists(path)) return;
  const plat::Result<std::string> text = plat::ReadFile(path, kFileLimit);
  if (!text) {
    ReportError(owner, plat::FormatC("%s %s", "Error reading file", path.c_str()));
    return;
  }
  ZoomCalibrationTable table;
  switch (MotorizedOptics_ReadCalibrationText(text.value(), &table)) {
    case LensCalibrationRead::kRead:
      C().table = table;
      C().tableRead = 1;
      return;
    case LensCalibrationRead::kBadFormat:
      ReportError(owner, plat::FormatC("%s: %s", path.c_str(),
                                       "Encoded Servo Motorized lens calibration file: invalid file format"));
      return;
    case LensCalibrationRead::kBadCount:
      ReportError(owner, plat::FormatC("%s: %s", path.c_str(),
                                       "Encoded Servo Motorized lens calibration file: invalid number of calibration points"));
      return;
    case LensCalibrationRead::kReadError:
      ReportError(owner, plat::FormatC("%s %s", "Error reading file", path.c_str()));
      return;
  }
}

// Meant to run after MotorizedOptics_ReadCalibrationFile, as the start-up does: a table that came
// from the file is kept. Otherwise the rows are reset but the point count survives, since the
// count dialog opens on it.
void MotorizedOptics_SetDefaultCalibration() {
  if (C().tableRead == 1) return;
  const int count = C().table.calibrationPointCount;
  C().table = DefaultTable();
  C().table.calibrationPointCount = count;
}

int MotorizedOptics_WriteCalibrationFile(plat::Window*) {
  return plat::SafeSave(FilePath(), MotorizedOptics_CalibrationText(C().table)) ? 1 : 0;
}

// ---- The procedure ----

int MotorizedOptics_ChooseCalibrationPointCount(plat::Window* owner) {
  // Only the 1 that the OK branch passes to EndDialog counts; Cancel and a dialog that could not
  // be shown both give 0.
  return plat::DialogBoxParam(App_Instance(), kCountDialog, owner, &CountProc, 0) == 1 ? 1 : 0;
}

int MotorizedOptics_GetChosenCalibrationPointCount() { return C().chosenPointCount; }

void MotorizedOptics_CalibrateLens(plat::Window* owner) {
  // AskPoint serves the message loop, so the same command can arrive again while a point is
  // waiting.
  if (MotorizedOptics_IsLensCalibrationInProgress() == 1) return;  // one already waits for the operator
  CalibrationState& c = C();
  // The lower limit also keeps the divisor n - 1 below from becoming 0.
  const int n = std::clamp(c.chosenPointCount, kMinCalibrationPoints, kMaxCalibrationPoints);
  MotorizedOptics_SetLensCalibrationInProgress(1);
  ZoomCalibrationTable measured;
  measured.calibrationPointCount = n;
  for (int i = 0; i < n; ++i) {
    // Repeated for each point, because the operator can switch the live video off while a box
    // waits.
    StartLiveVideoWhenOff();
    // Spreads the points evenly from 0 to 100 percent, both ends included: 5 points give 0, 25,
    // 50, 75 and 100.
    const float z = static_cast<float>(i) * 100.0f / static_cast<float>(n - 1);
    // The same target is commanded twice, with a different last argument and a pause after each.
    // The pauses block the GUI thread, half a second per point.
    MotorizedOptics_GoToZoomFocus(z, 0.0f, 1);
    plat::Sleep(250);
    MotorizedOptics_GoToZoomFocus(z, 0.0f, 0);
    plat::Sleep(250);
    // Giving up at any point drops all measured rows; the table in use and the file stay as they
    // were.
    if (AskPoint(owner, i, n) != plat::kIdOk) {
      MotorizedOptics_SetLensCalibrationInProgress(0);
      MotorizedOptics_UpdatePositions();
      return;
    }
    // Read only after OK, so it is the scale the operator has just calibrated at this zoom
    // position.
    const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
    measured.rows[i] = {scale.X, scale.Y, z};
  }
  // Replaced only once every point is measured, and before the write, which saves the shared table
  // and not the local one.
  c.table = measured;
  MotorizedOptics_WriteCalibrationFile(owner);
  MotorizedOptics_SetLensCalibrationInProgress(0);
}

// Each check returns before the live video or the lens is touched. The password comes before the
// count, so a refused operator changes no setting, and the zoom travel is calibrated before the
// lens is sent to percentages of it.
void MotorizedOptics_OpticalCalibrationCommand(plat::Window* owner) {
  if (Session_RunState() == kRunRunning) {
    App_MessageBox(owner, kStopTheProgramFirst, "ERROR!", 0);
    return;
  }
  if (MotorizedOptics_IsLensCalibrationInProgress() == 1) return;
  if (SecurityManager_CheckPassword(owner, 0) != 1) return;
  if (MotorizedOptics_ChooseCalibrationPointCount(owner) != 1) return;
  StartLiveVideoWhenOff();
  MotorizedOptics_CalibrateZoomTravel();
  MotorizedOptics_CalibrateLens(owner);
}

void MotorizedOptics_SetCalibrationTableForTest(const ZoomCalibrationTable& table) { C().table = table; }

// The remembered window placements are not reset; everything else returns to its start-up value.
void MotorizedOptics_ResetCalibrationForTest() {
  CalibrationState& c = C();
  c.table = DefaultTable();
  c.tableRead = 0;
  c.chosenPointCount = 10;
  c.pointAnswer = 0;
  c.pointObserver = nullptr;
}

// The observer receives the box and the point's index counted from 0, while the box's title counts
// from 1. An empty function turns it off.
void MotorizedOptics_SetCalibrationPointObserverForTest(std::function<void(plat::Window*, int)> observer) {
  C().pointObserver = std::move(observer);
}

// Must run before either dialog is opened, since both are created by the names registered here.
void MotorizedOptics_RegisterCalibrationTemplates() {
  plat::RegisterDialogTemplate(
      kCountDialog, plat::ModalDialogTemplate("Lens Calibration", 176, 56,
                                              {plat::LeftText(-1, "Number of Calibration Points:", 7, 10, 118, 9),
                                               plat::EditBox(kZfCalibrationPoints, "", 128, 8, 30, 12),
                                               plat::UpDown(kZfCalibrationPointsSpin, 158, 8, 11, 12),
                                               plat::DefaultButton(plat::kIdOk, "OK", 7, 34, 50, 14),
                                               plat::PushButton(plat::kIdCancel, "Cancel", 63, 34, 50, 14),
                                               plat::PushButton(plat::kIdHelp, "Help", 119, 34, 50, 14)}));
  // The operator's answer at each point: a box of its own, modeless.
  plat::DialogTemplate point = plat::ModalDialogTemplate(
      "Calibration Point", 260, 50,
      {plat::LeftText(-1, "Calibrate the system at this zoom position and press OK", 7, 8, 246, 9),
       plat::DefaultButton(plat::kIdOk, "OK", 76, 28, 50, 14),
       plat::PushButton(plat::kIdCancel, "Cancel", 134, 28, 50, 14)});
  plat::RegisterDialogTemplate(kPointBox, point);
}

}  // namespace app
