// Cross sections of the selected entities and their tolerance bands: how
// many an entity gets (its length in image pixels over its decimation),
// where each lies on the entity of the displayed drawing and which way its
// normal points, the uniform or linear band ends, and the marker and search
// points the evaluation and the drawing map into the image.
//
// The geometry is taken from the drawing as displayed (the mirrored copy
// while the overlay is mirrored); a record's marker is stored in the frame of
// the drawing as read. Building counts and allocates; placing, banding and
// marking only rewrite what was built.
//
// Threads: runs on the GUI thread and on a program's run thread. A rebuild
// drops every tooth-checker point of the sections it replaces.
#pragma once

#include <array>
#include <cstdint>

#include "apf/entity_data.h"

struct ImageBuffer;

namespace app {

struct CadDrawing;
struct CadSpline;
struct CadEllipse;

// Results besides 0.
inline constexpr int kCrossSectionsExist = 15, kNoDisplayedDrawing = 40, kNoEntityData = 100;
// The most cross sections one entity may get; a longer one is refused (5)
// before anything is allocated.
inline constexpr std::int64_t kMaxCrossSections = 1000000;
// A custom points list takes its normal from the chord this many points
// either side of each point.
inline constexpr int kChordHalfWidth = 10;

// The number of cross sections of an entity `pixelLength` pixels long:
// trunc(L / decimation) + 2, the quotient in float, a decimation below 1
// taken as 1; -1 when that is more than kMaxCrossSections or not a number.
std::int64_t APF_CountCrossSections(double pixelLength, float decimation);

// The displayed nominal drawing (the mirrored copy while the overlay is
// mirrored), or null.
const CadDrawing* APF_DisplayedDrawing();
int APF_IsOverlayMirrored();

// The length in pixels of a record's entity in the displayed drawing, the
// mapping set up for the image; -1 when the entity does not exist.
double APF_EntityPixelLength(const EntityPassFailData& data, const CadDrawing& drawing, int typeCode, int number,
                             const float* axes);
// True curve lengths in drawing units (the library's own give the control
// polygon and the mean radius).
double APF_SplineLength(const CadSpline& spline);
double APF_EllipseLength(const CadEllipse& ellipse);

// Builds one record's cross sections against the image: 0; 15 when it has
// some already (left as they are), 40 without a displayed drawing, the
// mapping's error, 5 when too many or out of memory (none then). Type codes
// without records build nothing (0).
int APF_BuildEntityCrossSections(ImageBuffer* image, EntityPassFailData* data, int typeCode, int number);
// Every selected record of the nine lists: 0.
int APF_BuildAllCrossSections(ImageBuffer* image, EntityPassFailData* data);

// Places a record's existing cross sections on the drawing again (no
// recount): 0, 15 without cross sections, 40 without a drawing.
int APF_PlaceCrossSections(const EntityPassFailData& data, EntityPassFailRecord* record, int typeCode, int number,
                           const CadDrawing& drawing, bool mirrored);
int APF_PlaceCrossSectionsByType(EntityPassFailData* data, int typeCode, int number);
// Every selected record: 0, 100 for null data.
int APF_PlaceAllCrossSections(EntityPassFailData* data);

// Uniform or linear band ends of a selected record with cross sections: 0.
int APF_ComputeEntityBands(EntityPassFailRecord* record);
int APF_ComputeEntityBandsByType(EntityPassFailData* data, int typeCode, int number);
int APF_ComputeAllEntityBands(EntityPassFailData* data);

// The record-level sign tests: the tolerance named after the side is not
// negative (uniform: the tolerance, linear: the one at the beginning).
bool APF_PositiveSignTest(const EntityPassFailRecord& record);
bool APF_NegativeSignTest(const EntityPassFailRecord& record);
// The five points of a marker or of a cross section, in this order (also
// the order of `markerPixels` and `pixelPoints`).
inline constexpr int kPositiveBandEnd = 0, kNegativeBandEnd = 1, kPositiveSearchEnd = 2, kNegativeSearchEnd = 3,
                     kNominalPoint = 4;
// The marker's points from its place, angle and tolerances (the linear
// ones' means), and a cross section's from its band ends; a search end lies
// k times the band from the nominal point, or, for a band on the other side
// (a negative tolerance), k - 1 times it on the side it is named after.
std::array<EntityPointD, 5> APF_MarkerPoints(const EntityPassFailRecord& record, float k);
std::array<EntityPointD, 5> APF_SectionPoints(const EntityPassFailRecord& record, const EntityCrossSection& section,
                                              float k);
// Marker points and search ends of a selected record and of its cross
// sections, k the search range factor.
void APF_ComputeEntityMarkerGeometry(EntityPassFailRecord* record, float k);
// Every record of the current data, with the settings' factor.
void APF_ComputeAllEntityMarkerGeometry();

// After the overlay's mirror may have changed: places every selected
// record's sections again, bands them (from the tolerance drawings while
// those gave them) and marks them.
void APF_RebuildEntityCrossSections();
// The band ends from the stored vectors of the tolerance drawings after a
// new placement.
void APF_RederiveCadBandEndPoints(EntityPassFailData* data);

// Set by every build and placement; the tooth checker drops the points it
// holds by section number when this moved on.
std::uint64_t APF_CrossSectionGeneration();

}  // namespace app
