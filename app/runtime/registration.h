// Registration: a step follows the part by moving its region of interest or
// its taught points with the displacement (and rotation) of one or two
// datums between where they were taught and where they were found now.
// Before a step uses its ROI or points it computes the transform, applies
// it, and resets it.
//
// One transform serves the whole program; it is used only by the step that
// executes (run thread, or the motion worker a step waits for), so no lock.
// Errors go to the step-error report.
#pragma once

#include "nxr/types.h"
#include "runtime/registration_settings.h"

namespace app {

struct RegistrationTransform {
  int translationValid = 0;
  float dx = 0, dy = 0;  // scaled length units
  int rotationValid = 0;
  float angle = 0;  // radians, counter-clockwise
  float centreX = 0, centreY = 0;
  int matrixValid = 0;
  float** matrix = nullptr;  // 3 x 3: (a, b, tx), (-b, a, ty), (0, 0, 1)
  float* input = nullptr;    // (x, y, 1)
  float* output = nullptr;
};

const RegistrationTransform& ProgTbx_Registration();

// Returns 1 on success, 0 after a reported error, or the solver's status
// for an unsolvable two-datum system (108 when the reference positions
// coincide). The stage values are accepted for the callers' sake and not
// used.
int ProgTbx_ComputeRegistration(ImageBuffer* image, int type, int datum, int datum1, int datum2, int stageReferenced,
                                float taughtStageX, float taughtStageY, float stageX, float stageY);
// A point in scaled length units; 1 or 0 after a reported error.
int ProgTbx_ApplyRegistrationToPoint(ImageBuffer* image, int type, NXR_POINT_2Df point, NXR_POINT_2Df* out);
// A point in pixels (in and out), with the transform's angle and centre out.
int ProgTbx_ApplyRegistrationToPointAndAngle(ImageBuffer* image, int type, int stageReferenced, NXR_POINT_2Df* point,
                                             float* angle, NXR_POINT_2Df* centre);
// An ROI {left, top, right, bottom} in pixels (top the larger y), moved
// without rotation or scaling and kept inside the image.
int ProgTbx_ApplyRegistrationToROI(ImageBuffer* image, int type, int stageReferenced, int roi[4]);
void ProgTbx_KeepROIInsideImage(ImageBuffer* image, int roi[4]);

NXR_POINT_2Df ProgTbx_PixelsToUnits(NXR_POINT_2Df pixels, int stageReferenced, float stageX, float stageY);
NXR_POINT_2Df ProgTbx_UnitsToPixels(NXR_POINT_2Df units, int stageReferenced, float stageX, float stageY);

void ProgTbx_ResetRegistration();
void ProgTbx_FreeRegistrationMatrix();

}  // namespace app
