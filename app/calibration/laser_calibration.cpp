// LASER calibration: its state, file, start-up, the two point-picking modes
// and their overlays.
#include "calibration/laser_calibration.h"

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "calibration/dialogs.h"
#include "calibration/ids.h"
#include "calibration/register.h"
#include "common/folders.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "display/display.h"
#include "nxr/drawing.h"
#include "nxr/measurement.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// The file's lines were read into a buffer of this size: a longer line is
// cut there.
constexpr size_t kLineLimit = 1023;
// A file of a few hundred bytes; anything far larger is not ours.
constexpr std::uint64_t kFileLimit = 64 * 1024;
// Fields added to the file in later versions, and the versions above which
// they are present.
constexpr float kVerticalFieldsVersion = 11.635f, kAngleFieldsVersion = 13.465f;
// Magnitudes below this count as zero where a value is about to become a divisor.
constexpr float kNegligible = 1e-10f;

// One picking session made of two boxes: points[0] and points[1] are opposite corners of the
// first, points[2] and points[3] of the second. count is the number of corners clicked and also
// the index of the point that follows the mouse.
struct PickMode {
  int active = 0;
  int direction = kLaserHorizontal;
  int count = 0;
  NXR_POINT_2Df points[4] = {};
};

// Everything this module remembers. Of these, only calibration goes to the file; the reference
// length starts at 1 in each run, and the two modes have separate picks so that one cannot disturb
// the other's points.
struct LaserState {
  LaserCalibration calibration;
  float referenceLength = 1.0f;
  PickMode calibrating, correcting;
  LaserMeasureHooks hooks;
};

// A function-local static, built on the first call, so callers need not care about the order in
// which globals are initialised.
LaserState& TheState() {
  static LaserState state;
  return state;
}

LaserMeasureHooks& Hooks() { return TheState().hooks; }

// Splits at \n, \r or \r\n, the pair counting as one break. Empty lines are kept, because Decode
// finds fields by line number: "a\r\n\nb" gives "a", "" and "b". A final line break adds no extra
// line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, std::min(end - start, kLineLimit)));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

// The copy into a string supplies the terminating zero that strtol needs and a string_view lacks.
// A line without a leading number gives 0.
int ParseInt(std::string_view line) { return static_cast<int>(std::strtol(std::string(line).c_str(), nullptr, 10)); }
float ParseFloat(std::string_view line) { return static_cast<float>(plat::AtofC(std::string(line).c_str())); }

// Scales the calibrated line shift to a displacement d and negates it, so that adding the result
// cancels the shift. With coefficient 4 over a reference displacement of 100, d = 50 gives -(4 *
// 50) / 100 = -2. An uncalibrated direction or a negligible displacement gives 0, which also
// avoids the division by zero.
float TiltOffset(int calibrated, float displacement, float coefficient, float d) {
  if (calibrated != 1 || std::fabs(displacement) <= kNegligible) return 0.0f;
  return -(coefficient * d) / displacement;
}

float DirectionOffset(int direction, float d) {
  return direction == kLaserHorizontal ? LASERCalibration_HorizontalDisplacementToHeight(d)
                                       : LASERCalibration_VerticalDisplacementToHeight(d);
}

// Without the hook the point stays as it is, so image coordinates then serve as stage coordinates.
// ToImage is the way back and behaves alike.
void ToStage(NXR_POINT_2Df* p) {
  if (Hooks().imagePointToStage) Hooks().imagePointToStage(p);
}

NXR_POINT_2Df ToImage(NXR_POINT_2Df p) {
  if (Hooks().stagePointToImage) Hooks().stagePointToImage(&p);
  return p;
}

// Locates the line of the mode's direction in a box and stores it as
// position `index`; 0 when the locator failed (it reported why).
int LocateAndStore(const PickMode& m, NXR_POINT_2Df a, NXR_POINT_2Df b, int index) {
  // The horizontal direction is measured on a vertical line, hence by its x; the vertical
  // direction on a horizontal line, by its y. A missing locator hook counts as failure, whereas a
  // missing setter is passed over.
  const LaserMeasureHooks& h = Hooks();
  float position = 0;
  if (m.direction == kLaserHorizontal) {
    if (!h.findVerticalLineX || !h.findVerticalLineX(a, b, &position)) return 0;
    if (h.setVerticalLineX) h.setVerticalLineX(position, index);
  } else {
    if (!h.findHorizontalLineY || !h.findHorizontalLineY(a, b, &position)) return 0;
    if (h.setHorizontalLineY) h.setHorizontalLineY(position, index);
  }
  return 1;
}

// Reads back what LocateAndStore stored under the same index, or 0 when no getter is registered.
float LinePosition(int direction, int index) {
  const LaserMeasureHooks& h = Hooks();
  if (direction == kLaserHorizontal) return h.getVerticalLineX ? h.getVerticalLineX(index) : 0.0f;
  return h.getHorizontalLineY ? h.getHorizontalLineY(index) : 0.0f;
}

// Displacement of the second box's centre from the first's along the line.
float BoxDisplacement(const PickMode& m) {
  // Averaging the corners makes their clicking order irrelevant. For the horizontal direction,
  // boxes spanning y 10 to 30 and 110 to 130 have centres 20 and 120, so the result is 100; a
  // second box above the first gives a negative value.
  const NXR_POINT_2Df* p = m.points;
  if (m.direction == kLaserHorizontal) return (p[2].y + p[3].y) * 0.5f - (p[0].y + p[1].y) * 0.5f;
  return (p[2].x + p[3].x) * 0.5f - (p[0].x + p[1].x) * 0.5f;
}

// The refresh comes last, so that the overlay row already finds the mode inactive and the marks
// disappear.
void ClearMode(PickMode& m) {
  m.active = 0;
  m.count = 0;
  Display_RefreshImage();
}

// The message is posted even when the mode is not active; the picks and the image are touched only
// when it is.
void Abort(PickMode& m, const char* line) {
  StatusBox_PostMessage(line);
  StatusBox_Paint();
  if (m.active) ClearMode(m);
}

// Common start of both modes. The measurement state is reset and the image given its scale and
// units before picking begins, because AngleCorrectionStep later measures a distance on that
// image.
void Arm(PickMode& m, int direction) {
  m.direction = direction;
  if (Hooks().resetMeasurementState) Hooks().resetMeasurementState();
  Units_ApplyScaleAndUnitsToImage(App_CurrentImage());
  m.active = 1;
  m.count = 0;
}

// Ends a mode that reached its last click, for success and for a cancelled length alike; the given
// line replaces the last one in the status box.
void Finish(PickMode& m, const char* line) {
  StatusBox_ReplaceLastLine(line);
  StatusBox_Paint();
  ClearMode(m);
}

// The calibration's last two steps: the first box gives position 0, the
// second position 1 and the displacement.
void CalibrationStep(plat::Window*) {
  PickMode& m = TheState().calibrating;
  // PickHook calls this after each click. Counts 1 and 3 are half-finished boxes and need no work.
  if (m.count == 2) {
    if (!LocateAndStore(m, m.points[0], m.points[1], 0)) LASERCalibration_AbortCalibration();
    return;
  }
  if (m.count != 4) return;
  if (!LocateAndStore(m, m.points[2], m.points[3], 1)) {
    LASERCalibration_AbortCalibration();
    return;
  }
  const float d = BoxDisplacement(m);
  // The displacement becomes the divisor in TiltOffset, so two boxes at the same height along the
  // line cannot be used. Nothing has been stored yet, and an earlier calibration survives the
  // abort.
  if (std::fabs(d) < kNegligible) {
    LASERCalibration_AbortCalibration();
    return;
  }
  LaserCalibration& c = TheState().calibration;
  // How far the line moved sideways between the boxes. Positions 40 and 44 give 4, kept together
  // with d as the pair that TiltOffset scales.
  const float change = LinePosition(m.direction, 1) - LinePosition(m.direction, 0);
  if (m.direction == kLaserHorizontal) {
    c.horizontalReferenceDisplacement = d;
    c.horizontalCalibrated = 1;
    c.horizontalCoefficient = change;
  } else {
    c.verticalReferenceDisplacement = d;
    c.verticalCalibrated = 1;
    c.verticalCoefficient = change;
  }
  // Picking ends before the file is written, so an error box from the write opens with the mode
  // already off.
  Finish(m, "LASER Calibration Successfully Completed.");
  LASERCalibration_WriteFile(App_MainWindow());
}

// Takes the same two boxes as CalibrationStep, but derives a factor from them: the true length
// over the length measured between the two lines, after the shift known from the calibration has
// been taken out.
void AngleCorrectionStep(plat::Window* owner) {
  PickMode& m = TheState().correcting;
  if (m.count == 2) {
    if (!LocateAndStore(m, m.points[0], m.points[1], 0)) LASERCalibration_AbortAngleCorrection();
    return;
  }
  if (m.count != 4) return;
  if (!LocateAndStore(m, m.points[2], m.points[3], 1)) {
    LASERCalibration_AbortAngleCorrection();
    return;
  }
  const float d = BoxDisplacement(m);
  if (std::fabs(d) < kNegligible) {
    LASERCalibration_AbortAngleCorrection();
    return;
  }
  // Suppose the lines lie at 10 and 32 and the offset for d is -2: the second becomes 30 and the
  // distance is taken between 10 and 30. If the direction is not calibrated the offset is 0 and
  // the raw positions are used.
  const float offset = DirectionOffset(m.direction, d);
  const float first = LinePosition(m.direction, 0), second = LinePosition(m.direction, 1) + offset;
  // The positions differ along one axis only; the other coordinate is 0 in both points, so the
  // distance is purely that along the measured axis.
  const NXR_POINT_2Df a = m.direction == kLaserHorizontal ? NXR_POINT_2Df{first, 0} : NXR_POINT_2Df{0, first};
  const NXR_POINT_2Df b = m.direction == kLaserHorizontal ? NXR_POINT_2Df{second, 0} : NXR_POINT_2Df{0, second};
  int status = 0;
  // Measured before the dialog opens, because ShowLength sets the coefficients and units of the
  // current image anew.
  const float e = NXR_MeasurementPointToPointDistance(App_CurrentImage(), a, b, &status);
  if (!LaserDialogs_AskReferenceLength(owner) || std::fabs(e) < kNegligible) {
    Finish(m, "LASER Angle Correction Aborted.");
    return;
  }
  // The reference length read here is the one the dialog has just stored. With 12 typed and 10
  // measured the factor is 1.2.
  LaserCalibration& c = TheState().calibration;
  (m.direction == kLaserHorizontal ? c.horizontalAngleCorrection : c.verticalAngleCorrection) =
      TheState().referenceLength / e;
  Finish(m, "LASER Angle Correction Successfully Completed.");
  LASERCalibration_WriteFile(owner);
}

// Shared message handling of both modes; abort and step are what sets them apart. It returns 1 for
// a message it used up and 0 for one it did not, including every message while the mode is
// inactive.
int PickHook(PickMode& m, void (*abort)(), void (*step)(plat::Window*), plat::Window* window, unsigned message,
             plat::LParam lParam) {
  if (!m.active) return 0;
  switch (message) {
    // Closing or resizing the window, or pressing any key, gives up the picking.
    case plat::kWmDestroy:
    case plat::kWmSize:
    case plat::kWmClose:
    case plat::kWmKeyDown: abort(); return 1;
    case plat::kWmMouseMove: {
      // The point not yet clicked follows the mouse, and DrawMarks shows it as a marker or as the
      // free corner of a box.
      NXR_POINT_2Df& p = m.points[m.count];
      Display_MouseToImagePoint(App_CurrentImage(), lParam, &p.x, &p.y);
      ToStage(&p);
      Display_RefreshImage();
      return 1;
    }
    case plat::kWmLButtonDown: {
      // A click outside the image ends the mode but returns 0, unlike the other aborts, so the
      // click is not claimed.
      if (!Display_IsPointInImageArea(lParam)) {
        abort();
        return 0;
      }
      NXR_POINT_2Df& p = m.points[m.count];
      Display_MouseToImagePoint(App_CurrentImage(), lParam, &p.x, &p.y);
      ToStage(&p);
      ++m.count;
      // The next point starts where this one was clicked, so the overlay has a valid point before
      // the mouse moves again. After the first click the box thus begins with no extent. The test
      // keeps the index within the four points.
      if (m.count <= 3) m.points[m.count] = m.points[m.count - 1];
      // Runs after count is raised, since the steps act on 2 and 4. It may end the mode, so the
      // refresh below shows whichever state it leaves.
      step(window);
      Display_RefreshImage();
      return 1;
    }
    default: return 0;
  }
}

// Rounds to the nearest pixel through floor, as a plain cast would cut towards zero: 2.5 becomes 3
// and -1.6 becomes -2.
NXR_POINT_2Di Rounded(NXR_POINT_2Df p) {
  return {static_cast<int>(std::floor(p.x + 0.5f)), static_cast<int>(std::floor(p.y + 0.5f))};
}

// The located line drawn across its box.
void DrawLocatedLine(ImageBuffer* image, const PickMode& m, NXR_POINT_2Df a, NXR_POINT_2Df b, int index) {
  // The stored position gives one coordinate, and the box corners give the two ends in the other.
  const float at = LinePosition(m.direction, index);
  if (m.direction == kLaserHorizontal) NXR_DrawLine(image, {at, a.y}, {at, b.y});
  else NXR_DrawLine(image, {a.x, at}, {b.x, at});
}

void DrawMarks(ImageBuffer* image, const PickMode& m) {
  NXR_POINT_2Df p[4];
  const bool live = Session_IsLiveVideoOn();
  // Picks are kept as ToStage left them. With live video on they are drawn unchanged; otherwise
  // they are converted back, so marks stay with their spot if the stage mapping has changed since
  // the click.
  for (int i = 0; i < 4; ++i) p[i] = live ? m.points[i] : ToImage(m.points[i]);
  const DrawingDefaults pens = GeneralPreferences_Get();
  NXR_DrawingSetLineParameters(image, &pens.primary);
  // The primary pen draws what is being picked, the secondary pen a line already located. The
  // count alone decides what is shown.
  switch (m.count) {
    case 0: NXR_DrawPlusMarker(image, p[0]); return;
    case 1: NXR_DrawRectangle(image, Rounded(p[0]), Rounded(p[1])); return;
    case 2:
      NXR_DrawingSetLineParameters(image, &pens.secondary);
      DrawLocatedLine(image, m, p[0], p[1], 0);
      NXR_DrawingSetLineParameters(image, &pens.primary);
      NXR_DrawPlusMarker(image, p[2]);
      return;
    default:
      NXR_DrawingSetLineParameters(image, &pens.secondary);
      DrawLocatedLine(image, m, p[0], p[1], 0);
      NXR_DrawingSetLineParameters(image, &pens.primary);
      NXR_DrawRectangle(image, Rounded(p[2]), Rounded(p[3]));
      // Count 4 lasts while AngleCorrectionStep waits in its length dialog; the second line has
      // been located by then and can be drawn.
      if (m.count >= 4) {
        NXR_DrawingSetLineParameters(image, &pens.secondary);
        DrawLocatedLine(image, m, p[2], p[3], 1);
      }
      return;
  }
}

void StartCalibration(int direction) {
  PickMode& m = TheState().calibrating;
  if (m.active) {  // the command toggles the mode off
    ClearMode(m);
    return;
  }
  const LaserCalibration& c = TheState().calibration;
  // Reads the flag through a reference each time it is called, so the second call below sees a
  // change made by the dialog.
  auto calibrated = [&] { return direction == kLaserHorizontal ? c.horizontalCalibrated : c.verticalCalibrated; };
  // An uncalibrated direction skips the dialog and starts at once. For a calibrated one, Abort
  // gives 0 and stops here; Clear Calibration gives 1 but has reset the flag, so the second test
  // stops it; only New Calibration passes both.
  if (calibrated() == 1 && (LaserDialogs_SelectOperation(App_MainWindow(), direction) != 1 || calibrated() != 1))
    return;
  Arm(m, direction);
}

}  // namespace

// Registers when and what to draw; the display asks holds before it draws, so the marks follow the
// active flags without further calls.
void LASERCalibration_RegisterOverlayRows() {
  OverlayRow calibration;
  calibration.holds = [] { return LASERCalibration_IsCalibrationActive(); };
  calibration.draw = [](ImageBuffer* buffer) { LASERCalibration_DrawCalibrationMarks(buffer); };
  Display_RegisterOverlayRow(OverlayOrder::kLaserCalibration, calibration);
  OverlayRow correction;
  correction.holds = [] { return LASERCalibration_IsAngleCorrectionActive(); };
  correction.draw = [](ImageBuffer* buffer) { LASERCalibration_DrawAngleCorrectionMarks(buffer); };
  Display_RegisterOverlayRow(OverlayOrder::kLaserAngleCorrection, correction);
}

LaserCalibration& LASERCalibration_State() { return TheState().calibration; }

// Replaces the whole set, so hooks left null in the new one are dropped. Each use in this module
// tests its hook for null first.
void LASERCalibration_SetMeasureHooks(const LaserMeasureHooks& hooks) {
  App_NoteRegistration("LASERCalibration_SetMeasureHooks", hooks.findVerticalLineX != nullptr);
  TheState().hooks = hooks;
}

// Writes header and fields in the order Decode reads them. Decode takes the first field from the
// sixth line, so the header must fill exactly five.
std::string LASERCalibration_Encode(const LaserCalibration& c) {
  std::string out = App_FileHeader("\n");
  out += plat::FormatC("%d\n%d\n%.15f\n%.15f\n", c.hardwarePresent, c.horizontalCalibrated,
                       static_cast<double>(c.horizontalReferenceDisplacement),
                       static_cast<double>(c.horizontalCoefficient));
  // The vertical coefficient comes before its displacement, the reverse of the horizontal pair
  // above. Decode expects this order, and swapping it would exchange the two values in existing
  // files.
  out += plat::FormatC("%d\n%.15f\n%.15f\n", c.verticalCalibrated, static_cast<double>(c.verticalCoefficient),
                       static_cast<double>(c.verticalReferenceDisplacement));
  out += plat::FormatC("%.15f\n%.15f\n", static_cast<double>(c.horizontalAngleCorrection),
                       static_cast<double>(c.verticalAngleCorrection));
  return out;
}

// Returns 1 when every field the file's version calls for was there. Fields are stored as they are
// read, so after a 0 the earlier ones may already be in *c.
int LASERCalibration_Decode(const std::string& text, LaserCalibration* c) {
  const std::vector<std::string_view> lines = SplitLines(text);
  if (lines.empty() || lines[0].substr(0, std::string_view(kProductLine).size()) != kProductLine) return 0;
  if (lines.size() < 5) return 0;
  const float version = App_ParseFileVersion(std::string(lines[2]));
  // Index 5 is the first line after the header; the version was taken from its third line.
  size_t next = 5;
  // Each field in file order, read while lines last.
  auto integer = [&](int* field) {
    if (next >= lines.size()) return false;
    *field = ParseInt(lines[next++]);
    return true;
  };
  auto real = [&](float* field) {
    if (next >= lines.size()) return false;
    *field = ParseFloat(lines[next++]);
    return true;
  };
  if (!integer(&c->hardwarePresent) || !integer(&c->horizontalCalibrated) ||
      !real(&c->horizontalReferenceDisplacement) || !real(&c->horizontalCoefficient))
    return 0;
  // Files at or below this version lack the vertical fields and are still valid; c keeps the
  // values it had for them. The angle factors below follow the same rule.
  if (version > kVerticalFieldsVersion &&
      (!integer(&c->verticalCalibrated) || !real(&c->verticalCoefficient) || !real(&c->verticalReferenceDisplacement)))
    return 0;
  if (version > kAngleFieldsVersion && (!real(&c->horizontalAngleCorrection) || !real(&c->verticalAngleCorrection)))
    return 0;
  return 1;
}

std::string LASERCalibration_FilePath() { return App_Folders().root + "/qnZozuza.las"; }

// Gives 0 both for a file that could not be read and for one that Decode refused; SetupHardware
// treats the two alike.
int LASERCalibration_ReadFile() {
  plat::Result<std::string> text = plat::ReadFile(LASERCalibration_FilePath(), kFileLimit);
  if (!text.ok()) return 0;
  return LASERCalibration_Decode(text.value(), &TheState().calibration);
}

// Saves the whole state at once. If that fails the user is told the path and the values in memory
// stay in force for this run.
int LASERCalibration_WriteFile(plat::Window* owner) {
  const std::string path = LASERCalibration_FilePath();
  if (plat::SafeSave(path, LASERCalibration_Encode(TheState().calibration)).ok()) return 1;
  const std::string text =
      "Error writing the LASER measurement hardware information to the configuration file. \"" + path + "\"";
  App_MessageBox(owner, text.c_str(), "ERROR!", 0);
  return 0;
}

void LASERCalibration_SetupHardware() {
  plat::Window* main = App_MainWindow();
  LaserCalibration& c = TheState().calibration;
  // The question is put only when the file gives no answer. The reply is saved at once, so a
  // successful write spares the user the question at the next start.
  if (LASERCalibration_ReadFile() != 1) {
    const int answer = App_MessageBox(main, "Does this system have LASER measurement hardware?",
                                      "LASER measurement hardware configuration", plat::kMbYesNo | plat::kMbIconQuestion);
    c.hardwarePresent = answer == plat::kIdYes ? 1 : 0;
    LASERCalibration_WriteFile(main);
  }
  // The three commands are enabled only if the hardware flag is exactly 1, whether it came from
  // the file or from the answer.
  for (unsigned id : {kCmdLaserHorizontal, kCmdLaserVertical, kCmdLaserAngleCorrection})
    App_EnableMenuCommand(id, c.hardwarePresent == 1);
}

void LASERCalibration_StartHorizontal() { StartCalibration(kLaserHorizontal); }
void LASERCalibration_StartVertical() { StartCalibration(kLaserVertical); }

void LASERCalibration_StartAngleCorrection() {
  PickMode& m = TheState().correcting;
  // Choosing the command again while picking turns the mode off, as in StartCalibration, without
  // asking anything.
  if (m.active) {
    ClearMode(m);
    return;
  }
  int direction = kLaserHorizontal;
  // Close gives 0 and no picking starts, even if a factor was cleared in the dialog.
  if (LaserDialogs_SelectAngleCorrection(App_MainWindow(), &direction) != 1) return;
  Arm(m, direction);
}

// Binds the shared PickHook to this mode's picks, abort and step; the handler below does the same
// for the angle correction.
int LASERCalibration_MouseHandler(plat::Window* window, unsigned message, plat::WParam, plat::LParam lParam) {
  return PickHook(TheState().calibrating, &LASERCalibration_AbortCalibration, &CalibrationStep, window, message,
                  lParam);
}

int LASERCalibration_AngleCorrectionMouseHandler(plat::Window* window, unsigned message, plat::WParam,
                                                 plat::LParam lParam) {
  return PickHook(TheState().correcting, &LASERCalibration_AbortAngleCorrection, &AngleCorrectionStep, window, message,
                  lParam);
}

int LASERCalibration_IsCalibrationActive() { return TheState().calibrating.active; }
int LASERCalibration_IsAngleCorrectionActive() { return TheState().correcting.active; }

void LASERCalibration_DrawCalibrationMarks(ImageBuffer* image) { DrawMarks(image, TheState().calibrating); }
void LASERCalibration_DrawAngleCorrectionMarks(ImageBuffer* image) { DrawMarks(image, TheState().correcting); }

void LASERCalibration_AbortCalibration() { Abort(TheState().calibrating, "LASER Calibration Aborted."); }
void LASERCalibration_AbortAngleCorrection() { Abort(TheState().correcting, "LASER Angle Correction Aborted."); }

// Gives the offset for a displacement d along the line, in the terms of the line position.
// AngleCorrectionStep adds it to a position as it is, so the sign is already the cancelling one.
float LASERCalibration_HorizontalDisplacementToHeight(float d) {
  const LaserCalibration& c = TheState().calibration;
  return TiltOffset(c.horizontalCalibrated, c.horizontalReferenceDisplacement, c.horizontalCoefficient, d);
}

float LASERCalibration_VerticalDisplacementToHeight(float d) {
  const LaserCalibration& c = TheState().calibration;
  return TiltOffset(c.verticalCalibrated, c.verticalReferenceDisplacement, c.verticalCoefficient, d);
}

float LASERCalibration_GetHorizontalAngleCorrection() { return TheState().calibration.horizontalAngleCorrection; }
float LASERCalibration_GetVerticalAngleCorrection() { return TheState().calibration.verticalAngleCorrection; }

// Held for the run only and not written by Encode; it serves as the dialog's proposal the next
// time.
float LASERCalibration_GetReferenceLength() { return TheState().referenceLength; }
void LASERCalibration_SetReferenceLength(float length) { TheState().referenceLength = length; }

}  // namespace app
