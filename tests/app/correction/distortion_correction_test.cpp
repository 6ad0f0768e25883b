// Correcting captured images: the apply and data-loaded flags, the
// pre-computed matrix store (spared computations, and never an older
// matrix for new data), refresh, start-up and where errors go.
#include "distortion_fixture.h"

#include "support/image_fixtures.h"

namespace app {
namespace {

using distortiontest::Distortion;
namespace fs = std::filesystem;

// The tests judge the correction by pixels, by the library's own status queries, by the message
// boxes shown and by DistortionCorrection_ComputationCount, which tells a computed matrix from one
// taken out of the store. That count is compared with a value read at the start of the test, so
// earlier tests don't matter. Most put data in place with Activate, then correct images of 320 x
// 240, the size of the fixture's current image. Two images with the same size and seed hold the
// same pixels, which lets results be compared directly. The test owns each image made here and
// destroys it.
ImageBuffer* NewImage(int w = 320, int h = 240, int seed = 0) { return qntest::Pattern(w, h, seed); }

TEST_F(Distortion, FramesAreCorrectedOnlyWhileApplyAndDataAreOn) {
  DistortionData radial;
  radial.radialCoefficient = 2e-6f;
  Activate(radial);
  Acquisition_CaptureSettings().distortionOn = 0;
  ImageBuffer* frame = NewImage();
  const std::vector<unsigned char> before = qntest::Pixels(frame);
  DistortionCorrection_ApplyToFrame(frame);
  EXPECT_EQ(qntest::Pixels(frame), before) << "apply setting off";
  Acquisition_CaptureSettings().distortionOn = 1;
  // The apply setting is on again by now, so only the data flag can be what keeps this frame
  // unchanged.
  DistortionCorrection_Settings().dataLoaded = 0;
  DistortionCorrection_ApplyToFrame(frame);
  EXPECT_EQ(qntest::Pixels(frame), before) << "no data loaded";
  DistortionCorrection_Settings().dataLoaded = 1;
  DistortionCorrection_ApplyToFrame(frame);
  EXPECT_NE(qntest::Pixels(frame), before);
  // The test never gave this frame a structure, so finding one shows that ApplyToFrame set it up
  // on the way.
  int status = 0;
  EXPECT_EQ(NXR_DistortionCorrectionIsStructurePresent(frame, &status), 1);
  EXPECT_TRUE(Boxes().empty());
  NXR_DestroyImageBuffer(frame);
}

TEST_F(Distortion, TheStoreSparesASecondImageButNeverServesOlderData) {
  // Non-uniform data with the interpolation of 1 left by Reset is the combination whose matrix
  // goes to the store.
  Activate(NonUniform(4e-6f));
  ImageBuffer* first = NewImage();
  ImageBuffer* second = NewImage();
  ImageBuffer* reference = NewImage();
  const int start = DistortionCorrection_ComputationCount();
  DistortionCorrection_CorrectImage(main, first);
  EXPECT_EQ(DistortionCorrection_ComputationCount(), start + 1);
  // The second image has no structure yet; the size and the current data are enough to call the
  // stored matrix usable.
  EXPECT_EQ(DistortionCorrection_IsPrecomputedDataUsable(second), 1);
  DistortionCorrection_CorrectImage(main, second);
  EXPECT_EQ(DistortionCorrection_ComputationCount(), start + 1) << "the second image took the stored matrix";
  // Both images began with equal pixels, so a stored matrix has to give exactly the result of a
  // computed one.
  EXPECT_EQ(qntest::Pixels(first), qntest::Pixels(second));

  // A calibration brings new data and sets up with force: the stored
  // matrix belongs to the old data and must not come back.
  {
    // The data is replaced under the lock, and the inner block ends the hold before the next
    // calls. The test doesn't free the store itself, so the 0 expected below shows that the
    // usability check notices the new data.
    auto hold = DistortionCorrection_Lock();
    DistortionCorrection_Settings().data = NonUniform(-3e-6f);
  }
  EXPECT_EQ(DistortionCorrection_IsPrecomputedDataUsable(second), 0);
  ImageBuffer* fresh = NewImage();
  DistortionCorrection_SetupStructure(main, fresh, 1);
  // One computation for the first image, none for the second and one here make start + 2.
  EXPECT_EQ(DistortionCorrection_ComputationCount(), start + 2);
  DistortionCorrection_CorrectImage(main, fresh);
  // The same data computed on an image that never met the store.
  NXR_DistortionCorrectionCreateStructure(reference);
  // The parameters must match what the application derives from NonUniform(-3e-6f): the four outer
  // coefficients are set, and the braces leave everything else at zero, as NonUniform does with
  // the centre. The library calls then go in order: structure, parameters, matrix, correction.
  DistortionCalculationParams p{};
  p.interpolation = 1;
  p.method = kDistortionNonUniform;
  p.coefficientTopLeft = p.coefficientTopRight = p.coefficientBottomLeft = p.coefficientBottomRight = -3e-6f;
  ASSERT_EQ(NXR_DistortionCorrectionSetCalculationParams(reference, &p), 0);
  ASSERT_EQ(NXR_DistortionCorrectionComputeCorrespondenceMatrix(reference), 0);
  ASSERT_EQ(NXR_DistortionCorrectionCorrectImage(reference), 0);
  EXPECT_EQ(qntest::Pixels(fresh), qntest::Pixels(reference));

  // Another size is never served either.
  ImageBuffer* other = NewImage(160, 120);
  // The store holds a matrix for 320 x 240, and this image is 160 x 120.
  EXPECT_EQ(DistortionCorrection_IsPrecomputedDataUsable(other), 0);
  plat::test::Answer("messagebox", 1);
  EXPECT_EQ(DistortionCorrection_RestorePrecomputedData(other, main), 15) << "no structure yet";
  for (ImageBuffer* image : {first, second, reference, fresh, other}) NXR_DestroyImageBuffer(image);
}

TEST_F(Distortion, OnlyBilinearInterpolatedKindsUseTheStore) {
  struct Case {
    const char* name;
    // A count of 2 means that each image had its own matrix computed; 1 means that the second took
    // the stored one.
    int kind;
    int interpolation;
    int computations;  // for two images of one size
  };
  const Case cases[] = {{"non-uniform nearest", kDistortionNonUniform, 0, 2},
                        {"radial bilinear", kDistortionRadial, 1, 2},
                        {"non-uniform bilinear", kDistortionNonUniform, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a matrix left by the case before could spare a computation and change the
    // count.
    DistortionCorrection_FreePrecomputedData();
    // Both the non-uniform and the radial coefficients are filled, so whichever kind the case
    // selects has a real distortion to compute.
    DistortionData data = NonUniform(1e-6f);
    data.kind = c.kind;
    data.radialCoefficient = 1e-6f;
    Activate(data);
    Acquisition_CaptureSettings().interpolation = c.interpolation;
    const int start = DistortionCorrection_ComputationCount();
    for (int i = 0; i < 2; ++i) {
      ImageBuffer* image = NewImage();
      DistortionCorrection_CorrectImage(main, image);
      NXR_DestroyImageBuffer(image);
    }
    EXPECT_EQ(DistortionCorrection_ComputationCount() - start, c.computations);
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Distortion, SetUpErrorsGoToTheRunningProgramsReportElseToABox) {
  // Being static, the list can be reached by a lambda without captures. It also outlives the test,
  // hence the clear before use.
  static std::vector<std::string> reported;
  reported.clear();
  DistortionCorrection_SetStepErrorReporter([](const char* text) { reported.emplace_back(text); });
  DistortionData radial;
  radial.radialCoefficient = 1e-6f;
  Activate(radial);
  ImageBuffer* tiny = NewImage(3, 3);  // too small for the library's structure
  Session_SetRunState(kRunRunning);
  DistortionCorrection_CorrectImage(main, tiny);
  // The failed set-up doesn't end the call: the apply step is still tried and reports its own
  // error, so one correction gives two texts in this order.
  EXPECT_EQ(reported, (std::vector<std::string>{"Error testing the distortion correction structure.",
                                                "Error applying the distortion correction."}));
  EXPECT_TRUE(Boxes().empty());
  Session_SetRunState(kRunStopped);
  // One answer is queued for each of the two boxes expected, before the call that shows them.
  plat::test::Answer("messagebox", 1);
  plat::test::Answer("messagebox", 1);
  DistortionCorrection_CorrectImage(main, tiny);
  // Stops the test here if a box is missing, since the lines below index the list.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, "Error testing the distortion correction structure.");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  NXR_DestroyImageBuffer(tiny);
}

TEST_F(Distortion, StartUpReadsTheFileSetsUpTheImageAndPreComputes) {
  ASSERT_TRUE(plat::WriteFile(DataFile(), "NON_UNIFORM_DISTORTION_CORRECTION\n1e-6\n1e-6\n0\n1e-6\n1e-6\n"));
  Acquisition_CaptureSettings().distortionOn = 1;
  const int start = DistortionCorrection_ComputationCount();
  DistortionCorrection_ReadAtStartup(nullptr, main);
  EXPECT_EQ(DistortionCorrection_Settings().dataFilePath, DataFile());
  EXPECT_EQ(DistortionCorrection_Settings().dataLoaded.load(), 1);
  int status = 0;
  // Start-up sets up the current image itself, so the matrix is already there before anything is
  // corrected.
  EXPECT_EQ(NXR_DistortionCorrectionHasCorrespondenceMatrixBeenComputed(App_CurrentImage(), &status), 1);
  EXPECT_EQ(DistortionCorrection_ComputationCount(), start + 1);

  // Without a device the camera image is the current image: the
  // pre-computation is for its size, and a new image of it computes nothing.
  DistortionCorrection_FreePrecomputedData();
  DistortionCorrection_PrecomputeAtStartup();
  EXPECT_EQ(DistortionCorrection_ComputationCount(), start + 2);
  EXPECT_EQ(plat::test::FindWindow(nullptr, "Pre-Computing Coefficients"), nullptr) << "closed again";
  ImageBuffer* image = NewImage();
  DistortionCorrection_CorrectImage(main, image);
  EXPECT_EQ(DistortionCorrection_ComputationCount(), start + 2);
  EXPECT_TRUE(Boxes().empty());
  NXR_DestroyImageBuffer(image);
}

TEST_F(Distortion, RefreshKeepsTheDataFlagEvenWhenTheReadFails) {
  Acquisition_CaptureSettings().distortionOn = 1;
  DistortionCorrection_RefreshFromFile(main);  // no file: quiet
  // Reset left the flag at 0, so the 1 comes from the refresh, although there was no file to read.
  EXPECT_EQ(DistortionCorrection_Settings().dataLoaded.load(), 1);
  EXPECT_TRUE(Boxes().empty());

  ASSERT_TRUE(plat::WriteFile(DataFile(), "RADIAL_DISTORTION_CORRECTION\n0.000001\n"));
  DistortionCorrection_RefreshFromFile(main);
  int status = 0;
  EXPECT_EQ(NXR_DistortionCorrectionHasCorrespondenceMatrixBeenComputed(App_CurrentImage(), &status), 1);
  DistortionCalculationParams p{};
  // Reading the parameters back from the image shows that the refresh carried the file's kind and
  // coefficient into the library, along with the interpolation from the capture settings.
  ASSERT_EQ(NXR_DistortionCorrectionGetCalculationParams(App_CurrentImage(), &p), 0);
  EXPECT_EQ(p.method, kDistortionRadial);
  EXPECT_FLOAT_EQ(p.radialCoefficient, 0.000001f);
  EXPECT_EQ(p.interpolation, 1);
}

}  // namespace
}  // namespace app
