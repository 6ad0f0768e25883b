// The universal non-uniform calibration: the dark dots of a target on the
// main image, found by blob analysis, become the point list of the
// universal correction, with the dot nearest the image centre as its
// reference; correction is switched on and the data saved where the
// operator chooses.
#include <new>

#include "acquisition/acquisition.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "correction/distortion.h"
#include "correction/distortion_calibration.h"
#include "correction/distortion_internal.h"
#include "nxr/blob.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"

namespace app {
namespace {

constexpr const char* kCaption = "Universal Non-Uniform Distortion Correction Calibration";
constexpr int kMinimumPoints = 9;
constexpr BorderRemovalFlags kAllBorders{1, 1, 1, 1};

// Dots are dark on a light target: luminance 0-50 forms the objects, and a
// dot cut by the image edge would give a wrong centre.
bool FindDots(plat::Window* main, ImageBuffer* image) {
  auto fail = [main](const char* text) {
    App_MessageBox(main, text, kCaption, 0);
    return false;
  };
  int status = 0;
  const int present = NXR_BlobAnalysisIsStructurePresent(image, &status);
  if (status != 0) return fail("Error testing for blob analysis structure.");
  if (!present && NXR_BlobAnalysisCreateStructure(image) != 0) return fail("Error creating blob analysis structure.");
  if (NXR_BlobAnalysisSetROIFlag(image, 0) != 0) return fail("Error setting the blob analysis ROI flag.");
  if (NXR_BlobAnalysisSetThresholds(image, BlobAnalysisThresholds{0.0f, 50.0f}) != 0)
    return fail("Error setting the Counting & Sizing thresholds.");
  if (NXR_BlobAnalysisSetLimitBinSizeFlag(image, 0) != 0)
    return fail("Error setting the Counting & Sizing bin size flag.");
  if (NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(image, &kAllBorders) != 0)
    return fail("Error setting the flag to indicate if the objects\ntouching the various borders should be removed.");
  if (NXR_BlobAnalysisSetGrayscaleVar(image, 3) != 0)
    return fail("Error setting the Counting & Sizing grayscale variable.");
  if (NXR_BlobAnalysisFindObjects(image) != 0) return fail("Error carrying out the Counting & Sizing calculations.");
  return true;
}

}  // namespace

void DistortionCorrection_CalibrateUniversalNonUniform(plat::Window* owner) {
  plat::Window* main = App_MainWindow();
  ImageBuffer* image = App_CurrentImage();
  {
    auto hold = DistortionCorrection_Lock();
    DistortionCorrection_Settings().data.FreePointList();
  }
  if (!image || !FindDots(main, image)) return;
  int status = 0;
  const int n = NXR_BlobAnalysisGetNumberOfObjects(image, &status);
  if (status != 0) {
    App_MessageBox(main, "Error getting the number of objects.", kCaption, 0);
    return;
  }
  if (n <= 0) {
    App_MessageBox(main, "Blob analysis error: no objects found.", kCaption, 0);
    return;
  }
  if (n < kMinimumPoints) {
    App_MessageBox(main, plat::FormatC("Insufficient number of calibration points (minimum =%d)", kMinimumPoints).c_str(),
                   kCaption, 0);
    return;
  }
  const std::string question = plat::FormatC("%s = %d\n%s", "Number of objects found", n, "Proceed?");
  if (plat::MessageBox(owner, question, "Universal Non-Uniform Distortion Correction",
                       plat::kMbYesNo | plat::kMbIconQuestion) != plat::kIdYes)
    return;

  // The points go straight into the data as they are found; a failure part
  // way leaves the list as far as it was filled, and the kind, flags and
  // file as they were.
  std::vector<int> fullScale;
  {
    auto hold = DistortionCorrection_Lock();
    DistortionData& data = DistortionCorrection_Settings().data;
    try {
      data.points.assign(static_cast<size_t>(n), NXR_POINT_2Df{0.0f, 0.0f});
      fullScale.assign(static_cast<size_t>(n), -1);
    } catch (const std::bad_alloc&) {
      data.FreePointList();
      hold.unlock();
      App_MessageBox(owner, kPointVectorError, "ERROR!", 0);
      return;
    }
    data.pointListPresent = 1;
    data.pointCount = n;
    for (int k = 0; k < n; ++k) {
      const int object =
          NXR_BlobAnalysisGetFullScaleObjectNumberThatCorrespondsToQualifyingObjectNumber(image, k, &status);
      NXR_POINT_2Df centroid{0.0f, 0.0f};
      if (status == 0) centroid = NXR_BlobAnalysisGetObjectCentroid(image, object, &status);
      if (status != 0) {
        hold.unlock();
        App_MessageBox(owner, "Blob analysis error: error getting object centroid position.", "ERROR!", 0);
        return;
      }
      fullScale[static_cast<size_t>(k)] = object;
      data.points[static_cast<size_t>(k)] = centroid;
    }
    const int centremost = NXR_BlobAnalysisGetObjectNumberOfCentermostObject(image, &status);
    int centre = -1;
    for (int k = 0; status == 0 && k < n; ++k)
      if (fullScale[static_cast<size_t>(k)] == centremost) centre = k;
    if (centre < 0) {
      hold.unlock();
      App_MessageBox(owner, "Blob analysis error: error getting centermost object number.", "ERROR!", 0);
      return;
    }
    data.centrePoint = centre;
    data.kind = kDistortionUniversal;
  }
  Acquisition_EnableDistortionCorrection();
  DistortionCorrection_Settings().dataLoaded = 1;
  DistortionCorrection_SetupStructure(owner, image, 1);
  DistortionCorrection_WriteFile(owner, 1);
}

}  // namespace app
