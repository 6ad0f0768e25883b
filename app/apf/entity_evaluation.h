// The entity checks on an image: every selected entity's cross sections are
// mapped into the image and judged by profile tolerance (the part's edge
// within the band), presence verification (contrast across the band) or,
// for the tooth / thread verification, only measured. The verdicts of the
// records make the overall entity result, or, while the bands came from the
// tolerance drawings, one out-of-tolerance share over all cross sections.
//
// Threads: runs inside the overlay drawing, one drawing at a time, on the
// thread that draws it; the pass holds the entity data it reads. The
// request flag is an atomic raised by the frame paths.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "apf/entity_data.h"
#include "nxr/types.h"

struct ImageBuffer;

namespace app {

struct CadDrawing;

// What one evaluation pass reads once and what it adds up.
struct EntityEvaluationPass {
  ImageBuffer* image = nullptr;
  const CadDrawing* drawing = nullptr;  // displayed
  bool mirrored = false;
  std::array<float, 20> axes{};  // copied once so every point maps alike
  float k = 2.0f;                // search range factor
  float threshold = 100.0f;
  int decimals = 3;
  int W = 0, H = 0;  // last column and row
  int border = 0;    // the band of the image border disregarded
  // The last limits as shown: sections mostly share their tolerances, so
  // each is formatted once a pass instead of once a section.
  float lastNegative = NAN, lastPositive = NAN, shownLower = 0, shownUpper = 0;
  // Results of the pass.
  int evaluated = 0;
  int countedSections = 0, failedSections = 0;
  int entityPass = 1;
};

// Raised by every new frame; the next due evaluation clears it.
void APF_RequestEntityEvaluation(int flag);
int APF_IsEntityEvaluationRequested();

// 0 (also when not due, results untouched), 70 null image, 71 null drawing
// or no entity data.
int APF_EvaluateEntities(ImageBuffer* image, const CadDrawing* drawing);
// Maps and judges one selected record with cross sections.
void APF_EvaluateEntity(EntityEvaluationPass& pass, EntityPassFailRecord& record);
// During a setup: maps the record's points afresh, measures nothing.
void APF_MapEntityGeometry(const EntityEvaluationPass& pass, EntityPassFailRecord& record);
void APF_ResetEntityResult();
// The search offsets (signed, along the normal) of a cross section's
// negative and positive search ends from its tolerances.
std::array<float, 2> APF_SearchOffsets(const EntityPassFailRecord& record, float tn, float tp, float k);

}  // namespace app
