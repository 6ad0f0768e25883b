// The entity checks drawn into the image: after an evaluation the tolerance
// bands in the PASS or FAIL pen (dashed bands in strides whose drawn one
// moves with the scrolling marquee), the edges found, the search ranges and
// the largest deviation; during a setup the entities being set up with
// their markers.
//
// Threads: runs inside the overlay drawing on the thread that draws it; the
// marquee phase is an atomic.
#pragma once

#include "apf/entity_data.h"
#include "drawing/settings.h"

struct ImageBuffer;

namespace app {

struct CadDrawing;
struct CadBox;

// Text alignments of the largest deviation (the platform's flags).
inline constexpr int kDeviationLeftTop = 0, kDeviationRightTop = 2, kDeviationLeftBottom = 8,
                     kDeviationRightBottom = 10;

// What one result drawing reads once.
struct EntityDrawingPass {
  ImageBuffer* image = nullptr;
  APFSettings settings;
  int W = 0, H = 0;  // last column and row
  int phase = 0;     // the marquee phase of this drawing
  bool bandsFromCad = false;
};

// 0, 70 null image, 71 null drawing or no entity data.
int APF_DrawEntityResults(ImageBuffer* image, const CadDrawing* drawing);
// One record after an evaluation, and one during a setup (highlighted in
// the PASS pen).
void APF_DrawEntityResult(const EntityDrawingPass& pass, const EntityPassFailRecord& record);
void APF_DrawEntityInSetup(const EntityDrawingPass& pass, const EntityPassFailRecord& record, bool highlighted);
// The box of a record's entity in the drawing (its polyline's, its
// SOLID's), or null when the drawing has no such entity.
const CadBox* APF_EntityDrawingBox(const CadDrawing& drawing, const EntityPassFailData& data, int typeCode,
                                   int number);
// 1 when the entity of that record can touch the image (its box widened by
// the tolerance margin of this drawing).
int APF_IsEntityVisible(ImageBuffer* image, const CadDrawing& drawing, const EntityPassFailData& data, int typeCode,
                        int number);
// The alignment of the largest deviation's text from the section's
// positive and negative search ends.
int APF_LargestDeviationAlignment(float deviation, NXR_POINT_2Df positiveSearchEnd, NXR_POINT_2Df negativeSearchEnd);
// Moves the marquee one step on (wrapping at the granularity) and returns
// the phase the drawing uses.
int APF_AdvanceMarqueePhase(int granularity);

}  // namespace app
