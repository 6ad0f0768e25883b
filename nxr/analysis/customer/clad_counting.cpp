// The clad-counting test routine: every column's profile analysed, then the
// totals over the columns, the clad-count vote, the marks and the messages.
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "nxr/analysis/customer/column_profile.h"
#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/image_buffer.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/core/messages.h"
#include "nxr/customer.h"
#include "nxr/grayscale.h"
#include "nxr/image.h"
#include "nxr/pixels.h"
#include "nxr/sorting.h"
#include "platform/msgbox.h"

namespace nxr::customer {
namespace {

// Reduces an image to a clad count, a score and a total stack thickness, which are shown in a
// message box and not returned. Run turns the image into a luminance plane, hands each column to
// AnalyseColumn and gathers the stack thicknesses of columns that have layers. Their median must
// be known before the voting, because each layer votes by how often its thickness fits into that
// total. The bin with the most votes is the clad count. With mark set to 1 the bounds are drawn
// into the image itself.
constexpr int kBins = 1000;
constexpr float kLayerOffset = 5.0f;
constexpr char kErrorCaption[] = "Error in the Tressel-specific clad counting sub-routine";

void Show(plat::Window* owner, const std::string& text, const char* caption) {
  ShowMessage(owner, text, caption, plat::kMbOk);
}

// The median of the ascending list stands for the stack's thickness.
float TotalThickness(const std::vector<float>& sorted) { return sorted[sorted.size() / 2]; }

// Votes for the clad count a layer of thickness t suggests, spread over the
// neighbouring counts.
void Vote(float total, float t, std::vector<int>& histogram) {
  // For a total of 100 and t = 20, r is 15 / 20 = 0.75 and the position is floor(5 + 0.25 + 0.5) =
  // 5. Layers of 5.5 or less take r = 0.5.
  const float r = (t > 1e-10f && t - kLayerOffset > 0.5f) ? (t - kLayerOffset) / t : 0.5f;
  const double position = std::floor(static_cast<double>(total / t + (1.0f - r) + 0.5f));
  // Far outside the bins (a very thin layer) no rule below applies.
  if (!(position > -10.0 && position < kBins + 10.0)) return;
  const int bin = static_cast<int>(position);
  struct Rule {
    // low and high limit the bin so that bin + offset stays within 1 to 999. Bin 0 therefore never
    // receives a vote.
    int offset, weight, low, high;
  };
  static constexpr Rule kRules[] = {{0, 20, 1, 999},  {1, 15, 0, 998},   {2, 6, -1, 997},
                                    {3, 1, -2, 996},  {-1, 15, 2, 998},  {-2, 6, 3, 997},
                                    {-3, 1, 4, 996}};
  for (const Rule& rule : kRules)
    if (bin >= rule.low && bin <= rule.high) histogram[bin + rule.offset] += rule.weight;
}

void MarkBound(ImageBuffer* image, int x, int row) {
  const int h = image->height;
  for (int y = row - 1; y <= row + 1; ++y) {
    if (y < 0 || y > h - 1) continue;
    const int callerY = image->coordinateSystemFlag == 1 ? h - 1 - y : y;
    NXR_SetPixelColor(image, NXR_POINT_2Di{x, callerY}, RgbColor{255, 0, 0});
  }
}

int Run(plat::Window* owner, ImageBuffer* image, int mark) {
  if (const int check = nxr::CheckImage(image)) return check;
  const int w = NXR_GetImageWidth(image, nullptr), h = NXR_GetImageHeight(image, nullptr);

  std::vector<float> plane(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  const ROI whole{0, h - 1, w - 1, 0};
  if (const int status = ConvertRoiToGrayscalePlane(image, NXR_GRAY_LUMINANCE, plane.data(), &whole)) {
    Show(owner, "Error computing the grayscale variable vector", kErrorCaption);
    return status;
  }

  std::vector<ColumnResult> columns(w);
  std::vector<float> stacks;
  std::vector<float> profile(h);
  ProfileWork work(h);
  for (int x = 0; x < w; ++x) {
    for (int k = 0; k < h; ++k) profile[k] = plane[static_cast<std::size_t>(k) * w + x];
    columns[x] = AnalyseColumn(profile, work);
    if (!columns[x].layers.empty()) stacks.push_back(columns[x].stackThickness);
  }

  float total = 0.0f, score = 0.0f;
  const int n = static_cast<int>(stacks.size());
  if (n > 0) {
    // Sorting in place is needed before the median and the score, which both pick entries by rank.
    if (const int status = NXR_QuickSortF(n, stacks.data())) {
      Show(owner,
           "Error carrying out the vector sorting operation\n(to obtain the median total stack "
           "thickness)",
           kErrorCaption);
      return status;
    }
    total = TotalThickness(stacks);
    // The score stays 0 unless more than about 90% of the columns have layers. With 950 stacks in
    // 1000 columns it is entry 921 minus entry 28, which leaves out the extremes at both ends.
    if (n > static_cast<int>(0.9f * static_cast<float>(w)))
      score = stacks[static_cast<int>(0.97f * static_cast<float>(n))] -
              stacks[static_cast<int>(0.03f * static_cast<float>(n))];
  }

  std::vector<int> histogram(kBins, 0);
  for (const ColumnResult& column : columns)
    for (const float t : column.layers)
      if (std::fabs(t) > 1e-10f) Vote(total, t, histogram);
  // Bin 0 wins only when no layer voted, so 0 means no count was found. Ties go to the smaller
  // count.
  int clads = 0;
  for (int i = 1; i < kBins; ++i)
    if (histogram[i] > histogram[clads]) clads = i;

  // Drawn after the plane was read, so the marks do not affect this run's figures, but a later run
  // would measure the marked pixels.
  if (mark == 1)
    for (int x = 0; x < w; ++x)
      if (columns[x].valid) {
        MarkBound(image, x, columns[x].start);
        MarkBound(image, x, columns[x].end);
      }

  char text[160];
  std::snprintf(text, sizeof text, "numberOfClads = %d\nscore = %.3f\ntotalStackThickness = %.3f",
                clads, static_cast<double>(score), static_cast<double>(total));
  Show(owner, text, "");
  Show(owner, "Tressel_TestProc Complete!", "");
  return NXR_OK;
}

}  // namespace

// Work memory belongs to the call; running out of it ends the call with 5
// and no message.
int RunCladCountingTest(plat::Window* owner, ImageBuffer* image, int mark) {
  try {
    return Run(owner, image, mark);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
}

}  // namespace nxr::customer

int NXR_TestProc(plat::Window* owner, ImageBuffer* image) try {
  nxr::customer::RunCladCountingTest(owner, image, 1);
  return 0;
} NXR_CATCH_AS_STATUS
