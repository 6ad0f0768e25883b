// The "Measurement Mode Settings" sheet and its ten pages. Every page edits
// the sheet's working copy; OK copies it over the current settings when
// the pages are destroyed. Number fields are clamped while the user types
// and written back only when the clamp changed them; leaving a page reads
// its fields once more.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "io/com_port_measurement.h"
#include "measure/additional_setup.h"
#include "measure/ids.h"
#include "measure/markers.h"
#include "measure/measure.h"
#include "measure/measure_settings.h"
#include "measure/templates.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

// ---- the sheet's state ----------------------------------------------------------

MeasurementSettings gWorking{};
int gSheetOpen = 0;
int gApplyOnClose = 0;
plat::Window* gParent = nullptr;

MeasurementSettings& W() { return gWorking; }

constexpr const char* kPageTemplates[10] = {
    "MeasurementSettings_GeneralMeasurementToolsDialogBox",
    "MeasurementSettings_CalipersMeasurementToolsDialogBox",
    "MeasurementSettings_MarkerToMarkerMeasurementToolsDialogBox",
    "MeasurementSettings_CircleMeasurementToolsDialogBox",
    "MeasurementSettings_TraceWidthMeasurementToolsDialogBox",
    "MeasurementSettings_LineMeasurementToolsDialogBox",
    "MeasurementSettings_LASERProfilingMeasurementToolsDialogBox",
    "MeasurementSettings_ThresholdedObjectMeasurementToolsDialogBox",
    "MeasurementSettings_MiscellaneousMeasurementToolsDialogBox",
    "MeasurementSettings_ThreadsMeasurementToolsDialogBox"};
constexpr const char* kPageCaptions[10] = {"General",         "Calipers",           "Marker-to-marker",
                                           "Circle",          "Trace width",        "Line",
                                           "LASER profiling", "Thresholded Object", "Miscellaneous",
                                           "Threads"};

// ---- control helpers --------------------------------------------------------------

void Enable(plat::Window* page, int id, bool on) {
  if (plat::Window* c = plat::GetDlgItem(page, id)) plat::EnableWindow(c, on);
}
void Check(plat::Window* page, int id, bool on) { plat::CheckDlgButton(page, id, on ? 1 : 0); }
void SetText(plat::Window* page, int id, const std::string& text) { plat::SetDlgItemText(page, id, text); }
std::string Text(plat::Window* page, int id) { return plat::GetDlgItemText(page, id); }
float ReadFloat(plat::Window* page, int id) { return std::strtof(Text(page, id).c_str(), nullptr); }
int ReadInt(plat::Window* page, int id) { return std::atoi(Text(page, id).c_str()); }
void SetInt(plat::Window* page, int id, int v) { SetText(page, id, plat::FormatC("%d", v)); }
void SetOneDecimal(plat::Window* page, int id, float v) { SetText(page, id, plat::FormatC("%.1f", v)); }

// A number field's value, held within [lo, hi]; `clamped` when that changed
// what the field shows, which the page then writes back.
struct HeldNumber {
  int value = 0;
  bool clamped = false;
};
HeldNumber Held(plat::Window* page, int id, int lo, int hi) {
  const int typed = ReadInt(page, id);
  const int value = std::clamp(typed, lo, hi);
  return {value, value != typed};
}

// Leaving a page: the entry of a list (its datums or lines) its index field
// shows, the first or the last of `count` when the index lies outside; an
// entry within also takes the number its number field holds, held within
// 1 and `most`.
void ReadListEntry(plat::Window* page, int indexEdit, int numberEdit, int count, int most, int* entry,
                   std::int32_t* numbers) {
  const int typed = ReadInt(page, indexEdit);
  if (typed <= 0 || typed > count) {
    *entry = typed <= 0 ? 1 : std::max(count, 1);
    return;
  }
  *entry = typed;
  numbers[typed - 1] = Held(page, numberEdit, 1, most).value;
}
void Toggle(std::int32_t* field) { *field = *field == 1 ? 0 : 1; }

// An up-down's step: +1 for the up arrow (a delta of 0 or less), -1 for the
// down arrow.
int Step(plat::Window*, plat::LParam lParam) {
  return reinterpret_cast<const plat::NmUpDown*>(lParam)->delta <= 0 ? 1 : -1;
}

void Answer(plat::Window* page, std::intptr_t value) { plat::SetWindowLongPtr(page, plat::kDwlMsgResult, value); }

// ---- the shared tolerance and output group -------------------------------------------

struct PageKind {
  bool tolerances;  // the limits and the data group
  bool confirm;     // 776
};

void ShowCommonGroup(plat::Window* page, PageKind kind, int unitKind) {
  const MeasurementSettings& w = W();
  Check(page, kMultipleMeasurements, w.multipleMeasurements == 1);
  Check(page, kLeaveOnImage, w.leaveOnImage == 1);
  if (kind.confirm) Check(page, kAllowConfirm, w.allowUserToConfirm == 1);
  if (!kind.tolerances) return;
  MeasureSettings_ShowToleranceLabels(page, unitKind);
  Check(page, kApplyTolerances, w.applyTolerances == 1);
  MeasureSettings_EnableTolerances(page, w.applyTolerances == 1);
  Check(page, kSendToDataGroup, w.sendToDataGroup == 1);
  SetInt(page, kDataGroupEdit, w.dataGroupNumber);
  for (int id : {kDataGroupLabel, kDataGroupEdit, kDataGroupSpin}) Enable(page, id, w.sendToDataGroup == 1);
}

// The group's buttons; true when the id was one of them and the page needs a refresh.
bool CommonCommand(plat::Window* page, int id, bool* refresh) {
  MeasurementSettings& w = W();
  switch (id) {
    case kApplyTolerances: Toggle(&w.applyTolerances); break;
    case kMultipleMeasurements: Toggle(&w.multipleMeasurements); break;
    case kLeaveOnImage: Toggle(&w.leaveOnImage); break;
    case kAllowConfirm: Toggle(&w.allowUserToConfirm); break;
    case kSendToDataGroup:
      Toggle(&w.sendToDataGroup);
      for (int c : {kDataGroupLabel, kDataGroupEdit, kDataGroupSpin}) Enable(page, c, w.sendToDataGroup == 1);
      return true;
    default: return false;
  }
  *refresh = true;
  return true;
}

// ---- pages --------------------------------------------------------------------------

struct Page {
  int index;
  PageKind kind;
  std::vector<std::pair<int, int>> radios;  // control id, mode
  void (*refresh)(plat::Window* page);      // the page's own controls
  void (*showOwn)(plat::Window* page);      // its edits, on becoming active
  void (*readOwn)(plat::Window* page);      // its edits, on leaving
  bool (*command)(plat::Window* page, int id, int code);  // true when handled
  bool (*spin)(plat::Window* page, int id, plat::LParam lParam);
  bool (*validate)(plat::Window* page) = nullptr;  // false keeps the page shown
};

const Page& PageAt(int index);

int PageIndexOf(plat::Window* page) { return static_cast<int>(plat::GetWindowLongPtr(page, plat::kDwlUser)); }

void Refresh(plat::Window* page) {
  const Page& p = PageAt(PageIndexOf(page));
  for (const auto& r : p.radios) Check(page, r.first, r.second == W().mode);
  // Only the General page holds angle modes; the others show lengths.
  // The General page holds angle modes and the Miscellaneous page the area.
  ShowCommonGroup(page, p.kind,
                  p.index == 0 || p.index == 8 ? MeasureSettings_GetUnitKind(W().mode) : kKindLength);
  if (p.refresh) p.refresh(page);
}

std::intptr_t PageProc(plat::Window* page, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      plat::SetWindowLongPtr(page, plat::kDwlUser,
                             reinterpret_cast<const plat::PropSheetPage*>(lParam)->param);
      return 1;
    case plat::kWmDestroy: MeasureSettings_EndEdit(); return 0;
    case plat::kWmCommand: {
      const Page& p = PageAt(PageIndexOf(page));
      const int id = static_cast<int>(wParam & 0xFFFF), code = static_cast<int>((wParam >> 16) & 0xFFFF);
      for (const auto& r : p.radios) {
        if (r.first != id || code != plat::kBnClicked) continue;
        if (p.kind.tolerances) MeasureSettings_ReadTolerances(page);
        W().mode = r.second;
        if (p.kind.tolerances) MeasureSettings_ShowTolerances(page);
        Refresh(page);
        return 1;
      }
      bool refresh = false;
      if ((code == plat::kBnClicked && CommonCommand(page, id, &refresh)) || (p.command && p.command(page, id, code))) {
        if (refresh) Refresh(page);
        return 1;
      }
      return 0;
    }
    case plat::kWmNotify: {
      const Page& p = PageAt(PageIndexOf(page));
      auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      if (header->code == plat::kUdnDeltaPos) {
        const int id = static_cast<int>(header->idFrom);
        if (id == kDataGroupSpin) {
          W().dataGroupNumber = std::max(1, W().dataGroupNumber + Step(page, lParam));
          Refresh(page);
        } else if (!p.spin || !p.spin(page, id, lParam)) {
          return 0;
        }
        // The page wrote the value itself: the control's own move is refused.
        // Set last, as writing the fields answers messages of their own.
        Answer(page, 1);
        return 1;
      }
      switch (header->code) {
        case plat::kPsnSetActive:
          Refresh(page);
          if (p.kind.tolerances) MeasureSettings_ShowTolerances(page);
          if (p.showOwn) p.showOwn(page);
          break;
        case plat::kPsnKillActive:
          if (p.kind.tolerances) {
            MeasureSettings_ReadTolerances(page);
            MeasureSettings_CheckTolerances(page);
          }
          if (p.readOwn) p.readOwn(page);
          if (p.validate && !p.validate(page)) {
            Answer(page, 1);
            return 1;
          }
          break;
        case plat::kPsnReset:
        case plat::kPsnQueryCancel: gApplyOnClose = 0; break;
        case plat::kPsnHelp: App_ShowHelp(page, 11, 0); break;
        default: return 0;
      }
      Answer(page, 0);
      return 1;
    }
    default: return 0;
  }
}

// ---- General page ---------------------------------------------------------------------

int gDatumIndex = 1, gLineIndex = 1;
bool gUpdating = false;  // the page is writing its list fields

bool IsGeneralMode(int m) { return m >= 0 && m <= 9; }

void DatumRange(int mode, int* lo, int* hi) {
  switch (mode) {
    case 0: case 1: case 2: case 9: *lo = 2; *hi = 2; return;
    case 3: case 6: *lo = 3; *hi = 3; return;
    case 4: case 5: *lo = 3; *hi = 500; return;
    case 7: *lo = 4; *hi = 4; return;
    default: *lo = 1; *hi = 1; return;
  }
}

int LineCount(int mode) { return mode == kModeFourPointAngle ? 2 : 1; }

void ShowDatumFields(plat::Window* page) {
  MeasurementSettings& w = W();
  int lo = 1, hi = 1;
  DatumRange(w.mode, &lo, &hi);
  w.generalNumberOfDatums = std::clamp<int>(w.generalNumberOfDatums, lo, hi);
  gDatumIndex = std::clamp(gDatumIndex, 1, static_cast<int>(w.generalNumberOfDatums));
  gUpdating = true;
  SetInt(page, kDatumCountEdit, w.generalNumberOfDatums);
  SetInt(page, kDatumIndexEdit, gDatumIndex);
  SetInt(page, kDatumNumberEdit, w.generalDatums[gDatumIndex - 1]);
  gUpdating = false;
}

void ShowLineFields(plat::Window* page) {
  MeasurementSettings& w = W();
  w.generalNumberOfLines = LineCount(w.mode);
  gLineIndex = std::clamp(gLineIndex, 1, static_cast<int>(w.generalNumberOfLines));
  gUpdating = true;
  SetInt(page, kLineCountEdit, w.generalNumberOfLines);
  SetInt(page, kLineIndexEdit, gLineIndex);
  SetInt(page, kLineNumberEdit, w.generalLines[gLineIndex - 1]);
  gUpdating = false;
}

// One field typed: clamp, store, write back only when the clamp changed it.
void GeneralWrite(plat::Window* page, int id, int v) {
  gUpdating = true;
  SetInt(page, id, v);
  gUpdating = false;
}

void TypedField(plat::Window* page, int id) {
  MeasurementSettings& w = W();
  int lo = 1, hi = 1;
  switch (id) {
    case kDatumCountEdit: DatumRange(w.mode, &lo, &hi); break;
    case kDatumIndexEdit: hi = w.generalNumberOfDatums; break;
    case kDatumNumberEdit: hi = 500; break;
    case kLineCountEdit: lo = hi = LineCount(w.mode); break;
    case kLineIndexEdit: hi = w.generalNumberOfLines; break;
    case kLineNumberEdit: hi = 100; break;
    default: return;
  }
  const HeldNumber n = Held(page, id, lo, hi);
  if (n.clamped) GeneralWrite(page, id, n.value);
  switch (id) {
    case kDatumCountEdit:
      w.generalNumberOfDatums = n.value;
      if (gDatumIndex > n.value) {
        gDatumIndex = n.value;
        ShowDatumFields(page);
      }
      return;
    case kDatumIndexEdit:
      gDatumIndex = n.value;
      GeneralWrite(page, kDatumNumberEdit, w.generalDatums[gDatumIndex - 1]);
      return;
    case kDatumNumberEdit: w.generalDatums[gDatumIndex - 1] = n.value; return;
    case kLineCountEdit: w.generalNumberOfLines = n.value; return;
    case kLineIndexEdit:
      gLineIndex = n.value;
      GeneralWrite(page, kLineNumberEdit, w.generalLines[gLineIndex - 1]);
      return;
    case kLineNumberEdit: w.generalLines[gLineIndex - 1] = n.value; return;
    default: return;
  }
}

void GeneralRefresh(plat::Window* page) {
  MeasurementSettings& w = W();
  const int m = w.mode;
  const bool d = w.generalDefineUsingDatums == 1, l = w.generalDefineUsingLines == 1;
  const bool params = (m == 4 || m == 5) && !d;
  for (int id : {kParametersGroup, kPointsLabel, kPointsEdit, kPointsSpin}) Enable(page, id, params);
  SetInt(page, kPointsEdit, w.numberOfPoints);

  const bool angle = m == 7 || m == 9;
  const bool direction = w.useAngleDirection == 1;
  for (int id : {kAngleGroup, kQuadrantLabel, kUseAngleDirection}) Enable(page, id, angle);
  for (int id : {kQuadrant0, kQuadrant1, kQuadrant2, kQuadrant3}) Enable(page, id, angle && !direction);
  for (int id : {kClockwise, kCounterClockwise, kHalfAxis0, kHalfAxis1}) Enable(page, id, angle && direction);
  for (int id : {kBaselineLabel, kFromHorizontal, kFromVertical}) Enable(page, id, m == 9);
  const int quadrants[] = {kQuadrant0, kQuadrant1, kQuadrant2, kQuadrant3};
  for (int i = 0; i < 4; ++i) Check(page, quadrants[i], w.angleQuadrant == i);
  Check(page, kUseAngleDirection, direction);
  Check(page, kClockwise, w.angleDirection == 0);
  Check(page, kCounterClockwise, w.angleDirection == 1);
  Check(page, kHalfAxis0, w.angleHalfAxis == 0);
  Check(page, kHalfAxis1, w.angleHalfAxis == 1);
  Check(page, kFromHorizontal, w.twoPointAngleType == 0);
  Check(page, kFromVertical, w.twoPointAngleType == 1);

  const bool datums = IsGeneralMode(m) && m != kModeLineWidth;
  Enable(page, kDatumsGroup, datums);
  Enable(page, kDatumsCheck, datums);
  Check(page, kDatumsCheck, d);
  for (int id : {kDatumCountLabel, kDatumCountEdit, kDatumCountSpin, kDatumIndexLabel, kDatumIndexEdit,
                 kDatumIndexSpin, kDatumNumberLabel, kDatumNumberEdit, kDatumNumberSpin})
    Enable(page, id, datums && d);
  Enable(page, kLinesGroup, angle);
  Enable(page, kLinesCheck, angle);
  Check(page, kLinesCheck, l);
  for (int id : {kLineCountLabel, kLineCountEdit, kLineCountSpin, kLineIndexLabel, kLineIndexEdit, kLineIndexSpin,
                 kLineNumberLabel, kLineNumberEdit, kLineNumberSpin})
    Enable(page, id, angle && l);
  ShowDatumFields(page);
  ShowLineFields(page);
}

void GeneralRead(plat::Window* page) {
  TypedField(page, kDatumCountEdit);
  TypedField(page, kDatumNumberEdit);
  TypedField(page, kLineNumberEdit);
}

bool GeneralCommand(plat::Window* page, int id, int code) {
  MeasurementSettings& w = W();
  if (code == plat::kEnChange || code == plat::kEnUpdate) {
    if (gUpdating) return true;
    TypedField(page, id);
    return true;
  }
  if (code != plat::kBnClicked) return false;
  switch (id) {
    case kQuadrant0: case kQuadrant1: case kQuadrant2: case kQuadrant3: w.angleQuadrant = id - kQuadrant0; break;
    case kUseAngleDirection: Toggle(&w.useAngleDirection); break;
    case kClockwise: w.angleDirection = 0; break;
    case kCounterClockwise: w.angleDirection = 1; break;
    case kHalfAxis0: w.angleHalfAxis = 0; break;
    case kHalfAxis1: w.angleHalfAxis = 1; break;
    case kFromHorizontal: w.twoPointAngleType = 0; break;
    case kFromVertical: w.twoPointAngleType = 1; break;
    case kDatumsCheck:
      Toggle(&w.generalDefineUsingDatums);
      if (w.generalDefineUsingDatums) w.generalDefineUsingLines = 0;
      break;
    case kLinesCheck:
      Toggle(&w.generalDefineUsingLines);
      if (w.generalDefineUsingLines) w.generalDefineUsingDatums = 0;
      break;
    default: return false;
  }
  Refresh(page);
  return true;
}

bool GeneralSpin(plat::Window* page, int id, plat::LParam lParam) {
  MeasurementSettings& w = W();
  const int step = Step(page, lParam);
  int lo = 1, hi = 1;
  switch (id) {
    case kPointsSpin: {
      const int v = w.numberOfPoints + step;
      w.numberOfPoints = v <= 2 ? 3 : v > 100 ? 100 : v;
      SetInt(page, kPointsEdit, w.numberOfPoints);
      return true;
    }
    case kDatumCountSpin:
      DatumRange(w.mode, &lo, &hi);
      w.generalNumberOfDatums = std::clamp(static_cast<int>(w.generalNumberOfDatums) + step, lo, hi);
      break;
    case kDatumIndexSpin: gDatumIndex = std::clamp(gDatumIndex + step, 1, static_cast<int>(w.generalNumberOfDatums)); break;
    case kDatumNumberSpin:
      w.generalDatums[gDatumIndex - 1] = std::clamp(static_cast<int>(w.generalDatums[gDatumIndex - 1]) + step, 1, 500);
      break;
    case kLineIndexSpin: gLineIndex = std::clamp(gLineIndex + step, 1, static_cast<int>(w.generalNumberOfLines)); break;
    case kLineNumberSpin:
      w.generalLines[gLineIndex - 1] = std::clamp(static_cast<int>(w.generalLines[gLineIndex - 1]) + step, 1, 100);
      break;
    case kLineCountSpin: break;
    default: return false;
  }
  ShowDatumFields(page);
  ShowLineFields(page);
  return true;
}

// ---- Calipers page ---------------------------------------------------------------------

constexpr int kCalipers30 = 880, kEdgeLabel1 = 884, kEdgeLabel2 = 885, kEdgeEdit = 886, kEdgeSpin = 887;
constexpr int kPrimaryX = 795, kPrimaryY = 796, kPrimaryStraight = 797;

bool IsCalipersMode(int m) { return m >= kModeCalipersFirst && m <= kModeCalipersLast; }

void CalipersRefresh(plat::Window* page) {
  const bool own = IsCalipersMode(W().mode);
  for (int id : {kParametersGroup, kEdgeLabel1, kEdgeLabel2, kEdgeEdit, kEdgeSpin, kPrimaryX, kPrimaryY,
                 kPrimaryStraight})
    Enable(page, id, own);
  Check(page, kPrimaryX, W().primaryMeasurement == 0);
  Check(page, kPrimaryY, W().primaryMeasurement == 1);
  Check(page, kPrimaryStraight, W().primaryMeasurement == 2);
}
void CalipersShow(plat::Window* page) { SetOneDecimal(page, kEdgeEdit, W().minimumEdgeMagnitude); }
void CalipersRead(plat::Window* page) { W().minimumEdgeMagnitude = std::clamp(ReadFloat(page, kEdgeEdit), 0.0f, 255.0f); }
bool CalipersCommand(plat::Window* page, int id, int code) {
  if (code != plat::kBnClicked || id < kPrimaryX || id > kPrimaryStraight) return false;
  W().primaryMeasurement = id - kPrimaryX;
  Refresh(page);
  return true;
}
bool CalipersSpin(plat::Window* page, int id, plat::LParam lParam) {
  if (id != kEdgeSpin) return false;
  CalipersRead(page);
  W().minimumEdgeMagnitude = std::clamp(W().minimumEdgeMagnitude + Step(page, lParam), 0.0f, 255.0f);
  CalipersShow(page);
  return true;
}

// ---- grayscale pairs (Circle, LASER profiling, Thresholded Object) ------------------

struct GrayPair {
  int maxEdit, maxSpin, minEdit, minSpin;
  float MeasurementSettings::*low;
  float MeasurementSettings::*high;
};
constexpr GrayPair kCirclePair{14912, 14913, 14915, 14916, &MeasurementSettings::circleMinimumGrayscale,
                               &MeasurementSettings::circleMaximumGrayscale};
constexpr GrayPair kLaserPair{13686, 13687, 13683, 13684, &MeasurementSettings::laserMinimumGrayscale,
                              &MeasurementSettings::laserMaximumGrayscale};
constexpr GrayPair kObjectPair{14997, 14998, 14994, 14995,
                               &MeasurementSettings::thresholdedObjectMinimumGrayscale,
                               &MeasurementSettings::thresholdedObjectMaximumGrayscale};

void ShowPair(plat::Window* page, const GrayPair& p) {
  SetOneDecimal(page, p.maxEdit, W().*p.high);
  SetOneDecimal(page, p.minEdit, W().*p.low);
}
// A pair typed in the wrong order is put right.
void ReadPair(plat::Window* page, const GrayPair& p) {
  float lo = std::clamp(ReadFloat(page, p.minEdit), 0.0f, 255.0f);
  float hi = std::clamp(ReadFloat(page, p.maxEdit), 0.0f, 255.0f);
  if (lo > hi) std::swap(lo, hi);
  W().*p.low = lo;
  W().*p.high = hi;
}
bool SpinPair(plat::Window* page, const GrayPair& p, int id, plat::LParam lParam) {
  if (id != p.maxSpin && id != p.minSpin) return false;
  ReadPair(page, p);
  float& moved = id == p.maxSpin ? W().*p.high : W().*p.low;
  moved = std::clamp(moved + Step(page, lParam), 0.0f, 255.0f);
  if (W().*p.low > W().*p.high) std::swap(W().*p.low, W().*p.high);
  ShowPair(page, p);
  return true;
}

// ---- Circle page -------------------------------------------------------------------------

constexpr int kCircleGroup = 14910, kCircleSave = 16181, kCircleDatumLabel = 16178, kCircleDatumEdit = 16179,
              kCircleDatumSpin = 16180;

void CircleRefresh(plat::Window* page) {
  const bool own = W().mode == kModeThresholdedDiameter || W().mode == kModeThresholdedRadius;
  for (int id = kCircleGroup; id <= 14916; ++id) Enable(page, id, own);
  Enable(page, kCircleSave, own);
  Check(page, kCircleSave, W().circleSaveAsDatum == 1);
  for (int id : {kCircleDatumLabel, kCircleDatumEdit, kCircleDatumSpin}) Enable(page, id, own && W().circleSaveAsDatum == 1);
}
void CircleShow(plat::Window* page) {
  ShowPair(page, kCirclePair);
  SetInt(page, kCircleDatumEdit, W().circleDatumNumber);
}
void CircleRead(plat::Window* page) {
  ReadPair(page, kCirclePair);
  W().circleDatumNumber = std::clamp(ReadInt(page, kCircleDatumEdit), 1, 500);
}
bool CircleCommand(plat::Window* page, int id, int code) {
  if (code != plat::kBnClicked || id != kCircleSave) return false;
  Toggle(&W().circleSaveAsDatum);
  Refresh(page);
  return true;
}
bool CircleSpin(plat::Window* page, int id, plat::LParam lParam) {
  if (id == kCircleDatumSpin) {
    W().circleDatumNumber = std::clamp(ReadInt(page, kCircleDatumEdit) + Step(page, lParam), 1, 500);
    SetInt(page, kCircleDatumEdit, W().circleDatumNumber);
    return true;
  }
  return SpinPair(page, kCirclePair, id, lParam);
}

// ---- Trace width page --------------------------------------------------------------------

constexpr int kOuterEdge = 14930, kInnerEdge = 14931;

void TraceRefresh(plat::Window* page) {
  const bool own = W().mode == kModeVerticalTrace || W().mode == kModeHorizontalTrace;
  for (int id : {kParametersGroup, kOuterEdge, kInnerEdge}) Enable(page, id, own);
  Check(page, kOuterEdge, W().traceWidthEdgeFlag == 0);
  Check(page, kInnerEdge, W().traceWidthEdgeFlag == 1);
}
bool TraceCommand(plat::Window* page, int id, int code) {
  if (code != plat::kBnClicked || (id != kOuterEdge && id != kInnerEdge)) return false;
  W().traceWidthEdgeFlag = id == kInnerEdge;
  Refresh(page);
  return true;
}

// ---- Line page ----------------------------------------------------------------------------

constexpr int kRefine = 16932, kCoefficientLabel = 16933, kCoefficientEdit = 16934, kBreakLabel = 16935,
              kBreakEdit = 16936, kBreakUnit = 16937, kSaveDatum = 16938, kResultDatumEdit = 16939,
              kResultDatumSpin = 16940, kSaveLine = 16941, kResultLineEdit = 16942, kResultLineSpin = 16943;

void LineRefresh(plat::Window* page) {
  const MeasurementSettings& w = W();
  const bool own = w.mode == kModeLineFinder || w.mode == kModeEdgeBreak, breaks = w.mode == kModeEdgeBreak;
  for (int id : {kParametersGroup, kRefine, kCoefficientLabel, kCoefficientEdit, kSaveLine}) Enable(page, id, own);
  for (int id : {kBreakLabel, kBreakEdit, kBreakUnit, kSaveDatum}) Enable(page, id, breaks);
  for (int id : {kResultDatumEdit, kResultDatumSpin}) Enable(page, id, breaks && w.saveResultAsDatum == 1);
  for (int id : {kResultLineEdit, kResultLineSpin}) Enable(page, id, own && w.saveResultAsLine == 1);
  Check(page, kRefine, w.lineApplyIterativeRefinement == 1);
  Check(page, kSaveDatum, w.saveResultAsDatum == 1);
  Check(page, kSaveLine, w.saveResultAsLine == 1);
  SetText(page, kBreakUnit, "(" + Units_GetUnitName(kKindLength, 0) + "):");
}
void LineShow(plat::Window* page) {
  const MeasurementSettings& w = W();
  SetText(page, kCoefficientEdit, plat::FormatC("%.3f", w.lineMinimumEdgeMagnitude));
  SetText(page, kBreakEdit,
          Units_FormatValue(App_MainWindow(), App_CurrentImage(), -1, kKindLength,
                            w.edgeBreakThreshold * Units_GetLinearFactor(Units_GetLinearUnit())));
  SetInt(page, kResultDatumEdit, w.resultDatumNumber);
  SetInt(page, kResultLineEdit, w.resultLineNumber);
}
void LineRead(plat::Window* page) {
  MeasurementSettings& w = W();
  w.lineMinimumEdgeMagnitude = std::clamp(ReadFloat(page, kCoefficientEdit), 0.0f, 1.0f);
  w.edgeBreakThreshold = ReadFloat(page, kBreakEdit) / Units_GetLinearFactor(Units_GetLinearUnit());
  w.resultDatumNumber = std::clamp(ReadInt(page, kResultDatumEdit), 1, 500);
  w.resultLineNumber = std::clamp(ReadInt(page, kResultLineEdit), 1, 100);
}
bool LineCommand(plat::Window* page, int id, int code) {
  if (code != plat::kBnClicked) return false;
  if (id == kRefine) Toggle(&W().lineApplyIterativeRefinement);
  else if (id == kSaveDatum) Toggle(&W().saveResultAsDatum);
  else if (id == kSaveLine) Toggle(&W().saveResultAsLine);
  else return false;
  Refresh(page);
  return true;
}
bool LineSpin(plat::Window* page, int id, plat::LParam lParam) {
  if (id == kResultDatumSpin) {
    W().resultDatumNumber = std::clamp(ReadInt(page, kResultDatumEdit) + Step(page, lParam), 1, 500);
    SetInt(page, kResultDatumEdit, W().resultDatumNumber);
    return true;
  }
  if (id == kResultLineSpin) {
    W().resultLineNumber = std::clamp(ReadInt(page, kResultLineEdit) + Step(page, lParam), 1, 100);
    SetInt(page, kResultLineEdit, W().resultLineNumber);
    return true;
  }
  return false;
}

// ---- LASER profiling page ------------------------------------------------------------------

constexpr int kLaserHorizontal = 13651, kLaserVertical = 13650;

void LaserRefresh(plat::Window* page) {
  const bool own = W().mode == kModeLaser;
  Enable(page, kLaserHorizontal, own);
  Enable(page, kLaserVertical, own);
  Check(page, kLaserHorizontal, W().laserProfilingTool == 0);
  Check(page, kLaserVertical, W().laserProfilingTool == 1);
  for (int id = 13652; id <= 13657; ++id) {
    Enable(page, id, false);
    Check(page, id, false);
  }
  for (int id = 13681; id <= 13687; ++id) Enable(page, id, own);
}
void LaserShow(plat::Window* page) { ShowPair(page, kLaserPair); }
void LaserRead(plat::Window* page) { ReadPair(page, kLaserPair); }
bool LaserCommand(plat::Window* page, int id, int code) {
  if (code != plat::kBnClicked) return false;
  if (id == kLaserHorizontal || id == kLaserVertical) {
    W().laserProfilingTool = id == kLaserVertical;
    Refresh(page);
    return true;
  }
  return id >= 13652 && id <= 13657;  // offered but never available
}
bool LaserSpin(plat::Window* page, int id, plat::LParam lParam) { return SpinPair(page, kLaserPair, id, lParam); }

// ---- Thresholded Object page -------------------------------------------------------------

void ObjectRefresh(plat::Window* page) {
  const bool own = W().mode == kModeEquivalentDiameter || W().mode == kModeEquivalentRadius;
  for (int id = 14992; id <= 14998; ++id) Enable(page, id, own);
}
void ObjectShow(plat::Window* page) { ShowPair(page, kObjectPair); }
void ObjectRead(plat::Window* page) { ReadPair(page, kObjectPair); }
bool ObjectSpin(plat::Window* page, int id, plat::LParam lParam) { return SpinPair(page, kObjectPair, id, lParam); }


// ---- Marker-to-marker page -------------------------------------------------------------------

constexpr int kMarkerRadio = 801, kSetupMarkersGroup = 855, kMarkerNumberLabel = 856, kMarkerNumberEdit = 857,
              kMarkerNumberSpin = 858, kMarkerGrayGroup = 859, kMarkerMaxLabel = 860, kMarkerMaxEdit = 861,
              kMarkerMaxSpin = 862, kMarkerMinLabel = 863, kMarkerMinEdit = 864, kMarkerMinSpin = 865,
              kMarkerParameters = 866, kMarkerPointsLabel = 867, kMarkerPointsEdit = 868, kMarkerPointsSpin = 869,
              kMarkerEdgeLabel1 = 870, kMarkerEdgeLabel2 = 871, kMarkerEdgeEdit = 872, kMarkerEdgeSpin = 873,
              kMarkerPrimaryGroup = 875, kMarkerPrimaryX = 876, kMarkerPrimaryY = 877, kMarkerPrimaryStraight = 878;
constexpr int kMarkerSaveDatum = 16164, kMarkerSaveLabel = 16165, kMarkerSaveEdit = 16166, kMarkerSaveSpin = 16167,
              kMarkerDatumsGroup = 16168, kMarkerDatumCountLabel = 16169, kMarkerDatumCountEdit = 16170,
              kMarkerDatumCountSpin = 16171, kMarkerDatumIndexLabel = 16172, kMarkerDatumIndexEdit = 16173,
              kMarkerDatumIndexSpin = 16174, kMarkerDatumNumberLabel = 16175, kMarkerDatumNumberEdit = 16176,
              kMarkerDatumNumberSpin = 16177, kMarkerAngleGroup = 16182, kMarkerAcute = 16183,
              kMarkerObtuse = 16184, kMarkerPositionGroup = 16277, kMarkerPixels = 16278, kMarkerUnits = 16279,
              kMarkerXLabel = 16280, kMarkerXEdit = 16281, kMarkerXUnit = 16282, kMarkerYLabel = 16283,
              kMarkerYEdit = 16284, kMarkerYUnit = 16285, kMarkerLinesGroup = 16953, kMarkerByRois = 16950,
              kMarkerByDatumsButton = 16951, kMarkerByLinesButton = 16952;
// The kind buttons of the two columns; -1 where a kind is not offered.
constexpr int kMarkerKindButtons[18][2] = {
    {803, 804},     {816, 817},     {813, 814},     {819, 820},     {-1, 822},      {825, 826},
    {829, 830},     {806, 807},     {809, 810},     {832, 833},     {835, 836},     {16161, 16162},
    {-1, 16196},    {16198, 16199}, {16206, -1},    {-1, 16217},    {16571, 16572}, {-1, 16574}};
constexpr const char* kMarkerKindCaptions[18] = {"Point",
                                                 "Center of circle",
                                                 "Center of XY Rectangle",
                                                 "Line Midpoint",
                                                 "Orthogonal to Line",
                                                 "Center of Thresholded Object",
                                                 "Point of Intersection Of Two Lines",
                                                 "Light-to-dark edge",
                                                 "Dark-to-light edge",
                                                 "Closest pt on circle",
                                                 "Furthest pt on circle",
                                                 "Datum",
                                                 "Closest point on a midline",
                                                 "Intersection of a midline and a line",
                                                 "Fixed position",
                                                 "Orthogonal to a line bisecting an angle",
                                                 "Intersection of a circle and a line projection",
                                                 "Orthogonal to a tangent line to a circle"};

// The page's own state for the life of the program.
struct MarkerPageState {
  int marker = 1;
  int datumEntry[2] = {1, 1};
  int lineEntry[2] = {1, 1};
  bool updating = false;
} gMarkerPage;

// The current marker's fields.
struct MarkerFields {
  std::int32_t* kind;
  std::int32_t* definition;
  std::int32_t* thresholdMax;
  std::int32_t* thresholdMin;
  std::int32_t* points;
  float* edge;
  std::int32_t* save;
  std::int32_t* saveNumber;
  std::int32_t* datumCount;
  std::int32_t* datums;
  std::int32_t* lineCount;
  std::int32_t* lines;
  int* datumEntry;
  int* lineEntry;
};

MarkerFields Current() {
  MeasurementSettings& w = W();
  const int m = gMarkerPage.marker == 2 ? 1 : 0;
  if (m == 0)
    return {&w.marker1Kind, &w.marker1DefinitionType, &w.marker1ThresholdMax, &w.marker1ThresholdMin,
            &w.marker1NumberOfPoints, &w.marker1MinimumEdgeMagnitude, &w.marker1SaveAsDatum, &w.marker1DatumNumber,
            &w.marker1NumberOfDatums, w.marker1Datums, &w.marker1NumberOfLines, w.marker1Lines,
            &gMarkerPage.datumEntry[0], &gMarkerPage.lineEntry[0]};
  return {&w.marker2Kind, &w.marker2DefinitionType, &w.marker2ThresholdMax, &w.marker2ThresholdMin,
          &w.marker2NumberOfPoints, &w.marker2MinimumEdgeMagnitude, &w.marker2SaveAsDatum, &w.marker2DatumNumber,
          &w.marker2NumberOfDatums, w.marker2Datums, &w.marker2NumberOfLines, w.marker2Lines,
          &gMarkerPage.datumEntry[1], &gMarkerPage.lineEntry[1]};
}

int MarkerMinimumDatums(int kind) { return MarkerPage_GetMinimumDatumCount(kind); }
int MarkerMaximumDatums(int kind) { return MarkerPage_GetMaximumDatumCount(kind); }
int MarkerLineCount(int kind) { return kind == 6 || kind == 15 ? 2 : 1; }

void NormalizeDefinitionType(const MarkerFields& f) {
  switch (*f.kind) {
    case 0: case 2: case 13: *f.definition = kMarkerByClicks; break;
    case 11: *f.definition = kMarkerByDatums; break;
    case 1: case 3: case 9: case 10: case 12: case 16: case 17:
      if (*f.definition == kMarkerByLines) *f.definition = kMarkerByClicks;
      break;
    default: break;
  }
}

void WriteNumber(plat::Window* page, int id, int v) {
  gMarkerPage.updating = true;
  SetInt(page, id, v);
  gMarkerPage.updating = false;
}

void MarkerShowDatumFields(plat::Window* page) {
  const MarkerFields f = Current();
  const int lo = MarkerMinimumDatums(*f.kind), hi = MarkerMaximumDatums(*f.kind);
  *f.datumEntry = std::clamp(*f.datumEntry, 1, hi);
  WriteNumber(page, kMarkerDatumCountEdit, std::clamp<int>(*f.datumCount, lo, hi));
  WriteNumber(page, kMarkerDatumIndexEdit, *f.datumEntry);
  WriteNumber(page, kMarkerDatumNumberEdit, f.datums[*f.datumEntry - 1]);
}

void MarkerShowLineFields(plat::Window* page) {
  const MarkerFields f = Current();
  const int count = MarkerLineCount(*f.kind);
  *f.lineEntry = std::clamp(*f.lineEntry, 1, count);
  WriteNumber(page, kLineCountEdit, count);
  WriteNumber(page, kLineIndexEdit, *f.lineEntry);
  WriteNumber(page, kLineNumberEdit, f.lines[*f.lineEntry - 1]);
}

void MarkerReadDatumFields(plat::Window* page) {
  const MarkerFields f = Current();
  const int lo = MarkerMinimumDatums(*f.kind), hi = MarkerMaximumDatums(*f.kind);
  *f.datumCount = Held(page, kMarkerDatumCountEdit, lo, hi).value;
  ReadListEntry(page, kMarkerDatumIndexEdit, kMarkerDatumNumberEdit, hi, 500, f.datumEntry, f.datums);
}

void MarkerReadLineFields(plat::Window* page) {
  const MarkerFields f = Current();
  const int count = MarkerLineCount(*f.kind);
  *f.lineCount = count;
  ReadListEntry(page, kLineIndexEdit, kLineNumberEdit, count, 100, f.lineEntry, f.lines);
}

void MarkerReadNumbers(plat::Window* page) {
  const MarkerFields f = Current();
  *f.points = std::clamp(ReadInt(page, kMarkerPointsEdit), 3, 100);
  const float edge = ReadFloat(page, kMarkerEdgeEdit);
  *f.edge = std::isfinite(edge) ? std::clamp(edge, 0.0f, 255.0f) : 0.0f;
  *f.thresholdMax = std::clamp(ReadInt(page, kMarkerMaxEdit), 0, 255);
  *f.thresholdMin = std::clamp(ReadInt(page, kMarkerMinEdit), 0, 255);
}

void MarkerReadSaveNumber(plat::Window* page) {
  *Current().saveNumber = std::clamp(ReadInt(page, kMarkerSaveEdit), 1, 500);
}

std::string LengthUnitLabel() {
  return "(" + (W().m2mUserCoordinatesType == 1 ? Units_GetUnitName(kKindLength, 0) : std::string("pixel")) + ")";
}

void MarkerShowFixedPosition(plat::Window* page) {
  MeasurementSettings& w = W();
  Check(page, kMarkerPixels, w.m2mUserCoordinatesType != 1);
  Check(page, kMarkerUnits, w.m2mUserCoordinatesType == 1);
  SetText(page, kMarkerXUnit, LengthUnitLabel());
  SetText(page, kMarkerYUnit, LengthUnitLabel());
  Measure_TerminateTexts(&w);
  gMarkerPage.updating = true;
  if (w.m2mUserCoordinatesType == 1) {
    // Metres shown in the current unit.
    ImageBuffer* image = App_CurrentImage();
    if (image) {
      if (Units_ApplyScaleAndUnitsToImage(image) != 0)
        App_MessageBox(page, "Error setting linear units.", "ERROR!", 0);
    }
    const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
    for (auto [id, text] : {std::pair<int, const char*>{kMarkerXEdit, w.m2mUserCoordinateX},
                            std::pair<int, const char*>{kMarkerYEdit, w.m2mUserCoordinateY}})
      SetText(page, id,
              Units_FormatValue(page, image, -1, kKindLength, static_cast<float>(std::atof(text)) * factor));
  } else {
    SetText(page, kMarkerXEdit, w.m2mUserCoordinateX);
    SetText(page, kMarkerYEdit, w.m2mUserCoordinateY);
  }
  gMarkerPage.updating = false;
}

// One position field typed: metres under the current unit, or pixels held
// within the image.
void MarkerStorePosition(plat::Window* page, int id) {
  MeasurementSettings& w = W();
  const std::string typed = Text(page, id).substr(0, 19);
  const double value = std::atof(typed.c_str());
  std::string stored;
  if (w.m2mUserCoordinatesType == 1) {
    const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
    stored = plat::FormatC("%f", factor != 0 ? value / factor : 0.0);
  } else if (gMarkerPage.marker == 1) {
    int st = 0;
    ImageBuffer* image = App_CurrentImage();
    const int limit = image ? (id == kMarkerXEdit ? NXR_GetImageWidth(image, &st) : NXR_GetImageHeight(image, &st)) - 1 : 0;
    if (value < 0) stored = "0";
    else if (value > limit) stored = plat::FormatC("%d", limit);
    else stored = typed;
  } else {
    stored = typed;
  }
  if (gMarkerPage.marker == 1) {
    char* target = id == kMarkerXEdit ? w.m2mUserCoordinateX : w.m2mUserCoordinateY;
    std::snprintf(target, kSettingsTextBytes, "%s", stored.c_str());
  }
  Display_RefreshImage();
}

void MarkerRefresh(plat::Window* page) {
  MeasurementSettings& w = W();
  const bool on = w.mode == kModeMarkerToMarker;
  const MarkerFields f = Current();
  Check(page, kMarkerRadio, on);
  if (on) NormalizeDefinitionType(f);
  for (int k = 0; k < 18; ++k)
    for (int c = 0; c < 2; ++c) {
      const int id = kMarkerKindButtons[k][c];
      if (id < 0) continue;
      Enable(page, id, on);
      Check(page, id, k == (c == 0 ? w.marker1Kind : w.marker2Kind));
    }
  for (int id : {kSetupMarkersGroup, kMarkerNumberLabel, kMarkerNumberEdit, kMarkerNumberSpin}) Enable(page, id, on);

  // What the current marker's kind and definition use.
  const int kind = *f.kind, def = *f.definition;
  bool rois = false, datums = false, lines = false, gray = false, points = false, edge = false, datumGroup = false,
       lineGroup = false, position = false, angle = false;
  switch (kind) {
    case 0: case 2: case 13: rois = true; break;
    case 1: case 16: case 17:
      rois = datums = true;
      points = def != kMarkerByDatums;
      datumGroup = def == kMarkerByDatums;
      break;
    case 3: case 12: rois = datums = true; datumGroup = def == kMarkerByDatums; break;
    case 4: case 6: case 15:
      rois = datums = lines = true;
      datumGroup = def == kMarkerByDatums;
      lineGroup = def == kMarkerByLines;
      angle = kind == 15;
      break;
    case 5: gray = true; break;
    case 7: case 8: edge = true; break;
    case 9: case 10: rois = datums = true; points = true; break;
    case 11: datums = true; datumGroup = true; break;
    case 14: position = true; break;
    default: break;
  }
  Enable(page, kMarkerByRois, on && rois);
  Enable(page, kMarkerByDatumsButton, on && datums);
  Enable(page, kMarkerByLinesButton, on && lines);
  for (int id : {kMarkerGrayGroup, kMarkerMaxLabel, kMarkerMaxEdit, kMarkerMaxSpin, kMarkerMinLabel, kMarkerMinEdit,
                 kMarkerMinSpin})
    Enable(page, id, on && gray);
  Enable(page, kMarkerParameters, on && (points || edge));
  for (int id : {kMarkerPointsLabel, kMarkerPointsEdit, kMarkerPointsSpin}) Enable(page, id, on && points);
  for (int id : {kMarkerEdgeLabel1, kMarkerEdgeLabel2, kMarkerEdgeEdit, kMarkerEdgeSpin}) Enable(page, id, on && edge);
  for (int id : {kMarkerDatumsGroup, kMarkerDatumCountLabel, kMarkerDatumCountEdit, kMarkerDatumCountSpin,
                 kMarkerDatumIndexLabel, kMarkerDatumIndexEdit, kMarkerDatumIndexSpin, kMarkerDatumNumberLabel,
                 kMarkerDatumNumberEdit, kMarkerDatumNumberSpin})
    Enable(page, id, on && datumGroup);
  for (int id : {kMarkerLinesGroup, kLineCountLabel, kLineCountEdit, kLineCountSpin, kLineIndexLabel, kLineIndexEdit,
                 kLineIndexSpin, kLineNumberLabel, kLineNumberEdit, kLineNumberSpin})
    Enable(page, id, on && lineGroup);
  for (int id : {kMarkerPositionGroup, kMarkerPixels, kMarkerUnits, kMarkerXLabel, kMarkerXEdit, kMarkerXUnit,
                 kMarkerYLabel, kMarkerYEdit, kMarkerYUnit})
    Enable(page, id, on && position);
  for (int id : {kMarkerAngleGroup, kMarkerAcute, kMarkerObtuse}) Enable(page, id, on && angle);
  Enable(page, kMarkerSaveDatum, on);
  for (int id : {kMarkerSaveLabel, kMarkerSaveEdit, kMarkerSaveSpin}) Enable(page, id, on && *f.save == 1);

  WriteNumber(page, kMarkerNumberEdit, gMarkerPage.marker);
  WriteNumber(page, kMarkerMaxEdit, *f.thresholdMax);
  WriteNumber(page, kMarkerMinEdit, *f.thresholdMin);
  Check(page, kMarkerByRois, *f.definition == kMarkerByClicks);
  Check(page, kMarkerByDatumsButton, *f.definition == kMarkerByDatums);
  Check(page, kMarkerByLinesButton, *f.definition == kMarkerByLines);
  Check(page, kMarkerPrimaryX, w.primaryMeasurement == 0);
  Check(page, kMarkerPrimaryY, w.primaryMeasurement == 1);
  Check(page, kMarkerPrimaryStraight, w.primaryMeasurement == 2);
  WriteNumber(page, kMarkerPointsEdit, *f.points);
  gMarkerPage.updating = true;
  SetOneDecimal(page, kMarkerEdgeEdit, *f.edge);
  gMarkerPage.updating = false;
  Check(page, kMarkerAcute, w.m2mAngleType == 0);
  Check(page, kMarkerObtuse, w.m2mAngleType == 1);
  Check(page, kMarkerSaveDatum, *f.save == 1);
  WriteNumber(page, kMarkerSaveEdit, *f.saveNumber);
}

void MarkerFullRefresh(plat::Window* page) {
  MarkerShowFixedPosition(page);
  MeasureSettings_ShowTolerances(page);
  Refresh(page);
  MarkerShowDatumFields(page);
  MarkerShowLineFields(page);
}

void MarkerShow(plat::Window* page) {
  MarkerShowFixedPosition(page);
  MarkerShowDatumFields(page);
  MarkerShowLineFields(page);
}

void MarkerLeave(plat::Window* page) {
  MarkerReadNumbers(page);
  MarkerReadSaveNumber(page);
  MarkerReadDatumFields(page);
  MarkerReadLineFields(page);
}

bool MarkerValidate(plat::Window* page) {
  const MeasurementSettings& w = W();
  if (w.mode != kModeMarkerToMarker) return true;
  const int kinds[2] = {w.marker1Kind, w.marker2Kind};
  const int max[2] = {w.marker1ThresholdMax, w.marker2ThresholdMax}, min[2] = {w.marker1ThresholdMin, w.marker2ThresholdMin};
  for (int m = 0; m < 2; ++m) {
    if (kinds[m] != kMarkerThresholdedObject || max[m] >= min[m]) continue;
    char text[256];
    std::snprintf(text, sizeof text, "%s %s %d: %s", "Marker To Marker Measurement Mode:", "Marker", m + 1,
                  "The upper threshold value must be greater than or equal to the lower threshold value.");
    App_MessageBox(page, text, "ERROR!", 0);
    return false;
  }
  return true;
}

// A list field typed: clamp, store, write back only when the clamp
// changed it.
void MarkerTypedField(plat::Window* page, int id) {
  const MarkerFields f = Current();
  switch (id) {
    case kMarkerDatumCountEdit: {
      const HeldNumber n = Held(page, id, MarkerMinimumDatums(*f.kind), MarkerMaximumDatums(*f.kind));
      *f.datumCount = n.value;
      if (n.clamped) WriteNumber(page, id, n.value);
      if (*f.datumEntry > n.value) {
        *f.datumEntry = n.value;
        WriteNumber(page, kMarkerDatumIndexEdit, n.value);
        WriteNumber(page, kMarkerDatumNumberEdit, f.datums[n.value - 1]);
      }
      return;
    }
    case kMarkerDatumIndexEdit:
      *f.datumEntry = Held(page, id, 1, std::clamp<int>(*f.datumCount, 1, kSettingsDatumListSize)).value;
      MarkerShowDatumFields(page);
      return;
    case kMarkerDatumNumberEdit: {
      const HeldNumber n = Held(page, id, 1, 500);
      f.datums[std::clamp(*f.datumEntry, 1, kSettingsDatumListSize) - 1] = n.value;
      if (n.clamped) WriteNumber(page, id, n.value);
      return;
    }
    case kLineCountEdit: {
      const int count = MarkerLineCount(*f.kind);
      const HeldNumber n = Held(page, id, count, count);
      *f.lineCount = n.value;
      if (n.clamped) WriteNumber(page, id, n.value);
      if (*f.lineEntry > n.value) {
        *f.lineEntry = n.value;
        MarkerShowLineFields(page);
      }
      return;
    }
    case kLineIndexEdit:
      *f.lineEntry = Held(page, id, 1, MarkerLineCount(*f.kind)).value;
      MarkerShowLineFields(page);
      return;
    case kLineNumberEdit: {
      const HeldNumber n = Held(page, id, 1, 100);
      f.lines[std::clamp(*f.lineEntry, 1, 2) - 1] = n.value;
      if (n.clamped) WriteNumber(page, id, n.value);
      return;
    }
    default: return;
  }
}

bool MarkerCommand(plat::Window* page, int id, int code) {
  MeasurementSettings& w = W();
  const MarkerFields f = Current();
  if (code == plat::kEnChange || code == plat::kEnUpdate) {
    if (gMarkerPage.updating) return true;
    if (id == kMarkerXEdit || id == kMarkerYEdit) {
      if (code == plat::kEnChange) MarkerStorePosition(page, id);
      return true;
    }
    if (code == plat::kEnUpdate || code == plat::kEnChange) MarkerTypedField(page, id);
    return true;
  }
  if (code == plat::kEnKillFocus) {
    if (id == kMarkerMaxEdit || id == kMarkerMinEdit || id == kMarkerPointsEdit || id == kMarkerEdgeEdit) {
      MarkerReadNumbers(page);
      Refresh(page);
      return true;
    }
    return false;
  }
  if (code != plat::kBnClicked) return false;
  if (id == kMarkerRadio) {
    MeasureSettings_ReadTolerances(page);
    w.mode = kModeMarkerToMarker;
    MarkerFullRefresh(page);
    return true;
  }
  for (int k = 0; k < 18; ++k)
    for (int c = 0; c < 2; ++c) {
      if (kMarkerKindButtons[k][c] != id) continue;
      MeasureSettings_ReadTolerances(page);
      (c == 0 ? w.marker1Kind : w.marker2Kind) = k;
      MarkerFullRefresh(page);
      return true;
    }
  switch (id) {
    case kMarkerPrimaryX:
    case kMarkerPrimaryY:
    case kMarkerPrimaryStraight:
      MeasureSettings_ReadTolerances(page);
      w.primaryMeasurement = id - kMarkerPrimaryX;
      MarkerShowFixedPosition(page);
      MeasureSettings_ShowTolerances(page);
      Refresh(page);
      return true;
    case kMarkerSaveDatum:
      Toggle(f.save);
      for (int c : {kMarkerSaveLabel, kMarkerSaveEdit, kMarkerSaveSpin}) Enable(page, c, *f.save == 1);
      Check(page, kMarkerSaveDatum, *f.save == 1);
      WriteNumber(page, kMarkerSaveEdit, *f.saveNumber);
      return true;
    case kMarkerAcute:
    case kMarkerObtuse:
      w.m2mAngleType = id == kMarkerObtuse ? 1 : 0;
      Check(page, kMarkerAcute, id == kMarkerAcute);
      Check(page, kMarkerObtuse, id == kMarkerObtuse);
      return true;
    case kMarkerByRois:
    case kMarkerByDatumsButton:
    case kMarkerByLinesButton:
      *f.definition = id - kMarkerByRois;
      Refresh(page);
      MarkerShowDatumFields(page);
      MarkerShowLineFields(page);
      return true;
    case kMarkerPixels:
    case kMarkerUnits:
      w.m2mUserCoordinatesType = id == kMarkerUnits ? 1 : 0;
      Check(page, kMarkerPixels, id == kMarkerPixels);
      Check(page, kMarkerUnits, id == kMarkerUnits);
      SetText(page, kMarkerXUnit, LengthUnitLabel());
      SetText(page, kMarkerYUnit, LengthUnitLabel());
      MarkerStorePosition(page, kMarkerXEdit);
      MarkerStorePosition(page, kMarkerYEdit);
      return true;
    default: return false;
  }
}

bool MarkerSpin(plat::Window* page, int id, plat::LParam lParam) {
  const int step = Step(page, lParam);
  MarkerFields f = Current();
  switch (id) {
    case kMarkerNumberSpin:
      MarkerLeave(page);
      gMarkerPage.marker = std::clamp(gMarkerPage.marker + step, 1, 2);
      Refresh(page);
      MarkerShow(page);
      Display_RefreshImage();
      return true;
    case kMarkerMaxSpin:
    case kMarkerMinSpin: {
      MarkerReadNumbers(page);
      std::int32_t* v = id == kMarkerMaxSpin ? f.thresholdMax : f.thresholdMin;
      *v = std::clamp(*v + step, 0, 255);
      Refresh(page);
      return true;
    }
    case kMarkerPointsSpin:
      MarkerReadNumbers(page);
      *f.points = std::clamp(*f.points + step, 3, 100);
      Refresh(page);
      return true;
    case kMarkerEdgeSpin:
      MarkerReadNumbers(page);
      *f.edge = std::clamp(*f.edge + static_cast<float>(step), 0.0f, 255.0f);
      gMarkerPage.updating = true;
      SetOneDecimal(page, kMarkerEdgeEdit, *f.edge);
      gMarkerPage.updating = false;
      return true;
    case kMarkerSaveSpin:
      *f.saveNumber = std::clamp(ReadInt(page, kMarkerSaveEdit) + step, 1, 500);
      WriteNumber(page, kMarkerSaveEdit, *f.saveNumber);
      return true;
    case kMarkerDatumCountSpin:
      *f.datumCount = std::clamp(ReadInt(page, kMarkerDatumCountEdit) + step, MarkerMinimumDatums(*f.kind),
                                 MarkerMaximumDatums(*f.kind));
      MarkerShowDatumFields(page);
      return true;
    case kMarkerDatumIndexSpin:
      *f.datumEntry = std::clamp(ReadInt(page, kMarkerDatumIndexEdit) + step, 1,
                                 std::clamp<int>(*f.datumCount, 1, kSettingsDatumListSize));
      MarkerShowDatumFields(page);
      return true;
    case kMarkerDatumNumberSpin:
      WriteNumber(page, kMarkerDatumNumberEdit, std::clamp(ReadInt(page, kMarkerDatumNumberEdit) + step, 1, 500));
      MarkerReadDatumFields(page);
      return true;
    case kLineCountSpin:
      *f.lineCount = MarkerLineCount(*f.kind);
      MarkerShowLineFields(page);
      return true;
    case kLineIndexSpin:
      *f.lineEntry = std::clamp(ReadInt(page, kLineIndexEdit) + step, 1, MarkerLineCount(*f.kind));
      MarkerShowLineFields(page);
      return true;
    case kLineNumberSpin:
      WriteNumber(page, kLineNumberEdit, std::clamp(ReadInt(page, kLineNumberEdit) + step, 1, 100));
      MarkerReadLineFields(page);
      return true;
    default: return false;
  }
}

// ---- Miscellaneous page ------------------------------------------------------------------

constexpr int kMiscDatumsCheck = 16505, kMiscDatumsGroup = 16506, kMiscDatumCountEdit = 16508,
              kMiscDatumCountSpin = 16509, kMiscDatumIndexEdit = 16511, kMiscDatumIndexSpin = 16512,
              kMiscDatumNumberEdit = 16514, kMiscDatumNumberSpin = 16515, kRollPinGroup = 16516,
              kRollPinRadiusLabel = 16517, kRollPinRadiusEdit = 16518, kRollPinCentres = 16520,
              kRollPinMaximum = 16521, kRollPinMinimum = 16522, kRollPinSave = 16523, kRollPinDatum1Edit = 16525,
              kRollPinDatum1Spin = 16526, kRollPinDatum2Edit = 16528, kRollPinDatum2Spin = 16529,
              kMiscLinesGroup = 16538, kMiscLinesCheck = 16539, kRs232Group = 16560, kRs232DeviceEdit = 16562,
              kRs232DeviceSpin = 16563, kRs232Description = 16565, kAdditionalSetupGroup = 16566,
              kAdditionalSetupButton = 16567;

// The page's list entries (1-based), kept while the program runs.
int gMiscDatumIndex = 1, gMiscLineIndex = 1;
bool gMiscUpdating = false;  // the page is writing its list fields

int MiscDatumCount(int mode) {
  switch (mode) {
    case 62: case 63: return 6;
    case 64: return 8;
    case 67: return 0;
    default: return 4;
  }
}
int MiscLineCount(int mode) { return mode == kModeRollPin ? 4 : 0; }
float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

void MiscWrite(plat::Window* page, int id, int value) {
  gMiscUpdating = true;
  SetInt(page, id, value);
  gMiscUpdating = false;
}

void MiscShowDatumFields(plat::Window* page) {
  MeasurementSettings& w = W();
  const int count = MiscDatumCount(w.mode);
  w.miscNumberOfDatums = count;
  gMiscDatumIndex = std::clamp(gMiscDatumIndex, 1, std::max(count, 1));
  MiscWrite(page, kMiscDatumCountEdit, count);
  MiscWrite(page, kMiscDatumIndexEdit, gMiscDatumIndex);
  MiscWrite(page, kMiscDatumNumberEdit, std::clamp<int>(w.miscDatums[gMiscDatumIndex - 1], 1, 500));
}

void MiscShowLineFields(plat::Window* page) {
  MeasurementSettings& w = W();
  const int count = MiscLineCount(w.mode);
  w.miscNumberOfLines = count;
  gMiscLineIndex = std::clamp(gMiscLineIndex, 1, std::max(count, 1));
  MiscWrite(page, kLineCountEdit, count);
  MiscWrite(page, kLineIndexEdit, gMiscLineIndex);
  MiscWrite(page, kLineNumberEdit, std::clamp<int>(w.miscLines[gMiscLineIndex - 1], 1, 100));
}

void MiscShowRollPinFields(plat::Window* page) {
  const MeasurementSettings& w = W();
  gMiscUpdating = true;
  SetText(page, kRollPinRadiusEdit, plat::FormatC("%f", w.rollPinRadius * LinearFactor()));
  gMiscUpdating = false;
  Check(page, kRollPinMaximum, w.rollPinReturnResult == 1);
  Check(page, kRollPinMinimum, w.rollPinReturnResult == 2);
  Check(page, kRollPinCentres, w.rollPinReturnResult != 1 && w.rollPinReturnResult != 2);
  Check(page, kRollPinSave, w.rollPinSavePointsAsDatums == 1);
  MiscWrite(page, kRollPinDatum1Edit, w.rollPinResultDatum1);
  MiscWrite(page, kRollPinDatum2Edit, w.rollPinResultDatum2);
}

void MiscShowDevice(plat::Window* page) {
  const int n = W().rs232DeviceNumber;
  MiscWrite(page, kRs232DeviceEdit, n);
  const COMPortMeasurementDevice* device = COMPortMeasurement_GetDevice(n);
  SetText(page, kRs232Description,
          device && device->initialised == 1 ? device->description : std::string("Device not initialized."));
}

void MiscRefresh(plat::Window* page) {
  const MeasurementSettings& w = W();
  const int m = w.mode;
  const bool datums = m >= 60 && m <= 64, lines = m == kModeRollPin, pins = m == kModeRollPin;
  const bool d = w.miscDefineUsingDatums == 1, l = w.miscDefineUsingLines == 1;
  Enable(page, kMiscDatumsGroup, datums);
  Enable(page, kMiscDatumsCheck, datums);
  for (int id = 16507; id <= 16515; ++id) Enable(page, id, datums && d);
  Enable(page, kMiscLinesGroup, lines);
  Enable(page, kMiscLinesCheck, lines);
  for (int id = kLineNumberLabel; id <= kLineIndexSpin; ++id) Enable(page, id, lines && l);
  for (int id = kRollPinGroup; id <= kRollPinSave; ++id) Enable(page, id, pins);
  for (int id = 16524; id <= 16529; ++id) Enable(page, id, pins && w.rollPinSavePointsAsDatums == 1);
  for (int id = kRs232Group; id <= kRs232Description; ++id) Enable(page, id, m == kModeRs232);
  for (int id : {kAdditionalSetupGroup, kAdditionalSetupButton}) Enable(page, id, m == 60 || m == 61);
  for (int id : {kPrimaryX, kPrimaryY, kPrimaryStraight}) Enable(page, id, pins);
  Check(page, kMiscDatumsCheck, d);
  Check(page, kMiscLinesCheck, l);
  Check(page, kPrimaryX, w.primaryMeasurement == 0);
  Check(page, kPrimaryY, w.primaryMeasurement == 1);
  Check(page, kPrimaryStraight, w.primaryMeasurement == 2);
  SetText(page, kRollPinRadiusLabel,
          pins ? "Roll Pin Radius (" + Units_GetUnitName(kKindLength, 0) + "):" : std::string("Roll Pin Radius:"));
  MiscShowDatumFields(page);
  MiscShowLineFields(page);
}

void MiscShow(plat::Window* page) {
  MiscShowRollPinFields(page);
  MiscShowDevice(page);
}

void MiscReadDatumFields(plat::Window* page) {
  MeasurementSettings& w = W();
  const int count = MiscDatumCount(w.mode);
  w.miscNumberOfDatums = count;
  ReadListEntry(page, kMiscDatumIndexEdit, kMiscDatumNumberEdit, count, 500, &gMiscDatumIndex, w.miscDatums);
}

void MiscReadLineFields(plat::Window* page) {
  MeasurementSettings& w = W();
  const int count = MiscLineCount(w.mode);
  w.miscNumberOfLines = count;
  if (count == 0) return;
  gMiscLineIndex = std::clamp(ReadInt(page, kLineIndexEdit), 1, count);
  w.miscLines[gMiscLineIndex - 1] = std::clamp(ReadInt(page, kLineNumberEdit), 1, 100);
}

void MiscReadRollPinFields(plat::Window* page) {
  MeasurementSettings& w = W();
  const float k = LinearFactor();
  if (k != 0) w.rollPinRadius = std::max(0.0f, ReadFloat(page, kRollPinRadiusEdit) / k);
  w.rollPinResultDatum1 = std::clamp(ReadInt(page, kRollPinDatum1Edit), 1, 500);
  w.rollPinResultDatum2 = std::clamp(ReadInt(page, kRollPinDatum2Edit), 1, 500);
}

void MiscRead(plat::Window* page) {
  MiscReadDatumFields(page);
  MiscReadLineFields(page);
  MiscReadRollPinFields(page);
}

// A result datum typed equal to the other one moves off it: to 2 from 1,
// else one down.
int DistinctDatum(int typed, int other) {
  const int v = std::clamp(typed, 1, 500);
  return v != other ? v : v == 1 ? 2 : v - 1;
}

// One field typed; a field is written back only when the clamp changed it.
bool MiscTyped(plat::Window* page, int id) {
  MeasurementSettings& w = W();
  const int typed = ReadInt(page, id);
  switch (id) {
    case kMiscDatumIndexEdit:
      gMiscDatumIndex = Held(page, id, 1, std::max(MiscDatumCount(w.mode), 1)).value;
      MiscShowDatumFields(page);
      return true;
    case kMiscDatumNumberEdit: {
      const HeldNumber n = Held(page, id, 1, 500);
      w.miscDatums[gMiscDatumIndex - 1] = n.value;
      if (n.clamped) MiscShowDatumFields(page);
      return true;
    }
    case kRollPinRadiusEdit: {
      const float typedRadius = ReadFloat(page, id);
      const float k = LinearFactor();
      if (k != 0) w.rollPinRadius = std::max(0.0f, typedRadius) / k;
      if (typedRadius < 0) MiscShowRollPinFields(page);
      return true;
    }
    case kRollPinDatum1Edit:
    case kRollPinDatum2Edit: {
      const bool first = id == kRollPinDatum1Edit;
      const int v = DistinctDatum(typed, first ? w.rollPinResultDatum2 : w.rollPinResultDatum1);
      (first ? w.rollPinResultDatum1 : w.rollPinResultDatum2) = v;
      if (v != typed) MiscShowRollPinFields(page);
      return true;
    }
    case kLineNumberEdit: {
      const HeldNumber n = Held(page, id, 1, 100);
      w.miscLines[gMiscLineIndex - 1] = n.value;
      if (n.clamped) MiscShowLineFields(page);
      return true;
    }
    case kLineCountEdit: {
      const int count = MiscLineCount(w.mode);
      const HeldNumber n = Held(page, id, count, count);
      w.miscNumberOfLines = n.value;
      if (n.clamped) MiscWrite(page, kLineCountEdit, n.value);
      if (gMiscLineIndex > std::max(count, 1)) MiscShowLineFields(page);
      return true;
    }
    case kLineIndexEdit:
      gMiscLineIndex = Held(page, id, 1, std::max(MiscLineCount(w.mode), 1)).value;
      MiscShowLineFields(page);
      return true;
    default: return false;
  }
}

bool MiscCommand(plat::Window* page, int id, int code) {
  MeasurementSettings& w = W();
  if (code == plat::kEnChange || code == plat::kEnUpdate) {
    if (gMiscUpdating) return true;
    return MiscTyped(page, id);
  }
  if (code != plat::kBnClicked) return false;
  switch (id) {
    case kPrimaryX: case kPrimaryY: case kPrimaryStraight: w.primaryMeasurement = id - kPrimaryX; break;
    case kMiscDatumsCheck:
      Toggle(&w.miscDefineUsingDatums);
      if (w.miscDefineUsingDatums) w.miscDefineUsingLines = 0;
      break;
    case kMiscLinesCheck:
      Toggle(&w.miscDefineUsingLines);
      if (w.miscDefineUsingLines) w.miscDefineUsingDatums = 0;
      break;
    case kRollPinCentres: case kRollPinMaximum: case kRollPinMinimum:
      w.rollPinReturnResult = id - kRollPinCentres;
      MiscShowRollPinFields(page);
      return true;
    case kRollPinSave:
      Toggle(&w.rollPinSavePointsAsDatums);
      MiscShowRollPinFields(page);
      break;
    case kAdditionalSetupButton: {
      if (w.mode != 60 && w.mode != 61) return true;
      ProjectedPointExchange& exchange = Measure_ProjectedPointExchange();
      exchange.use = w.useProjectedPointMethod;
      exchange.distance = w.projectedPointDistance;
      if (Measure_ShowParallelismPerpendicularitySetup(App_Instance(), page) == 1) {
        w.useProjectedPointMethod = exchange.use;
        w.projectedPointDistance = exchange.distance;
      }
      return true;
    }
    default: return false;
  }
  Refresh(page);
  return true;
}

// A result datum stepped onto the other one steps once more, or turns back
// at the end of the range.
int StepDatum(int value, int step, int other) {
  int v = std::clamp(value + step, 1, 500);
  if (v == other) v = (v + step >= 1 && v + step <= 500) ? v + step : value;
  return v;
}

bool MiscSpin(plat::Window* page, int id, plat::LParam lParam) {
  MeasurementSettings& w = W();
  const int step = Step(page, lParam);
  switch (id) {
    case kMiscDatumCountSpin: return true;  // the count follows the mode
    case kMiscDatumIndexSpin:
      gMiscDatumIndex = std::clamp(ReadInt(page, kMiscDatumIndexEdit) + step, 1, std::max(MiscDatumCount(w.mode), 1));
      MiscShowDatumFields(page);
      return true;
    case kMiscDatumNumberSpin:
      MiscWrite(page, kMiscDatumNumberEdit, std::clamp(ReadInt(page, kMiscDatumNumberEdit) + step, 1, 500));
      MiscReadDatumFields(page);
      return true;
    case kRollPinDatum1Spin:
    case kRollPinDatum2Spin: {
      const bool first = id == kRollPinDatum1Spin;
      const int v = StepDatum(first ? w.rollPinResultDatum1 : w.rollPinResultDatum2, step,
                              first ? w.rollPinResultDatum2 : w.rollPinResultDatum1);
      (first ? w.rollPinResultDatum1 : w.rollPinResultDatum2) = v;
      MiscWrite(page, first ? kRollPinDatum1Edit : kRollPinDatum2Edit, v);
      return true;
    }
    case kRs232DeviceSpin:
      w.rs232DeviceNumber = std::clamp(static_cast<int>(w.rs232DeviceNumber) + step, 1, kComPortDeviceCount);
      MiscShowDevice(page);
      return true;
    case kLineNumberSpin:
      MiscWrite(page, kLineNumberEdit, std::clamp(ReadInt(page, kLineNumberEdit) + step, 1, 100));
      MiscReadLineFields(page);
      return true;
    case kLineCountSpin:
      w.miscNumberOfLines = MiscLineCount(w.mode);
      MiscWrite(page, kLineCountEdit, w.miscNumberOfLines);
      return true;
    case kLineIndexSpin:
      gMiscLineIndex = std::clamp(ReadInt(page, kLineIndexEdit) + step, 1, std::max(MiscLineCount(w.mode), 1));
      MiscShowLineFields(page);
      return true;
    default: return false;
  }
}

std::vector<plat::DialogItem> MarkerItems() {
  using plat::CheckBox, plat::EditBox, plat::GroupBox, plat::LeftText, plat::RadioButton, plat::UpDown;
  std::vector<plat::DialogItem> items = {
      RadioButton(kMarkerRadio, "Marker-to-marker", 7, 4, 120, 10),
      LeftText(-1, "#1", 186, 16, 14, 10),
      LeftText(-1, "#2", 204, 16, 14, 10),
  };
  for (int k = 0; k < 18; ++k) {
    const int y = 26 + 11 * k;
    items.push_back(LeftText(-1, kMarkerKindCaptions[k], 7, y, 176, 10));
    for (int c = 0; c < 2; ++c)
      if (kMarkerKindButtons[k][c] >= 0)
        items.push_back(RadioButton(kMarkerKindButtons[k][c], "", 186 + 18 * c, y, 12, 10, k == 0 ? plat::kWsGroup : 0));
  }
  const std::vector<plat::DialogItem> right = {
      GroupBox(kSetupMarkersGroup, "Setup Markers", 225, 4, 195, 244),
      LeftText(kMarkerNumberLabel, "Marker #:", 232, 16, 40, 10),
      EditBox(kMarkerNumberEdit, "1", 274, 14, 24, 12, plat::kEsNumber | plat::kEsReadOnly),
      UpDown(kMarkerNumberSpin, 298, 14, 10, 12),
      RadioButton(kMarkerByRois, "Defined using ROIs", 232, 30, 90, 10, plat::kWsGroup),
      RadioButton(kMarkerByDatumsButton, "Defined using datums", 232, 41, 90, 10),
      RadioButton(kMarkerByLinesButton, "Defined using Line#", 232, 52, 90, 10),
      CheckBox(kMarkerSaveDatum, "Save marker location as datum", 326, 30, 92, 18, plat::kBsMultiLine),
      LeftText(kMarkerSaveLabel, "Datum #", 326, 52, 34, 10),
      EditBox(kMarkerSaveEdit, "1", 362, 50, 34, 12, plat::kEsNumber),
      UpDown(kMarkerSaveSpin, 396, 50, 10, 12),
      GroupBox(kMarkerGrayGroup, "Grayscale range", 232, 66, 90, 40),
      LeftText(kMarkerMaxLabel, "Max:", 238, 78, 22, 10),
      EditBox(kMarkerMaxEdit, "", 262, 76, 40, 12, plat::kEsNumber),
      UpDown(kMarkerMaxSpin, 302, 76, 10, 12),
      LeftText(kMarkerMinLabel, "Min:", 238, 92, 22, 10),
      EditBox(kMarkerMinEdit, "", 262, 90, 40, 12, plat::kEsNumber),
      UpDown(kMarkerMinSpin, 302, 90, 10, 12),
      GroupBox(kMarkerParameters, "Parameters", 326, 66, 92, 62),
      LeftText(kMarkerPointsLabel, "Number of points:", 330, 76, 60, 10),
      EditBox(kMarkerPointsEdit, "", 330, 86, 40, 12, plat::kEsNumber),
      UpDown(kMarkerPointsSpin, 370, 86, 10, 12),
      LeftText(kMarkerEdgeLabel1, "Minimum edge", 330, 100, 80, 8),
      LeftText(kMarkerEdgeLabel2, "magnitude (0-255):", 330, 108, 80, 8),
      EditBox(kMarkerEdgeEdit, "", 330, 116, 40, 10),
      UpDown(kMarkerEdgeSpin, 370, 116, 10, 10),
      GroupBox(kMarkerDatumsGroup, "Datums", 232, 130, 90, 54),
      LeftText(kMarkerDatumCountLabel, "No. of Datums:", 236, 142, 50, 10),
      EditBox(kMarkerDatumCountEdit, "1", 286, 140, 24, 12, plat::kEsNumber),
      UpDown(kMarkerDatumCountSpin, 310, 140, 10, 12),
      LeftText(kMarkerDatumIndexLabel, "Datum #", 236, 156, 50, 10),
      EditBox(kMarkerDatumIndexEdit, "1", 286, 154, 24, 12, plat::kEsNumber),
      UpDown(kMarkerDatumIndexSpin, 310, 154, 10, 12),
      LeftText(kMarkerDatumNumberLabel, "Is Datum", 236, 170, 50, 10),
      EditBox(kMarkerDatumNumberEdit, "1", 286, 168, 24, 12, plat::kEsNumber),
      UpDown(kMarkerDatumNumberSpin, 310, 168, 10, 12),
      GroupBox(kMarkerLinesGroup, "Lines", 326, 130, 92, 54),
      LeftText(kLineCountLabel, "No. of Lines:", 330, 142, 50, 10),
      EditBox(kLineCountEdit, "1", 382, 140, 24, 12, plat::kEsNumber),
      UpDown(kLineCountSpin, 406, 140, 10, 12),
      LeftText(kLineIndexLabel, "Line #:", 330, 156, 50, 10),
      EditBox(kLineIndexEdit, "1", 382, 154, 24, 12, plat::kEsNumber),
      UpDown(kLineIndexSpin, 406, 154, 10, 12),
      LeftText(kLineNumberLabel, "Is Line:", 330, 170, 50, 10),
      EditBox(kLineNumberEdit, "1", 382, 168, 24, 12, plat::kEsNumber),
      UpDown(kLineNumberSpin, 406, 168, 10, 12),
      GroupBox(kMarkerPositionGroup, "Specify Position", 232, 186, 120, 60),
      RadioButton(kMarkerPixels, "Pixels", 236, 196, 40, 10, plat::kWsGroup),
      RadioButton(kMarkerUnits, "Current Measurement Units", 236, 207, 112, 10),
      LeftText(kMarkerXLabel, "X:", 236, 222, 10, 10),
      EditBox(kMarkerXEdit, "", 248, 220, 40, 12),
      LeftText(kMarkerXUnit, "(pixel)", 290, 222, 60, 10),
      LeftText(kMarkerYLabel, "Y:", 236, 234, 10, 10),
      EditBox(kMarkerYEdit, "", 248, 232, 40, 12),
      LeftText(kMarkerYUnit, "(pixel)", 290, 234, 60, 10),
      GroupBox(kMarkerAngleGroup, "Angle Type", 356, 186, 62, 38),
      RadioButton(kMarkerAcute, "Acute", 360, 196, 50, 10, plat::kWsGroup),
      RadioButton(kMarkerObtuse, "Obtuse", 360, 208, 50, 10),
      GroupBox(kMarkerPrimaryGroup, "Primary measurement", 7, 226, 210, 22),
      RadioButton(kMarkerPrimaryX, "X Dimension", 12, 236, 60, 10, plat::kWsGroup),
      RadioButton(kMarkerPrimaryY, "Y Dimension", 76, 236, 60, 10),
      RadioButton(kMarkerPrimaryStraight, "Straight-Line", 140, 236, 70, 10),
  };
  items.insert(items.end(), right.begin(), right.end());
  return items;
}

// ---- Threads page -----------------------------------------------------------------------

constexpr int kThreadsRadio = 20800, kThreadsParameters = 20801, kThreadsEdgeLabel1 = 20803,
              kThreadsEdgeLabel2 = 20804, kThreadsEdgeEdit = 20805, kThreadsEdgeSpin = 20806,
              kThreadsToleranceCaption = 20807, kThreadsOrientationGroup = 20879, kThreadsHorizontal = 20880,
              kThreadsVertical = 20881;
constexpr int kThreadsHeaders[] = {20802, 20807, 20808, 20809, 20810, 20811, 20812};
// Row k of the six results and row j of the six datums.
constexpr int ThreadReport(int k) { return 20813 + 8 * k; }
constexpr int ThreadApply(int k) { return 20814 + 8 * k; }
constexpr int ThreadMinimum(int k) { return 20815 + 8 * k; }
constexpr int ThreadNominal(int k) { return 20816 + 8 * k; }
constexpr int ThreadMaximum(int k) { return 20817 + 8 * k; }
constexpr int ThreadSend(int k) { return 20818 + 8 * k; }
constexpr int ThreadGroupEdit(int k) { return 20819 + 8 * k; }
constexpr int ThreadGroupSpin(int k) { return 20820 + 8 * k; }
constexpr int ThreadDatumCheck(int j) { return 20861 + 3 * j; }
constexpr int ThreadDatumEdit(int j) { return 20862 + 3 * j; }
constexpr int ThreadDatumSpin(int j) { return 20863 + 3 * j; }
constexpr const char* kThreadRowCaptions[6] = {"Average Minor Diameter", "Average Major Diameter",
                                               "Average Pitch Diameter", "Minimum Pitch Diameter",
                                               "Maximum Pitch Diameter", "Average Pitch"};
constexpr const char* kThreadDatumCaptions[6] = {
    "Save Top Maximum Crest Position As Datum",    "Save Bottom Maximum Crest Position As Datum",
    "Save Top Minimum Root Position As Datum",     "Save Bottom Minimum Root Position As Datum",
    "Save Center of Average Major Diameter As Datum", "Save Center of Average Pitch Diameter As Datum"};
constexpr const char* kThreadSideCaptions[4] = {
    "Save Left Maximum Crest Position As Datum", "Save Right Maximum Crest Position As Datum",
    "Save Left Minimum Root Position As Datum", "Save Right Minimum Root Position As Datum"};

// Thread limits are lengths whatever mode is chosen, so visiting the page
// never rescales them.
float ThreadLengthFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

void ThreadsShowTolerances(plat::Window* page) {
  const float factor = ThreadLengthFactor();
  for (int k = 0; k < 6; ++k) {
    const ThreadResultOutput& r = W().threadResults[k];
    auto show = [&](int id, float v) {
      SetText(page, id, Units_FormatValue(page, App_CurrentImage(), -1, kKindLength, v * factor));
    };
    show(ThreadMinimum(k), r.toleranceMinimum);
    show(ThreadNominal(k), r.nominal);
    show(ThreadMaximum(k), r.toleranceMaximum);
  }
}

void ThreadsShowToleranceCaption(plat::Window* page) {
  SetText(page, kThreadsToleranceCaption, "Measurement tolerances (" + Units_GetUnitName(kKindLength, 0) + ")");
}

void ThreadsShowDatumCaptions(plat::Window* page) {
  for (int j = 0; j < 4; ++j)
    SetText(page, ThreadDatumCheck(j), W().threadsOrientation == 1 ? kThreadSideCaptions[j] : kThreadDatumCaptions[j]);
}

void ThreadsShowSettings(plat::Window* page) {
  const MeasurementSettings& w = W();
  for (int k = 0; k < 6; ++k) {
    const ThreadResultOutput& r = w.threadResults[k];
    Check(page, ThreadReport(k), r.report == 1);
    Check(page, ThreadApply(k), r.applyTolerances == 1);
    Check(page, ThreadSend(k), r.sendToDataGroup == 1);
    SetInt(page, ThreadGroupEdit(k), r.dataGroupNumber);
  }
  for (int j = 0; j < 6; ++j) {
    Check(page, ThreadDatumCheck(j), w.threadDatums[j].saveAsDatum == 1);
    SetInt(page, ThreadDatumEdit(j), w.threadDatums[j].datumNumber);
  }
  SetOneDecimal(page, kThreadsEdgeEdit, w.threadsMinimumEdgeMagnitude);
  Check(page, kThreadsRadio, w.mode == kModeThreads);
  Check(page, kThreadsHorizontal, w.threadsOrientation == 1);
  Check(page, kThreadsVertical, w.threadsOrientation != 1);
  ThreadsShowDatumCaptions(page);
}

void ThreadsEnableControls(plat::Window* page) {
  const MeasurementSettings& w = W();
  const bool on = w.mode == kModeThreads;
  for (int id : {kThreadsParameters, kThreadsEdgeLabel1, kThreadsEdgeLabel2, kThreadsEdgeEdit, kThreadsEdgeSpin,
                 kThreadsOrientationGroup, kThreadsHorizontal, kThreadsVertical})
    Enable(page, id, on);
  for (int id : kThreadsHeaders) Enable(page, id, on);
  for (int k = 0; k < 6; ++k) {
    const ThreadResultOutput& r = w.threadResults[k];
    const bool row = on && r.report == 1;
    Enable(page, ThreadReport(k), on);
    Enable(page, ThreadApply(k), row);
    Enable(page, ThreadSend(k), row);
    for (int id : {ThreadMinimum(k), ThreadNominal(k), ThreadMaximum(k)}) Enable(page, id, row && r.applyTolerances == 1);
    for (int id : {ThreadGroupEdit(k), ThreadGroupSpin(k)}) Enable(page, id, row && r.sendToDataGroup == 1);
  }
  for (int j = 0; j < 6; ++j) {
    // The centre datums need their diameter reported.
    const bool offered = on && (j < 4 || w.threadResults[j == 4 ? 1 : 2].report == 1);
    const bool number = offered && w.threadDatums[j].saveAsDatum == 1;
    Enable(page, ThreadDatumCheck(j), offered);
    Enable(page, ThreadDatumEdit(j), number);
    Enable(page, ThreadDatumSpin(j), number);
  }
}

void ThreadsReadControls(plat::Window* page) {
  MeasurementSettings& w = W();
  for (int k = 0; k < 6; ++k) {
    ThreadResultOutput& r = w.threadResults[k];
    auto read = [&](int id) { return Units_ParseValue(Text(page, id).substr(0, 80).c_str(), kKindLength); };
    r.toleranceMinimum = read(ThreadMinimum(k));
    r.nominal = read(ThreadNominal(k));
    r.toleranceMaximum = read(ThreadMaximum(k));
    if (r.toleranceMaximum < r.toleranceMinimum) std::swap(r.toleranceMinimum, r.toleranceMaximum);
    r.dataGroupNumber = std::clamp(ReadInt(page, ThreadGroupEdit(k)), 1, 1000);
  }
  for (int j = 0; j < 6; ++j) w.threadDatums[j].datumNumber = std::clamp(ReadInt(page, ThreadDatumEdit(j)), 1, 500);
  const float edge = ReadFloat(page, kThreadsEdgeEdit);
  w.threadsMinimumEdgeMagnitude = std::isfinite(edge) ? std::clamp(edge, 0.0f, 255.0f) : 0.0f;
}

void ThreadsCheckTolerances(plat::Window* page) {
  const MeasurementSettings& w = W();
  if (w.mode != kModeThreads) return;
  for (const ThreadResultOutput& r : w.threadResults) {
    if (r.report != 1 || r.applyTolerances != 1) continue;
    if (r.nominal < r.toleranceMinimum || r.nominal > r.toleranceMaximum) {
      App_MessageBox(page, "Error: invalid tolerance values", "ERROR!", 0);
      return;
    }
  }
}

void ThreadsRefresh(plat::Window* page) {
  ThreadsShowSettings(page);
  ThreadsEnableControls(page);
}

void ThreadsShow(plat::Window* page) {
  ThreadsShowTolerances(page);
  ThreadsShowToleranceCaption(page);
  ThreadsEnableControls(page);
}

void ThreadsLeave(plat::Window* page) {
  ThreadsReadControls(page);
  ThreadsCheckTolerances(page);
}

bool ThreadsCommand(plat::Window* page, int id, int code) {
  if (code != plat::kBnClicked) return false;
  MeasurementSettings& w = W();
  if (id == kThreadsRadio) {
    ThreadsReadControls(page);
    w.mode = kModeThreads;
    ThreadsShowTolerances(page);
    Refresh(page);
    return true;
  }
  if (id == kThreadsHorizontal || id == kThreadsVertical) {
    w.threadsOrientation = id == kThreadsHorizontal ? 1 : 0;
    Check(page, kThreadsHorizontal, id == kThreadsHorizontal);
    Check(page, kThreadsVertical, id == kThreadsVertical);
    ThreadsShowDatumCaptions(page);
    return true;
  }
  for (int k = 0; k < 6; ++k) {
    ThreadResultOutput& r = w.threadResults[k];
    std::int32_t* flag = id == ThreadReport(k) ? &r.report
                         : id == ThreadApply(k) ? &r.applyTolerances
                         : id == ThreadSend(k)  ? &r.sendToDataGroup
                                                : nullptr;
    if (!flag) continue;
    Toggle(flag);
    ThreadsRefresh(page);
    return true;
  }
  for (int j = 0; j < 6; ++j) {
    if (id != ThreadDatumCheck(j)) continue;
    Toggle(&w.threadDatums[j].saveAsDatum);
    ThreadsEnableControls(page);
    return true;
  }
  return false;
}

bool ThreadsSpin(plat::Window* page, int id, plat::LParam lParam) {
  MeasurementSettings& w = W();
  const int step = Step(page, lParam);
  if (id == kThreadsEdgeSpin) {
    ThreadsReadControls(page);
    w.threadsMinimumEdgeMagnitude = std::clamp(w.threadsMinimumEdgeMagnitude + static_cast<float>(step), 0.0f, 255.0f);
    SetOneDecimal(page, kThreadsEdgeEdit, w.threadsMinimumEdgeMagnitude);
    return true;
  }
  for (int k = 0; k < 6; ++k) {
    if (id != ThreadGroupSpin(k)) continue;
    ThreadsReadControls(page);
    w.threadResults[k].dataGroupNumber = std::clamp(w.threadResults[k].dataGroupNumber + step, 1, 1000);
    ThreadsShowTolerances(page);
    SetInt(page, ThreadGroupEdit(k), w.threadResults[k].dataGroupNumber);
    return true;
  }
  for (int j = 0; j < 6; ++j) {
    if (id != ThreadDatumSpin(j)) continue;
    ThreadsReadControls(page);
    w.threadDatums[j].datumNumber = std::clamp(w.threadDatums[j].datumNumber + step, 1, 500);
    ThreadsShowTolerances(page);
    SetInt(page, ThreadDatumEdit(j), w.threadDatums[j].datumNumber);
    return true;
  }
  return false;
}

std::vector<plat::DialogItem> ThreadsItems() {
  using plat::CheckBox, plat::EditBox, plat::GroupBox, plat::LeftText, plat::RadioButton, plat::UpDown;
  std::vector<plat::DialogItem> items = {
      GroupBox(-1, "Measurement tool", 7, 4, 200, 26),
      RadioButton(kThreadsRadio, "Threads Measurements", 14, 15, 180, 10, plat::kWsGroup),
      GroupBox(kThreadsOrientationGroup, "Orientation", 215, 4, 200, 26),
      RadioButton(kThreadsVertical, "Vertical Threads", 222, 15, 90, 10, plat::kWsGroup),
      RadioButton(kThreadsHorizontal, "Horizontal Threads", 314, 15, 95, 10),
      GroupBox(kThreadsParameters, "Parameters", 7, 34, 410, 168),
      LeftText(kThreadsEdgeLabel1, "Minimum edge", 14, 44, 70, 10),
      LeftText(kThreadsEdgeLabel2, "magnitude (0-255):", 14, 54, 70, 10),
      EditBox(kThreadsEdgeEdit, "", 90, 48, 50, 12),
      UpDown(kThreadsEdgeSpin, 140, 48, 10, 12),
      LeftText(20802, "Apply Tolerances", 120, 68, 40, 18),
      LeftText(kThreadsToleranceCaption, "Measurement tolerances", 166, 66, 136, 10),
      LeftText(20808, "Min.", 166, 76, 44, 10),
      LeftText(20809, "Nominal", 212, 76, 44, 10),
      LeftText(20810, "Max.", 258, 76, 44, 10),
      LeftText(20811, "Send measurement to Data Group", 304, 66, 60, 18),
      LeftText(20812, "Data Group #", 366, 76, 44, 10),
  };
  for (int k = 0; k < 6; ++k) {
    const int y = 90 + 18 * k;
    items.push_back(CheckBox(ThreadReport(k), kThreadRowCaptions[k], 14, y, 104, 10));
    items.push_back(CheckBox(ThreadApply(k), "", 132, y, 12, 10));
    items.push_back(EditBox(ThreadMinimum(k), "", 166, y - 1, 44, 12));
    items.push_back(EditBox(ThreadNominal(k), "", 212, y - 1, 44, 12));
    items.push_back(EditBox(ThreadMaximum(k), "", 258, y - 1, 44, 12));
    items.push_back(CheckBox(ThreadSend(k), "", 326, y, 12, 10));
    items.push_back(EditBox(ThreadGroupEdit(k), "1", 366, y - 1, 34, 12, plat::kEsNumber));
    items.push_back(UpDown(ThreadGroupSpin(k), 400, y - 1, 10, 12));
  }
  for (int j = 0; j < 6; ++j) {
    const int y = 210 + 16 * j;
    items.push_back(CheckBox(ThreadDatumCheck(j), kThreadDatumCaptions[j], 14, y, 230, 10));
    items.push_back(EditBox(ThreadDatumEdit(j), "1", 250, y - 1, 40, 12, plat::kEsNumber));
    items.push_back(UpDown(ThreadDatumSpin(j), 290, y - 1, 10, 12));
  }
  return items;
}

// ---- the page table -----------------------------------------------------------------------

constexpr PageKind kWhole{true, true}, kLineKind{false, true}, kThreadsKind{false, false};

const Page& PageAt(int index) {
  static const Page kPages[10] = {
      {0, kWhole,
       {{kRadioPointToPoint, 0}, {kRadioHorizontal, 1}, {kRadioVertical, 2}, {kRadioParallelLines, 3},
        {kRadioLineWidth, 8}, {kRadioPointRadius, 4}, {kRadioPointDiameter, 5}, {kRadioTwoPointAngle, 9},
        {kRadioThreePointAngle, 6}, {kRadioFourPointAngle, 7}},
       &GeneralRefresh, nullptr, &GeneralRead, &GeneralCommand, &GeneralSpin},
      {1, kWhole, {{kCalipers30, 30}, {kCalipers30 + 1, 31}, {kCalipers30 + 2, 32}, {kCalipers30 + 3, 33}},
       &CalipersRefresh, &CalipersShow, &CalipersRead, &CalipersCommand, &CalipersSpin},
      {2, kWhole, {}, &MarkerRefresh, &MarkerShow, &MarkerLeave, &MarkerCommand, &MarkerSpin, &MarkerValidate},
      {3, kWhole, {{14900, 45}, {14901, 46}}, &CircleRefresh, &CircleShow, &CircleRead, &CircleCommand, &CircleSpin},
      {4, kWhole, {{14920, 34}, {14921, 35}}, &TraceRefresh, nullptr, nullptr, &TraceCommand, nullptr},
      {5, kLineKind, {{16930, 36}, {16931, 37}}, &LineRefresh, &LineShow, &LineRead, &LineCommand, &LineSpin},
      {6, kWhole, {{13649, 40}}, &LaserRefresh, &LaserShow, &LaserRead, &LaserCommand, &LaserSpin},
      {7, kWhole, {{14990, 50}, {14991, 51}}, &ObjectRefresh, &ObjectShow, &ObjectRead, nullptr, &ObjectSpin},
      {8, kWhole,
       {{16500, 60}, {16501, 61}, {16502, 62}, {16503, 63}, {16504, 64}, {16530, 65}, {16531, 66}, {16532, 67}},
       &MiscRefresh, &MiscShow, &MiscRead, &MiscCommand, &MiscSpin},
      {9, kThreadsKind, {}, &ThreadsRefresh, &ThreadsShow, &ThreadsLeave, &ThreadsCommand, &ThreadsSpin},
  };
  return kPages[index >= 0 && index < 10 ? index : 0];
}

// ---- templates -----------------------------------------------------------------------------

using plat::CheckBox;
using plat::EditBox;
using plat::GroupBox;
using plat::LeftText;
using plat::PushButton;
using plat::RadioButton;
using plat::UpDown;

// The shared group at the foot of a page, from row y.
void AddCommonGroup(std::vector<plat::DialogItem>* items, PageKind kind, int y) {
  if (kind.tolerances) {
    items->push_back(CheckBox(kApplyTolerances, "Apply measurement tolerances", 7, y, 150, 10));
    items->push_back(LeftText(kMaximumLabel, "Maximum value:", 14, y + 14, 110, 10));
    items->push_back(EditBox(kMaximumEdit, "", 126, y + 12, 70, 12));
    items->push_back(LeftText(kNominalLabel, "Nominal value:", 14, y + 28, 110, 10));
    items->push_back(EditBox(kNominalEdit, "", 126, y + 26, 70, 12));
    items->push_back(LeftText(kMinimumLabel, "Minimum value:", 14, y + 42, 110, 10));
    items->push_back(EditBox(kMinimumEdit, "", 126, y + 40, 70, 12));
  }
  const int x = 220;
  items->push_back(CheckBox(kMultipleMeasurements, "Multiple measurements", x, y, 180, 10));
  items->push_back(CheckBox(kLeaveOnImage, "&Leave measurements on image", x, y + 14, 180, 10));
  if (kind.confirm) items->push_back(CheckBox(kAllowConfirm, "Allow user to confirm measurements", x, y + 28, 180, 10));
  if (kind.tolerances) {
    items->push_back(CheckBox(kSendToDataGroup, "Send measurement to Data Group", x, y + 42, 180, 10));
    items->push_back(LeftText(kDataGroupLabel, "Data Group #:", x + 8, y + 58, 60, 10));
    items->push_back(EditBox(kDataGroupEdit, "1", x + 70, y + 56, 40, 12, plat::kEsNumber | plat::kEsReadOnly));
    items->push_back(UpDown(kDataGroupSpin, x + 110, y + 56, 10, 12));
  }
}

plat::DialogTemplate PageTemplate(const char* caption, std::vector<plat::DialogItem> items, PageKind kind, int y) {
  AddCommonGroup(&items, kind, y);
  plat::DialogTemplate t;
  t.caption = caption;
  t.cx = 427;
  t.cy = 500;
  t.items = std::move(items);
  return t;
}

std::vector<plat::DialogItem> GeneralItems() {
  return {
      RadioButton(kRadioPointToPoint, "Point-to-point distance", 7, 7, 200, 10, plat::kWsGroup),
      RadioButton(kRadioHorizontal, "Horizontal distance", 7, 20, 200, 10),
      RadioButton(kRadioVertical, "Vertical distance", 7, 33, 200, 10),
      RadioButton(kRadioParallelLines, "Distance between arbitrary parallel lines", 7, 46, 200, 10),
      RadioButton(kRadioLineWidth, "Line width (arbitrary orientation)", 7, 59, 200, 10),
      RadioButton(kRadioPointRadius, "Point-based radius", 7, 72, 200, 10),
      RadioButton(kRadioPointDiameter, "Point-based diameter", 7, 85, 200, 10),
      RadioButton(kRadioTwoPointAngle, "2-point Angle / 1-Line Angle", 7, 98, 200, 10),
      RadioButton(kRadioThreePointAngle, "3-point Angle", 7, 111, 200, 10),
      RadioButton(kRadioFourPointAngle, "4-point Angle / 2-Line Angle", 7, 124, 200, 10),
      GroupBox(kParametersGroup, "Parameters", 215, 7, 200, 32),
      LeftText(kPointsLabel, "Number of points:", 222, 20, 80, 10),
      EditBox(kPointsEdit, "3", 305, 18, 40, 12, plat::kEsNumber | plat::kEsReadOnly),
      UpDown(kPointsSpin, 345, 18, 10, 12),
      GroupBox(kAngleGroup, "Angle measurement", 215, 44, 200, 110),
      LeftText(kQuadrantLabel, "Select Quadrant:", 222, 56, 80, 10),
      RadioButton(kQuadrant0, "0 - 90 deg.", 222, 68, 80, 10, plat::kWsGroup),
      RadioButton(kQuadrant1, "90 - 180 deg.", 222, 80, 80, 10),
      RadioButton(kQuadrant2, "180 - 270 deg.", 222, 92, 80, 10),
      RadioButton(kQuadrant3, "270 - 360 deg.", 222, 104, 80, 10),
      CheckBox(kUseAngleDirection, "Use Angle Direction", 310, 56, 100, 10),
      RadioButton(kClockwise, "Clockwise", 310, 68, 100, 10, plat::kWsGroup),
      RadioButton(kCounterClockwise, "Counter-Clockwise", 310, 80, 100, 10),
      RadioButton(kHalfAxis0, "0 - 180 deg.", 310, 92, 100, 10, plat::kWsGroup),
      RadioButton(kHalfAxis1, "180 - 360 deg.", 310, 104, 100, 10),
      LeftText(kBaselineLabel, "Baseline:", 222, 120, 40, 10),
      RadioButton(kFromHorizontal, "From Horizontal", 264, 120, 70, 10, plat::kWsGroup),
      RadioButton(kFromVertical, "From Vertical", 336, 120, 70, 10),
      GroupBox(kDatumsGroup, "Datums", 7, 160, 200, 80),
      CheckBox(kDatumsCheck, "Defined using datums", 14, 172, 120, 10),
      LeftText(kDatumCountLabel, "No. of Datums:", 14, 188, 60, 10),
      EditBox(kDatumCountEdit, "1", 80, 186, 40, 12, plat::kEsNumber),
      UpDown(kDatumCountSpin, 120, 186, 10, 12),
      LeftText(kDatumIndexLabel, "Datum #", 14, 204, 60, 10),
      EditBox(kDatumIndexEdit, "1", 80, 202, 40, 12, plat::kEsNumber),
      UpDown(kDatumIndexSpin, 120, 202, 10, 12),
      LeftText(kDatumNumberLabel, "Is Datum", 14, 220, 60, 10),
      EditBox(kDatumNumberEdit, "1", 80, 218, 40, 12, plat::kEsNumber),
      UpDown(kDatumNumberSpin, 120, 218, 10, 12),
      GroupBox(kLinesGroup, "Lines", 215, 160, 200, 80),
      CheckBox(kLinesCheck, "Defined using Line#", 222, 172, 120, 10),
      LeftText(kLineCountLabel, "No. of Lines:", 222, 188, 60, 10),
      EditBox(kLineCountEdit, "1", 288, 186, 40, 12, plat::kEsNumber),
      UpDown(kLineCountSpin, 328, 186, 10, 12),
      LeftText(kLineIndexLabel, "Line #:", 222, 204, 60, 10),
      EditBox(kLineIndexEdit, "1", 288, 202, 40, 12, plat::kEsNumber),
      UpDown(kLineIndexSpin, 328, 202, 10, 12),
      LeftText(kLineNumberLabel, "Is Line:", 222, 220, 60, 10),
      EditBox(kLineNumberEdit, "1", 288, 218, 40, 12, plat::kEsNumber),
      UpDown(kLineNumberSpin, 328, 218, 10, 12),
  };
}

std::vector<plat::DialogItem> GrayItems(int group, int maxLabel, int minLabel, const GrayPair& p, int y) {
  return {GroupBox(group, "Grayscale range (0-255)", 7, y, 200, 46),
          LeftText(maxLabel, "Max:", 14, y + 12, 30, 10),
          EditBox(p.maxEdit, "", 50, y + 10, 50, 12),
          UpDown(p.maxSpin, 100, y + 10, 10, 12),
          LeftText(minLabel, "Min:", 14, y + 28, 30, 10),
          EditBox(p.minEdit, "", 50, y + 26, 50, 12),
          UpDown(p.minSpin, 100, y + 26, 10, 12)};
}

std::vector<plat::DialogItem> MiscItems() {
  return {
      RadioButton(16500, "Parallelism", 7, 7, 200, 10, plat::kWsGroup),
      RadioButton(16501, "Perpendicularity", 7, 20, 200, 10),
      RadioButton(16502, "Parallelism of a midline", 7, 33, 200, 10),
      RadioButton(16503, "Perpendicularity of a midline", 7, 46, 200, 10),
      RadioButton(16504, "Roll Pin Distance", 7, 59, 200, 10),
      RadioButton(16530, "&Area Measurement", 7, 72, 200, 10),
      RadioButton(16531, "Pathline", 7, 85, 200, 10),
      RadioButton(16532, "&RS-232/COM Port Measurement", 7, 98, 200, 10),
      GroupBox(-1, "Primary measurement", 215, 7, 200, 46),
      RadioButton(kPrimaryX, "X Dimension", 222, 18, 100, 10, plat::kWsGroup),
      RadioButton(kPrimaryY, "Y Dimension", 222, 30, 100, 10),
      RadioButton(kPrimaryStraight, "Straight-Line", 222, 42, 100, 10),
      GroupBox(kAdditionalSetupGroup, "Additional Setup", 215, 58, 200, 30),
      PushButton(kAdditionalSetupButton, "Settings", 222, 70, 60, 14),
      GroupBox(kMiscDatumsGroup, "Datums", 7, 116, 200, 80),
      CheckBox(kMiscDatumsCheck, "Defined using datums", 14, 128, 120, 10),
      LeftText(16507, "No. of Datums:", 14, 144, 60, 10),
      EditBox(kMiscDatumCountEdit, "4", 80, 142, 40, 12, plat::kEsNumber | plat::kEsReadOnly),
      UpDown(kMiscDatumCountSpin, 120, 142, 10, 12),
      LeftText(16510, "Datum #", 14, 160, 60, 10),
      EditBox(kMiscDatumIndexEdit, "1", 80, 158, 40, 12, plat::kEsNumber),
      UpDown(kMiscDatumIndexSpin, 120, 158, 10, 12),
      LeftText(16513, "Is Datum", 14, 176, 60, 10),
      EditBox(kMiscDatumNumberEdit, "1", 80, 174, 40, 12, plat::kEsNumber),
      UpDown(kMiscDatumNumberSpin, 120, 174, 10, 12),
      GroupBox(kMiscLinesGroup, "Lines", 215, 116, 200, 80),
      CheckBox(kMiscLinesCheck, "Defined using Line#", 222, 128, 120, 10),
      LeftText(kLineCountLabel, "No. of Lines:", 222, 144, 60, 10),
      EditBox(kLineCountEdit, "0", 288, 142, 40, 12, plat::kEsNumber),
      UpDown(kLineCountSpin, 328, 142, 10, 12),
      LeftText(kLineIndexLabel, "Line #:", 222, 160, 60, 10),
      EditBox(kLineIndexEdit, "1", 288, 158, 40, 12, plat::kEsNumber),
      UpDown(kLineIndexSpin, 328, 158, 10, 12),
      LeftText(kLineNumberLabel, "Is Line:", 222, 176, 60, 10),
      EditBox(kLineNumberEdit, "1", 288, 174, 40, 12, plat::kEsNumber),
      UpDown(kLineNumberSpin, 328, 174, 10, 12),
      GroupBox(kRollPinGroup, "Roll Pin Distance Parameters", 7, 202, 200, 120),
      LeftText(kRollPinRadiusLabel, "Roll Pin Radius:", 14, 216, 100, 10),
      EditBox(kRollPinRadiusEdit, "", 120, 214, 70, 12),
      LeftText(16519, "Returned value", 14, 232, 100, 10),
      RadioButton(kRollPinCentres, "Center to Center", 20, 244, 120, 10, plat::kWsGroup),
      RadioButton(kRollPinMaximum, "Maximum Distance", 20, 256, 120, 10),
      RadioButton(kRollPinMinimum, "Minimum Distance", 20, 268, 120, 10),
      CheckBox(kRollPinSave, "Save center of circles as datums:", 14, 284, 180, 10),
      LeftText(16524, "Datum #1:", 20, 300, 40, 10),
      EditBox(kRollPinDatum1Edit, "1", 62, 298, 36, 12, plat::kEsNumber),
      UpDown(kRollPinDatum1Spin, 98, 298, 10, 12),
      LeftText(16527, "Datum #2:", 112, 300, 40, 10),
      EditBox(kRollPinDatum2Edit, "2", 154, 298, 36, 12, plat::kEsNumber),
      UpDown(kRollPinDatum2Spin, 190, 298, 10, 12),
      GroupBox(kRs232Group, "RS-232/COM Port Measurement Settings", 215, 202, 200, 60),
      LeftText(16561, "Device #:", 222, 216, 50, 10),
      EditBox(kRs232DeviceEdit, "1", 274, 214, 30, 12, plat::kEsNumber | plat::kEsReadOnly),
      UpDown(kRs232DeviceSpin, 304, 214, 10, 12),
      LeftText(16564, "Description:", 222, 232, 50, 10),
      LeftText(kRs232Description, "", 274, 232, 136, 24),
  };
}

template <typename... Parts>
std::vector<plat::DialogItem> Join(Parts... parts) {
  std::vector<plat::DialogItem> all;
  (all.insert(all.end(), parts.begin(), parts.end()), ...);
  return all;
}

}  // namespace

void Measure_RegisterDialogTemplates() {
  plat::RegisterDialogTemplate(kPageTemplates[0], PageTemplate("General", GeneralItems(), kWhole, 250));
  plat::RegisterDialogTemplate(
      kPageTemplates[1],
      PageTemplate("Calipers",
                   {RadioButton(880, "Light-to-Dark Edge / Out-To-In Calipers", 7, 7, 200, 10, plat::kWsGroup),
                    RadioButton(881, "Light-to-Dark Edge / In-to-Out Calipers", 7, 20, 200, 10),
                    RadioButton(882, "Dark-to-Light Edge / Out-To-In Calipers", 7, 33, 200, 10),
                    RadioButton(883, "Dark-to-Light Edge / In-to-Out Calipers", 7, 46, 200, 10),
                    GroupBox(kParametersGroup, "Parameters", 215, 7, 200, 40),
                    LeftText(kEdgeLabel1, "Minimum edge", 222, 18, 80, 10),
                    LeftText(kEdgeLabel2, "magnitude (0-255):", 222, 28, 80, 10),
                    EditBox(kEdgeEdit, "", 305, 24, 50, 12), UpDown(kEdgeSpin, 355, 24, 10, 12),
                    GroupBox(-1, "Primary measurement", 215, 52, 200, 46),
                    RadioButton(kPrimaryX, "X Dimension", 222, 62, 100, 10, plat::kWsGroup),
                    RadioButton(kPrimaryY, "Y Dimension", 222, 74, 100, 10),
                    RadioButton(kPrimaryStraight, "Straight-Line", 222, 86, 100, 10)},
                   kWhole, 110));
  plat::RegisterDialogTemplate(kPageTemplates[2], PageTemplate("Marker-to-marker", MarkerItems(), kWhole, 252));
  plat::RegisterDialogTemplate(
      kPageTemplates[3],
      PageTemplate("Circle",
                   Join(std::vector<plat::DialogItem>{RadioButton(14900, "Diameter of thresholded circle", 7, 7, 200,
                                                                  10, plat::kWsGroup),
                                                      RadioButton(14901, "Radius of thresholded circle", 7, 20, 200, 10)},
                        GrayItems(kCircleGroup, 14911, 14914, kCirclePair, 40),
                        std::vector<plat::DialogItem>{
                            CheckBox(kCircleSave, "Save center of circle as a datum", 7, 92, 200, 10),
                            LeftText(kCircleDatumLabel, "Datum #", 14, 108, 40, 10),
                            EditBox(kCircleDatumEdit, "1", 56, 106, 40, 12, plat::kEsNumber),
                            UpDown(kCircleDatumSpin, 96, 106, 10, 12)}),
                   kWhole, 130));
  plat::RegisterDialogTemplate(
      kPageTemplates[4],
      PageTemplate("Trace width",
                   {RadioButton(14920, "Vertical trace width", 7, 7, 200, 10, plat::kWsGroup),
                    RadioButton(14921, "Horizontal trace width", 7, 20, 200, 10),
                    GroupBox(kParametersGroup, "Parameters", 215, 7, 200, 40),
                    RadioButton(kOuterEdge, "Outer edge", 222, 18, 100, 10, plat::kWsGroup),
                    RadioButton(kInnerEdge, "Inner edge", 222, 30, 100, 10)},
                   kWhole, 60));
  plat::RegisterDialogTemplate(
      kPageTemplates[5],
      PageTemplate("Line",
                   {RadioButton(16930, "Line Finder", 7, 7, 200, 10, plat::kWsGroup),
                    RadioButton(16931, "Edge Break", 7, 20, 200, 10),
                    GroupBox(kParametersGroup, "Parameters", 7, 36, 410, 110),
                    CheckBox(kRefine, "Apply iterative sub-pixel refinement", 14, 48, 200, 10),
                    LeftText(kCoefficientLabel, "Minimum edge magnitude coefficient (0.0 - 1.0):", 14, 64, 200, 10),
                    EditBox(kCoefficientEdit, "", 220, 62, 50, 12),
                    LeftText(kBreakLabel, "Edge Break threshold", 14, 80, 100, 10),
                    LeftText(kBreakUnit, "(units to replace)", 116, 80, 100, 10),
                    EditBox(kBreakEdit, "", 220, 78, 50, 12),
                    CheckBox(kSaveDatum, "Save result as Datum #", 14, 98, 120, 10),
                    EditBox(kResultDatumEdit, "1", 140, 96, 40, 12, plat::kEsNumber),
                    UpDown(kResultDatumSpin, 180, 96, 10, 12),
                    CheckBox(kSaveLine, "Save result as Line #", 14, 116, 120, 10),
                    EditBox(kResultLineEdit, "1", 140, 114, 40, 12, plat::kEsNumber),
                    UpDown(kResultLineSpin, 180, 114, 10, 12)},
                   kLineKind, 160));
  plat::RegisterDialogTemplate(
      kPageTemplates[6],
      PageTemplate("LASER profiling",
                   Join(std::vector<plat::DialogItem>{
                            RadioButton(13649, "LASER profiling", 7, 7, 200, 10, plat::kWsGroup),
                            RadioButton(kLaserHorizontal, "Horizontal distance", 14, 20, 200, 10, plat::kWsGroup),
                            RadioButton(kLaserVertical, "Vertical distance", 14, 32, 200, 10),
                            RadioButton(13652, "Horizontal line break-to-break distance", 14, 44, 200, 10),
                            RadioButton(13653, "Vertical line break-to-break distance", 14, 56, 200, 10),
                            RadioButton(13654, "Edge of horizontal line", 14, 68, 200, 10),
                            RadioButton(13655, "Edge of vertical line", 14, 80, 200, 10),
                            RadioButton(13656, "Horizontal line break", 14, 92, 200, 10),
                            RadioButton(13657, "Vertical line break", 14, 104, 200, 10)},
                        GrayItems(13681, 13685, 13682, kLaserPair, 120)),
                   kWhole, 180));
  plat::RegisterDialogTemplate(
      kPageTemplates[7],
      PageTemplate("Thresholded Object",
                   Join(std::vector<plat::DialogItem>{
                            RadioButton(14990, "Equivalent Diameter of a Thresholded Object", 7, 7, 220, 10,
                                        plat::kWsGroup),
                            RadioButton(14991, "Equivalent Radius of a Thresholded Object", 7, 20, 220, 10)},
                        GrayItems(14992, 14993, 14996, kObjectPair, 40)),
                   kWhole, 100));
  plat::RegisterDialogTemplate(kPageTemplates[8], PageTemplate("Miscellaneous", MiscItems(), kWhole, 330));
  plat::RegisterDialogTemplate(kPageTemplates[9], PageTemplate("Threads", ThreadsItems(), kThreadsKind, 320));
}


// ---- the sheet -----------------------------------------------------------------------------

MeasurementSettings& MeasureSettings_WorkingCopy() { return gWorking; }
int MarkerPage_GetCurrentMarker() { return gMarkerPage.marker; }

int MarkerPage_GetMinimumDatumCount(int kind) {
  switch (kind) {
    case 1: case 9: case 10: case 12: return 3;
    case 2: case 3: case 4: return 2;
    case 6: case 15: case 17: return 4;
    case 13: case 16: return 5;
    default: return 1;
  }
}

int MarkerPage_GetMaximumDatumCount(int kind) {
  switch (kind) {
    case 1: case 9: case 10: case 16: case 17: return 100;
    case 2: case 3: case 4: return 2;
    case 6: case 15: return 4;
    case 12: return 3;
    case 13: return 5;
    default: return 1;
  }
}
int MeasureSettings_IsSheetOpen() { return gSheetOpen; }

void MeasureSettings_BeginEdit(plat::Window* parent) {
  gWorking = Measure_Settings();
  gSheetOpen = 1;
  gApplyOnClose = 1;
  gParent = parent;
  gDatumIndex = gLineIndex = 1;
}

void MeasureSettings_EndEdit() {
  if (gApplyOnClose) {
    Measure_TerminateTexts(&gWorking);
    Measure_Settings() = gWorking;
    // The settings no longer match a toolbox preset.
    if (const auto setActiveTool = Measure_GetToolWindowHooks().setActiveTool) setActiveTool(10349);
  }
  if (gSheetOpen) {
    gSheetOpen = 0;
    Display_RefreshImage();
  }
}

int MeasureSettings_PageOfMode(MeasurementMode mode) {
  switch (mode) {
    case 30: case 31: case 32: case 33: return 1;
    case 20: return 2;
    case 45: case 46: return 3;
    case 34: case 35: return 4;
    case 36: case 37: return 5;
    case 40: return 6;
    case 50: case 51: return 7;
    case 60: case 61: case 62: case 63: case 64: case 65: case 66: case 67: return 8;
    case 70: return 9;
    default: return 0;
  }
}

int MeasureSettings_GetStartPage() { return MeasureSettings_PageOfMode(Measure_Settings().mode); }

void Measure_ShowSettingsSheet(plat::Instance instance, plat::Window* parent) {
  MeasureSettings_BeginEdit(parent);
  plat::PropSheetHeader header;
  header.flags = plat::kPshNoApplyNow;
  header.owner = parent;
  header.instance = instance;
  header.caption = "Measurement Mode Settings";
  header.startPage = MeasureSettings_GetStartPage();
  for (int i = 0; i < 10; ++i) {
    plat::PropSheetPage page;
    page.templateName = kPageTemplates[i];
    page.proc = &PageProc;
    page.flags = plat::kPspUseTitle | plat::kPspHasHelp;
    page.title = kPageCaptions[i];
    page.param = i;
    header.pages.push_back(page);
  }
  plat::PropertySheet(header);
  // A sheet that never built its pages still ends the edit.
  if (gSheetOpen) MeasureSettings_EndEdit();
}

void MeasureSettings_ShowTolerances(plat::Window* page) {
  const MeasurementSettings& w = W();
  const float factor = MeasureSettings_GetUnitFactor(w.mode);
  const int kind = MeasureSettings_GetUnitKind(w.mode);
  auto show = [&](int id, float v) {
    SetText(page, id, Units_FormatValue(App_MainWindow(), App_CurrentImage(), -1, kind, v * factor));
  };
  show(kMaximumEdit, w.toleranceMaximum);
  show(kNominalEdit, w.nominal);
  show(kMinimumEdit, w.toleranceMinimum);
}

void MeasureSettings_ReadTolerances(plat::Window* page) {
  MeasurementSettings& w = W();
  const int kind = MeasureSettings_GetUnitKind(w.mode);
  w.toleranceMaximum = Units_ParseValue(Text(page, kMaximumEdit).substr(0, 80).c_str(), kind);
  w.toleranceMinimum = Units_ParseValue(Text(page, kMinimumEdit).substr(0, 80).c_str(), kind);
  w.nominal = Units_ParseValue(Text(page, kNominalEdit).substr(0, 80).c_str(), kind);
  if (w.toleranceMinimum > w.toleranceMaximum) std::swap(w.toleranceMinimum, w.toleranceMaximum);
}

void MeasureSettings_ShowToleranceLabels(plat::Window* page, int unitKind) {
  const std::string unit = Units_GetUnitName(unitKind, 0);
  SetText(page, kMaximumLabel, "Maximum value (" + unit + "):");
  SetText(page, kNominalLabel, "Nominal value (" + unit + "):");
  SetText(page, kMinimumLabel, "Minimum value (" + unit + "):");
}

void MeasureSettings_EnableTolerances(plat::Window* page, bool enable) {
  for (int id = kMaximumLabel; id <= kNominalEdit; ++id) Enable(page, id, enable);
}

void MeasureSettings_CheckTolerances(plat::Window* page) {
  const MeasurementSettings& w = W();
  if (w.nominal < w.toleranceMinimum || w.nominal > w.toleranceMaximum)
    App_MessageBox(page, "Error: invalid tolerance values", "ERROR!", 0);
}

}  // namespace app
