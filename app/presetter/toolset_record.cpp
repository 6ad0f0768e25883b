// The current toolset and its two initialisations.
#include "presetter/toolset_record.h"

#include "settings/units.h"

namespace app {
namespace {

// Holds the one current toolset and fills it either with zeros or with working defaults. Both
// initialisations go through ClearTexts first and then set the numbers, flags and tool entries.
// The reset takes its creation time from QNPS_Now, which a test can redirect through this pointer;
// null means the system clock.
plat::LocalTime (*gClock)() = nullptr;  // GUI thread only

// Empties the profile's text but carries its index through, so the chosen profile survives both
// initialisations.
void ClearTexts(ToolsetRecord& r) {
  const std::int32_t profile = r.profileShapeIndex;
  r.profileShapeText.clear();
  r.toolsetName.clear();
  r.brandText.clear();
  r.typeText.clear();
  r.detailSizeText.clear();
  r.dateText.clear();
  r.timeText.clear();
  r.operatorText.clear();
  r.spareText.clear();
  r.brandIndex = r.typeIndex = r.detailSizeIndex = r.toolsetStatusIndex = 0;
  r.profileShapeIndex = profile;
}

}  // namespace

ToolsetRecord& QNPS_Toolset() {
  static ToolsetRecord record;
  return record;
}

void QNPS_ClearToolsetRecord(ToolsetRecord& r) {
  ClearTexts(r);
  r.numberOfTools = r.lastMetalToolNumber = r.includesToolZero = 0;
  r.created = plat::LocalTime{};
  r.materialOrientation = r.centerMaterial = 0;
  r.materialThickness = r.zStep = 0;
  r.machineNumber = r.baseToolCode = r.toolCodeIncrement = 0;
  r.applyProfileVariationTest = 1;
  r.maximumEccentricity = 0;
  r.maintenanceIntervalMetals = r.maintenanceIntervalPolishers = r.edmIntervalMetals = 0;
  r.toolShapeDefined = 0;
  r.toolShapeChangeable = 1;
  for (ToolEntry& tool : r.tools) tool = ToolEntry{};
}

// Lengths are in metres whatever unit is displayed. toolShapeDefined is left as it stands, unlike
// in the clearing.
void QNPS_ResetToolsetRecord(ToolsetRecord& r) {
  ClearTexts(r);
  r.numberOfTools = 7;
  r.lastMetalToolNumber = 4;
  r.includesToolZero = 0;
  r.created = QNPS_Now();
  r.materialOrientation = 1;
  r.centerMaterial = 0;
  r.materialThickness = 0.025f;
  r.zStep = 0.002f;
  r.machineNumber = 1;
  r.baseToolCode = 100;
  r.toolCodeIncrement = 10;
  r.applyProfileVariationTest = 1;
  r.maximumEccentricity = 0.001f;
  r.maintenanceIntervalMetals = 220;
  r.maintenanceIntervalPolishers = 110;
  r.edmIntervalMetals = 2200;
  r.toolShapeChangeable = 1;
  // All kMaxTools entries get defaults, including those beyond numberOfTools, so raising the count
  // later exposes no blank tool.
  for (ToolEntry& tool : r.tools) {
    tool = ToolEntry{};
    tool.maximumStockRemoval = 0.001f;
    tool.maximumProfileVariation = 0.001f;
    tool.toolCode = 100;
    tool.maintenanceInterval = 220;
    tool.edmInterval = 2200;
  }
}

void QNPS_ClearToolsetRecord() { QNPS_ClearToolsetRecord(QNPS_Toolset()); }

// With lastMetalToolNumber 4, indices 0 to 3 are metal; a leading tool zero shifts the numbering
// by one, so 0 to 4 are.
bool QNPS_IsMetalTool(const ToolsetRecord& r, int index) {
  return r.includesToolZero == 1 ? index <= r.lastMetalToolNumber : index < r.lastMetalToolNumber;
}

plat::LocalTime QNPS_Now() { return gClock ? gClock() : plat::GetLocalTime(); }

void QNPS_SetClockForTest(plat::LocalTime (*clock)()) { gClock = clock; }

// Metres per displayed unit: a stored 220 m divided by 0.3048 shows as about 722 feet.
float QNPS_IntervalFactor() { return Units_IsNotMetric() ? kFeet : 1.0f; }

const char* QNPS_IntervalUnitName() { return Units_IsNotMetric() ? "feet" : "meters"; }

}  // namespace app
