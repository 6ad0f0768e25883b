// The control sections of the loaded drawing: short measurement segments
// with a nominal point, a tolerance each way and the orientation of the
// positive side, kept as parallel arrays with their derived geometry, the
// results of the last evaluation and the defaults for new sections.
//
// Two global sets exist while a drawing is loaded: as placed (the master the
// ".APF" file stores) and mirrored about the drawing's vertical centre line.
// They are replaced on the GUI thread (a drawing load, the setup dialog) or
// the run thread while another thread may be drawing the overlay with them,
// so they are held by shared ownership: a drawing pass takes its references
// with `APF_ShareControlSections` and the set it reads stays alive until the
// pass lets go. The request and series flags are atomics.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// Entries of `drawingPoints` and `imagePoints`.
inline constexpr int kSectionPositiveEnd = 0, kSectionNegativeEnd = 1, kSectionPositiveSearchEnd = 2,
                     kSectionNegativeSearchEnd = 3, kSectionLocation = 4;
inline constexpr int kSectionResultTextChars = 80;
// Text alignment of a section's number and deviation (the platform's flags).
inline constexpr int kSectionLabelLeftTop = 0, kSectionLabelRightTop = 2, kSectionLabelLeftBottom = 8,
                     kSectionLabelRightBottom = 10;

// Every per-section vector holds `count` entries, sized when the set is
// created and never resized. Section numbers shown to the user are index + 1.
struct ControlSectionSet {
  std::int32_t count = 0;
  std::vector<NXR_POINT_2Df> location;  // drawing units
  std::vector<float> positiveTolerance;  // signed, along the orientation
  std::vector<float> negativeTolerance;  // signed, opposite the orientation
  std::vector<float> orientation;        // degrees, the positive side
  std::vector<std::int32_t> deviationOnPositiveSide;
  std::vector<NXR_POINT_2Df> positiveEnd;  // derived by APF_ComputeSectionEnds
  std::vector<NXR_POINT_2Df> negativeEnd;
  std::vector<std::int32_t> useForAutoAlign;
  std::vector<std::int32_t> alignMode;  // 0 align to CAD, 1 to a datum
  std::vector<std::int32_t> alignDatum;
  std::vector<std::int32_t> useForPassFail;
  std::vector<std::int32_t> passFailMode;  // 0 CAD to part, 1 CAD to datum
  std::vector<std::int32_t> passFailDatum;  // 1-based
  std::vector<std::int32_t> imageBufferAssociated;
  std::vector<std::int32_t> imageBufferNumber;
  std::vector<std::int32_t> outputDeviation;
  std::vector<std::int32_t> dataGroup;  // 1-based
  std::vector<std::int32_t> absoluteValue;
  // Results of the last evaluation.
  std::int32_t allPassed = 0;
  std::int32_t anyCounted = 0;
  std::vector<std::int32_t> endsInside;  // 0, 1 or 2
  std::vector<std::int32_t> passed;
  std::vector<std::int32_t> edgeFound;
  std::vector<NXR_POINT_2Df> edgePoint;  // image pixels
  std::vector<std::array<NXR_POINT_2Dd, 5>> drawingPoints;  // derived, drawing units
  std::vector<std::int32_t> measured;
  std::vector<std::array<char, kSectionResultTextChars>> resultText;
  std::vector<std::int32_t> labelAlign;
  std::vector<std::array<NXR_POINT_2Df, 5>> imagePoints;
  std::vector<std::int32_t> alignedInSeries;
  // The defaults new sections take.
  float defaultPositiveTolerance = 0.03f;
  float defaultNegativeTolerance = 0.03f;
  std::int32_t defaultDeviationOnPositiveSide = 1;
  std::int32_t defaultUseForAutoAlign = 1;
  std::int32_t defaultAlignMode = 0;
  std::int32_t defaultAlignDatum = 1;
  std::int32_t defaultUseForPassFail = 1;
  std::int32_t defaultPassFailMode = 0;
  std::int32_t defaultPassFailDatum = 1;
  std::int32_t defaultImageBufferAssociated = 0;
  std::int32_t defaultImageBufferNumber = 0;
  std::int32_t defaultOutputDeviation = 0;
  std::int32_t defaultDataGroup = 1;
  std::int32_t defaultAbsoluteValue = 0;
};

// ---- one set ---------------------------------------------------------------
// A new set of n sections (n >= 0) with the defaults; ok 1. On a failure to
// allocate (n out of reach included) the box "Error allocating memory for
// control-section auto pass/fail data", null and ok 0.
ControlSectionSet* APF_CreateSectionSet(plat::Window* owner, int n, int* ok);
// Releases a set the caller owns (null accepted); returns 1. An installed
// global set is not the caller's: installing another or
// `APF_FreeControlSectionSets` releases it.
int APF_FreeSectionSet(plat::Window* owner, ControlSectionSet* set);
// A copy of every definition and default, results cleared; on failure the box
// "Error duplicating auto pass/fail data structure" and null.
ControlSectionSet* APF_DuplicateSectionSet(plat::Window* owner, const ControlSectionSet* set, int* ok);
// Location, tolerances, orientation, side, both ends and the eleven
// definition flags from source[srcIndex] to destination[dstIndex].
void APF_CopySection(ControlSectionSet* destination, const ControlSectionSet* source, int dstIndex, int srcIndex);
// The fourteen defaults for new sections from source to destination.
void APF_CopySectionDefaults(ControlSectionSet* destination, const ControlSectionSet* source);
// The same index, x of the location and both ends mirrored about the nominal
// drawing's vertical centre line; everything else copied.
void APF_MirrorSection(ControlSectionSet* destination, const ControlSectionSet* source, int index);
// Clears the destination's results, mirrors every section into it and
// copies the defaults (the destination holds at least the source's count).
void APF_MirrorControlSections(ControlSectionSet* destination, const ControlSectionSet* source);
void APF_ClearControlSectionResults(ControlSectionSet* set);
// Positive and negative end from location, tolerances and orientation.
void APF_ComputeSectionEnds(ControlSectionSet* set);
void APF_ComputeSectionEndsAt(ControlSectionSet* set, int index);
// The five drawing points of a section (ends, search ends with factor k,
// location) from its current ends and location.
std::array<NXR_POINT_2Dd, 5> APF_SectionDrawingPoints(const ControlSectionSet* set, int index, double k);
// The mirrored x of a drawing point about the nominal drawing's centre (x
// unchanged without a drawing).
double APF_MirrorSectionX(double x);

// ---- the two global sets ---------------------------------------------------
// Frees the sets, then creates both with n sections; 1. On failure the box
// "Error creating Pass/Fail data structure." and 0, no sets existing.
int APF_CreateControlSectionSets(plat::Window* owner, int n);
int APF_HaveControlSectionSets();
// Installing takes ownership of the set; the one it replaces lives on while
// a drawing pass still holds it. The flag alone says whether sets exist.
void APF_SetSectionSetsExist(int exist);
void APF_SetControlSections(ControlSectionSet* set);
void APF_SetMirroredControlSections(ControlSectionSet* set);
// The installed sets, held for as long as the caller keeps the reference;
// null while no sets exist. The raw getters of apf.h serve the GUI thread.
std::shared_ptr<ControlSectionSet> APF_ShareControlSections();
std::shared_ptr<ControlSectionSet> APF_ShareMirroredControlSections();
// The same for the GUI thread, which replaces them itself.
ControlSectionSet* APF_GetControlSections();
ControlSectionSet* APF_GetMirroredControlSections();
// Releases both sets; none exists afterwards.
void APF_ReleaseControlSectionSets();
// Ends and search ends of every section of both sets, after the mapping or
// the drawing changed.
void APF_ComputeControlSectionGeometry();

// ---- requests and the series of image buffers -----------------------------
void APF_RequestControlSectionEvaluation();
int APF_IsControlSectionEvaluationRequested();
void APF_ClearControlSectionEvaluationRequest();
void APF_SetMultiBufferMode(int on);
void APF_SetFirstBufferFlag(int first);
void APF_SetLastBufferFlag(int last);
void APF_SetCurrentImageBuffer(int number);
void APF_SetBufferSeriesDone(int done);
int APF_GetCurrentImageBuffer();
int APF_IsBufferSeriesDone();
// 0 only while a program runs a series on a buffer other than its first.
// 1 while a program evaluates a series of image buffers; 0 only while such
// a series is on a buffer other than its last.
int APF_IsMultiBufferRun();
int APF_IsLastBufferOrSingle();
int APF_IsFirstBufferOrSingle();

}  // namespace app
