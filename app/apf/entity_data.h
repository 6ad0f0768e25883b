// The entity-based pass/fail data of the loaded nominal drawing: one record
// per checkable entity piece (LINE, CIRCLE, polyline segment, ARC, SPLINE,
// ELLIPSE, SOLID edge, custom points list), one cross section per position
// along a selected entity; its creation from a drawing, loading with the
// drawing's ".EBA" companion, duplication and queries; and the tooth /
// thread verification settings that the companion file also stores.
//
// Threads: the data is created and replaced by whoever loads a drawing (the
// overlay draws nothing meanwhile), edited by the entity setup on the GUI
// thread and read by the thread that draws the overlay, which holds it with
// `APF_ShareEntityData` for its pass. The flags below are atomics.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apf/apf.h"

struct ImageBuffer;

namespace app {

struct CadDrawing;

// The order of the nine lists in the ".EBA" file and in every walk over
// all records: LINE, CIRCLE, custom points list, LWPOLYLINE segment,
// POLYLINE segment, ARC, SPLINE, ELLIPSE, SOLID edge.
inline constexpr std::array<int, 9> kEntityListOrder = {kApfLine,  kApfCircle,  kApfPointList,
                                                        kApfLwPolylineSegment, kApfPolylineSegment,
                                                        kApfArc,   kApfSpline,  kApfEllipse, kApfSolid};

struct EntityPoint {
  float x = 0, y = 0;
};
struct EntityPointD {
  double x = 0, y = 0;
};

struct EntityCrossSection {
  float nominalX = 0, nominalY = 0;
  float angle = 0;  // the normal, degrees in [0, 360)
  std::int32_t negativeBandValid = 0;
  std::int32_t positiveBandValid = 0;
  std::int32_t bandValid = 0;  // both ends known
  EntityPoint positiveBandEnd, negativeBandEnd;
  EntityPoint positiveBandVector, negativeBandVector;  // tolerances from the tolerance drawings only
  std::int32_t pass = 0;
  std::int32_t edgeFound = 0;
  EntityPoint edgePoint;  // pixels
  float deviation = 0;
  std::int32_t insideCount = 0;
  float firstLuminance = 0, lastLuminance = 0;
  float negativeTolerance = 0, positiveTolerance = 0;
  EntityPointD positiveBandEndD, negativeBandEndD;
  EntityPointD positiveSearchEnd, negativeSearchEnd;
  EntityPointD nominalD;
  std::array<EntityPoint, 5> pixelPoints{};
};

struct EntityPassFailRecord {
  std::int32_t selected = 0;
  std::int32_t selectionOrder = -1;
  std::int32_t toleranceMode = 0;  // 0 uniform, 1 linear
  float positiveTolerance = 0.03f, negativeTolerance = 0.03f;
  float beginPositiveTolerance = 0.03f, beginNegativeTolerance = 0.03f;
  float endPositiveTolerance = 0.03f, endNegativeTolerance = 0.03f;
  float markerX = 0, markerY = 0;
  float markerAngle = 0;
  std::int32_t reversed = 0;
  float decimation = 3.0f;
  float outOfSpecPercent = 0;
  std::int32_t test = 0;  // 0 profile tolerance, 1 presence, 2 tooth / thread
  std::int32_t profileNumber = 1;
  std::int32_t crestOrRoot = 0;
  std::int32_t hideNominal = 0;
  std::int32_t showMaxDeviation = 0;
  std::int32_t largestDeviationFound = 0;
  float largestDeviation = 0;
  std::int32_t largestDeviationSection = 0;
  EntityPointD markerPositiveEnd, markerNegativeEnd, markerPositiveSearchEnd, markerNegativeSearchEnd, markerPoint;
  std::array<EntityPoint, 5> markerPixels{};
  std::int32_t crossSectionsValid = 0;
  std::int32_t crossSectionCount = 0;
  std::vector<EntityCrossSection> crossSections;
};

// Per polyline, the segment record number of each of its segments.
using SegmentIndex = std::vector<std::vector<std::int32_t>>;
struct SegmentPlace {
  std::int32_t polyline = 0, segment = 0;
};

struct EntityPassFailData {
  std::int32_t selectedCount = 0;
  std::int32_t lineCount = 0, circleCount = 0, lwPolylineSegmentCount = 0, polylineSegmentCount = 0, arcCount = 0,
               splineCount = 0, ellipseCount = 0, solidEdgeCount = 0, pointListCount = 0;
  std::vector<EntityPassFailRecord> lineRecords, circleRecords, lwPolylineSegmentRecords, polylineSegmentRecords,
      arcRecords, splineRecords, ellipseRecords, solidEdgeRecords, pointListRecords;
  std::vector<SegmentPlace> lwPolylineSegmentMap, polylineSegmentMap;
  // The index has a row per polyline and as many columns as the longest
  // polyline has segments; a row holds only its own segments, so a drawing
  // of one long and many short polylines does not pay for a full table.
  std::int32_t lwPolylineCount = 0, lwPolylineSegmentColumns = 0;
  SegmentIndex lwPolylineSegmentIndex;
  std::int32_t polylineCount = 0, polylineSegmentColumns = 0;
  SegmentIndex polylineSegmentIndex;
  std::int32_t largestToleranceFound = 0;
  float largestTolerance = 0.03f;
  std::int32_t defaultToleranceMode = 0;
  float defaultPositiveTolerance = 0.03f, defaultNegativeTolerance = 0.03f;
  float defaultBeginPositiveTolerance = 0.03f, defaultBeginNegativeTolerance = 0.03f;
  float defaultEndPositiveTolerance = 0.03f, defaultEndNegativeTolerance = 0.03f;
  float defaultDecimation = 3.0f;
  float defaultOutOfSpecPercent = 0;
  std::int32_t defaultTest = 0, defaultProfileNumber = 1, defaultCrestOrRoot = 0;
  std::int32_t outputEdgePoints = 0;
  std::string edgePointFileName;  // at most kEdgePointNameRoom bytes
  std::int32_t edgePointFileMode = 0;  // 0 overwrite, 1 append
  float cadOutOfSpecPercent = 0;
  std::int32_t cadHideNominal = 0;
  std::int32_t cadTest = 0;
  float controlSectionDecimation = 3.0f;
  std::int32_t entityResultValid = 0;
  std::int32_t entityOverallPass = 1;
};
inline constexpr std::size_t kEdgePointNameRoom = 1023;

using EntityDataPtr = std::unique_ptr<EntityPassFailData>;

// The record list of a type code; null for codes that are no entities.
std::vector<EntityPassFailRecord>* APF_RecordList(EntityPassFailData* data, int typeCode);
const std::vector<EntityPassFailRecord>* APF_RecordList(const EntityPassFailData* data, int typeCode);
// Every record of the nine lists in kEntityListOrder.
template <class Data, class Visit>
void APF_ForEachRecord(Data* data, Visit visit) {
  for (int type : kEntityListOrder)
    for (auto& record : *APF_RecordList(data, type)) visit(record);
}
// The total number of records of the nine lists.
std::int64_t APF_CountRecords(const EntityPassFailData& data);

// Writes the type's name ("LINE", ..., "CUSTOM POINTS LIST") and returns 1;
// "- - -" and 0 for codes that are no entities.
int APF_GetEntityTypeName(int typeCode, std::string* name);

// SOLID edge k: edge k % 4 of SOLID k / 4, between corners numbered 1 to 4
// (DXF groups 10, 11, 12, 13).
struct SolidEdge {
  std::int32_t solid = 0, firstCorner = 0, secondCorner = 0;
};
SolidEdge APF_GetSolidEdge(int edge);

// New data sized for the drawing, every field at its start value; status 0,
// or 5 (after "Error creating Entity-Based Auto Pass/Fail data structure.")
// when memory or the sizes fail, and for a null drawing.
EntityDataPtr APF_AllocEntityData(plat::Window* owner, const CadDrawing* drawing, int* status);
// Replaces the current data with fresh data for the drawing: 1, or 0 for a
// null drawing or a failed creation (no data then).
int APF_CreateEntityData(plat::Window* owner, const CadDrawing* drawing);
// A full copy for the entity setup's Cancel, its cross sections built anew
// against the image and its bands computed again; status 1, or 5.
EntityDataPtr APF_DuplicateEntityData(plat::Window* owner, ImageBuffer* image, const EntityPassFailData* source,
                                      const CadDrawing* drawing, int* status);
void APF_FreeEntityData(EntityDataPtr& data);
// Makes data the current data (the entity setup's Cancel puts its undo copy
// back so); the old data is freed once no drawing pass holds it.
void APF_InstallEntityData(EntityDataPtr data);
// The current data (null when there is none).
EntityPassFailData* APF_GetEntityData();
// The current data held for a drawing pass: it stays alive until the pass
// lets go, whatever the GUI thread loads or frees meanwhile.
std::shared_ptr<EntityPassFailData> APF_ShareEntityData();
void APF_SetEntityDataExists(int exists);

// Copies one cross section: 0, or 15 when the data, type, entity or cross
// section does not exist.
int APF_GetEntityCrossSection(const EntityPassFailData* data, int typeCode, int number, int crossSection,
                              EntityCrossSection* out);
// n zero-filled cross sections: 0, or 5 when they cannot be held.
int APF_AllocCrossSections(EntityPassFailRecord* record, std::int64_t n);
void APF_FreeCrossSections(EntityPassFailRecord* record);
void APF_FreeEntityCrossSectionsByType(EntityPassFailData* data, int typeCode, int number);
int APF_FreeAllCrossSections(EntityPassFailData* data);
void APF_CopyEntitySettings(EntityPassFailRecord* destination, const EntityPassFailRecord& source);
// 0, or 15 unless both records have cross sections of the same count.
int APF_CopyCrossSections(EntityPassFailRecord* destination, const EntityPassFailRecord& source);

// The largest absolute tolerance over the records of the current data
// (uniform or linear by each record's mode), while any is selected.
void APF_ComputeMaximumTolerance();
void APF_UpdateMaximumTolerance(EntityPassFailData* data, const EntityPassFailRecord& record);

// The flag that the bands came from the tolerance drawings (stored in the
// ".EBA" file); set by its readers and by the band computation.
int APF_AreTolerancesReadIn();
void APF_SetTolerancesReadIn(int readIn);

// What the last load found in the ".EBA" file: entity data made for it,
// and the cross sections read from it. Both cleared at every load.
int APF_EntityDataReadFromFile();
void APF_SetEntityDataReadFromFile(int read);
int APF_CrossSectionsReadFromFile();
void APF_SetCrossSectionsReadFromFile(int read);
// The companion path of the drawing loaded last (empty when none).
std::u16string APF_GetEntityFilePath();
// The drawing path with its last four characters replaced by ".EBA"; empty
// for a path of four characters or less or of more than 4095.
std::u16string APF_EntityFilePathFor(const std::u16string& dxfPath);

// ---- tooth / thread verification settings --------------------------------------
struct ToothCheckerSettings {
  float thresholdCoefficient = 0.25f;
  float thresholdCoefficientCopy = 0.25f;
  std::int32_t displayPoints = 0;
  // Profile #1 crests, profile #1 roots, profile #2 crests, profile #2 roots.
  std::array<std::int32_t, 4> outputEnabled{0, 0, 0, 0};
  std::array<std::int32_t, 4> dataGroupNumber{1, 2, 3, 4};
};
inline constexpr std::size_t kToothLabelRoom = 80;  // UTF-16 units, and bytes in the file
struct ToothCheckerLabelSettings {
  std::int32_t customizeLabel = 0;
  std::int32_t useLabelText = 0;
  std::u16string labelText;  // at most kToothLabelRoom
  std::int32_t appendStringVariable = 0;
  std::int32_t stringVariableNumber = 1;
  std::int32_t appendNumericalVariable = 0;
  std::int32_t numericalVariableNumber = 1;
  std::int32_t appendPointNumbers = 0;
  std::array<std::int32_t, 5> partOrder{0, 0, 0, 0, 0};
};
// The records themselves, for the ".EBA" file's reader and writer (a load
// runs while the overlay draws nothing) and for tests.
ToothCheckerSettings& APF_ToothCheckerSettings();
ToothCheckerLabelSettings& APF_ToothCheckerLabelSettings();
void APF_ResetToothCheckerLabelSettings();
// Copies taken and committed under a lock: the settings dialog's OK on the
// GUI thread may meet a drawing that reads them on another thread.
ToothCheckerSettings APF_GetToothCheckerSettings();
ToothCheckerLabelSettings APF_GetToothCheckerLabelSettings();
void APF_CommitToothCheckerSettings(const ToothCheckerSettings& settings, const ToothCheckerLabelSettings& label);

// ---- later issues (app/apf/apf.cpp) -----------------------------------------------
// Bands from the tolerance drawings as displayed.
int APF_ComputeBandsForAllEntities(EntityPassFailData* data, const CadDrawing* nominal, const CadDrawing* negative,
                                   const CadDrawing* positive);
// The tooth / thread verification's profiles, rebuilt from the records; and freed.
int APF_SetupToothChecker();
void APF_FreeToothCheckerData();
// The entity setup's list position back to its start.
void APF_ResetSetupCurrentEntity();

}  // namespace app
