// Every kernel that splits its rows over the thread setting gives the same
// bytes with 1, 2, 3 and 8 threads, on an image whose height no band count
// divides evenly and with ROIs that start and end inside bands.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "nxr/core/image_buffer.h"
#include "nxr/kernels/gradient.h"
#include "nxr/nxr_test_support.h"

namespace {

// 157 leaves one row over for 2 threads (2 * 78 + 1) and for 3 (3 * 52 + 1), and five for 8 (8 *
// 19 + 5), so the bands differ in height at each count.
constexpr int kW = 203, kH = 157;

// A random frame with a few flat areas, so that thresholds, dead pixels and
// median ties all occur.
nxrtest::Image Frame(unsigned seed) {
  nxrtest::Image image = nxrtest::MakeImage(kW, kH);
  // The seed fixes the whole sequence, so a case that runs again with another thread count starts
  // from the same pixels.
  std::mt19937 random(seed);
  std::vector<unsigned char> data(3 * kW * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Pixels are packed without padding: three bytes each and 3 * 203 = 609 bytes a row.
      unsigned char* p = &data[3 * (y * kW + x)];
      // The frame is cut into 20 x 20 squares, and a square is flat when its column and row
      // numbers add up to a multiple of 3. In the lowest row of squares these are x = 0 to 19, 60
      // to 79, and so on. Their value of 200 lies inside the 120 to 210 that Blobs selects and
      // below the 250 that DeadPixels sets, while the random bytes fall on both sides of these
      // limits.
      const bool flat = (x / 20 + y / 20) % 3 == 0;
      for (int c = 0; c < 3; ++c)
        p[c] = flat ? static_cast<unsigned char>(200) : static_cast<unsigned char>(random());
    }
  EXPECT_EQ(NXR_SetImageData(image.get(), data.data(), kW, kH), 0);
  return image;
}

// Results are compared as raw bytes, not as numbers, so a float that differs in its last bit
// counts as a difference.
std::vector<unsigned char> Bytes(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  return std::vector<unsigned char>(p, p + size);
}
std::vector<unsigned char> Bytes(const nxrtest::Image& image) { return nxrtest::Pixels(image.get()); }

using Kernel = std::function<std::vector<unsigned char>()>;

std::vector<unsigned char> Plane(int selector, ROI roi) {
  nxrtest::Image image = Frame(1);
  // The -1 gives entries outside the ROI a known value. The whole plane is returned, so a write
  // that strays there with some thread count shows up as well.
  std::vector<float> plane(kW * kH, -1.0f);
  EXPECT_EQ(NXR_ComputeGrayscaleVariableVectorRef(image.get(), selector, plane.data(), &roi), 0);
  return Bytes(plane.data(), plane.size() * sizeof(float));
}

// Works in two steps: the grey plane is made first, with the same selector 3 that the luminance
// case uses, and the gradient is then taken from it. Both steps run under the current thread
// setting, so a difference in either reaches the returned bytes.
std::vector<unsigned char> Gradient(int op, ROI roi) {
  nxrtest::Image image = Frame(2);
  std::vector<float> input(kW * kH);
  // The plane is filled for the whole frame even when the gradient covers only an ROI, because a
  // gradient at the ROI's edge reads neighbours beyond it. The order is left, top, right, bottom,
  // with the top row the larger number.
  ROI all{0, kH - 1, kW - 1, 0};
  EXPECT_EQ(NXR_ComputeGrayscaleVariableVectorRef(image.get(), 3, input.data(), &all), 0);
  // One buffer holds the four output planes end to end, so a single comparison covers them all,
  // including what stays at -1.
  std::vector<float> planes(4 * kW * kH, -1.0f);
  const nxr::GradientPlanes out{planes.data(), planes.data() + kW * kH, planes.data() + 2 * kW * kH,
                                planes.data() + 3 * kW * kH, 1, 1};
  EXPECT_EQ(nxr::ComputeGradient(op, image.get(), roi, out, input.data(), 0), 0);
  return Bytes(planes.data(), planes.size() * sizeof(float));
}

// The line found on the random frame: its magnitudes are made in row bands.
std::vector<unsigned char> LineFinder(int op, ROI roi) {
  nxrtest::Image image = Frame(4);
  NormalFormLine line{-1, -1};
  EXPECT_EQ(NXR_HoughTransform_FindLine(image.get(), &roi, 3, op, 0.0f, &line), 0);
  return Bytes(&line, sizeof line);
}

// The filter works in place: the image that goes in is also the one whose pixels are returned. The
// mask comes from the library's own allocator and has to go back through NXR_DestroyFloatArray
// with the same n.
std::vector<unsigned char> Convolution(int n, bool luminance) {
  nxrtest::Image image = Frame(3);
  int status = 0;
  float** mask = NXR_CreateFloatArray(n, n, &status);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) mask[r][c] = 0.37f * (r - c) + 0.11f * (r + 1) / n;
  // Only 3, 5 and 9 have a kernel here. Another n would leave -1 and fail the check below instead
  // of returning an unfiltered frame.
  int result = -1;
  if (n == 3) result = luminance ? NXR_Apply3x3SpatialDomainConvolutionOnLuminance(image.get(), mask)
                                 : NXR_Apply3x3SpatialDomainConvolution(image.get(), mask);
  if (n == 5) result = luminance ? NXR_Apply5x5SpatialDomainConvolutionOnLuminance(image.get(), mask)
                                 : NXR_Apply5x5SpatialDomainConvolution(image.get(), mask);
  if (n == 9) result = luminance ? NXR_Apply9x9SpatialDomainConvolutionOnLuminance(image.get(), mask)
                                 : NXR_Apply9x9SpatialDomainConvolution(image.get(), mask);
  EXPECT_EQ(result, 0);
  NXR_DestroyFloatArray(mask, n, &status);
  return Bytes(image);
}

// half is the reach on each side of the centre, so the window is 2 * half + 1 wide: 1 gives 3x3
// and 2 gives 5x5.
std::vector<unsigned char> Median(int half) {
  nxrtest::Image image = Frame(4);
  EXPECT_EQ(NXR_MedianFilter(image.get(), half), 0);
  return Bytes(image);
}

std::vector<unsigned char> Distortion(int interpolation, int grey) {
  nxrtest::Image image = Frame(5);
  EXPECT_EQ(NXR_DistortionCorrectionCreateStructure(image.get()), 0);
  // Fields not set below stay zero, so every run passes the same parameters.
  DistortionCalculationParams p{};
  p.interpolation = interpolation;
  p.grayscale = grey;
  p.radialCoefficient = 4e-6f;
  EXPECT_EQ(NXR_DistortionCorrectionSetCalculationParams(image.get(), &p), 0);
  EXPECT_EQ(NXR_DistortionCorrectionComputeCorrespondenceMatrix(image.get()), 0);
  EXPECT_EQ(NXR_DistortionCorrectionCorrectImage(image.get()), 0);
  return Bytes(image);
}

std::vector<unsigned char> DeadPixels(const ROI* roi) {
  nxrtest::Image image = Frame(6);
  EXPECT_EQ(NXR_DeadPixelCorrectionCreateStructure(image.get()), 0);
  EXPECT_EQ(NXR_DeadPixelCorrectionSetCalculationParams(image.get(), 250), 0);
  // Without a pointer no ROI is set at all, which leaves the library's own default in force for
  // the plain case.
  if (roi) {
    EXPECT_EQ(NXR_DeadPixelCorrectionSetROI(image.get(), roi), 0);
  }
  int count = -1;
  EXPECT_EQ(NXR_DeadPixelCorrectionComputeCorrectionComponents(image.get(), &count), 0);
  EXPECT_EQ(NXR_DeadPixelCorrectionApplyCorrection(image.get()), 0);
  std::vector<unsigned char> bytes = Bytes(image);
  // The count goes behind the pixels, so two runs that repair the image alike but report different
  // counts still compare unequal.
  bytes.insert(bytes.end(), reinterpret_cast<unsigned char*>(&count),
               reinterpret_cast<unsigned char*>(&count) + sizeof count);
  return bytes;
}

std::vector<unsigned char> Averaging() {
  // Three different seeds give three different inputs, and the average goes to a fourth image, so
  // no input is overwritten.
  nxrtest::Image a = Frame(7), b = Frame(8), c = Frame(9), result = nxrtest::MakeImage(kW, kH);
  ImageBuffer* images[3] = {a.get(), b.get(), c.get()};
  EXPECT_EQ(NXR_ImageAveraging(images, 3, result.get()), 0);
  return Bytes(result);
}

// One object winding up and down through every row band, its first pixel
// in the lowest, and dots down the right edge that begin objects in every
// band: each band's runs lead back to the object's first run through the
// bands below.
nxrtest::Image WindingFrame() {
  nxrtest::Image image = nxrtest::MakeImage(kW, kH);
  // The background of 0 lies outside the 120 to 210 that Blobs selects, and the 150 drawn on it
  // lies inside.
  std::vector<unsigned char> data(3 * kW * kH, 0);
  const auto set = [&](int x, int y) {
    for (int c = 0; c < 3; ++c) data[3 * (y * kW + x) + c] = 150;
  };
  // Bars stand at x = 1, 5, 9 up to 193, with three dark columns between neighbours. Even bars are
  // joined to the next along row 1 and odd ones along row 155, so the path from bar 0 to bar 2
  // climbs to the top and comes down again. The last join ends at x = 197.
  for (int bar = 0; 4 * bar + 5 < kW - 4; ++bar) {
    for (int y = 1; y < kH - 1; ++y) set(4 * bar + 1, y);
    for (int x = 4 * bar + 1; x <= 4 * bar + 5; ++x) set(x, bar % 2 == 0 ? 1 : kH - 2);
  }
  // The dots stand at x = 201, clear of the winding object, and six dark rows separate each from
  // the next. Every dot is therefore an object of its own, under 4- and 8-connectivity alike.
  for (int y = 0; y < kH; y += 7) set(kW - 2, y);
  EXPECT_EQ(NXR_SetImageData(image.get(), data.data(), kW, kH), 0);
  return image;
}

// Returns the object count, then the object number at every pixel, then six floats for each
// object. The default image is built anew on each call, so no blob structure is carried over from
// an earlier run.
std::vector<unsigned char> Blobs(int selector, int connectivity, const ROI* roi,
                                 nxrtest::Image image = Frame(10)) {
  EXPECT_EQ(NXR_BlobAnalysisCreateStructure(image.get()), 0);
  EXPECT_EQ(NXR_BlobAnalysisSetGrayscaleVar(image.get(), selector), 0);
  EXPECT_EQ(NXR_BlobAnalysisSetThresholds(image.get(), {120.0f, 210.0f}), 0);
  EXPECT_EQ(NXR_BlobAnalysisSetCalculationParams(image.get(), connectivity), 0);
  if (roi) {
    EXPECT_EQ(NXR_BlobAnalysisSetROI(image.get(), roi), 0);
  }
  EXPECT_EQ(NXR_BlobAnalysisThresholdObjects(image.get()), 0);
  int status = -1;
  // The braces make a vector with one element, the count itself; parentheses would make that many
  // zeros. The loop over the measures relies on finding the count in labels[0].
  std::vector<int> labels{NXR_BlobAnalysisGetFullScaleNumberOfObjects(image.get(), &status)};
  // Labels are read for the whole frame even when an ROI is set, so a label that appears outside
  // it in one run only is found too.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      labels.push_back(NXR_BlobAnalysisGetObjectNumberAtCoordinate(image.get(), {x, y}, &status));
  std::vector<unsigned char> bytes = Bytes(labels.data(), labels.size() * sizeof(int));
  // The measures too: perimeters are float sums whose order must not follow
  // the bands.
  std::vector<float> measures;
  for (int i = 0; i < labels[0]; ++i) {
    const NXR_POINT_2Df centroid = NXR_BlobAnalysisGetObjectCentroid(image.get(), i, &status);
    measures.insert(measures.end(),
                    {NXR_BlobAnalysisGetNumPixelsInObject(image.get(), i, &status),
                     NXR_BlobAnalysisGetObjectPerimeter(image.get(), i, &status), centroid.x,
                     centroid.y, NXR_BlobAnalysisGetObjectXAxisProjection(image.get(), i, &status),
                     NXR_BlobAnalysisGetObjectYAxisProjection(image.get(), i, &status)});
  }
  const std::vector<unsigned char> measured = Bytes(measures.data(), measures.size() * sizeof(float));
  bytes.insert(bytes.end(), measured.begin(), measured.end());
  return bytes;
}

// run is called once for each thread setting and builds its input afresh each time, which matters
// because several kernels overwrite their image.
struct Case {
  std::string name;
  Kernel run;
};

class BandIdentity : public nxrtest::Library {
 protected:
  // The thread count belongs to the library and not to an image, and it stays until the next setup
  // call. Going back to 1 keeps the last count tried here from reaching later tests.
  void TearDown() override { NXR_SetupMultiProcessorSupport(1, 640, 480, nullptr, 0); }
};

TEST_F(BandIdentity, SameBytesForOneTwoThreeAndEightThreads) {
  // Covers rows 21 to 131 and columns 13 to 190, so it touches no edge of the frame.
  const ROI inner{13, 131, 190, 21};  // left, top, right, bottom
  const Case cases[] = {
      {"luminance plane", [] { return Plane(3, ROI{0, kH - 1, kW - 1, 0}); }},
      {"hue plane in an ROI", [&] { return Plane(5, inner); }},
      {"Sobel with direction and components", [&] { return Gradient(0, inner); }},
      {"horizontal Sobel", [&] { return Gradient(2, ROI{1, kH - 2, kW - 2, 1}); }},
      {"kernel gradient", [&] { return Gradient(1, inner); }},
      {"line finder, kernel gradient, whole frame", [] { return LineFinder(1, ROI{0, kH - 1, kW - 1, 0}); }},
      {"line finder, Sobel, in an ROI", [&] { return LineFinder(0, inner); }},
      {"3x3 convolution", [] { return Convolution(3, false); }},
      {"9x9 convolution", [] { return Convolution(9, false); }},
      {"5x5 convolution on luminance", [] { return Convolution(5, true); }},
      {"3x3 median", [] { return Median(1); }},
      {"5x5 median", [] { return Median(2); }},
      {"nearest distortion correction", [] { return Distortion(0, 0); }},
      {"bilinear distortion correction", [] { return Distortion(1, 0); }},
      {"grey bilinear distortion correction", [] { return Distortion(1, 1); }},
      {"dead pixels", [] { return DeadPixels(nullptr); }},
      {"dead pixels in an ROI", [&] { return DeadPixels(&inner); }},
      {"averaging", [] { return Averaging(); }},
      {"blobs on red, 8-connected", [] { return Blobs(0, 1, nullptr); }},
      {"blobs on luminance in an ROI, 4-connected", [&] { return Blobs(3, 0, &inner); }},
      {"blob winding through every band", [] { return Blobs(3, 0, nullptr, WindingFrame()); }},
  };
  for (const Case& c : cases) {
    // Setup is asserted, not just expected: after a refusal the old count would stay in force and
    // the comparison would prove nothing.
    ASSERT_EQ(NXR_SetupMultiProcessorSupport(1, 640, 480, nullptr, 0), 0);
    const std::vector<unsigned char> single = c.run();
    for (int threads : {2, 3, 8}) {
      ASSERT_EQ(NXR_SetupMultiProcessorSupport(threads, 640, 480, nullptr, 0), 0);
      // A mismatch names the case and the thread count and lets the remaining counts and cases
      // run.
      EXPECT_TRUE(c.run() == single) << c.name << " with " << threads << " threads";
    }
  }
}

}  // namespace
