// The LASER profiling tool (code 16): its settings as the page and the
// executor see them, and what the mouse editor and the overlay need of the
// page's current LASER ROI. The program file's fields for each are named in
// docs/program-files.md.
#pragma once

#include <array>

#include "datagroups/data_pack.h"
#include "nxr/types.h"
#include "platform/window.h"
#include "runtime/registration_settings.h"

namespace app {

struct StepMeasSettings;
struct ProgTbxStepRecord;

// Result choices: 0-3 a distance between the lines of two LASER ROIs, 4-9 a
// point of the line in LASER ROI 1 saved as a datum.
inline constexpr int kLaserChoiceCount = 10;
inline constexpr int kLaserFirstDatumChoice = 4;
inline constexpr int kLaserMaxDatum = 500;

struct LaserRange {
  int minimum = 200, maximum = 255;
};

struct LaserSettings {
  int choice = 0;
  int roiCount = 2;
  std::array<PixelRoi, 2> rois{};  // {left, top, right, bottom}, y up
  std::array<LaserRange, 2> ranges{};
  int saveDatum = 1;
  float referenceX = 0, referenceY = 0;  // the datum position the page found
};

// The tool's fields of a record, and back. The registrations of the two
// LASER ROIs are edited in the record directly.
LaserSettings ProgTbxMeas_LaserSettings(const StepMeasSettings& s);
void ProgTbxMeas_WriteLaserSettings(const LaserSettings& laser, StepMeasSettings& s);
// The registration of LASER ROI `roi` (1 or 2), with the step's stage flag.
RegistrationSettings ProgTbxMeas_LaserRegistration(const ProgTbxStepRecord& step, int roi);
void ProgTbxMeas_WriteLaserRegistration(const RegistrationSettings& r, ProgTbxStepRecord& step, int roi);

bool ProgTbxMeas_IsLaserDatumChoice(int choice);
// 2 for the distance choices, 1 for the datum choices.
int ProgTbxMeas_GetLASERROICountForChoice(int choice);

// The page's working copy while the sheet is open.
LaserSettings& ProgTbxMeas_SheetLaser();
int ProgTbxMeas_GetLASERROICount();
// The current LASER ROI number (1 or 2) and its rectangle in the working copy.
int ProgTbxMeas_GetCurrentLASERROINumber();
PixelRoi& ProgTbxMeas_GetCurrentLASERROI();
// Left <= right and bottom <= top, both inside the main image.
void ProgTbxMeas_NormalizeLASERROI();
// The current LASER ROI's sides in the page's fields (a page without them
// ignores the writes).
void ProgTbxMeas_ShowLASERROI(plat::Window* page);

// The LASER ROI mode of the mouse editor ("Set" on the page).
int ProgTbxMeas_IsLASERROIEditing();
int ProgTbxMeas_GetLASERROIClickCount();
void ProgTbxMeas_SetLASERROIClickCount(int clicks);
// Mode off, no click.
void ProgTbxMeas_EndLASERROIEditing();

// The datum position of the current choice in LASER ROI `roi` of the main
// image, as the step will find it (finder failures shown in message boxes);
// {0, 0} for a distance choice.
NXR_POINT_2Df ProgTbxMeas_PreviewLASERPosition(plat::Window* page, int roi);

// The LASER finder of a choice in the measurement ROI `roi` already set on
// `image`, with the grayscale range; `method` 0 the mean of the band's
// pixels, 1 the median of its per-line means (choices 0, 1, 8, 9). Choice 0
// sets only y, 1 only x; the midpoint choices take the other coordinate
// from the middle of `roi`. `*status` 0 on success, otherwise the finder's
// status with `*error` its text.
NXR_POINT_2Df ProgTbxMeas_FindLaser(ImageBuffer* image, int choice, LaserRange range, int method, const PixelRoi& roi,
                                    int* status, const char** error);

}  // namespace app
