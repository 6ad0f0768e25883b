// Control sections over all entities: count the qualifying cross sections,
// build a set of the old sections plus the new ones, install it as placed
// and mirrored, and save. The sections are taken from the drawing as read,
// so a mirrored overlay is unmirrored for the command and mirrored again
// on every way out.
#include "apf/cs_over_entities.h"

#include <array>
#include <cmath>

#include "acquisition/acquisition.h"
#include "apf/apf_file.h"
#include "apf/cross_sections.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay_toolbox.h"
#include "common/msgbox.h"
#include "display/display.h"
#include "drawing/control_sections.h"
#include "nxr/utilities.h"
#include "platform/numbers.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Custom points lists and SOLID edges give no control sections.
constexpr std::array<int, 7> kSectionLists = {kApfLine, kApfCircle, kApfLwPolylineSegment, kApfPolylineSegment,
                                              kApfArc,  kApfSpline, kApfEllipse};
// The command's result when one of the two new sets cannot be made; it differs from 0, which also
// covers a null data pointer and nothing to add.
constexpr int kOutOfMemory = 5;
constexpr char kMemoryCaption[] = "Memory Allocation Error.";

// Both flags must be exactly 1, because FillSection reads the positive and the negative band
// vector and needs the two of them for the segment's ends.
bool Qualifies(const EntityCrossSection& c) { return c.positiveBandValid == 1 && c.negativeBandValid == 1; }

// The smaller of the stored sections and the declared count, so a count larger than the vector
// cannot run past its end. A negative count is raised to 0 before the cast, which would otherwise
// turn it into a huge unsigned number.
std::size_t SectionCount(const EntityPassFailRecord& r) {
  return std::min<std::size_t>(r.crossSections.size(), static_cast<std::size_t>(std::max(0, r.crossSectionCount)));
}

// The decimation rule: with d = 1 every second qualifying section is taken,
// with d = 3 every fourth; the counter runs on across records.
bool Take(float d, std::int32_t* counter) {
  // With d = 1 and the counter at 0, the first call gives 1 > 0, raises the counter and skips; the
  // second gives 1 > 1, which fails, so the section is taken and the counter starts over. A
  // fraction rounds up: d = 1.5 skips two and takes the third.
  if (d > static_cast<float>(*counter)) {
    ++*counter;
    return false;
  }
  *counter = 0;
  return true;
}

void FillSection(ControlSectionSet* s, int i, const EntityCrossSection& c) {
  const auto at = static_cast<std::size_t>(i);
  s->location[at] = {c.nominalX, c.nominalY};
  s->positiveTolerance[at] = c.positiveTolerance;
  s->negativeTolerance[at] = c.negativeTolerance;
  // atan2 yields minus pi to pi, so the angle is wrapped before it is stored in degrees: a band
  // vector of (0, -2) gives -pi/2, then 3 pi/2, then 270.
  float a = static_cast<float>(std::atan2(c.positiveBandVector.y, c.positiveBandVector.x));
  NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToTwoPi(&a);
  float degrees = 0;
  NXR_ConvertRadiansToDecimalDegrees(a, &degrees);
  s->orientation[at] = degrees;
  s->deviationOnPositiveSide[at] = 1;
  // The band vectors are offsets from the nominal point, not positions: nominal (10, 5) with a
  // positive vector (0, 0.5) puts the positive end at (10, 5.5).
  s->positiveEnd[at] = {c.nominalX + c.positiveBandVector.x, c.nominalY + c.positiveBandVector.y};
  s->negativeEnd[at] = {c.nominalX + c.negativeBandVector.x, c.nominalY + c.negativeBandVector.y};
  s->useForAutoAlign[at] = 1;
  s->alignMode[at] = s->alignDatum[at] = 0;
  s->useForPassFail[at] = s->passFailMode[at] = s->passFailDatum[at] = 0;
  s->imageBufferAssociated[at] = s->imageBufferNumber[at] = 0;
  s->outputDeviation[at] = s->dataGroup[at] = s->absoluteValue[at] = 0;
}

void SetMirror(int on) {
  // The placement is read, changed and written back so its other fields survive. The rebuild comes
  // after it, so that the cross sections are computed under the new mirror state.
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.mirror = on;
  DXFOverlay_SetPlacement(p);
  APF_RebuildEntityCrossSections();
  DXFOverlayToolbox_RefreshMirrorCheckbox();
}

// Puts the mirror back as the command found it and shows the result.
struct MirrorRestore {
  bool switched = false;
  ~MirrorRestore() {
    // The mirror goes back before the refresh, so the image is redrawn with the overlay in its
    // final state.
    if (switched) SetMirror(1);
    if (!Acquisition_IsLiveVideoOn()) Display_RefreshImage();
  }
};

}  // namespace

// Walks the lists in the same order and with the same tests as the adding pass, starting from a
// counter of 0; the size of the new set rests on the two agreeing. Five qualifying sections with
// decimation 1 give 2: the second and the fourth.
int APF_CountControlSectionsOverEntities(const EntityPassFailData& data, float decimation) {
  const float d = decimation < 1.0f ? 1.0f : decimation;
  std::int32_t counter = 0;
  int n = 0;
  for (int type : kSectionLists)
    for (const EntityPassFailRecord& r : *APF_RecordList(&data, type)) {
      if (r.selected != 1) continue;
      for (std::size_t j = 0; j < SectionCount(r); ++j)
        if (Qualifies(r.crossSections[j]) && Take(d, &counter)) ++n;
    }
  return n;
}

int APF_AddControlSectionsFromEntity(plat::Window* owner, const EntityPassFailRecord* r, ControlSectionSet* set,
                                     int* nextIndex, int size, float decimation, std::int32_t* counter, int* added,
                                     int toAdd) {
  if (r == nullptr || set == nullptr) return 0;
  if (r->selected != 1) return 1;
  // The caller's size and the set's own count both limit the index; the smaller one wins.
  const int room = std::min(size, set->count);
  for (std::size_t j = 0; j < SectionCount(*r); ++j) {
    const EntityCrossSection& c = r->crossSections[j];
    // Take stands last so that sections failing the test do not advance the decimation counter.
    if (!Qualifies(c) || !Take(decimation, counter)) continue;
    if (*added >= toAdd) continue;
    if (*nextIndex >= room) {
      App_MessageBox(owner, "Error copying Entity cross-section data.", "ERROR!", 0);
      return 0;
    }
    // The index and the added count move only after a section is filled, so after the error return
    // they still describe what the set holds.
    FillSection(set, *nextIndex, c);
    ++*nextIndex;
    ++*added;
  }
  return 1;
}

int APF_CreateControlSectionsOverAllEntities(plat::Window* owner, EntityPassFailData* data) {
  if (data == nullptr) return 0;
  const float d = data->controlSectionDecimation < 1.0f ? 1.0f : data->controlSectionDecimation;
  const int n = APF_CountControlSectionsOverEntities(*data, d);
  // Leaves before the mirror is touched, so a command with nothing to add neither rebuilds nor
  // redraws.
  if (n == 0) return 0;

  // Built before the switch, so its destructor covers each return from here on.
  MirrorRestore restore;
  if (DXFOverlay_GetPlacement().mirror != 0) {
    SetMirror(0);
    restore.switched = true;
  }

  const ControlSectionSet* old = APF_GetControlSections();
  const int oldCount = old != nullptr ? old->count : 0;
  int ok = 0;
  // Room for both parts: 3 old sections and 4 new ones make 7, the old at 0 to 2 and the new at 3
  // to 6.
  ControlSectionSet* set = APF_CreateSectionSet(owner, oldCount + n, &ok);
  if (set == nullptr || ok == 0) {
    App_MessageBox(owner, "Error creating Pass/Fail data structure.", kMemoryCaption, 0);
    return kOutOfMemory;
  }
  APF_SetSectionSetsExist(1);
  for (int i = 0; i < oldCount; ++i) APF_CopySection(set, old, i, i);

  int next = oldCount, added = 0;
  std::int32_t counter = 0;
  for (int type : kSectionLists)
    for (const EntityPassFailRecord& r : *APF_RecordList(data, type))
      APF_AddControlSectionsFromEntity(owner, &r, set, &next, oldCount + n, d, &counter, &added, n);

  // Must precede the installation below, after which the old set may be gone.
  if (old != nullptr) APF_CopySectionDefaults(set, old);
  APF_SetControlSections(set);  // the old set goes once no drawing pass holds it

  // The mirrored set starts as a copy of the finished one, so it holds the old and the new
  // sections at the same indexes.
  ControlSectionSet* mirrored = APF_DuplicateSectionSet(owner, set, &ok);
  if (mirrored == nullptr || ok == 0) {
    App_MessageBox(owner, "Error creating mirorred auto pass/fail data structure", kMemoryCaption, 0);
    return kOutOfMemory;
  }
  APF_MirrorControlSections(mirrored, set);
  APF_SetMirroredControlSections(mirrored);

  // The writer is handed a path and no set, so both sets are installed before it is called.
  const std::u16string path = APF_GetControlSectionFilePath();
  APF_WriteApfFile(owner, path.c_str());
  StatusBox_PostMessage(plat::FormatC("%d %s", added, "Control Sections were added.").c_str());
  StatusBox_Paint();
  return 0;
}

}  // namespace app
