// The pattern search, the correction after a change of magnification and
// the start-up procedure that measures each magnification's reference
// point, with its notice window.
#include <string>

#include "acquisition/acquisition.h"
#include "calibration/calibration.h"
#include "common/desktop_font.h"
#include "common/help.h"
#include "common/ids.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/status_lines.h"
#include "common/textconv.h"
#include "display/display.h"
#include "io/illumination.h"
#include "motion/coordinate_systems.h"
#include "motion/dispatch.h"
#include "motion/move_workers.h"
#include "motion/multi_mag.h"
#include "motion/parcentrality_state.h"
#include "motion/program_hooks.h"
#include "motion/stage_map_2d.h"
#include "stagestate/stage_model.h"
#include "nxr/image.h"
#include "nxr/pattern.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"
#include "settings/units.h"

namespace app {
namespace {

// Serves as the last argument of the message window and as the start of the status lines of both
// the correction and the start-up procedure.
constexpr const char* kOperation = "Parcentrality Correction Operation";
// Registering, creating and unregistering must all use the same class name, so it is kept in one
// place.
constexpr const char* kNoticeClass = "MultiMagParcentralityCorrectionStartupMessageWindowWindowClass";
// The two text lines carry these ids so that closing the notice can find them again without
// keeping their handles.
constexpr unsigned kNoticeLine1 = 14814;
constexpr unsigned kNoticeLine2 = 14815;

void Say(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", 0); }

// The stage and the lights as they were before a measurement.
struct SavedScene {
  // Twenty axis slots and twelve light sources, the sizes the move and light helpers expect. Axes
  // that are not configured stay 0.
  float positions[20] = {};
  float intensities[12] = {};
  bool lights = false;
};

SavedScene SaveScene(plat::Window* owner) {
  SavedScene saved;
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) {
    // The position is read from the controller into the stage model first. Taking the model's
    // value alone could save an outdated position, and the stage would later be returned to the
    // wrong place.
    MotionControl_ReadAxisPosition(owner, i);
    saved.positions[i] = MotionControl_GetAxisPosition(i);
  }
  // Without configured illumination the intensities remain zero, so callers must test this flag
  // before applying them.
  saved.lights = IlluminationConfigured() == 1;
  if (saved.lights) CCI_GetIntensities(saved.intensities);
  return saved;
}

void ApplyLights(plat::Window* owner, const float intensities[12]) {
  // The twelve intensities are set first and applied together in one call, after which the light
  // window is refreshed to show them.
  for (int source = 0; source < 12; ++source) CCI_SetIntensity(source, intensities[source]);
  CCI_ApplyIntensities(owner, 0);
  CCI_RefreshWindowValues();
}

// Every configured axis to its target (current units), at its active
// velocity, corrected; waits for the end.
void MoveStage(plat::Window* owner, const float targets[20]) {
  int32_t move[20] = {}, correct[20];
  float to[20] = {}, velocity[20];
  // Entries beyond the configured axes get harmless filler values. Their move flag stays 0, so no
  // motion is requested for them.
  for (int i = 0; i < 20; ++i) {
    correct[i] = 1;
    velocity[i] = 1.0f;
  }
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) {
    move[i] = 1;
    to[i] = targets[i];
    velocity[i] = MotionControl_ActiveAxisSettings(i).velocity;
  }
  MotionControl_StartAllAxisGoTo(owner, move, to, correct, velocity);
  // Waiting here makes the move synchronous. The callers grab an image or read positions next,
  // which would be wrong with the stage still travelling.
  MotionControl_WaitForMoveEnd(0);
}

// Where the record was taken, in the current coordinate system and units.
void RecordTargets(const MagnificationPattern& r, float targets[20]) {
  // The record holds positions without the coordinate offset or display unit, so the offset is
  // subtracted before scaling. Recorded 0.012 m with an offset of 0.002 m and a factor of 1000 for
  // millimetres gives a target of 10. Axes not configured get 0.
  for (int i = 0; i < 20; ++i) targets[i] = 0.0f;
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i)
    targets[i] = MotionControl_UnitFactor(i) * (r.stagePositions[i] - MotionControl_GetCoordinateOffset(i));
}

// How far (metres) X or Y stands from where the record was taken.
float StageDeparture(plat::Window* owner, const MagnificationPattern& r, int axis) {
  // The stage may stop slightly off its target, and that error must not be taken for a shift of
  // the pattern. A reading of 10.003 mm divided by 1000 is 0.010003 m; with recorded 0.012 m less
  // offset 0.002 m the departure is 0.000003 m. Both callers subtract it from what the search
  // measured.
  MotionControl_ReadAxisPosition(owner, axis);
  const float linear = Units_GetLinearFactor(Units_GetLinearUnit());
  return MotionControl_GetAxisPosition(axis) / linear -
         (r.stagePositions[axis] - MotionControl_GetCoordinateOffset(axis));
}

void PostStatus(const std::string& line) {
  StatusLines_Post(Utf8ToUtf16(line));
  StatusLines_Repaint();
}

void EndSearch(plat::Window* owner, ImageBuffer* image) {
  // Every search leaves its structure and pattern on the image, so each one needs this call
  // afterwards, while the image still exists. The pattern is unloaded before the structure that
  // holds it goes, and the structure is destroyed even when unloading failed.
  if (NXR_PatternMatchingNGCUnLoadPattern(image) != 0)
    Say(owner, "Error unloading Correlation-Based Pattern Matching pattern image.");
  if (NXR_PatternMatchingNGCDestroyStructure(image) != 0)
    Say(owner, "Error destroying Correlation-Based Pattern Matching structure.");
}

// ---- the start-up notice ------------------------------------------------------

plat::LResult NoticeProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  // Swallowing the message keeps the default handling from destroying the window, so the user
  // cannot close it halfway through the procedure.
  if (m == plat::kWmClose) return 0;  // only the procedure closes it
  if (m == plat::kWmDestroy) {
    // Saved while the window handle is still valid, so the next notice opens in the same place.
    App_RememberPlacement(w, Parcentrality().noticePlacement);
    return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

plat::Window* OpenNotice(plat::Window* owner) {
  plat::WindowClass cls;
  cls.name = kNoticeClass;
  cls.proc = &NoticeProc;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
  const DesktopFontMetrics font = App_MeasureDesktopFont();
  // The layout is in character cells. When the font cannot be measured, 8 by 16 pixels is assumed,
  // which makes the body 560 wide and 240 high before frames and menu heights are added.
  const int cw = font.charWidth > 0 ? font.charWidth : 8, ch = font.height > 0 ? font.height : 16;
  const int width = 2 * plat::GetSystemMetrics(plat::kSmCxFrame) + 70 * cw;
  const int height = plat::GetSystemMetrics(plat::kSmCyFrame) + 15 * ch + 2 * plat::GetSystemMetrics(plat::kSmCyMenu);
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kNoticeClass, "Parcentrality Correction",
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu | plat::kWsThickFrame, 0,
                                         0, width, height, owner, 0, nullptr, nullptr);
  // A failed creation takes the class registration back and returns null. The start-up procedure
  // then runs without a notice, since closing accepts null.
  if (!w) {
    plat::UnregisterClass(kNoticeClass);
    return nullptr;
  }
  App_PlaceWindow(w, Parcentrality().noticePlacement);
  const int textWidth = 60 * cw, textHeight = static_cast<int>(1.3 * ch);
  plat::Rect client{};
  plat::GetClientRect(w, &client);
  // Centred using the client area as it is after placement, which may differ from the size asked
  // for above. A client width of 560 and a text width of 480 leave 40 pixels on each side.
  const int x = (client.right - client.left - textWidth) / 2;
  // The height left over is split in thirds, one line at each division. With 264 free the lines
  // start at 88 and 176.
  const int free = height - textHeight;
  const struct {
    unsigned id;
    const char* text;
    int y;
  } lines[] = {{kNoticeLine1, "Carrying Out Parcentrality Correction Startup Procedure", free / 3},
               {kNoticeLine2, "Please Wait...", 2 * free / 3}};
  for (const auto& line : lines) {
    plat::Window* text = plat::CreateWindowEx(0, plat::kStaticClass, line.text,
                                              plat::kWsChild | plat::kWsVisible | plat::kSsCenter, x, line.y,
                                              textWidth, textHeight, w, line.id, nullptr, nullptr);
    if (text) plat::SendMessage(text, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
  }
  plat::ShowWindow(w, plat::kSwShow);
  // Painted at once because the procedure that follows blocks the GUI thread, and the text might
  // otherwise not appear until it is over.
  plat::UpdateWindow(w);
  return w;
}

void CloseNotice(plat::Window* w) {
  if (!w) return;
  // The order matters: the text lines go first, then the window, whose destroy message saves the
  // placement, and the class last, since a class cannot be unregistered while a window of it
  // exists.
  for (unsigned id : {kNoticeLine1, kNoticeLine2})
    if (plat::Window* text = plat::GetDlgItem(w, id)) plat::DestroyWindow(text);
  plat::DestroyWindow(w);
  plat::UnregisterClass(kNoticeClass);
}

}  // namespace

PatternSearchResult MultiMagParcentrality_SearchPattern(plat::Window* owner, ImageBuffer* image,
                                                        const MagnificationPattern& r) {
  PatternSearchResult found;
  int status = 0;
  // A structure already on the image is reused, and one is created only when none is there. The
  // settings, the preparation and the pattern must all be in place before the analysis is carried
  // out.
  if (NXR_PatternMatchingNGCIsStructurePresent(image, &status) != 1 &&
      NXR_PatternMatchingNGCCreateStructure(image) != 0)
    Say(owner, "Error creating Correlation-Based Pattern Matching structure.");
  if (NXR_PatternMatchingNGCSetROI(image, &r.searchRoi) != 0)
    Say(owner, "Error setting the Correlation-Based Pattern Matching ROI.");
  if (NXR_PatternMatchingNGCSetGrayscaleVar(image, 3) != 0)
    Say(owner, "Error setting Correlation-Based Pattern Matching grayscale variable.");
  if (NXR_PatternMatchingNGCSetMatchThreshold(image, r.matchThreshold) != 0)
    Say(owner, "Error setting Correlation-Based Pattern Matching match threshold.");
  if (NXR_PatternMatchingNGCSetCalculationParams(image, NGCCalculationParams{r.decimation, r.correlationKind}) != 0)
    Say(owner, "Error setting Correlation-Based Pattern Matching calculation parameters.");
  if (NXR_PatternMatchingNGCPrepareAnalysis(image) != 0)
    Say(owner, "Error preparing the Correlation-Based Pattern Matching analysis.");
  if (NXR_PatternMatchingNGCLoadPattern(image, r.patternImage) != 0)
    Say(owner, "Error loading Correlation-Based Pattern Matching pattern image.");
  if (NXR_PatternMatchingNGCCarryOutAnalysis(image) != 0)
    Say(owner, "Error carrying out Correlation-Based Pattern Matching analysis.");
  // The status is cleared before each query so that an earlier error is not reported again for a
  // later call.
  status = 0;
  // The coordinates and the score below are both asked for this one match number, so they describe
  // the same match.
  const int best = NXR_PatternMatchingNGCGetHighestScoreMatchNumber(image, &status);
  if (status != 0) Say(owner, "Error getting Correlation-Based Pattern Matching best match data.");
  status = 0;
  const NXR_POINT_2Df at = NXR_PatternMatchingNGCGetMatchCoords(image, best, &status);
  if (status != 0) Say(owner, "Error getting the Correlation-Based Pattern Matching match coordinates.");
  else found.x = at.x, found.y = at.y;
  status = 0;
  const float score = NXR_PatternMatchingNGCGetMatchScore(image, best, &status);
  if (status != 0) Say(owner, "Error getting the Correlation-Based Pattern Matching correlation coefficient.");
  else found.score = score;
  // The limit itself counts as a pass: with a threshold of 0.75, a score of 0.75 passes and 0.749
  // does not. When the score could not be read it is still 0, which fails any threshold above 0.
  found.passed = found.score >= r.matchThreshold ? 1 : 0;
  return found;
}

void MultiMagParcentrality_Correct(int magnification, int previous) {
  ParcentralityState& s = Parcentrality();
  // The range is tested here because the record is indexed directly, without the clamping of the
  // accessors. The start-up flag matters as well: that procedure turns the lens itself, and a
  // correction started by this would move the stage and replace the image under it.
  if (s.startupRunning == 1 || MultiMagParcentrality_IsSetupOpen() == 1 || s.correctionEnabled != 1 ||
      MotionControl_IsStageMap2DActive() != 1 || magnification < 0 || magnification >= kMagnificationCount)
    return;
  const MagnificationPattern& r = s.records[magnification];
  if (r.defined != 1) return;

  plat::Window* owner = App_MainWindow();
  App_ShowMessageWindow(owner, "Multimag Parcentrality corrections are being carried out", "Please Wait...", kOperation);
  // The old match flag is cleared before the correction is announced. In the other order the
  // display could briefly draw the rectangles of the previous correction.
  s.hasMatchResult = 0;
  s.correcting = 1;
  // Shared by the failure exit below and the normal end, so neither leaves the correcting flag set
  // or the message window open.
  const auto finish = [&] {
    s.correcting = 0;
    s.hasMatchResult = 0;
    App_CloseMessageWindow();
  };

  // While a program runs, or before start-up has completed, the image the
  // user sees is left alone: the pattern is looked for in an image of its own.
  const bool ownImage = Session_RunState() == kRunRunning || Parcentrality_IsStartupComplete() != 1;
  ImageBuffer* separate = nullptr;
  if (ownImage) {
    int status = 0;
    separate = Acquisition_CreateCompatibleImage(&status);
    // A buffer that comes with an error status is destroyed here. Nothing has been moved or relit
    // yet, so there is no scene to restore before returning.
    if (!separate || status != 0) {
      if (separate) NXR_DestroyImageBuffer(separate);
      MotionControl_ReportStepError("Error creating compatible image buffer.");
      finish();
      return;
    }
    // The separate image is given the current scale and units before it is used.
    Units_ApplyScaleAndUnitsToImage(separate);
  } else if (Acquisition_IsLiveVideoOn()) {
    plat::Sleep(500);
    Acquisition_StopLiveVideo();
  }

  // The scene must be saved before the lights and the stage are changed, as it is what the end of
  // the correction returns to. The lights then take the recorded intensities, so that the grey
  // levels compare with those of the pattern.
  const SavedScene saved = SaveScene(owner);
  if (saved.lights) ApplyLights(owner, r.illumination);
  float targets[20];
  RecordTargets(r, targets);
  MoveStage(owner, targets);
  plat::Sleep(500);
  // The value handed over is the commanded target, not a new reading. The return move at the end
  // does the same with the saved position.
  MotionControl_StoreAxisPosition(2, targets[2]);

  ImageBuffer* image = separate;
  if (separate) {
    // A failed grab is reported but does not stop the correction. It still has to run through to
    // the end, where lights and stage are put back.
    if (Acquisition_GrabSingleFrame(separate) != 0)
      MotionControl_ReportStepError("Error capturing image during the parcentrality correction operation.");
  } else {
    Acquisition_GrabSingleImage(owner, 0);
    // Asked for after the grab, so the search works on the image just taken.
    image = App_CurrentImage();
    Display_RefreshImage();
  }

  const PatternSearchResult found = MultiMagParcentrality_SearchPattern(owner, image, r);
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.lastSearchRect = r.searchRoi;
    // The match is given by its bottom-left corner with y upwards, so the pattern's size is added
    // to get the right and top edges. A match at (120.7, 80.2) with a pattern 64 wide and 48 high
    // gives left 120, bottom 80, right 184 and top 128.
    const int xi = static_cast<int>(found.x), yi = static_cast<int>(found.y);
    s.lastMatchRect = ROI{xi, yi + (r.patternRoi.top - r.patternRoi.bottom), xi + (r.patternRoi.right - r.patternRoi.left), yi};
  }
  // Set only after both rectangles are stored, so a display that sees the flag reads the new ones.
  s.hasMatchResult = 1;
  if (!ownImage) Display_RefreshImage();

  // The overlay's present translation belongs to the magnification just left and must be kept
  // before it is replaced below. An index outside the range, such as -1, means there is nothing to
  // keep.
  if (previous >= 0 && previous < kMagnificationCount) {
    float x = 0.0f, y = 0.0f;
    Parcentrality_GetOverlayTranslation(&x, &y);
    MultiMagParcentrality_SetOverlayOffset(previous, x, y);
  }
  if (found.passed == 1) {
    const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
    const float dx = StageDeparture(owner, r, 0), dy = StageDeparture(owner, r, 1);
    {
      std::lock_guard<std::mutex> hold(s.lock);
      // The pixel shift from the reference point is turned into metres, and the stage's own
      // departure is taken out. With the match at 415, the reference at 410, a scale of 0.000001 m
      // per pixel and a departure of 0.000001 m, the offset is 0.000004 m.
      s.overlayOffset[0] = (found.x - r.referencePoint[0]) * scale.X - dx;
      s.overlayOffset[1] = (found.y - r.referencePoint[1]) * scale.Y - dy;
    }
    float tx = 0.0f, ty = 0.0f;
    // The translation remembered for the new magnification goes on the overlay. The offset just
    // measured is kept apart from it and is not added into it here.
    MultiMagParcentrality_GetOverlayOffset(magnification, &tx, &ty);
    Parcentrality_SetOverlayTranslation(tx, ty);
  } else {
    {
      // Without an accepted match there is no shift to rely on, so the offset and the overlay's
      // translation both go to zero, not to values from an earlier correction.
      std::lock_guard<std::mutex> hold(s.lock);
      s.overlayOffset[0] = s.overlayOffset[1] = 0.0f;
    }
    Parcentrality_SetOverlayTranslation(0.0f, 0.0f);
  }
  PostStatus(plat::FormatC("%s - %s %s (%s = %.3f)", kOperation, MultiMag_Settings().positionNames[magnification].c_str(),
                           found.passed == 1 ? "PASS" : "FAIL", "Score", static_cast<double>(found.score)));
  // This has to come before the separate image is destroyed below, because the structure and the
  // pattern are attached to it.
  EndSearch(owner, image);

  // The saved values are already in current units, so they go straight back as targets with no
  // conversion.
  if (saved.lights) ApplyLights(owner, saved.intensities);
  MoveStage(owner, saved.positions);
  plat::Sleep(500);
  MotionControl_StoreAxisPosition(2, saved.positions[2]);

  if (!ownImage && Acquisition_IsLiveVideoOn() != 1) Acquisition_StartLiveVideo();
  if (separate) NXR_DestroyImageBuffer(separate);
  // Left to the very end so that the message window stays up until the stage is back where it was.
  finish();
}

void MultiMagParcentrality_StartupProcedure() {
  ParcentralityState& s = Parcentrality();
  MultiMagLensSettings& lens = MultiMag_Settings();
  if (lens.enabled != 1 || s.correctionEnabled != 1 || MotionControl_IsStageMap2DActive() != 1) return;
  plat::Window* owner = App_MainWindow();
  // While this is set, a correction requested by the lens moves below returns at once, before it
  // touches the stage, the lights or the image.
  s.startupRunning = 1;
  const SavedScene saved = SaveScene(owner);
  // With no record defined there is no notice, no image grab and no return move. The flag is
  // simply set and cleared again.
  bool any = false;
  for (const MagnificationPattern& r : s.records) any = any || r.defined == 1;
  plat::Window* notice = any ? OpenNotice(owner) : nullptr;

  for (int m = 0; m < kMagnificationCount; ++m) {
    MagnificationPattern& r = s.records[m];
    if (r.defined != 1) continue;
    if (saved.lights) ApplyLights(owner, r.illumination);
    float targets[20];
    RecordTargets(r, targets);
    MoveStage(owner, targets);
    // The lens is homed before every magnification, so each position is approached from the same
    // starting point.
    MultiMag_Home(owner);
    plat::Sleep(500);
    MultiMag_MoveToPosition(owner, lens.positions[m], 1);
    Acquisition_GrabSingleImage(owner, 0);
    ImageBuffer* image = App_CurrentImage();
    const PatternSearchResult found = MultiMagParcentrality_SearchPattern(owner, image, r);
    if (found.passed == 1) {
      const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
      const float dx = StageDeparture(owner, r, 0), dy = StageDeparture(owner, r, 1);
      // The reference is where the pattern would appear if the stage stood exactly at the recorded
      // position. A match at 412 with a departure of 0.000002 m and a scale of 0.000001 m per
      // pixel gives 410. A zero scale would divide by zero, so the match is then used as it is.
      // The correction later reverses this conversion.
      r.referencePoint[0] = scale.X != 0.0f ? found.x - dx / scale.X : found.x;
      r.referencePoint[1] = scale.Y != 0.0f ? found.y - dy / scale.Y : found.y;
    } else {
      // Without an accepted match the reference falls back to the corner where the pattern was cut
      // out when recorded. It is the same bottom-left corner the search reports, so later shifts
      // remain comparable.
      r.referencePoint[0] = static_cast<float>(r.patternRoi.left);
      r.referencePoint[1] = static_cast<float>(r.patternRoi.bottom);
    }
    // The start-up image replaces this image later: the structure and its
    // pattern go now rather than with it.
    EndSearch(owner, image);
    PostStatus(plat::FormatC("%s %s - %s (%s = %.3f)", kOperation, lens.positionNames[m].c_str(),
                             found.passed == 1 ? "PASS" : "FAIL", "Score", static_cast<double>(found.score)));
  }

  // The start-up image is loaded last, after lights and stage are restored, and takes the place of
  // the images grabbed during the measurements.
  if (any) {
    if (saved.lights) ApplyLights(owner, saved.intensities);
    MoveStage(owner, saved.positions);
    Parcentrality_LoadStartupImage(owner);
  }
  CloseNotice(notice);
  // Cleared once the notice is gone. From here on, changes of magnification are corrected against
  // the reference points just measured.
  s.startupRunning = 0;
}

}  // namespace app
