// The measurement engine: the Measure command, the mouse hook, the cursor
// update and click protocol of every mode, the compute dispatch, the result
// line and the finish that routes a result to the status area, the data
// file, a data group and the DDE item.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>

#include "calibration/calibration.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "correction/distortion_calibration.h"
#include "datagroups/data_file.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "datagroups/dde_server.h"
#include "datums/datum_table.h"
#include "display/display.h"
#include "imagecmds/undo.h"
#include "measure/area_tool.h"
#include "measure/laser_locators.h"
#include "measure/line_tool.h"
#include "measure/markers.h"
#include "measure/measure.h"
#include "measure/measure_settings.h"
#include "measure/pathline.h"
#include "measure/register.h"
#include "measure/roll_pin.h"
#include "measure/run_state.h"
#include "measure/threads.h"
#include "motion/encoder_readout.h"
#include "motion/motion_control.h"
#include "nxr/image.h"
#include "platform/messages.h"
#include "settings/snap_mode.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Shared state of the running measurement. points[0] to points[clickCount - 1] hold the clicks
// taken so far, shifted by Measure_ImagePointToStage; points[clickCount] follows the cursor.
// imagePoints keeps the same points as they were before that shift.
MeasurementRunState gRun;
// Finished measurements since the last Measure_ResetMeasurementCount. It is compared with the
// paused step's limit, and restarting a measurement does not clear it.
std::atomic<int> gMeasurementCount{0};
// Empty until Measure_SetPauseStepHooks runs, so the callbacks are tested before they are called.
PauseStepHooks gPause;
// Held just long enough to copy the hook table in or out, not while a hook runs.
std::mutex gToolWindowLock;
MeasureToolWindowHooks gToolWindows;  // under gToolWindowLock

// Longest result line kept, in bytes; Cut enforces it.
inline constexpr size_t kResultLineLimit = 4095;

// Gives a reference to the live settings, not a copy: a change made during a measurement is seen
// by the next read.
const MeasurementSettings& S() { return Measure_Settings(); }

// The non-uniform distortion calibration measures with marker-to-marker
// between two light-to-dark edge markers, on a copy of the settings it puts
// back when it closes.
// Where the distortion calibration's measurement lies: between the two edge
// points of a marker-to-marker measurement whose edge markers both found
// their edge, else the origin.
NXR_POINT_2Df CalibrationLocation() {
  const MeasurementSettings& s = Measure_Settings();
  const MarkerRunState& m = Measure_MarkerState();
  auto edgeKind = [](int kind) { return kind == kMarkerLightToDarkEdge || kind == kMarkerDarkToLightEdge; };
  // Either edge direction counts here, though the hook below asks for light-to-dark on both
  // markers. The edge points are meaningful only once both edgeFound flags are set.
  if (s.mode != kModeMarkerToMarker || !edgeKind(s.marker1Kind) || !edgeKind(s.marker2Kind) || !m.edgeFound[0] ||
      !m.edgeFound[1])
    return {0, 0};
  // Midpoint of the two edges: (10, 20) and (30, 40) give (20, 30).
  return {(m.edgePoint[0].x + m.edgePoint[1].x) / 2, (m.edgePoint[0].y + m.edgePoint[1].y) / 2};
}

}  // namespace

// Hands the calibration two callbacks. The first answers 1 when the current settings are the
// marker pair it needs. The second takes a snapshot of the settings and returns a function that
// puts them back.
void Measure_RegisterDistortionCalibrationHooks() {
  DistortionCorrection_SetMeasurementHooks(
      {[] {
         const MeasurementSettings& s = Measure_Settings();
         return s.mode == kModeMarkerToMarker && s.marker1Kind == kMarkerLightToDarkEdge &&
                        s.marker2Kind == kMarkerLightToDarkEdge
                    ? 1
                    : 0;
       },
       [] {
         // Captured by value, so the returned function owns the settings as they were when the
         // hook was called. Calling it overwrites the whole settings object, including changes
         // made in between.
         const MeasurementSettings copy = Measure_Settings();
         return std::function<void()>([copy] { Measure_Settings() = copy; });
       }});
}

namespace {

bool IsCalipers(int m) { return m >= kModeCalipersFirst && m <= kModeCalipersLast; }

// The result name of each mode this build measures; null for the rest,
// which take no clicks and give no result line.
const char* ResultName(int mode) {
  switch (mode) {
    case kModePointToPoint:
    case kModeParallelLines:
    case kModeLineWidth: return "Length";
    case kModeHorizontal: return "Horizontal distance";
    case kModeVertical: return "Vertical distance";
    case kModePointRadius:
    case kModeThresholdedRadius: return "Radius";
    case kModePointDiameter:
    case kModeThresholdedDiameter: return "Diameter";
    case kModeThreePointAngle:
    case kModeFourPointAngle:
    case kModeTwoPointAngle: return "Angle";
    case kModeVerticalTrace:
    case kModeHorizontalTrace: return "Trace width";
    case kModeEquivalentDiameter: return "Equivalent diameter";
    case kModeEquivalentRadius: return "Equivalent radius";
    case kModeParallelism:
    case kModeMidlineParallelism: return "Parallelism";
    case kModePerpendicularity:
    case kModeMidlinePerpendicularity: return "Perpendicularity";
    // The line tools report in words, not with a value.
    case kModeLineFinder:
    // An empty name differs from null: Measure_ProcessClick still accepts clicks in these modes,
    // and FormatResultLine clears the line instead of leaving it alone.
    case kModeEdgeBreak: return "";
    case kModeLaser: return "Length";
    case kModeRollPin: return "Roll Pin Distance";
    case kModeArea: return "Area Measurement";
    case kModePathline: return "Pathline Measurement";
    case kModeRs232: return "RS-232/COM Port Measurement";
    default: return IsCalipers(mode) ? "Length" : nullptr;
  }
}

// Shorter lines are untouched; a line of 5000 bytes is cut to 4095. The count is in bytes, not
// characters.
void Cut(std::string* line) {
  if (line->size() > kResultLineLimit) line->resize(kResultLineLimit);
}

void FormatResultLine(const std::string& valueText, std::string* line) {
  const char* name = ResultName(S().mode);
  // A mode without a name leaves the caller's line as it was. Marker-to-marker relies on its own
  // routine to write gRun.resultLine.
  if (!name) return;
  const int m = S().mode;
  if (m == kModeLineFinder || m == kModeEdgeBreak) {
    line->clear();
    return;
  }
  // For these two settings the line also names the direction, as in "Roll Pin Distance (Horizontal
  // distance) = 12.50 (mm)". Other values of primaryMeasurement fall through to the plain form.
  if (m == kModeRollPin && (S().primaryMeasurement == 0 || S().primaryMeasurement == 1)) {
    *line = std::string(name) + " (" + (S().primaryMeasurement == 0 ? "Horizontal distance" : "Vertical distance") +
            ") = " + valueText + " (" + Measure_GetResultUnitName() + ")";
    Cut(line);
    return;
  }
  *line = std::string(name) + " = " + valueText + " (" + Measure_GetResultUnitName() + ")";
  Cut(line);
}

// Computes from the points as they stand and overwrites the last status line. It does not look at
// the error flags; modes that can fail go through Measure_ComputeResult, Check and ShowResultLine
// instead.
void Live() {
  Measure_ComputeResult(&gRun.resultValue, &gRun.resultLine);
  StatusBox_ReplaceLastLine(gRun.resultLine.c_str());
  StatusBox_Paint();
}

void ShowResultLine() {
  StatusBox_ReplaceLastLine(gRun.resultLine.c_str());
  StatusBox_Paint();
}

// A reported error: its text, then "Measurement aborted." on a line below.
void ReportAndAbort(const std::string& text) {
  StatusBox_ReplaceLastLine(text.c_str());
  // Measure_Abort replaces the last status line with its own text. The empty line posted here is
  // the one it replaces; without it the error text would be lost.
  StatusBox_PostMessage("");
  StatusBox_Paint();
  Measure_Abort();
}

// True when the mode's error flag was set and the measurement was aborted.
bool Check() {
  std::string text;
  // The flags are set by the compute routines, so this belongs after Measure_ComputeResult and
  // before the result line is shown. After a true return the measurement is over and the caller
  // must return at once.
  if (!Measure_GetErrorText(&text)) return false;
  ReportAndAbort(text);
  return true;
}

// Copies the point just clicked into the next slot, so that a result computed before the next
// mouse move has a valid end point. After click 1, points[1] equals points[0]; the next move or
// click overwrites it. n must be at least 1.
void Forward(int n) {
  Measure_EnsurePoints(n);
  gRun.points[n] = gRun.points[n - 1];
  gRun.imagePoints[n] = gRun.imagePoints[n - 1];
}

// Clamps a count from the settings to what the list can hold: with capacity 2, -1 gives 0 and 5
// gives 2. This keeps the loops below inside their arrays.
int ListCount(int count, int capacity) { return count < 0 ? 0 : count > capacity ? capacity : count; }

// The first listed datum that is not defined (a number out of range counts
// as not defined).
bool FirstUndefinedDatum(const std::int32_t* list, int count, int* number) {
  for (int i = 0; i < ListCount(count, kSettingsDatumListSize); ++i)
    if (!ProgTbx_DefinedDatum(list[i])) {
      *number = list[i];
      // *number is written only on this path, with the datum number as the settings list it; on
      // false the caller's value stands.
      return true;
    }
  return false;
}

// A datum marker names its first datum; the kinds built from datum lists
// name the whole list.
bool FirstUndefinedMarkerDatum(int kind, int definition, const std::int32_t* list, int count, int* number) {
  // This kind depends on its first datum whatever the definition type or the stored count says.
  if (kind == 11) return FirstUndefinedDatum(list, 1, number);
  // The count is brought into the range the marker kind accepts before the list is searched, so a
  // stored count below the minimum still has the required datums checked. FirstUndefinedDatum then
  // limits it to the list size.
  if (definition == 1 && Measure_MarkerKindChecksDatums(kind))
    return FirstUndefinedDatum(
        list, std::clamp(count, MarkerPage_GetMinimumDatumCount(kind), MarkerPage_GetMaximumDatumCount(kind)), number);
  return false;
}

// The counterpart of FirstUndefinedDatum for saved lines, with at most two entries looked at.
bool UndefinedLine(const std::int32_t* list, int count, int* number) {
  for (int i = 0; i < ListCount(count, 2); ++i)
    if (!Measure_DefinedLine(list[i])) {
      *number = list[i];
      return true;
    }
  return false;
}

// Runs at the start of a measurement, before a click is taken. It picks the datum list the mode
// would use, and modes not defined by datums pass straight through. On false the measurement has
// already been reported and aborted, so the caller must just return.
bool CheckDatums() {
  const MeasurementSettings& s = S();
  int missing = 0;
  bool found = false;
  if (s.mode >= 0 && s.mode <= 9 && s.mode != kModeLineWidth && s.generalDefineUsingDatums)
    found = FirstUndefinedDatum(s.generalDatums, s.generalNumberOfDatums, &missing);
  else if (s.mode >= kModeParallelism && s.mode <= kModeMidlinePerpendicularity && s.miscDefineUsingDatums)
    found = FirstUndefinedDatum(s.miscDatums, s.miscNumberOfDatums, &missing);
  else if (s.mode == kModeMarkerToMarker)
    found = FirstUndefinedMarkerDatum(s.marker1Kind, s.marker1DefinitionType, s.marker1Datums,
                                      s.marker1NumberOfDatums, &missing) ||
            FirstUndefinedMarkerDatum(s.marker2Kind, s.marker2DefinitionType, s.marker2Datums,
                                      s.marker2NumberOfDatums, &missing);
  // Not found covers both a complete list and a mode that uses no datums.
  if (!found) return true;
  char text[96];
  // For datum 3 the text reads "Datum is not defined. : Datum #:3".
  std::snprintf(text, sizeof text, "%s : %s%d", "Datum is not defined.", "Datum #:", missing);
  ReportAndAbort(text);
  return false;
}

bool CheckMarkerLines() {
  const MeasurementSettings& s = S();
  int number = 0;
  bool found = false;
  const int kinds[2] = {s.marker1Kind, s.marker2Kind}, types[2] = {s.marker1DefinitionType, s.marker2DefinitionType};
  const std::int32_t* lists[2] = {s.marker1Lines, s.marker2Lines};
  // Stops at the first marker with a missing line, so one number is reported even if both markers
  // lack one.
  for (int m = 0; m < 2 && !found; ++m)
    if (types[m] == 2 && Measure_MarkerKindChecksLines(kinds[m]))
      found = UndefinedLine(lists[m], kinds[m] == 4 ? 1 : 2, &number);
  if (!found) return true;
  char text[64];
  std::snprintf(text, sizeof text, "%s%d %s", "Line #", number, "not defined.");
  ReportAndAbort(text);
  return false;
}

// Same contract as CheckDatums: false means the error was reported and the measurement aborted.
// Marker-to-marker has its own lists, roll pins use the misc list, and the two angle modes use the
// general list.
bool CheckLines() {
  const MeasurementSettings& s = S();
  if (s.mode == kModeMarkerToMarker) return CheckMarkerLines();
  const std::int32_t* list = s.generalLines;
  int count = ListCount(s.generalNumberOfLines, 2);
  if (s.mode == kModeRollPin && s.miscDefineUsingLines) {
    list = s.miscLines;
    count = 4;  // two flanks for each pin
  } else if ((s.mode != kModeFourPointAngle && s.mode != kModeTwoPointAngle) || !s.generalDefineUsingLines) {
    // The mode does not use saved lines, so their state does not matter.
    return true;
  }
  for (int i = 0; i < count; ++i) {
    if (Measure_DefinedLine(list[i])) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%s%d %s", "Line #", static_cast<int>(list[i]), "not defined.");
    ReportAndAbort(text);
    return false;
  }
  return true;
}

// Mean of the X and Y scales converted to the current linear unit. With X = Y = 0.5 and a unit
// factor of 2 it gives (0.5 + 0.5) * 2 / 2 = 1.
float Scale() {
  const CalibrationCoefficients c = Calibration_GetCurrentScaleXY();
  return (c.X + c.Y) * Units_GetLinearFactor(Units_GetLinearUnit()) / 2.0f;
}

// The cursor-update rules: which modes show a live result on a move.
void CursorUpdate() {
  const MeasurementSettings& s = S();
  // n clicks are fixed and points[n] is the cursor, so n + 1 points are available. The thresholds
  // below are therefore one less than the number of clicks that ClickProtocol waits for.
  const int n = gRun.clickCount;
  const bool d = s.generalDefineUsingDatums, l = s.generalDefineUsingLines;
  switch (s.mode) {
    case kModePointToPoint:
    case kModeHorizontal:
    case kModeVertical:
    case kModeLineWidth:
      // One fixed end and the cursor as the other; before the first click there is nothing to
      // measure.
      if (n == 1) Live();
      return;
    case kModeParallelLines:
    case kModeThreePointAngle:
      if (n >= 2) Live();
      return;
    case kModePointRadius:
    case kModePointDiameter:
      // With datums the geometry does not depend on clicks, so the result is shown from the first
      // move.
      if (n >= 2 || d) Live();
      return;
    case kModeFourPointAngle:
      if (n >= 3 || d || l) Live();
      return;
    case kModeTwoPointAngle:
      if (n >= 1 || d || l) Live();
      return;
    case kModeVerticalTrace:
    case kModeHorizontalTrace:
    case kModeLineFinder:
    case kModeEdgeBreak:
      // Blanks the last status line between the two clicks; the result is computed on the second
      // click, not while the cursor moves.
      if (n == 1) StatusBox_ReplaceLastLine("");
      return;
    case kModeLaser:
      if (n >= 1 && n <= 3) StatusBox_ReplaceLastLine("");
      return;
    case kModeRollPin: {
      // Takes the distance when the routine is run before a full result exists, so
      // gRun.resultValue and the result line stay as they were.
      float scratch = 0;
      if (s.miscDefineUsingLines) {
        if (n >= 1) Live();
        else Measure_RollPinDistance(&scratch);
      } else if (n >= 7 || s.miscDefineUsingDatums) {
        Live();
      } else if (n == 3 || n == 4) {
        Measure_RollPinDistance(&scratch);
      }
      return;
    }
    // The area tool works on image points, not on the stage-shifted ones in points[].
    case kModeArea: AreaTool_Cursor(gRun.imagePoints[n], n); return;
    case kModePathline:
      // Once the path has begun, Live has a side effect: Measure_ComputeResult passes points[1],
      // here the cursor, to Pathline_AddPoint. An extra call to Live would hand the path an extra
      // point.
      if (n >= 1) Live();
      else Pathline_SetCursor(gRun.points[n]);
      return;
    case kModeParallelism:
    case kModePerpendicularity:
      if (n >= 3) Live();
      return;
    case kModeMidlineParallelism:
    case kModeMidlinePerpendicularity:
      if (n >= 5) Live();
      return;
    case kModeMarkerToMarker:
      Measure_MarkerToMarker(nullptr, nullptr, nullptr, &gRun.resultLine);
      // The line is refreshed on each move but shown only after the first marker has all its
      // points; before that there is no second marker to measure to.
      if (Measure_MarkerState().markerPhase) ShowResultLine();
      return;
    default:
      if (IsCalipers(s.mode) && n == 1) Live();
      return;
  }
}

// LASER profiling: a line is located in each box as its second corner is
// clicked; a line not found ends the measurement without an error line.
void LaserClick(int n) {
  const int tool = S().laserProfilingTool;
  if (tool != 0 && tool != 1) return;
  // Forwarding writes slot n, while the search below reads slots n - 2 and n - 1, so the corners
  // of the box are not disturbed.
  if (n <= 3) Forward(n);
  if (n != 2 && n != 4) return;
  // Click 2 closes box 0 with points 0 and 1; click 4 closes box 1 with points 2 and 3.
  const int box = n / 2 - 1;
  float position = 0;
  const NXR_POINT_2Df a = gRun.points[n - 2], b = gRun.points[n - 1];
  const int found = tool == 0 ? Measure_FindLaserVerticalLineX(a, b, &position)
                              : Measure_FindLaserHorizontalLineY(a, b, &position);
  if (!found) {
    Measure_Abort();
    return;
  }
  if (tool == 0) Measure_SetLaserVerticalLineX(position, box);
  else Measure_SetLaserHorizontalLineY(position, box);
  // After the first box the measurement goes on; a distance needs both stored positions.
  if (n != 4) return;
  Measure_ComputeResult(&gRun.resultValue, &gRun.resultLine);
  if (Check()) return;
  ShowResultLine();
  Measure_Finish();
}

void SaveRollPinCentres() {
  const MeasurementSettings& s = S();
  // Datum numbers in the settings start at 1 and the index passed on starts at 0, hence the - 1
  // below. A pin that was not located leaves its datum as it was.
  if (!s.rollPinSavePointsAsDatums) return;
  const CircleRecord one = Measure_GetRollPin1Circle(), two = Measure_GetRollPin2Circle();
  if (Measure_IsRollPin1Located()) Measure_SaveDatum(s.rollPinResultDatum1 - 1, {one.centerX, one.centerY});
  if (Measure_IsRollPin2Located()) Measure_SaveDatum(s.rollPinResultDatum2 - 1, {two.centerX, two.centerY});
}

// Roll pins: one click per pin with saved lines, else two flanks of two
// points each; datums need no click beyond the first.
void RollPinClick(int n) {
  const MeasurementSettings& s = S();
  if (s.miscDefineUsingLines) {
    // The first click already computes, so a failure on pin one is reported before the second
    // click is asked for.
    if (n < 2) Forward(n);
    Measure_ComputeResult(&gRun.resultValue, &gRun.resultLine);
    if (Check()) return;
    ShowResultLine();
    if (n < 2) return;
    // Saving comes before Measure_Finish because, with multiple measurements on, Finish can start
    // the next one, and that start clears the located flags.
    SaveRollPinCentres();
    Measure_Finish();
    return;
  }
  const bool md = s.miscDefineUsingDatums;
  // Two pins with two flanks of two points each make eight clicks; the last has no next slot to
  // prepare.
  if (n < 8 && !md) Forward(n);
  // Clicks 3 and 4 complete the first pin's flanks. The routine is run there without an error
  // check or a shown line, since the second pin is still to come.
  if (n == 3 || n == 4 || md) Measure_ComputeResult(&gRun.resultValue, &gRun.resultLine);
  if (n >= 7 || md) {
    Measure_ComputeResult(&gRun.resultValue, &gRun.resultLine);
    if (Check()) return;
    ShowResultLine();
  }
  if (n >= 8 || md) {
    SaveRollPinCentres();
    Measure_Finish();
  }
}

// The click protocol after the click was stored; n is the new click count.
void ClickProtocol(int n) {
  const MeasurementSettings& s = S();
  // A measurement defined by datums or lines does not wait for further points, so in most branches
  // below these flags let the first click finish it.
  const bool d = s.generalDefineUsingDatums, l = s.generalDefineUsingLines, md = s.miscDefineUsingDatums;
  switch (s.mode) {
    case kModePointToPoint:
    case kModeHorizontal:
    case kModeVertical:
      // Live runs before Measure_Finish so that gRun.resultValue and gRun.resultLine belong to the
      // final point; Finish does not compute them again.
      if (d || n >= 2) {
        Live();
        Measure_Finish();
      } else {
        Forward(n);
      }
      return;
    case kModeLineWidth:
      if (n == 1) {
        Forward(n);
      } else {
        Live();
        Measure_Finish();
      }
      return;
    case kModeParallelLines:
    case kModeThreePointAngle:
      // Order matters: the next slot is filled first, then Live computes. At click 2 the third
      // point is a copy of the second until the mouse moves.
      if (n < 3 && !d) Forward(n);
      if (n >= 2 || d) Live();
      if (n >= 3 || d) Measure_Finish();
      return;
    case kModePointRadius:
    case kModePointDiameter: {
      // Brings the setting into 3 to 100: 0 becomes 3 and 250 becomes 100. Three is the fewest
      // points that fix a circle.
      const int wanted = s.numberOfPoints < 3 ? 3 : s.numberOfPoints > 100 ? 100 : s.numberOfPoints;
      if (n < wanted && !d) Forward(n);
      if (n >= 2 || d) Live();
      if (n >= wanted || d) Measure_Finish();
      return;
    }
    case kModeFourPointAngle:
      if (n < 4 && !d && !l) Forward(n);
      if (n >= 3 || d || l) Live();
      if (n >= 4 || d || l) Measure_Finish();
      return;
    case kModeTwoPointAngle:
      if (n < 2 && !d && !l) Forward(n);
      Live();
      if (n >= 2 || d || l) Measure_Finish();
      return;
    case kModeVerticalTrace:
    case kModeHorizontalTrace:
    case kModeThresholdedDiameter:
    case kModeThresholdedRadius:
      if (n == 1) {
        Forward(n);
        return;
      }
      break;
    // These modes need a single click and go straight to the shared ending below the switch.
    case kModeEquivalentDiameter:
    case kModeEquivalentRadius:
      break;
    case kModeLineFinder:
    case kModeEdgeBreak:
      if (n == 1) {
        Forward(n);
        return;
      }
      Measure_ComputeResult(&gRun.resultValue, &gRun.resultLine);
      if (Check()) return;
      // FormatResultLine has left the result line empty for these modes, so the outcome is put in
      // the status box as a fixed sentence.
      StatusBox_ReplaceLastLine(s.mode == kModeLineFinder ? "Line Finder located a line." : "An Edge Break was located.");
      StatusBox_Paint();
      Measure_Finish();
      return;
    case kModeLaser: LaserClick(n); return;
    case kModeRollPin: RollPinClick(n); return;
    case kModeArea:
      // A zero return means the area needs more clicks: redraw and wait. The point just clicked is
      // at n - 1.
      if (!AreaTool_Click(gRun.imagePoints[n - 1], n)) {
        Display_RefreshImage();
        return;
      }
      Measure_ComputeResult(&gRun.resultValue, &gRun.resultLine);
      ShowResultLine();
      Measure_Finish();
      return;
    case kModePathline:
      // The first click opens the path at points[0]; moves then extend it through CursorUpdate
      // until the second click ends it.
      if (n == 1) {
        Forward(n);
        Pathline_Begin(gRun.points[0]);
        Live();
        return;
      }
      Pathline_Stop();
      Live();
      Measure_Finish();
      return;
    case kModeParallelism:
    case kModePerpendicularity:
      if (n < 4 && !md) Forward(n);
      if (n >= 3 || md) Live();
      if (n >= 4 || md) Measure_Finish();
      return;
    case kModeMidlineParallelism:
    case kModeMidlinePerpendicularity:
      if (n < 6 && !md) Forward(n);
      if (n >= 5 || md) Live();
      if (n >= 6 || md) Measure_Finish();
      return;
    case kModeMarkerToMarker: {
      MarkerRunState& markers = Measure_MarkerState();
      const int first = Measure_GetMarker1PointCount();
      // With two points for the first marker and one for the second, click 1 leaves the phase at
      // 0, click 2 sets it to 1, and click 3 also sets markerComplete.
      markers.markerPhase = n >= first ? 1 : 0;
      if (markers.markerPhase) markers.markerComplete = n >= first + Measure_GetMarker2PointCount() ? 1 : 0;
      Forward(n);
      Measure_MarkerToMarker(nullptr, nullptr, nullptr, &gRun.resultLine);
      Cut(&gRun.resultLine);
      if (markers.markerPhase) ShowResultLine();
      std::string error;
      // Markers report through their own error text, so Check is not used here. The error replaces
      // the result line just shown.
      if (Measure_GetMarkerErrorText(&error)) {
        ReportAndAbort(error);
        return;
      }
      if (markers.markerComplete) {
        // Must precede Measure_Finish, which may start the next measurement and with it reset the
        // marker state.
        Measure_SaveMarkerDatums();
        Measure_Finish();
      }
      return;
    }
    case kModeThreads: {
      if (n == 1) {
        Forward(n);
        return;
      }
      if (n != 2) return;
      ThreadRunState& threads = Measure_ThreadState();
      // Clears the previous results first, so a value not computed this time cannot be posted as
      // if it were new.
      for (int k = 0; k < kThreadResultCount; ++k) {
        threads.results[k] = 0;
        threads.texts[k].clear();
      }
      gRun.resultLine.clear();
      Measure_ComputeThreads();
      if (Check()) return;
      // Each requested result gets a status line of its own, since threads have no common result
      // line.
      for (int k = 0; k < kThreadResultCount; ++k)
        if (s.threadResults[k].report == 1) StatusBox_PostMessage(threads.texts[k].c_str());
      StatusBox_Paint();
      Measure_Finish();
      return;
    }
    default:
      if (!IsCalipers(s.mode)) return;
      if (n == 1) {
        Forward(n);
        return;
      }
      break;
  }
  // Compute, check, show the result line, finish.
  Measure_ComputeResult(&gRun.resultValue, &gRun.resultLine);
  // On an error the result line is not shown: its place is taken by the error text, and the
  // measurement has already ended.
  if (Check()) return;
  ShowResultLine();
  Measure_Finish();
}

}  // namespace

MeasurementRunState& Measure_RunState() { return gRun; }

// Makes index n valid in both arrays, which grow together: n = 4 gives at least 5 entries. They do
// not shrink here and old points keep their values. Growth can move the storage, so references to
// points must not be held across this call.
void Measure_EnsurePoints(int n) {
  if (n < 0) return;
  const size_t need = static_cast<size_t>(n) + 1;
  if (gRun.points.size() < need) {
    gRun.points.resize(need, NXR_POINT_2Df{0, 0});
    gRun.imagePoints.resize(need, NXR_POINT_2Df{0, 0});
  }
}

// An index outside the array, negative included, reads as the origin instead of failing.
NXR_POINT_2Df Measure_Point(int i) {
  return i >= 0 && static_cast<size_t>(i) < gRun.points.size() ? gRun.points[i] : NXR_POINT_2Df{0, 0};
}
NXR_POINT_2Df Measure_ImagePoint(int i) {
  return i >= 0 && static_cast<size_t>(i) < gRun.imagePoints.size() ? gRun.imagePoints[i] : NXR_POINT_2Df{0, 0};
}

// ---- frames ------------------------------------------------------------------
// The stage has two axes that move the image (axis 1 along x, axis 2 along
// y); further axes do not shift it.

namespace {
// Fetches the stage position saved with a datum (kind 0) or a line (other kinds). The index starts
// at 0. On false the outputs are untouched and the callers leave their point or line where it is.
bool StoredStage(int kind, int index, float* sx, float* sy) {
  if (kind == 0) {
    if (index < 0 || index >= kDatumCount) return false;
    const DatumRecord& r = ProgTbx_Datums().records[index];
    *sx = r.referenceStage[0];
    *sy = r.referenceStage[1];
  } else {
    if (index < 0 || index >= kLineCount) return false;
    const LineRecord& r = Measure_Lines().records[index];
    *sx = r.stage[0];
    *sy = r.stage[1];
  }
  return true;
}

void ShiftToStage(NXR_POINT_2Df* p, float sx, float sy) {
  const CalibrationCoefficients c = Calibration_GetCurrentScaleXY();
  // Turns the saved stage position into pixels, per axis. With a scale of 0.5, a position of 10
  // and a sign of +1, x drops by 20. An axis whose scale is practically zero is not shifted, which
  // avoids the division.
  if (std::fabs(c.X) > 1e-10f) p->x -= MotionControl_GetAxisDirectionSign(0) * sx / c.X;
  if (std::fabs(c.Y) > 1e-10f) p->y -= MotionControl_GetAxisDirectionSign(1) * sy / c.Y;
}

void ShiftToImage(NXR_POINT_2Df* p, float sx, float sy) {
  const float c = Scale();
  // Written as a negated comparison so that a scale that is not a number is refused too.
  if (!(std::fabs(c) > 1e-10f)) return;
  const float k = Units_GetLinearFactor(Units_GetLinearUnit());
  const float* axes = MotionControl_GetAxisPositions();
  // Shifts by the stage travel since the point was saved. The saved position is first multiplied
  // by k to match the unit of the axis readout. With k = 2, c = 1, a saved 10 and a current 30, x
  // moves by (30 - 20) / 1 = 10 pixels.
  p->x += MotionControl_GetAxisDirectionSign(0) * (axes[0] - k * sx) / c;
  p->y += MotionControl_GetAxisDirectionSign(1) * (axes[1] - k * sy) / c;
}

// A line moved through its foot point, which moves like a point.
template <typename Shift>
void MoveLine(NormalFormLine* line, Shift shift) {
  // The foot is the line's nearest point to the origin: distance 10 at angle 0 gives (10, 0).
  // Stage travel shifts without turning, so the moved line is the parallel through the shifted
  // foot.
  NXR_POINT_2Df foot{line->distance * std::cos(line->angle), line->distance * std::sin(line->angle)};
  shift(&foot);
  int st = 0;
  *line = NXR_MeasurementComputeParamsOfLineParallelToLineAndPassingThroughPoint(App_CurrentImage(), foot, *line, &st);
}
}  // namespace

void Measure_DatumToStage(NXR_POINT_2Df* p, int index) {
  float sx = 0, sy = 0;
  if (StoredStage(0, index, &sx, &sy)) ShiftToStage(p, sx, sy);
}

void Measure_DatumToCurrentImage(NXR_POINT_2Df* p, int index) {
  float sx = 0, sy = 0;
  if (StoredStage(0, index, &sx, &sy)) ShiftToImage(p, sx, sy);
}

void Measure_LineToStage(NormalFormLine* line, int index) {
  float sx = 0, sy = 0;
  if (StoredStage(1, index, &sx, &sy)) MoveLine(line, [&](NXR_POINT_2Df* p) { ShiftToStage(p, sx, sy); });
}

void Measure_LineToCurrentImage(NormalFormLine* line, int index) {
  float sx = 0, sy = 0;
  if (StoredStage(1, index, &sx, &sy)) MoveLine(line, [&](NXR_POINT_2Df* p) { ShiftToImage(p, sx, sy); });
}

// ---- commands ------------------------------------------------------------------

int Measure_IsMeasuring() { return gRun.measuring.load(); }

// One command both starts and stops. Stopping this way writes no abort message, and it frees the
// buffers itself because Measure_End does so only in area mode.
void Measure_StartCommand() {
  if (gRun.measuring) {
    Measure_End();
    Measure_FreeMeasurementBuffers();
  } else {
    Measure_Start();
  }
}

void Measure_Start() {
  Measure_TerminateTexts(&Measure_Settings());
  // Reset comes before the tools open and before the checks, so that error flags from the last
  // measurement cannot end this one.
  Measure_ResetMeasurementState();
  // Here rather than in the reset, which LASER calibration also calls: the
  // area dialog and the path's backup belong to a measurement.
  AreaTool_Open();
  Pathline_Init();
  Units_ApplyScaleAndUnitsToImage(App_CurrentImage());
  // Set before the checks below: Measure_End does nothing unless a measurement is running, so an
  // abort from CheckDatums or CheckLines would otherwise skip its clean-up.
  gRun.measuring = 1;
  gRun.clickCount = 0;
  // Slots 0 and 1 exist from the start, before the mouse has delivered a point.
  Measure_EnsurePoints(1);
  // Adds the line that live results and error texts overwrite. Without it they would replace
  // whatever message was last in the box.
  StatusBox_PostMessage("");
  StatusBox_Paint();
  gRun.restartAfterLabel = 0;
  if (!CheckDatums()) return;
  if (!CheckLines()) return;
  // An instrument's value needs no click: it is asked for at once.
  if (S().mode == kModeRs232) {
    Measure_ComputeResult(&gRun.resultValue, &gRun.resultLine);
    if (Check()) return;
    ShowResultLine();
    Measure_Finish();
  }
}

// Stops the measurement and puts the image back without reporting anything. A second call returns
// at once, because measuring is cleared first.
void Measure_End() {
  if (!gRun.measuring) return;
  gRun.measuring = 0;
  Pathline_RestoreImage(App_CurrentImage());
  if (S().mode == kModeArea) Measure_FreeMeasurementBuffers();
  Display_RefreshImage();
  gRun.restartAfterLabel = 0;
}

void Measure_Abort() {
  DistortionCorrection_EnableCalibrationButtons();
  StatusBox_ReplaceLastLine("Measurement aborted.");
  StatusBox_Paint();
  DDEServer_SetMeasurementItemText(u"- - -");
  // Measure_End comes first because it restores the image under a pathline; freeing the buffers
  // then calls Pathline_Free. The freeing runs even when no measurement was active.
  Measure_End();
  Measure_FreeMeasurementBuffers();
}

void Measure_AbortIfMeasuring() {
  // The test keeps an idle program from showing "Measurement aborted." and from overwriting the
  // DDE item.
  if (gRun.measuring) Measure_Abort();
}

// Returns 1 for messages it has dealt with and 0 for the rest. A key press, resize, close or
// destroy ends the measurement.
int Measure_MouseHandler(plat::Window* window, unsigned message, plat::WParam, plat::LParam lParam) {
  if (!gRun.measuring) return 0;
  switch (message) {
    case plat::kWmKeyDown:
    case plat::kWmDestroy:
    case plat::kWmSize:
    case plat::kWmClose: Measure_Abort(); return 1;
    case plat::kWmMouseMove:
    case plat::kWmLButtonDown: {
      const bool click = message == plat::kWmLButtonDown;
      // A click outside the image also ends the measurement but returns 0, the same answer as when
      // nothing is being measured.
      if (click && !Display_IsPointInImageArea(lParam)) {
        Measure_Abort();
        return 0;
      }
      // During live video cursor moves are swallowed, so there is no live result; clicks still
      // count.
      if (!click && Session_IsLiveVideoOn()) return 1;
      ImageBuffer* image = App_CurrentImage();
      NXR_POINT_2Df p{0, 0};
      Display_MouseToImagePoint(image, lParam, &p.x, &p.y);
      SnapMode_SnapToEdge(window, image, &p);
      // Stores the snapped point unshifted in the cursor slot. Measure_ProcessClick and
      // Measure_AddPoint shift that slot in place, so each call to them needs a fresh point set
      // first; otherwise the shift would be applied twice.
      Measure_SetPoint(gRun.clickCount, p);
      if (click) Measure_ProcessClick();
      else Measure_AddPoint();
      Display_RefreshImage();
      return 1;
    }
    default: return 0;
  }
}

int Measure_GetPointCount() { return gRun.clickCount; }

void Measure_SetPoint(int n, NXR_POINT_2Df point) {
  if (n < 0) return;
  Measure_EnsurePoints(n);
  gRun.points[n] = point;
}

// Handles a cursor move: it converts the cursor slot and refreshes the live result, while
// clickCount stays as it is.
void Measure_AddPoint() {
  const int n = gRun.clickCount;
  Measure_EnsurePoints(n);
  gRun.imagePoints[n] = gRun.points[n];
  Measure_ImagePointToStage(&gRun.points[n]);
  CursorUpdate();
}

void Measure_ProcessClick() {
  const int mode = S().mode;
  if (!ResultName(mode) && mode != kModeMarkerToMarker && mode != kModeThreads)
    return;  // no click handling for kinds this build does not measure
  const int n0 = gRun.clickCount;
  // Reserves the clicked slot and the one after it, which becomes the cursor slot once the count
  // goes up.
  Measure_EnsurePoints(n0 + 1);
  // The image copy must be taken before the next line shifts the point in place.
  gRun.imagePoints[n0] = gRun.points[n0];
  Measure_ImagePointToStage(&gRun.points[n0]);
  // Raised before ClickProtocol runs, because the protocol and the compute routines take it as the
  // number of stored clicks.
  gRun.clickCount = n0 + 1;
  ClickProtocol(gRun.clickCount);
}

// ---- the dispatch ----------------------------------------------------------------

void Measure_ComputeResult(float* value, std::string* line) {
  switch (S().mode) {
    case kModePointToPoint: Measure_PointToPointDistance(value); break;
    case kModeHorizontal: Measure_HorizontalDistance(value); break;
    case kModeVertical: Measure_VerticalDistance(value); break;
    case kModeParallelLines: Measure_ParallelLinesDistance(value); break;
    case kModeThreePointAngle: Measure_ThreePointAngle(value); break;
    case kModeFourPointAngle: Measure_FourPointAngle(value); break;
    case kModeTwoPointAngle: Measure_TwoPointAngle(value); break;
    case kModeParallelism: Measure_Parallelism(value); break;
    case kModePerpendicularity: Measure_Perpendicularity(value); break;
    case kModeMidlineParallelism: Measure_MidlineParallelism(value); break;
    case kModeMidlinePerpendicularity: Measure_MidlinePerpendicularity(value); break;
    case kModePointRadius: Measure_PointBasedRadius(value); break;
    case kModePointDiameter: Measure_PointBasedDiameter(value); break;
    case kModeThresholdedDiameter: Measure_ThresholdedCircleDiameter(value); break;
    case kModeThresholdedRadius: {
      float diameter = 0;
      Measure_ThresholdedCircleDiameter(&diameter);
      // On an error the caller's value is left as it was; the flag is what tells Check that it is
      // not a result.
      if (!gRun.thresholdedCircleError) *value = diameter / 2.0f;
      break;
    }
    case kModeEquivalentDiameter: Measure_EquivalentDiameter(value); break;
    case kModeEquivalentRadius: Measure_EquivalentRadius(value); break;
    case kModeLineWidth: Measure_LineWidth(value); break;
    case 30: Measure_Calipers(value, 1, 0); break;
    case 31: Measure_Calipers(value, 1, 1); break;
    case 32: Measure_Calipers(value, 0, 0); break;
    case 33: Measure_Calipers(value, 0, 1); break;
    case kModeVerticalTrace: Measure_VerticalTraceWidth(value); break;
    case kModeHorizontalTrace: Measure_HorizontalTraceWidth(value); break;
    case kModeLineFinder: Measure_LineFinder(); break;
    case kModeEdgeBreak: Measure_EdgeBreak(); break;
    case kModeLaser: Measure_LaserProfiling(value); break;
    case kModeRollPin: Measure_RollPinDistance(value); break;
    case kModeRs232: Measure_Rs232DeviceValue(value); break;
    // Uses the last clicked point in image coordinates. With no click yet the index is -1, and
    // Measure_ImagePoint returns the origin.
    case kModeArea: *value = AreaTool_ComputeArea(Measure_ImagePoint(gRun.clickCount - 1)); break;
    // Besides returning the value this passes the point on to the path, so computing is not free
    // of side effects in this mode.
    case kModePathline: *value = Pathline_AddPoint(Measure_Point(1)); break;
    // The value passed in stays unchanged and is still formatted below, so callers must pass one
    // that is initialised.
    default: break;
  }
  std::string text;
  Measure_FormatValue(*value, &text);
  FormatResultLine(text, line);
}

void Measure_FormatValue(float value, std::string* text) {
  const int m = S().mode;
  int kind = -1;
  if (m == kModeThreePointAngle || m == kModeFourPointAngle || m == kModeTwoPointAngle) kind = kKindAngle;
  else if (m == kModeArea) kind = kKindArea;
  else if ((m >= 0 && m <= 5) || m == kModeLineWidth || m == kModeMarkerToMarker || (m >= 30 && m <= 35) ||
           m == kModeLaser || m == 45 || m == 46 || m == 50 || m == 51 || (m >= 60 && m <= 64) || m == 66 ||
           m == 67 || m == kModeThreads)
    kind = kKindLength;
  // A mode without a unit kind leaves *text alone; coming from Measure_ComputeResult it is then an
  // empty string.
  if (kind < 0) return;
  *text = Units_FormatValue(App_MainWindow(), App_CurrentImage(), -1, kind, value);
}

int Measure_GetErrorText(std::string* text) {
  const int m = S().mode;
  const char* t = nullptr;
  // A flag counts only in its own mode. This matters because Measure_ResetMeasurementState sets
  // calipersError to 1, which must not fail, say, a line width.
  if (IsCalipers(m) && gRun.calipersError) t = "Error finding edges during the measurement operation.";
  else if ((m == 34 || m == 35) && gRun.traceWidthError) t = "Error carrying out the trace width measurement.";
  else if (m == kModeLineWidth && gRun.lineWidthError)
    t = "Error carrying out the arbitrary parallel lines measurement.";
  else if ((m == 45 || m == 46) && gRun.thresholdedCircleError)
    t = "Error carrying out the Thresholded diameter/radius measurement.";
  else if ((m == 50 || m == 51) && gRun.equivalentDiameterError)
    t = "Error carrying out the Equivalent Diamater of a Thresholded Object measurement.";
  else if (m == kModeThreads && Measure_ThreadState().error) t = "An error occurred carrying out threads measurements";
  else if ((m == kModeLineFinder || m == kModeEdgeBreak) && gRun.lineToolError)
    t = "Error carrying out the Line tool operation.";
  else if (m == kModeLaser && gRun.laserError) t = "Error carrying out the LASER Profiling measurement.";
  else if (m == kModeRollPin && gRun.rollPinError) t = "Error carrying out the Roll Pin Distance measurement.";
  else if (m == kModeRs232 && gRun.rs232Error) {
    // The text is built in a local buffer, so it is copied out and returned here; a pointer kept
    // in t would outlive the buffer.
    char device[96];
    std::snprintf(device, sizeof device, "%s %d", "An error occurred requesting data from RS-232 Device #",
                  static_cast<int>(S().rs232DeviceNumber));
    *text = device;
    return 1;
  }
  if (!t) return 0;
  *text = t;
  return 1;
}

// ---- finish ----------------------------------------------------------------------

void Measure_Finish() {
  const MeasurementSettings& s = S();
  plat::Window* main = App_MainWindow();
  if (s.allowUserToConfirm && Measure_ModeAllowsUserConfirmation()) {
    // Cleared before the dialog, so a request left over from an earlier one cannot restart this
    // measurement.
    gRun.doOver = 0;
    const int ok = Measure_Confirm(main);
    if (gRun.doOver) {
      // Measuring again discards this result: nothing has yet gone to the DDE item, the data file
      // or the data group.
      Measure_End();
      Measure_Start();
      return;
    }
    // A refused result ends the measurement here and is not recorded or counted.
    if (ok != 1) {
      gRun.measuring = 0;
      return;
    }
    StatusBox_ReplaceLastLine(gRun.resultLine.c_str());
  }

  const std::string decimalsText =
      Units_FormatNumber(gRun.resultValue, Units_GetAutoDecimals(main, App_CurrentImage(), kKindLength));
  // Every thread result carries its own output.
  if (s.mode != kModeThreads)
    DDEServer_SetMeasurementItemText(std::u16string(decimalsText.begin(), decimalsText.end()));
  // Cleared before the result is routed. A restart further down sets it again, which is how the
  // last line of this function knows whether the buffers are still needed.
  gRun.measuring = 0;

  int pass = 0;
  float nominal = 0, minimum = 0, maximum = 0;
  if (s.applyTolerances && Measure_ModeHasSingleResult()) {
    // The limits are absolute values, not offsets from the nominal, and both ends pass. With a
    // factor of 25.4, limits of 1 and 2 become 25.4 and 50.8, and a result of 30 passes. Without
    // tolerances, zeros go to the data group.
    const float factor = MeasureSettings_GetUnitFactor(s.mode);
    nominal = s.nominal * factor;
    minimum = s.toleranceMinimum * factor;
    maximum = s.toleranceMaximum * factor;
    // A value that is not a number fails both comparisons.
    pass = minimum <= gRun.resultValue && gRun.resultValue <= maximum;
    gRun.resultLine += pass ? " - PASS" : " - FAIL";
    Cut(&gRun.resultLine);
    StatusBox_ReplaceLastLine(gRun.resultLine.c_str());
    StatusBox_Paint();
  }

  ImageBuffer* image = App_CurrentImage();
  if (s.leaveOnImage && !Session_IsLiveVideoOn()) {
    // The path is in the image already.
    if (s.mode != kModePathline) {
      // The undo copy is taken before the overlay is drawn, so it holds the image without the
      // drawing.
      Undo_SaveImage();
      Measure_DrawOverlay(App_CurrentImage());
      Display_RefreshImage();
    }
    const MeasureToolWindowHooks tools = Measure_GetToolWindowHooks();
    // Both hooks are needed: the text is handed over first, then the tool that places it is
    // started.
    if (tools.setLabelText != nullptr && tools.startLabelTool != nullptr) {
      tools.setLabelText(gRun.resultLine.c_str());
      tools.startLabelTool(main);
    }
  } else if (!s.leaveOnImage && s.mode == kModePathline) {
    // The path was drawn into the image while measuring. Since it is not to stay, the original is
    // put back, after an undo copy.
    Undo_SaveImage();
    Pathline_RestoreImage(App_CurrentImage());
    Display_RefreshImage();
  }

  if (Measure_ModeHasSingleResult()) {
    DataFile_AppendLine(main, gRun.resultLine.c_str());
    if (s.sendToDataGroup) {
      int st = 0;
      const int w = image ? NXR_GetImageWidth(image, &st) : 0, h = image ? NXR_GetImageHeight(image, &st) : 0;
      // The kind stored with the value: 1 for an angle, 2 for an area, 0 for anything else.
      const int valueKind = MeasureSettings_GetUnitKind(s.mode) == kKindAngle ? 1
                            : s.mode == kModeArea                             ? 2
                                                                               : 0;
      const auto activeToolLabel = Measure_GetToolWindowHooks().activeToolLabel;
      const std::u16string label = activeToolLabel != nullptr ? activeToolLabel() : std::u16string();
      // The group number starts at 1 in the settings and at 0 in the table. The region covers the
      // whole image: 640 by 480 pixels give PixelRoi{0, 479, 639, 0}.
      const int added =
          DataPack_AddValue(DataPack_GetTable(), s.dataGroupNumber - 1, gRun.resultValue, nominal, minimum, maximum,
                            Units_GetAutoDecimals(main, image, kKindLength), pass, "", kAddEvery, image,
                            MotionControl_GetAxisPositions(), PixelRoi{0, h - 1, w - 1, 0}, 0, -1, "",
                            std::string(label.begin(), label.end()).c_str(), valueKind);
      DataPack_ReportRefusedValue(main, added, "measurement", s.dataGroupNumber);
    }
  }

  DistortionCorrection_RecordCalibrationMeasurement(gRun.resultValue, CalibrationLocation());
  // Counted before the release test, so that the measurement just finished is included: with a
  // limit of 3, the third one releases the pause.
  Measure_CountFinishedMeasurement();
  if (Measure_ReleasePauseWhenCountReached() == 1) {
    // Returns before the restart below, so no new measurement begins once the pause is being
    // released.
    Measure_FreeMeasurementBuffers();
    return;
  }

  if (s.multipleMeasurements) {
    if (s.mode == kModeArea) Measure_FreeMeasurementBuffers();
    // Only a label being placed ends in a restart: a cancelled label dialog
    // has freed the buffers already.
    if (s.leaveOnImage) {
      const auto isLabelToolActive = Measure_GetToolWindowHooks().isLabelToolActive;
      // While a label is being placed the restart is put off: Measure_LabelToolEnded carries it
      // out. With no label tool active nothing restarts.
      gRun.restartAfterLabel = isLabelToolActive != nullptr ? isLabelToolActive() : 0;
    }
    else Measure_Start();
  }
  // The buffers stay if a new measurement has begun or is waiting for the label, and are released
  // otherwise.
  if (!gRun.measuring && !gRun.restartAfterLabel) Measure_FreeMeasurementBuffers();
}

void Measure_LabelToolEnded(int placed) {
  // Read before it is cleared, so one placed label starts at most one measurement. A cancelled
  // label starts none and releases the buffers unless a measurement is running.
  const bool restart = gRun.restartAfterLabel;
  gRun.restartAfterLabel = 0;
  if (placed && restart) Measure_Start();
  else if (!gRun.measuring) Measure_FreeMeasurementBuffers();
}

// ---- state -------------------------------------------------------------------------

void Measure_ResetMeasurementState() {
  gRun.calipersError = 1;  // the calipers count as failed until they succeed
  gRun.traceWidthError = 0;
  gRun.lineWidthError = 0;
  gRun.equivalentDiameterError = 0;
  gRun.circleFitted = 0;
  gRun.regionCount = 0;
  Measure_ResetMarkerState();
  Measure_ResetThreadState();
  gRun.lineExtremaFound = gRun.edgeBreakFound = 0;
  gRun.lineToolError = gRun.laserError = gRun.rollPinError = gRun.rs232Error = 0;
  gRun.rollPinLocated[0] = gRun.rollPinLocated[1] = 0;
  const int m = S().mode;
  if (m == kModeEquivalentDiameter || m == kModeEquivalentRadius) {
    // Sized from the current image at each measurement: the image may have
    // changed size since the last one.
    int st = 0;
    ImageBuffer* image = App_CurrentImage();
    // Held as long long so that the product cannot overflow an int: 50000 by 50000 is 2.5 billion
    // pixels. Without an image both are 0 and the buffer is empty.
    const long long w = image ? NXR_GetImageWidth(image, &st) : 0;
    const long long h = image ? NXR_GetImageHeight(image, &st) : 0;
    try {
      gRun.regionPixels.assign(static_cast<size_t>(w * h), 0);
    } catch (const std::bad_alloc&) {
      // Running out of memory is recorded in the error flag instead of leaving this function as an
      // exception.
      gRun.regionPixels.clear();
      gRun.equivalentDiameterError = 1;
    }
  }
}

void Measure_FreeMeasurementBuffers() {
  // Swapping with an empty vector gives the memory back, whereas clear() would keep the capacity.
  // Pointers from Measure_GetRegionPixels are invalid afterwards.
  std::vector<int>().swap(gRun.regionPixels);
  gRun.regionCount = 0;
  Measure_FreeMarkerRegionVectors();
  Measure_FreeThreadProfile();
  Pathline_Free();
  AreaTool_Close();
}

// ---- the Pause Program step counter ------------------------------------------

void Measure_SetToolWindowHooks(const MeasureToolWindowHooks& hooks) {
  // Notes whether the set is complete, but an incomplete set is stored all the same; that is why
  // users test each hook for null.
  App_NoteRegistration("Measure_SetToolWindowHooks", hooks.activeToolLabel != nullptr &&
                                                         hooks.setActiveTool != nullptr && hooks.setLabelText != nullptr &&
                                                         hooks.startLabelTool != nullptr &&
                                                         hooks.isLabelToolActive != nullptr);
  std::lock_guard guard(gToolWindowLock);
  gToolWindows = hooks;
}

// Returns a copy, so hooks are called without the lock held and may themselves register or fetch
// hooks.
MeasureToolWindowHooks Measure_GetToolWindowHooks() {
  std::lock_guard guard(gToolWindowLock);
  return gToolWindows;
}

void Measure_SetPauseStepHooks(const PauseStepHooks& hooks) {
  App_NoteRegistration("Measure_SetPauseStepHooks", hooks.pausedStep != nullptr);
  gPause = hooks;
}

int Measure_GetMeasurementCount() { return gMeasurementCount.load(); }

void Measure_ResetMeasurementCount() {
  gMeasurementCount.store(0);
  if (!gPause.pausedStep || !gPause.setNumericalVariable) return;
  const PauseStepFacts step = gPause.pausedStep();
  // The variable holds the number of the measurement about to be made, so it starts at 1, not 0.
  if (step.storeNumberInVariable) gPause.setNumericalVariable(step.variableNumber, 1.0f);
}

void Measure_CountFinishedMeasurement() {
  const int count = ++gMeasurementCount;
  if (Session_RunState() != kRunPaused || !gPause.pausedStep || !gPause.setNumericalVariable) return;
  const PauseStepFacts step = gPause.pausedStep();
  // After the second finished measurement the variable becomes 3, the number of the next one. It
  // is left alone unless the step both counts measurements and stores the number.
  if (step.releaseAfterMeasurements && step.storeNumberInVariable)
    gPause.setNumericalVariable(step.variableNumber, static_cast<float>(count + 1));
}

int Measure_ReleasePauseWhenCountReached() {
  if (Session_RunState() != kRunPaused || !gPause.pausedStep) return 0;
  const PauseStepFacts step = gPause.pausedStep();
  // At or above the limit counts as reached, so a count already past it still releases the step.
  if (!step.releaseAfterMeasurements || gMeasurementCount.load() < step.measurementsBeforeRelease) return 0;
  if (gPause.requestRelease) gPause.requestRelease(1);
  // The answer is 1 even when no release hook is registered; Measure_Finish stops restarting on
  // the strength of it.
  return 1;
}

// ---- accessors ---------------------------------------------------------------------

float Measure_GetResultValue() { return gRun.resultValue; }
void Measure_SetResultValue(float value) { gRun.resultValue = value; }
std::string Measure_GetResultLine() { return gRun.resultLine; }
void Measure_SetResultLine(const std::string& text) {
  gRun.resultLine = text;
  // Text set from outside obeys the same length limit as lines formatted here.
  Cut(&gRun.resultLine);
}
std::string Measure_GetResultUnitName() {
  // Follows the mode set now, not the mode in which the stored result was measured.
  const int kind = MeasureSettings_GetUnitKind(S().mode);
  return Units_GetUnitName(kind, 0);
}
std::u16string Measure_GetResultUnitNameW() { return Units_GetUnitNameW(MeasureSettings_GetUnitKind(S().mode), 0); }
NXR_POINT_2Df Measure_GetCaliperPoint1() { return gRun.caliper1; }
NXR_POINT_2Df Measure_GetCaliperPoint2() { return gRun.caliper2; }
const NormalFormLine* Measure_GetLineWidthResult() { return gRun.lineWidthEdges; }
NXR_POINT_2Df Measure_GetTraceWidthPoint1() { return gRun.trace1; }
NXR_POINT_2Df Measure_GetTraceWidthPoint2() { return gRun.trace2; }
CircleRecord Measure_GetPointBasedCircle() { return gRun.pointCircle; }
int Measure_IsCircleFitted() { return gRun.circleFitted; }
CircleRecord Measure_GetThresholdedCircle() { return gRun.thresholdedCircle; }
const int* Measure_GetRegionPixels() { return gRun.regionPixels.empty() ? nullptr : gRun.regionPixels.data(); }
// Reports 0 without a buffer, in step with the null from Measure_GetRegionPixels, so a loop over
// the count does not touch a null pointer.
int Measure_GetRegionPixelCount() { return gRun.regionPixels.empty() ? 0 : gRun.regionCount; }
int Measure_HasCalipersError() { return gRun.calipersError; }
int Measure_HasTraceWidthError() { return gRun.traceWidthError; }
int Measure_HasLineWidthError() { return gRun.lineWidthError; }
int Measure_HasThresholdedCircleError() { return gRun.thresholdedCircleError; }
int Measure_HasEquivalentDiameterError() { return gRun.equivalentDiameterError; }

int Measure_ModeAllowsUserConfirmation() { return S().mode != kModeThreads; }
// Decides in Measure_Finish whether tolerances apply and whether the result goes to the data file
// and the data group. The line tools report in words and threads give several values, so they are
// left out.
int Measure_ModeHasSingleResult() {
  const int m = S().mode;
  return m != kModeLineFinder && m != kModeEdgeBreak && m != kModeThreads;
}
int Measure_ModeSupportsStagePoints() {
  const int m = S().mode;
  return m != kModeArea && m != kModePathline && m != kModeRs232 && m != kModeThreads;
}

}  // namespace app
