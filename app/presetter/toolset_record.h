// The current toolset: the tools inspected together (4 to 9 stone-profiling
// wheels), its description and the tolerances and intervals every other
// part of the presetter reads; and the lists its dialogs choose from.
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace app {

inline constexpr int kMaxTools = 9;
inline constexpr int kMinTools = 4;

struct ToolEntry {
  std::string text1, text2;
  float maximumStockRemoval = 0;     // metres
  float maximumProfileVariation = 0;  // metres
  std::int32_t toolCode = 0;
  float maintenanceInterval = 0;  // metres
  float edmInterval = 0;          // metres
  std::int32_t radiusRecorded = 0;
  float firstRadius = 0;   // metres
  float latestRadius = 0;  // metres
};

// Texts hold at most 79 bytes (QNPS_FieldText); indices of the sorted
// lists are positions in the sorted order.
struct ToolsetRecord {
  std::string profileShapeText;
  std::int32_t profileShapeIndex = 0;
  std::string toolsetName;
  std::string brandText;
  std::int32_t brandIndex = 0;
  std::string typeText;
  std::int32_t typeIndex = 0;
  std::string detailSizeText;
  std::int32_t detailSizeIndex = 0;
  std::int32_t numberOfTools = 0;        // 4 to 9
  std::int32_t lastMetalToolNumber = 0;  // tools after it are polishers
  std::int32_t includesToolZero = 0;     // a "Tool #0" (a "Super Z") leads the set
  plat::LocalTime created;               // local time of the last reset
  std::string dateText, timeText, operatorText;
  std::int32_t materialOrientation = 0;  // 0 face-up, 1 face-down
  std::int32_t centerMaterial = 0;       // the Z-step is then 0
  float materialThickness = 0;           // metres
  float zStep = 0;                       // metres
  std::array<ToolEntry, kMaxTools> tools;
  std::int32_t machineNumber = 0;  // 1-based
  std::int32_t baseToolCode = 0;
  std::int32_t toolCodeIncrement = 0;
  std::int32_t applyProfileVariationTest = 0;
  float maximumEccentricity = 0;  // dimensionless
  float maintenanceIntervalMetals = 0;     // metres
  float maintenanceIntervalPolishers = 0;  // metres
  float edmIntervalMetals = 0;             // metres
  std::int32_t toolShapeDefined = 0;
  std::int32_t toolShapeChangeable = 0;  // cleared by the first tool check
  std::string spareText;
  std::int32_t toolsetStatusIndex = 0;
};

ToolsetRecord& QNPS_Toolset();

// The start-up's clearing and the New Toolset dialog's defaults (with the
// clock's time); both keep the profile index.
void QNPS_ClearToolsetRecord(ToolsetRecord& record);
void QNPS_ResetToolsetRecord(ToolsetRecord& record);
// The same on the current toolset.
void QNPS_ClearToolsetRecord();

// Tool index i (0-based) is a metal tool when it comes before the last
// metal tool's column.
bool QNPS_IsMetalTool(const ToolsetRecord& record, int index);

// The local time of the system, or the test's.
plat::LocalTime QNPS_Now();
void QNPS_SetClockForTest(plat::LocalTime (*clock)());

// The lists, in the order they are added; profile, brand and type sort
// themselves in their combo boxes, detail size and thickness do not.
struct ThicknessChoice {
  const char* name;
  float metres;
};
inline constexpr std::array<const char*, 38> kProfileShapes{
    "A(ZR): Eased, open", "A(ZR): Eased w/r3 bottom", "B: Demi Bullnose, open", "Br3: Demi Bullnose w/r3 bottom",
    "B+B(TP): Triple B Waterfall, open", "B+B(TP): Triple B Waterfall w/r3 bottom",
    "D: Sharknose (Radius + Back Bevel)", "E(ZS): Bevel, open", "E(ZS): Bevel w/r3 bottom", "F: Ogee, closed",
    "F: Ogee w/r3 bottom", "FA: American Ogee", "FB: Ogee Demi", "FG: Short Ogee Bullnose, open",
    "FGr3: Short Ogee Bullnose w/r3 bottom", "FS(G): Roman Ogee", "FV(FV+B): Ogee Bullnose", "FZ open: Ogee Flat",
    "FZ closed: Ogee Flat w/r3 bottom", "H: Tressel, open", "H: Tressel w/r3 bottom", "I: Normandy Bead", "L: Cove",
    "M: StairTread", "MQ: Double Coves StairTread", "O: Cove Tressel", "P: Cove + Inverted Cove",
    "PN (SM): Pencil (Crescent)", "Q: Cove Ogee", "QB: Double Coves Ogee", "RH: Radius + Minor Back Bevel",
    "T: Eased Top & Bottom", "V: Full Bullnose", "VB: Cove Bullnose", "VX: Double Demi + Bullnose",
    "X (AR): Bevel Top & Bottom", "Z: Flat", "Other"};
inline constexpr std::array<const char*, 9> kToolsetBrands{
    "ADI", "Diamut", "Vincent", "Terminator", "Marmoelettromeccanica", "Nicolai", "OMA", "Zares", "Other"};
inline constexpr std::array<const char*, 15> kToolsetTypes{"Blade",
                                                           "Breaker Blade Assembly",
                                                           "Clean-Up: VB and Other Fine Grit",
                                                           "Coring & Drilling",
                                                           "Drainboard and Shower Pan",
                                                           "Engraving, Fluting, and Bas-Relief",
                                                           "Gauging / Stubbing",
                                                           "Incremental Cutting",
                                                           "Milling: Super Z / Finger Bit",
                                                           "Mitering 90deg",
                                                           "Pre-Cut Breaker Wheel",
                                                           "Profiling - Metal",
                                                           "Profiling - Polisher",
                                                           "Sink Beveling",
                                                           "Other"};
inline constexpr std::array<const char*, 13> kDetailSizes{"2 mm", "3 mm",  "3.5 mm", "4 mm",    "4.5 mm", "5 mm", "6 mm",
                                                          "7.5 mm", "8 mm", "10 mm", "14.5 mm", "15 mm",  "20 mm"};
inline constexpr std::array<ThicknessChoice, 8> kThicknesses{{{"20 mm", 0.02f},
                                                              {"30 mm", 0.03f},
                                                              {"40 mm", 0.04f},
                                                              {"45 mm", 0.045f},
                                                              {"50 mm", 0.05f},
                                                              {"60 mm", 0.06f},
                                                              {"90 mm", 0.09f},
                                                              {"Other", 0.02f}}};
inline constexpr int kOtherThickness = 7;

// Intervals are shown in feet when the length unit is not metric.
inline constexpr float kFeet = 0.3048f;
float QNPS_IntervalFactor();
const char* QNPS_IntervalUnitName();

}  // namespace app
