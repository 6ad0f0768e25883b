/*
 * Computes the transform that carries taught positions to where the part lies now, and applies it
 * to points and regions of interest. Datum positions are multiplied by the current XY calibration
 * scale, so the shared gTransform holds lengths in scaled units and the pixel functions convert on
 * the way in and out. A compute call fills the translation, the rotation or the matrix according
 * to the type and raises the matching valid flag. The apply calls must be given the same type;
 * they check the flags they depend on and report an error when that part is absent.
 */
#include "runtime/registration.h"

#include <cmath>
#include <cstdio>

#include "calibration/calibration.h"
#include "datums/datum_table.h"
#include "nxr/arrays.h"
#include "nxr/image.h"
#include "nxr/numerics.h"
#include "settings/units.h"
#include "runtime/step_errors.h"

namespace app {
namespace {

// Each valid flag guards its own fields. A reset leaves the old dx, dy, angle and centre values in
// place, so they mean nothing while their flag is 0.
RegistrationTransform gTransform;

constexpr float kTiny = 1e-10f;

void Prefixed(const char* text) {
  char message[256];
  std::snprintf(message, sizeof message, "%s - %s", "Registration tool error", text);
  ProgTbx_ReportStepError(message);
}

constexpr const char* kNotDefined = "Datum is not defined.";
constexpr const char* kNoTranslation = "The registration translation components are not available.";
constexpr const char* kNoRotation = "The registration rotation component is not available.";

// Read afresh by each caller: compute and apply must run under the same calibration, because dx
// and dy are multiplied by the scale in one and divided by it in the other.
CalibrationCoefficients Scale() { return Calibration_GetCurrentScaleXY(); }

// The matrix and both vectors, or none of them.
bool CreateMatrix() {
  int s1 = 0, s2 = 0, s3 = 0;
  gTransform.matrix = NXR_CreateFloatArray(3, 3, &s1);
  gTransform.input = NXR_CreateFloatVector(3, &s2);
  gTransform.output = NXR_CreateFloatVector(3, &s3);
  if (gTransform.matrix && gTransform.input && gTransform.output) return true;
  // Frees whichever of the three was created; the free skips null pointers.
  ProgTbx_FreeRegistrationMatrix();
  return false;
}

// Maps (x, y) in scaled units through the matrix; false after a reported error.
bool MapThroughMatrix(float x, float y, float* ox, float* oy) {
  // The third component is 1 so that the matrix's last column, the translation, is added to the
  // result.
  gTransform.input[0] = x;
  gTransform.input[1] = y;
  gTransform.input[2] = 1.0f;
  if (NXR_MultiplyFloatArrayByVector(gTransform.matrix, gTransform.input, gTransform.output, 3, 3) != 0) {
    Prefixed("Error applying registration transformation matrix.");
    return false;
  }
  *ox = gTransform.output[0];
  *oy = gTransform.output[1];
  return true;
}

// A scale of practically zero gives pixel 0 instead of a division that would overflow or yield
// infinity.
float BackToPixels(float units, float scale) { return std::fabs(scale) > kTiny ? units / scale : 0.0f; }

int ComputeTwoDatums(int datum1, int datum2) {
  const DatumRecord* d1 = ProgTbx_DefinedDatum(datum1);
  const DatumRecord* d2 = ProgTbx_DefinedDatum(datum2);
  if (d1 == nullptr || d2 == nullptr) {
    Prefixed(kNotDefined);
    return 0;
  }
  // Taught positions go in as lower-case x and y, found positions as upper-case X and Y, all in
  // scaled units, so the matrix later maps scaled units to scaled units.
  const CalibrationCoefficients s = Scale();
  const float x1 = s.X * d1->referenceX, y1 = s.Y * d1->referenceY;
  const float X1 = s.X * d1->currentX, Y1 = s.Y * d1->currentY;
  const float x2 = s.X * d2->referenceX, y2 = s.Y * d2->referenceY;
  const float X2 = s.X * d2->currentX, Y2 = s.Y * d2->currentY;
  int st1 = 0, st2 = 0;
  float** a = NXR_CreateFloatArray(4, 4, &st1);
  float* b = NXR_CreateFloatVector(4, &st2);
  if (a == nullptr || b == nullptr) {
    if (a) NXR_DestroyFloatArray(a, 4, &st1);
    if (b) NXR_DestroyFloatVector(b, &st2);
    Prefixed("Memory Allocation Error.");
    return 0;
  }
  // Each datum gives two equations, X = a*x + b*y + tx and Y = a*y - b*x + ty, for the unknowns a,
  // b, tx and ty. With taught points (0,0) and (10,0) found at (5,5) and (5,15), the solution is a
  // = 0, b = -1, tx = 5, ty = 5, a quarter turn plus a shift. Coinciding taught points repeat the
  // same left-hand rows, which leaves the system without a unique solution.
  const float rows[4][4] = {{x1, y1, 1, 0}, {y1, -x1, 0, 1}, {x2, y2, 1, 0}, {y2, -x2, 0, 1}};
  const float right[4] = {X1, Y1, X2, Y2};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) a[r][c] = rows[r][c];
    b[r] = right[r];
  }
  const int solved = NXR_LU_SolveSetOfLinearAlgebraicEquations(a, b, 4, 1);
  // The solver leaves the solution in b, so the four values are copied out before the vector is
  // destroyed.
  const float ca = b[0], cb = b[1], tx = b[2], ty = b[3];
  NXR_DestroyFloatArray(a, 4, &st1);
  NXR_DestroyFloatVector(b, &st2);
  if (solved != 0) {
    ProgTbx_ReportStepError("Error computing registration transformation matrix.");
    return solved;
  }
  // The old matrix has to go first, since CreateMatrix overwrites the pointers and would leak it.
  // The flag is cleared before the allocation so that a failure there leaves no matrix marked as
  // valid.
  ProgTbx_FreeRegistrationMatrix();
  gTransform.matrixValid = 0;
  if (!CreateMatrix()) {
    Prefixed("Memory Allocation Error.");
    return 0;
  }
  float** m = gTransform.matrix;
  m[0][0] = ca, m[0][1] = cb, m[0][2] = tx;
  m[1][0] = -cb, m[1][1] = ca, m[1][2] = ty;
  m[2][0] = 0, m[2][1] = 0, m[2][2] = 1;
  gTransform.matrixValid = 1;
  return 1;
}

}  // namespace

// Refers to the live transform, not a copy: the next compute or reset changes what the caller
// sees.
const RegistrationTransform& ProgTbx_Registration() { return gTransform; }

int ProgTbx_ComputeRegistration(ImageBuffer*, int type, int datum, int datum1, int datum2, int, float, float, float,
                                float) {
  switch (type) {
    case kRegistrationNone:
      // A zero displacement is still marked valid, because
      // ProgTbx_ApplyRegistrationToPointAndAngle checks the translation flag for this type too.
      gTransform.dx = gTransform.dy = 0;
      gTransform.translationValid = 1;
      return 1;
    case kRegistrationOneDatum:
    case kRegistrationOneDatumRotated: {
      // Numbers outside the table count as undefined datums.
      const DatumRecord* d = ProgTbx_DefinedDatum(datum);
      if (d == nullptr) {
        Prefixed(kNotDefined);
        return 0;
      }
      const CalibrationCoefficients s = Scale();
      // The rotation turns about the datum's taught position, by the found angle minus the taught
      // one. The displacement below is shared by both one-datum types: a datum taught at pixel 100
      // and found at 110 with a scale of 0.5 gives dx = 5.
      if (type == kRegistrationOneDatumRotated) {
        gTransform.rotationValid = 1;
        gTransform.centreX = d->referenceX * s.X;
        gTransform.centreY = d->referenceY * s.Y;
        gTransform.angle = d->currentAngle - d->referenceAngle;
      }
      gTransform.dx = (d->currentX - d->referenceX) * s.X;
      gTransform.dy = (d->currentY - d->referenceY) * s.Y;
      gTransform.translationValid = 1;
      return 1;
    }
    case kRegistrationTwoDatums: return ComputeTwoDatums(datum1, datum2);
    default: return 1;
  }
}

// Works in scaled units throughout, so no scale is applied here. On a two-datum failure the output
// already holds the unchanged point; on the one-datum failures it is not written.
int ProgTbx_ApplyRegistrationToPoint(ImageBuffer*, int type, NXR_POINT_2Df p, NXR_POINT_2Df* out) {
  switch (type) {
    case kRegistrationNone: *out = p; return 1;
    case kRegistrationOneDatum:
      if (!gTransform.translationValid) {
        ProgTbx_ReportStepError(kNoTranslation);
        return 0;
      }
      *out = {p.x + gTransform.dx, p.y + gTransform.dy};
      return 1;
    case kRegistrationTwoDatums:
      *out = p;
      if (!gTransform.matrixValid) {
        Prefixed("The registration transformation matrix does not exist.");
        return 0;
      }
      return MapThroughMatrix(p.x, p.y, &out->x, &out->y) ? 1 : 0;
    case kRegistrationOneDatumRotated: {
      if (!gTransform.translationValid) {
        ProgTbx_ReportStepError(kNoTranslation);
        return 0;
      }
      if (!gTransform.rotationValid) {
        ProgTbx_ReportStepError(kNoRotation);
        return 0;
      }
      // Turns the point about the taught datum in polar form, then adds the displacement. With
      // centre (10,10), dx = 2, dy = 0 and a quarter turn, the point (13,10) has r = 3 and lands
      // on (12,13).
      const float ux = p.x - gTransform.centreX, uy = p.y - gTransform.centreY;
      const float r = std::sqrt(ux * ux + uy * uy);
      const float phi = std::atan2(uy, ux) + gTransform.angle;
      *out = {gTransform.centreX + gTransform.dx + r * std::cos(phi), gTransform.centreY + gTransform.dy + r * std::sin(phi)};
      return 1;
    }
    default: return 1;
  }
}

// Moves a pixel point, dividing the stored displacement by the scale. For the rotated type the
// point is translated and nothing more: the caller gets the angle and the centre to do the turning
// itself, and that centre is in scaled units, not pixels.
int ProgTbx_ApplyRegistrationToPointAndAngle(ImageBuffer*, int type, int, NXR_POINT_2Df* point, float* angle,
                                             NXR_POINT_2Df* centre) {
  const CalibrationCoefficients s = Scale();
  switch (type) {
    case kRegistrationNone:
    case kRegistrationOneDatum:
      if (!gTransform.translationValid) {
        Prefixed(kNoTranslation);
        return 0;
      }
      if (type == kRegistrationOneDatum) {
        point->x += gTransform.dx / s.X;
        point->y += gTransform.dy / s.Y;
      }
      *angle = 0;
      *centre = {0, 0};
      return 1;
    case kRegistrationTwoDatums: {
      if (!gTransform.matrixValid) {
        Prefixed(kNotDefined);
        return 0;
      }
      // The matrix wants scaled units, so the pixel point is scaled before the mapping and divided
      // back after it. The matrix already contains the rotation, and computing it does not set
      // rotationValid, so after a reset the angle and centre come out as zero.
      float ox = 0, oy = 0;
      if (!MapThroughMatrix(s.X * point->x, s.Y * point->y, &ox, &oy)) return 0;
      *point = {BackToPixels(ox, s.X), BackToPixels(oy, s.Y)};
      *angle = gTransform.rotationValid ? gTransform.angle : 0;
      *centre = gTransform.rotationValid ? NXR_POINT_2Df{gTransform.centreX, gTransform.centreY} : NXR_POINT_2Df{0, 0};
      return 1;
    }
    case kRegistrationOneDatumRotated:
      if (!gTransform.translationValid) {
        Prefixed(kNoTranslation);
        return 0;
      }
      if (!gTransform.rotationValid) {
        Prefixed(kNoRotation);
        return 0;
      }
      point->x += gTransform.dx / s.X;
      point->y += gTransform.dy / s.Y;
      *angle = gTransform.angle;
      *centre = {gTransform.centreX, gTransform.centreY};
      return 1;
    default: return 1;
  }
}

// Finds how far the region's position moves and shifts opposite edges together, so width and
// height stay exact. The type without registration returns through the default case and is not
// fitted to the image.
int ProgTbx_ApplyRegistrationToROI(ImageBuffer* image, int type, int, int roi[4]) {
  int& left = roi[0];
  int& top = roi[1];
  int& right = roi[2];
  int& bottom = roi[3];
  const CalibrationCoefficients s = Scale();
  switch (type) {
    case kRegistrationOneDatum: {
      if (!gTransform.translationValid) {
        Prefixed(kNoTranslation);
        return 0;
      }
      const int ix = static_cast<int>(gTransform.dx / s.X);  // truncated toward zero
      const int iy = static_cast<int>(gTransform.dy / s.Y);
      left += ix, right += ix, top += iy, bottom += iy;
      break;
    }
    case kRegistrationTwoDatums: {
      if (!gTransform.matrixValid) {
        Prefixed(kNotDefined);
        return 0;
      }
      const float mx = static_cast<float>(left + right) / 2, my = static_cast<float>(top + bottom) / 2;
      float ox = 0, oy = 0;
      if (!MapThroughMatrix(s.X * mx, s.Y * my, &ox, &oy)) return 0;
      const float X = BackToPixels(ox, s.X), Y = BackToPixels(oy, s.Y);
      // Just the centre is mapped, and the edges are rebuilt around it from the old size. A region
      // from 10 to 20 whose centre maps to 30.7 gets left = 25 and right = 35.
      const int w = right - left, h = top - bottom;
      left = static_cast<int>(X - static_cast<float>(w) / 2);
      right = left + w;
      bottom = static_cast<int>(Y - static_cast<float>(h) / 2);
      top = bottom + h;
      break;
    }
    case kRegistrationOneDatumRotated: {
      if (!gTransform.translationValid) {
        ProgTbx_ReportStepError(kNoTranslation);
        return 0;
      }
      if (!gTransform.rotationValid) {
        ProgTbx_ReportStepError(kNoRotation);
        return 0;
      }
      // Here the centre and displacement are brought to pixels first, and the region's midpoint is
      // then turned and shifted as a single point.
      const float kx = gTransform.centreX / s.X, ky = gTransform.centreY / s.Y;
      const float mx = static_cast<float>(left + right) / 2, my = static_cast<float>(top + bottom) / 2;
      const float ddx = mx - kx, ddy = my - ky;
      const float r = std::sqrt(ddx * ddx + ddy * ddy);
      const float phi = std::atan2(ddy, ddx) + gTransform.angle;
      const float nx = r * std::cos(phi) + gTransform.dx / s.X + kx;
      const float ny = r * std::sin(phi) + gTransform.dy / s.Y + ky;
      // Both midpoints are truncated before subtracting, which gives one whole-pixel shift for
      // both edges: from 15.5 to 18.2 the shift is 3.
      const int shiftX = static_cast<int>(nx) - static_cast<int>(mx);
      const int shiftY = static_cast<int>(ny) - static_cast<int>(my);
      left += shiftX, right += shiftX, top += shiftY, bottom += shiftY;
      break;
    }
    default: return 1;
  }
  ProgTbx_KeepROIInsideImage(image, roi);
  return 1;
}

void ProgTbx_KeepROIInsideImage(ImageBuffer* image, int roi[4]) {
  if (image == nullptr) return;
  int s1 = 0, s2 = 0;
  // W and H are the last pixel indexes, not the sizes. In an image 640 wide, a region from 630 to
  // 650 is pushed back to 619 to 639, keeping its width of 20.
  const int W = NXR_GetImageWidth(image, &s1) - 1;
  const int H = NXR_GetImageHeight(image, &s2) - 1;
  int& left = roi[0];
  int& top = roi[1];
  int& right = roi[2];
  int& bottom = roi[3];
  const int w = right - left, h = top - bottom;
  if (left < 0) {
    left = 0;
    right = w;
  } else if (right > W) {
    right = W;
    left = W - w;
  }
  if (bottom < 0) {
    bottom = 0;
    top = h;
  } else if (top > H) {
    top = H;
    bottom = H - h;
  }
}

// Stage values are divided by the linear unit factor before they are added. With a factor of 2,
// stageX = 10 and a scale of 0.5, pixel 4 becomes 5 + 2 = 7.
NXR_POINT_2Df ProgTbx_PixelsToUnits(NXR_POINT_2Df p, int stageReferenced, float stageX, float stageY) {
  const CalibrationCoefficients s = Scale();
  if (stageReferenced != 1) return {s.X * p.x, s.Y * p.y};
  const float f = Units_GetLinearFactor(Units_GetLinearUnit());
  if (std::fabs(f) <= kTiny) return {0, 0};
  return {stageX / f + s.X * p.x, stageY / f + s.Y * p.y};
}

// The inverse of ProgTbx_PixelsToUnits: the stage part comes off before the scale is divided out,
// so 7 in that example returns to pixel 4. With a factor near zero the stage part is left out.
NXR_POINT_2Df ProgTbx_UnitsToPixels(NXR_POINT_2Df u, int stageReferenced, float stageX, float stageY) {
  const CalibrationCoefficients s = Scale();
  float ux = u.x, uy = u.y;
  if (stageReferenced == 1) {
    const float f = Units_GetLinearFactor(Units_GetLinearUnit());
    if (std::fabs(f) > kTiny) {
      ux -= stageX / f;
      uy -= stageY / f;
    }
  }
  return {BackToPixels(ux, s.X), BackToPixels(uy, s.Y)};
}

void ProgTbx_ResetRegistration() {
  gTransform.translationValid = 0;
  gTransform.rotationValid = 0;
  if (gTransform.matrixValid == 1) {
    ProgTbx_FreeRegistrationMatrix();
    gTransform.matrixValid = 0;
  }
}

// Nulls the pointers so that a second call does nothing. It does not touch matrixValid: callers
// clear the flag themselves, or an apply call would follow null pointers.
void ProgTbx_FreeRegistrationMatrix() {
  int status = 0;
  if (gTransform.matrix) NXR_DestroyFloatArray(gTransform.matrix, 3, &status);
  if (gTransform.input) NXR_DestroyFloatVector(gTransform.input, &status);
  if (gTransform.output) NXR_DestroyFloatVector(gTransform.output, &status);
  gTransform.matrix = nullptr;
  gTransform.input = gTransform.output = nullptr;
}

}  // namespace app
