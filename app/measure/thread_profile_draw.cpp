// Drawing an analysed thread profile: measurement mode's overlay and the
// measurement step's thread tool show the same marks.
#include <algorithm>

#include "measure/thread_profile.h"
#include "nxr/drawing.h"

namespace app {
namespace {

// Profile sample `i` with radial coordinate `value` as an image point.
struct Placement {
  // True when the thread's axis runs along y, so that the radial coordinate is x.
  bool horizontal;
  float low;  // the rectangle's first scan line
  // Sample index and rectangle origin add up on the axial side only. With low 200, value 85.5 and
  // i 3 the point is (85.5, 203) when horizontal, else (203, 85.5).
  NXR_POINT_2Df At(float value, int i) const {
    const float axial = low + static_cast<float>(i);
    return horizontal ? NXR_POINT_2Df{value, axial} : NXR_POINT_2Df{axial, value};
  }
};

// The rectangle must be the one the profile was analysed in, because sample 0 lies on its edge.
Placement PlacementOf(const ThreadProfile* profile, ROI roi) {
  const bool horizontal = profile->orientation != 0;
  return {horizontal, static_cast<float>(horizontal ? roi.bottom : roi.left)};
}

void Pluses(ImageBuffer* image, const Placement& place, const std::vector<float>& profile,
            const std::vector<std::int32_t>& list, int count) {
  // The stored count and the list are separate fields, so the smaller one bounds the loop. A
  // negative count draws nothing.
  count = std::clamp(count, 0, static_cast<int>(list.size()));
  for (int k = 0; k < count; ++k) {
    const int i = list[static_cast<size_t>(k)];
    // An index outside the profile is skipped, not drawn at a wrong place.
    if (i >= 0 && i < static_cast<int>(profile.size()))
      NXR_DrawPlusMarker(image, place.At(profile[static_cast<size_t>(i)], i));
  }
}

}  // namespace

void ThreadProfile_DrawProfiles(ImageBuffer* image, const ThreadProfile* profile, ROI roi) {
  const ThreadProfileVariant* v = ThreadProfile_Variant(profile);
  if (!v) return;
  const Placement place = PlacementOf(profile, roi);
  for (const std::vector<float>* edge : {&v->edge1Profile, &v->edge2Profile}) {
    const int count = static_cast<int>(edge->size());
    for (int i = 1; i < count; ++i) {
      const float a = (*edge)[static_cast<size_t>(i - 1)], b = (*edge)[static_cast<size_t>(i)];
      // A negative sample breaks the outline. With samples 40, -1, 42, 43 only the last pair is
      // joined.
      if (a >= 0 && b >= 0) NXR_DrawLine(image, place.At(a, i - 1), place.At(b, i));
    }
  }
}

void ThreadProfile_DrawFeatures(ImageBuffer* image, const ThreadProfile* profile, ROI roi) {
  const ThreadProfileVariant* v = ThreadProfile_Variant(profile);
  if (!v) return;
  const Placement place = PlacementOf(profile, roi);
  Pluses(image, place, v->edge1Profile, v->edge1Roots, v->edge1RootCount);
  Pluses(image, place, v->edge1Profile, v->edge1Crests, v->edge1CrestCount);
  Pluses(image, place, v->edge2Profile, v->edge2Roots, v->edge2RootCount);
  Pluses(image, place, v->edge2Profile, v->edge2Crests, v->edge2CrestCount);
}

// Needs no rectangle, unlike the other two, because the records already hold image points.
void ThreadProfile_DrawPitchLines(ImageBuffer* image, const ThreadProfile* profile) {
  const ThreadProfileVariant* v = ThreadProfile_Variant(profile);
  if (!v) return;
  // An edge whose flanks gave no crossing has no segment to draw.
  for (const PitchDiameterRecord& r : v->pitchDiameterRecords) {
    if (r.edge1Valid) NXR_DrawLine(image, r.edge1FirstFlankPoint, r.edge1ThirdFlankPoint);
    if (r.edge2Valid) NXR_DrawLine(image, r.edge2FirstFlankPoint, r.edge2ThirdFlankPoint);
  }
}

}  // namespace app
