// Making and freeing the presetter's capture records and calculation
// results. Every operation changes nothing when it refuses.
#include "presetter/calculation_records.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "acquisition/acquisition.h"
#include "nxr/image.h"
#include "presetter/toolset_record.h"

namespace app {
namespace {

// Checked at compile time, so changing either constant the wrong way stops the build. With 44
// slots and 36 images needed, eight are to spare.
static_assert(kFrameBudget >= kMinimumFrames, "a revolution must fit the images its analysis needs");

// The image results of all tools may take at most this much: a tool shape
// has a few hundred cross sections, so anything near it is a wrong count.
constexpr std::uint64_t kImageResultsLimit = std::uint64_t{1} << 30;

// Limits the toolset's own count to 0..kMaxTools, so a negative or oversized number can't drive an
// allocation. Both create functions size their vectors with it.
std::size_t ToolCount() { return static_cast<std::size_t>(std::clamp(QNPS_Toolset().numberOfTools, 0, kMaxTools)); }

// Accepts a partly filled record, since null slots are skipped. Clearing each pointer means a
// second call can't destroy an image twice.
void DestroyImages(ToolCaptureRecord& record) {
  for (ImageBuffer*& image : record.images) {
    if (image) NXR_DestroyImageBuffer(image);
    image = nullptr;
  }
}

}  // namespace

CalculationRecords& QNPS_Records() {
  static CalculationRecords records;
  return records;
}

// The flag, not the vector's size, says whether results exist: with zero tools the vector is empty
// and the flag still becomes 1.
int QNPS_CreateCalculationResults() {
  CalculationRecords& r = QNPS_Records();
  if (r.resultsExist == 1) return kCalcExists;
  try {
    r.results.assign(ToolCount(), ToolCalculationResults{});
  } catch (const std::bad_alloc&) {
    r.results.clear();
    return kCalcNoMemory;
  }
  r.resultsExist = 1;
  return kCalcOk;
}

// Everything is built in a local vector and moved into the shared records only once every image
// exists, so a failure halfway leaves them untouched.
int QNPS_CreateCaptureRecords() {
  CalculationRecords& r = QNPS_Records();
  if (r.captureExist == 1) return kCalcExists;
  std::vector<ToolCaptureRecord> made;
  try {
    made.resize(ToolCount());
    for (ToolCaptureRecord& record : made) {
      record.capacity = kFrameBudget;
      record.angles.assign(kFrameBudget, 0.0f);
      // The slots start as null so that the cleanup below can tell images already made from those
      // never reached.
      record.images.assign(kFrameBudget, nullptr);
      for (ImageBuffer*& image : record.images) {
        int status = 0;
        image = Acquisition_CreateCompatibleImage(&status);
        // A failed image takes the same path as exhausted memory. An image returned together with
        // an error status is already in its slot, so the cleanup destroys it too.
        if (!image || status != 0) throw std::bad_alloc();
      }
    }
  } catch (const std::bad_alloc&) {
    // The vectors hold plain pointers and would not free the images themselves.
    for (ToolCaptureRecord& record : made) DestroyImages(record);
    return kCalcNoMemory;
  }
  r.capture = std::move(made);
  r.captureExist = 1;
  return kCalcOk;
}

int QNPS_CreateImageResults(int count) {
  CalculationRecords& r = QNPS_Records();
  if (r.resultsExist != 1) return kCalcMissing;
  // Image results are made and freed for all tools together, so the first tool speaks for the
  // rest.
  if (!r.results.empty() && r.results.front().imageRecordsAllocated == 1) return kCalcExists;
  // Without capture records there are no frames to give records to.
  if (r.captureExist != 1 || r.capture.empty()) return kCalcNoFrames;
  int smallest = r.capture.front().capacity, largest = smallest;
  for (const ToolCaptureRecord& c : r.capture) {
    smallest = std::min(smallest, c.capacity);
    largest = std::max(largest, c.capacity);
  }
  if (smallest < 1) return kCalcNoFrames;
  if (count < kMinimumCrossSections) return kCalcInvalid;
  // Widened to 64 bits before multiplying so the product can't wrap in int. At 20 bytes a cross
  // section, 10 tools with 44 images of 300 sections take 2,640,000 bytes, far below the limit of
  // 1,073,741,824.
  const std::uint64_t bytes = static_cast<std::uint64_t>(r.results.size()) * static_cast<std::uint64_t>(largest) *
                              static_cast<std::uint64_t>(count) * sizeof(ToolCrossSectionResult);
  if (bytes > kImageResultsLimit) return kCalcNoMemory;
  const auto n = static_cast<std::size_t>(count);
  std::vector<std::vector<ImageResults>> made;
  std::vector<std::vector<std::int32_t>> valid;
  std::vector<std::vector<float>> envelopes;
  try {
    made.resize(r.results.size());
    for (std::vector<ImageResults>& images : made) {
      images.resize(static_cast<std::size_t>(largest));
      for (ImageResults& image : images) {
        image.allocated = 1;
        image.numberOfCrossSections = count;
        image.crossSections.assign(n, ToolCrossSectionResult{});
      }
    }
    valid.assign(r.results.size(), std::vector<std::int32_t>(n, 0));
    // Two per tool, smallest then largest: tool 1 takes entries 2 and 3.
    envelopes.assign(2 * r.results.size(), std::vector<float>(n, 0.0f));
  } catch (const std::bad_alloc&) {
    return kCalcNoMemory;
  }
  // From here on there are only moves and plain assignments, nothing that allocates, so no tool
  // can be left half filled.
  for (std::size_t t = 0; t < r.results.size(); ++t) {
    ToolCalculationResults& tool = r.results[t];
    tool.numberOfImageRecords = largest;
    tool.imageResults = std::move(made[t]);
    tool.imageRecordsAllocated = 1;
    tool.envelopeValid = std::move(valid[t]);
    tool.envelopeSmallest = std::move(envelopes[2 * t]);
    tool.envelopeLargest = std::move(envelopes[2 * t + 1]);
  }
  return kCalcOk;
}

int QNPS_DestroyImageResults() {
  CalculationRecords& r = QNPS_Records();
  if (r.resultsExist != 1) return kCalcMissing;
  // All tools are checked before the first is changed, so a refusal frees nothing.
  for (const ToolCalculationResults& tool : r.results)
    if (tool.imageRecordsAllocated != 1) return kCalcMissing;
  for (ToolCalculationResults& tool : r.results) {
    tool.imageResults.clear();
    tool.imageResults.shrink_to_fit();
    tool.imageRecordsAllocated = 0;
    tool.envelopeValid = {};
    tool.envelopeSmallest = {};
    tool.envelopeLargest = {};
  }
  return kCalcOk;
}

int QNPS_DestroyCalculationResults() {
  CalculationRecords& r = QNPS_Records();
  if (r.resultsExist != 1) return kCalcMissing;
  if (!r.results.empty() && r.results.front().imageRecordsAllocated == 1) QNPS_DestroyImageResults();
  r.results = {};
  r.resultsExist = 0;
  return kCalcOk;
}

int QNPS_DestroyCaptureRecords() {
  CalculationRecords& r = QNPS_Records();
  if (r.captureExist != 1) return kCalcMissing;
  // Must come before the vector is dropped, because its pointers are the records' only hold on the
  // images.
  for (ToolCaptureRecord& record : r.capture) DestroyImages(record);
  r.capture = {};
  r.captureExist = 0;
  return kCalcOk;
}

int QNPS_CalculationResultsExist() { return QNPS_Records().resultsExist; }

}  // namespace app
