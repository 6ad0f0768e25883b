// The working memory of the tool checks while the Check Toolset window is
// open: per tool, the capture record with the images of one revolution and
// the calculation results the analysis fills, per image and cross section
// and for the whole tool. Lengths in metres, angles in degrees. The per-
// image part is sized by the accepted tool shape and made and freed for all
// tools together. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

struct ImageBuffer;

namespace app {

// Images of one revolution held per tool.
inline constexpr int kFrameBudget = 44;
// A revolution needs at least this many images to be analysed.
inline constexpr int kMinimumFrames = 36;
// A tool shape gives at least this many cross sections.
inline constexpr int kMinimumCrossSections = 20;

// What the operations return.
enum CalculationStatus : int {
  kCalcOk = 0,
  kCalcNoMemory = 5,
  kCalcInvalid = 15,
  kCalcNoFrames = 64,
  kCalcExists = 91,
  kCalcMissing = 92,
};

struct ToolCaptureRecord {
  std::int32_t capacity = 0;
  float startZ = 0;  // metres, where the Z axis stood when the capture began
  std::int32_t framesCaptured = 0;
  std::vector<float> angles;            // capacity entries, degrees from the first image
  std::vector<ImageBuffer*> images;     // capacity images in the camera's format
};

struct ToolCrossSectionResult {
  std::int32_t edgeFound = 0;
  float radius = 0;
  float axialPosition = 0;
  float deviation = 0;
  std::int32_t withinTolerance = 0;
};

struct ImageResults {
  std::int32_t allocated = 0;
  std::int32_t collected = 0;
  std::int32_t numberOfCrossSections = 0;
  std::vector<ToolCrossSectionResult> crossSections;
  std::int32_t deviationValid = 0;
  float deviationMinimum = 0, deviationMaximum = 0;
  std::int32_t minimumRadiusValid = 0;
  float minimumRadius = 0;
};

struct ToolCalculationResults {
  std::int32_t analysed = 0;
  float topPointRadius = 0, topPointAxialPosition = 0;
  float bottomPointRadius = 0, bottomPointAxialPosition = 0;
  std::int32_t profileDeviationValid = 0;
  float profileDeviationMinimum = 0, profileDeviationMaximum = 0;
  std::int32_t eccentricityValid = 0;
  float eccentricity = 0;
  std::int32_t radiusValid = 0;
  float radius = 0;
  std::int32_t lengthValid = 0;
  float length = 0;
  std::int32_t passFailValid = 0;
  std::int32_t pass = 0;
  std::int32_t imageRecordsAllocated = 0;
  std::int32_t numberOfImageRecords = 0;
  std::int32_t imagesAnalysed = 0;
  std::vector<ImageResults> imageResults;
  // Per cross section over all images.
  std::vector<std::int32_t> envelopeValid;
  std::vector<float> envelopeSmallest, envelopeLargest;
};

struct CalculationRecords {
  std::int32_t resultsExist = 0;
  std::vector<ToolCalculationResults> results;  // one per tool
  std::int32_t captureExist = 0;
  std::vector<ToolCaptureRecord> capture;  // one per tool
};

CalculationRecords& QNPS_Records();

int QNPS_CreateCalculationResults();
int QNPS_CreateCaptureRecords();
// count: the cross sections of the accepted tool shape.
int QNPS_CreateImageResults(int count);
int QNPS_DestroyImageResults();
int QNPS_DestroyCalculationResults();
int QNPS_DestroyCaptureRecords();
int QNPS_CalculationResultsExist();

}  // namespace app
