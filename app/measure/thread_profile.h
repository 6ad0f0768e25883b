// The silhouette of an external screw thread inside a rectangle of a
// back-lit image (dark part, bright background): the two edge profiles scan
// line by scan line, the crests and roots of each edge, the average pitch,
// the pairing of the two edges' features and the pitch line of every
// thread. Measurement mode and the measurement step's thread tool each own
// one object; the object holds no state of either caller.
//
// The operations run in a fixed order on the same image and rectangle:
// Create, BuildProfiles, LocateCrestsAndRoots, ComputeAveragePitch,
// MatchCrestsAndRoots, ComputePitchDiameter; each reads what the earlier
// ones wrote. None shows a message: the callers word the failures.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nxr/measurement.h"
#include "nxr/types.h"

namespace app {

// One thread's pitch line on each edge: the radial coordinate where the
// thread's three consecutive flanks are equally spaced along the axis.
struct PitchDiameterRecord {
  std::int32_t edge1Valid = 0;
  std::int32_t edge2Valid = 0;
  float edge1Crossing = 0;
  float edge2Crossing = 0;
  NXR_POINT_2Df edge1FirstFlankPoint{};
  NXR_POINT_2Df edge1ThirdFlankPoint{};
  NXR_POINT_2Df edge2FirstFlankPoint{};
  NXR_POINT_2Df edge2ThirdFlankPoint{};
};

// Edge 1 is the left edge of horizontal threads (axis along y) and the top
// edge of vertical threads (axis along x); edge 2 the right, respectively
// bottom edge. Profile entry i stands for scan line `bottom` + i
// (horizontal) or `left` + i (vertical) and holds the edge's radial
// coordinate, -1 where no edge was found. Index lists hold profile indices;
// entries beyond a list's count read 0.
struct ThreadProfileVariant {
  std::int32_t matchedCount = 0;
  std::int32_t edge1CrestCount = 0, edge1RootCount = 0, edge2CrestCount = 0, edge2RootCount = 0;
  std::int32_t edge1StartsWithRoot = 0, edge2StartsWithRoot = 0;
  std::vector<float> edge1Profile, edge2Profile;
  std::vector<std::int32_t> edge1Crests, edge1Roots, edge2Crests, edge2Roots;
  float averagePitch = -1.0f;  // current linear unit
  NXR_POINT_2Df edge1Outer{}, edge1Inner{}, edge2Outer{}, edge2Inner{};
  std::vector<PitchDiameterRecord> pitchDiameterRecords;  // matchedCount - 1 once computed
};

// 1 (any non-zero value) horizontal threads, 0 vertical threads.
struct ThreadProfile {
  std::int32_t orientation = 0;
  std::unique_ptr<ThreadProfileVariant> horizontal;
  std::unique_ptr<ThreadProfileVariant> vertical;
};

// Out codes of the average-pitch and pitch-diameter operations.
enum ThreadProfileStatus : int {
  kThreadOk = 0,
  kThreadOutOfMemory = 1,
  kThreadTooFewFeatures = 2,
  kThreadNoVariant = 3,
};

// The variant of the object's orientation, or null.
ThreadProfileVariant* ThreadProfile_Variant(ThreadProfile* profile);
const ThreadProfileVariant* ThreadProfile_Variant(const ThreadProfile* profile);

// 1, or 0 when the variant or one of its lists cannot be had.
int ThreadProfile_Create(ThreadProfile* profile, ROI roi, int orientation);
// 1, or 0 without a variant. threshold: minimum edge magnitude 0-255.
int ThreadProfile_BuildProfiles(ImageBuffer* image, ThreadProfile* profile, ROI roi, float threshold);
// 1 when both edges have at least one crest and one root.
int ThreadProfile_LocateCrestsAndRoots(ThreadProfile* profile, ROI roi);
// 1, or 0 with the status (0 when no distance could be measured).
int ThreadProfile_ComputeAveragePitch(ImageBuffer* image, ThreadProfile* profile, ROI roi, float threshold,
                                      int* status);
// 1 when at least one pair of features matched within half a pitch.
int ThreadProfile_MatchCrestsAndRoots(ImageBuffer* image, ThreadProfile* profile);
// 1 (also when no record became valid), or 0 with the status.
int ThreadProfile_ComputePitchDiameter(ImageBuffer* image, ThreadProfile* profile, ROI roi, float threshold,
                                       int* status);
void ThreadProfile_Destroy(ThreadProfile* profile);

// Drawing an analysed object on `image` with the image's line parameters
// (`roi` the rectangle it was analysed in; nothing without a variant): each
// edge profile joined scan line to scan line where both were found; a plus
// at every root and crest of edge 1, then of edge 2; each record's pitch
// line on the edges where it is valid.
void ThreadProfile_DrawProfiles(ImageBuffer* image, const ThreadProfile* profile, ROI roi);
void ThreadProfile_DrawFeatures(ImageBuffer* image, const ThreadProfile* profile, ROI roi);
void ThreadProfile_DrawPitchLines(ImageBuffer* image, const ThreadProfile* profile);

}  // namespace app
