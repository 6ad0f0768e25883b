// Units and number formatting: the unit state, factors and names, parsing,
// automatic decimals, formatting and switching. The dialogs are in
// dialogs.cpp.
#include "settings/units.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <mutex>
#include <vector>

#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "common/status_lines.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "common/uitext_ids.h"
#include "nxr/measurement.h"
#include "nxr/image.h"
#include "nxr/utilities.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Keeps the chosen units, decimals and image scale in one shared state, and parses, formats and
// converts numbers with them. Parsed lengths come out in metres and angles in radians; formatting
// expects values already in the shown unit. A switch of units stores the new codes and then hands
// listeners the ratios for converting what they hold. Units_InitAngleConstants has to run before
// any degree conversion, because the angle factors start at 0. Members are atomic one by one, so
// several read together need not belong to the same switch; the listener list has its own mutex.
struct UnitsState {
  std::atomic<int> linear{kUnitInch};
  std::atomic<int> angle{kAngleDegrees};
  std::atomic<int> previousAngle{kAngleDegrees};
  std::atomic<int> fixedDecimals{0};
  std::atomic<int> decimals{3};
  std::atomic<float> radToDeg{0.0f};
  std::atomic<float> degToRad{0.0f};
  std::atomic<float> stretchX{1.0f}, stretchY{1.0f};
  std::atomic<CalibrationCoefficients (*)()> scaleSource{nullptr};
  std::mutex listenersLock;
  std::vector<const UnitsListener*> listeners;
};

UnitsState& Units() {
  static UnitsState state;
  return state;
}

// The single-precision constants the program has always used: one step
// below the float nearest 180/pi, one step above the float nearest pi/180.
constexpr float kRadiansToDegrees = 57.2957763671875f;
constexpr float kDegreesToRadians = 0.01745329424738884f;

// Indexed by linear unit codes 0 to 3, with pixel last as the entry for every other code, so the
// order must stay in step with the codes.
constexpr int kLengthText[] = {kTextInch, kTextMil, kTextMillimeter, kTextMicron, kTextPixel};

// Degrees, minutes and seconds of "d/m/s": missing parts count 0.
float JoinDms(const char* text) {
  float parts[3] = {0, 0, 0};
  std::string s = text ? text : "";
  size_t start = 0;
  // "12/30" ends after the second part with the seconds still 0, and text after a third part is
  // ignored. A trailing slash leaves start equal to the length, which substr accepts, giving an
  // empty token.
  for (int i = 0; i < 3 && start <= s.size(); ++i) {
    size_t slash = s.find('/', start);
    std::string token = s.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    parts[i] = static_cast<float>(plat::AtofC(token.c_str()));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  float degrees = 0;
  NXR_ConvertDegreesMinutesSecondsToDecimalDegrees(parts[0], parts[1], parts[2], &degrees);
  return degrees;
}

}  // namespace

int Units_GetLinearUnit() { return Units().linear.load(); }
int Units_GetAngleUnit() { return Units().angle.load(); }
int Units_GetPreviousAngleUnit() { return Units().previousAngle.load(); }

void Units_SetUnits(int linearUnit, int angleUnit) {
  Units().linear.store(linearUnit);
  // The old angle unit must be saved before the next store overwrites it. Setting the same angle
  // unit twice makes previous and current equal.
  Units().previousAngle.store(Units().angle.load());
  Units().angle.store(angleUnit);
}

int Units_GetFixedDecimals() { return Units().fixedDecimals.load(); }
int Units_GetNumberOfDecimals() { return Units().decimals.load(); }

void Units_SetDecimals(int fixed, int number) {
  // Stored as exactly 0 or 1 because Units_GetAutoDecimals compares with 1. The number itself is
  // kept unchecked; ShownDecimals deals with its range when a value is formatted.
  Units().fixedDecimals.store(fixed ? 1 : 0);
  Units().decimals.store(number);
}

// Shown units per metre: 0.0254 m times 39.37008 is 1 inch. Pixels and unknown codes get 1, so
// their values pass through unchanged.
float Units_GetLinearFactor(int code) {
  switch (code) {
    case kUnitInch: return 39.37008f;
    case kUnitMil: return 39370.08f;
    case kUnitMillimeter: return 1000.0f;
    case kUnitMicron: return 1000000.0f;
    default: return 1.0f;
  }
}

// Degrees/minutes/seconds share the factor of degrees, since the split into parts is made from
// decimal degrees. The factor is 0 until Units_InitAngleConstants has run; radians and other codes
// give 1.
float Units_GetAngleFactor(int code) {
  return code == kAngleDegrees || code == kAngleDms ? Units().radToDeg.load() : 1.0f;
}

// Degree-based codes give the plain inch factor; any other code scales it by the degree-to-radian
// constant, giving about 0.6871.
float Units_GetRotaryAxisFactor(int angleCode) {
  if (angleCode == kAngleDegrees || angleCode == kAngleDms) return 39.37008f;
  return 39.37008f * Units().degToRad.load();
}

// Pixels and unknown codes count as not metric, along with inch and mil.
int Units_IsNotMetric() {
  int code = Units_GetLinearUnit();
  return code == kUnitMillimeter || code == kUnitMicron ? 0 : 1;
}

// Unknown codes become pixels, in step with the factor of 1 that Units_GetLinearFactor gives them.
int Units_ToLibraryUnits(int code) {
  switch (code) {
    case kUnitInch: return NXR_UNITS_INCH;
    case kUnitMil: return NXR_UNITS_MIL;
    case kUnitMillimeter: return NXR_UNITS_MILLIMETRE;
    case kUnitMicron: return NXR_UNITS_MICROMETRE;
    default: return NXR_UNITS_PIXELS;
  }
}

int Units_ApplyToStructure(ImageBuffer* image) { return NXR_SetLinearUnits(image, Units_ToLibraryUnits(Units_GetLinearUnit())); }

std::string Units_GetUnitName(int kind, int plainDegrees) {
  static const char* const kLength[] = {"inch", "mil", "millimeter", "micron", "pixel"};
  int linear = Units_GetLinearUnit();
  // Units_SetUnits stores any code, so one outside 0 to 3, negative included, is sent to the pixel
  // entry instead of indexing past the table.
  const char* length = kLength[linear >= 0 && linear <= 3 ? linear : 4];
  switch (kind) {
    case kKindLength: return length;
    case kKindAngle:
      switch (Units_GetAngleUnit()) {
        case kAngleDegrees: return "Degrees";
        case kAngleRadians: return "Radians";
        case kAngleDms: return plainDegrees == 1 ? "Degrees" : "Deg./Min./Sec.";
        default: return "";
      }
    case kKindArea: return plat::FormatC("%s^2", length);
    case kKindVolume: return plat::FormatC("%s^3", length);
    default: return "";
  }
}

std::u16string Units_GetUnitNameW(int kind, int plainDegrees) {
  int linear = Units_GetLinearUnit();
  const std::u16string& length = UiText_Get(kLengthText[linear >= 0 && linear <= 3 ? linear : 4]);
  std::u16string out;
  switch (kind) {
    case kKindLength: out = length; break;
    case kKindAngle:
      switch (Units_GetAngleUnit()) {
        case kAngleDegrees: out = UiText_Get(kTextDegrees); break;
        case kAngleRadians: out = UiText_Get(kTextRadians); break;
        case kAngleDms:
          // plainDegrees equal to 1 asks for the name of decimal degrees, for numbers shown
          // undivided while the unit is degrees/minutes/seconds.
          out = plainDegrees == 1 ? UiText_Get(kTextDegrees)
                                  : UiText_Get(kTextDeg) + u"//" + UiText_Get(kTextMin) + u"//" + UiText_Get(kTextSec);
          break;
        default: break;
      }
      break;
    case kKindArea: out = length + u"^2"; break;
    case kKindVolume: out = length + u"^3"; break;
    default: break;
  }
  return CutText(out, 255);
}

// Turns typed text into metres, square metres or radians by dividing by the current factor: "2" in
// inches becomes about 0.0508, and "90/0/0" becomes about 1.5708. Other kinds, volume included,
// give 0.
float Units_ParseValue(const char* text, int kind) {
  const float value = static_cast<float>(plat::AtofC(text ? text : ""));
  const float linear = Units_GetLinearFactor(Units_GetLinearUnit());
  switch (kind) {
    case kKindLength: return value / linear;
    case kKindAngle:
      switch (Units_GetAngleUnit()) {
        case kAngleDegrees:
        case kAngleRadians: return value / Units_GetAngleFactor(Units_GetAngleUnit());
        case kAngleDms: return JoinDms(text) / Units().radToDeg.load();
        default: return 0;
      }
    case kKindArea: return value / (linear * linear);
    default: return 0;
  }
}

float Units_ParseDegreesMinutesSeconds(const char* text) { return JoinDms(text); }

int Units_GetAutoDecimals(plat::Window* owner, ImageBuffer* image, int kind) {
  // A number of decimals fixed by the user wins over every kind, angles included, and spares the
  // measurement below.
  if (Units_GetFixedDecimals() == 1) return Units_GetNumberOfDecimals();
  if (kind == kKindAngle) return Units_GetAngleUnit() == kAngleDegrees ? 1 : 3;
  // Must come before the distance is measured, so that the library works with the present scale
  // and unit.
  Units_ApplyScaleAndUnitsToImage(image);
  ImageBuffer* current = App_CurrentImage();
  int s = 0;
  const float W = static_cast<float>(NXR_GetImageWidth(current, &s));
  const float H = static_cast<float>(NXR_GetImageHeight(current, &s));
  int status = 0;
  const float d = NXR_MeasurementPointToPointDistance(image, {0, 0}, {W - 1, H - 1}, &status);
  if (status != 0)
    App_MessageBox(owner, "An error occured when carrying out a point-to-point measurement.", "ERROR!", 0);
  // The two coarse tests are made in single precision, the fine ones on d
  // widened to double, so a d of float(0.8) counts as above 0.8.
  const double wide = static_cast<double>(d);
  // The diagonal, in shown units, picks a column in the tables below. A diagonal of 12.5 falls in
  // band 1: 2 decimals for lengths, 4 for areas, 3 for volumes. A diagonal of 0.5 falls in band 3:
  // 4, 8 and 9.
  int band;
  if (d > 80.0f) band = 0;
  else if (d > 8.0f) band = 1;
  else if (wide > 0.8) band = 2;
  else if (wide > 0.08) band = 3;
  else if (wide > 0.008) band = 4;
  else band = 5;
  static const int kLength[] = {1, 2, 3, 4, 5, 6};
  static const int kArea[] = {2, 4, 6, 8, 10, 12};
  static const int kVolume[] = {1, 3, 6, 9, 12, 15};
  if (kind == kKindArea) return kArea[band];
  if (kind == kKindVolume) return kVolume[band];
  return kLength[band];
}

namespace {

// Room for the longest fixed text of a finite double: 309 digits, the
// sign, the point and 18 decimals.
constexpr std::size_t kFixedTextSize = 352;

// Anything outside 0 to 17 becomes 18, so -1 means 18 decimals here. The cap also keeps the text
// within kFixedTextSize.
int ShownDecimals(int decimals) { return decimals >= 0 && decimals <= 17 ? decimals : 18; }

// "%.*f" of a finite value, exact and locale-free like printf in the C
// locale, without its cost (the evaluation of control sections formats
// several numbers a section); 0 for infinities and NaN, which printf spells
// its own way.
std::size_t FixedText(double value, int decimals, char* text) {
  if (!std::isfinite(value)) return 0;
  const std::to_chars_result r =
      std::to_chars(text, text + kFixedTextSize, value, std::chars_format::fixed, decimals);
  // to_chars writes no terminating zero, so callers must use the returned length. A 0 tells them
  // to take their fallback.
  return r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - text) : 0;
}

// The value of FixedText read back, without the text, where the value's
// scaled product lies clearly off a half: its nearest integer is then the
// text's digits, and that integer over the power of ten, one correctly
// rounded division, is the double that reading the text gives. False near a
// half (where the product's rounding could decide), for large products and
// for decimals whose power of ten is not exact.
bool ShownWithoutText(double value, int decimals, double* shown) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};
  // Fourteen decimals or more have no entry in the table and go through the text instead.
  if (decimals < 0 || decimals >= static_cast<int>(std::size(kPowers))) return false;
  const double power = kPowers[decimals];
  const double scaled = value * power;
  if (!(std::fabs(scaled) < 1e15)) return false;  // also infinities and NaN
  // floor goes downwards for negatives too: -1.26 with 1 decimal scales to -12.6, whole -13 and
  // part 0.4, which gives -1.3. For -0.001 with 2 decimals the rounded integer is 0, and copysign
  // restores the minus sign that reading "-0.00" would give.
  const double whole = std::floor(scaled), part = scaled - whole;
  // The product is within a unit in its last place of the exact one.
  if (!(std::fabs(part - 0.5) > std::fabs(scaled) * 0x1p-50 + 0x1p-1000)) return false;
  *shown = std::copysign(part > 0.5 ? whole + 1 : whole, value) / power;
  return true;
}

}  // namespace

std::string Units_FormatNumber(double value, int decimals) {
  const int n = ShownDecimals(decimals);
  char text[kFixedTextSize];
  if (const std::size_t length = FixedText(value, n, text)) return std::string(text, length);
  // Reached for infinities and NaN, for which FixedText returns 0.
  return plat::FormatC("%.*f", n, value);
}

// Returns the number a reader sees, not the one stored: 2.34567 with 2 decimals scales to 234.567,
// rounds to 235 and gives 2.35. Arithmetic is tried first, then the text written and read back,
// and last the printf-style text for values the other two decline.
double Units_ShownNumber(double value, int decimals) {
  if (double shown = 0; ShownWithoutText(value, ShownDecimals(decimals), &shown)) return shown;
  char text[kFixedTextSize];
  const std::size_t length = FixedText(value, ShownDecimals(decimals), text);
  double shown = 0;
  if (length == 0 || std::from_chars(text, text + length, shown).ec != std::errc())
    return plat::AtofC(Units_FormatNumber(value, decimals).c_str());
  return shown;
}

std::u16string Units_FormatNumberW(double value, int decimals) {
  return CutText(Utf8ToUtf16(CutText(Units_FormatNumber(value, decimals), 1023)), 256);
}

std::string Units_FormatValue(plat::Window* owner, ImageBuffer* image, int decimals, int kind, float value) {
  // The value must already be in decimal degrees here, and the decimals argument has no effect on
  // this form.
  if (kind == kKindAngle && Units_GetAngleUnit() == kAngleDms) {
    float D = 0, M = 0, S = 0;
    NXR_ConvertDecimalDegreesToDegreesMinutesSecondsFormat(value, &D, &M, &S);
    // The parts are printed without decimals, so 59.7 seconds would show as 60. Seconds are
    // carried before minutes because that carry can itself fill the minutes: 12/59/59.7 becomes
    // 12/60/0 and then 13/0/0.
    if (std::floor(S + 0.5f) >= 60.0f) {
      M += 1;
      S = 0;
    }
    if (std::floor(M + 0.5f) >= 60.0f) {
      D += 1;
      M = 0;
    }
    return plat::FormatC("%.0f/%.0f/%.0f", D, M, S);
  }
  // Only -1 asks for automatic decimals; other negative numbers reach Units_FormatNumber and give
  // 18.
  if (decimals == -1) decimals = Units_GetAutoDecimals(owner, image, kind);
  return Units_FormatNumber(value, decimals);
}

void Units_Switch(plat::Window* owner, int linearUnit, int angleUnit, int postStatus) {
  UnitsState& u = Units();
  // Both ratios need the old codes, so they are taken before Units_SetUnits. Inch to millimeter
  // gives 1000 / 39.37008, about 25.4; degrees to radians gives about 0.01745, and degrees to
  // degrees/minutes/seconds gives 1.
  const float rl = Units_GetLinearFactor(linearUnit) / Units_GetLinearFactor(u.linear.load());
  const float ra = Units_GetAngleFactor(angleUnit) / Units_GetAngleFactor(u.angle.load());
  Units_SetUnits(linearUnit, angleUnit);
  std::vector<const UnitsListener*> listeners;
  {
    // The callbacks run on a copy with the lock released, so a listener may register or unregister
    // from inside one without a deadlock. One removed during the switch is still in the copy and
    // must stay alive until the switch ends.
    std::lock_guard<std::mutex> hold(u.listenersLock);
    listeners = u.listeners;
  }
  // All values are rescaled before any refresh runs, so a refresh that reads another listener's
  // values finds them converted. Either callback may be null.
  for (const UnitsListener* l : listeners)
    if (l->rescale) l->rescale(rl, ra);
  if (postStatus == 1) {
    StatusLines_PostOwn(plat::FormatC("%s: %s", "Linear dimensions", Units_GetUnitName(kKindLength, 0).c_str()));
    StatusLines_Repaint();
    StatusLines_PostOwn(plat::FormatC("%s: %s", "Angular dimensions", Units_GetUnitName(kKindAngle, 0).c_str()));
    StatusLines_Repaint();
  }
  for (const UnitsListener* l : listeners)
    if (l->refresh) l->refresh(owner, rl, ra);
}

void Units_RegisterListener(const UnitsListener* listener) {
  std::lock_guard<std::mutex> hold(Units().listenersLock);
  auto& l = Units().listeners;
  // A second entry for the same listener would apply each ratio to its values twice. Only the
  // pointer is kept, so the object must live until it is unregistered.
  if (std::find(l.begin(), l.end(), listener) == l.end()) l.push_back(listener);
}

void Units_UnregisterListener(const UnitsListener* listener) {
  std::lock_guard<std::mutex> hold(Units().listenersLock);
  auto& l = Units().listeners;
  l.erase(std::remove(l.begin(), l.end(), listener), l.end());
}

void Units_GetStretchingCoefficients(float* x, float* y) {
  if (x) *x = Units().stretchX.load();
  if (y) *y = Units().stretchY.load();
}

void Units_SetStretchingCoefficients(plat::Window* owner, float x, float y) {
  Units().stretchX.store(x);
  Units().stretchY.store(y);
  // While a scale source is registered, this applies the source's scale; the stretch values just
  // stored count only without one.
  Units_ApplyCalibrationToCurrentImage(owner);
}

void Units_SetCurrentScaleSource(CalibrationCoefficients (*source)()) {
  App_NoteRegistration("Units_SetCurrentScaleSource", source != nullptr);
  Units().scaleSource.store(source);
}

CalibrationCoefficients Units_GetCurrentScale() {
  // The pointer is loaded once, so a source cleared by another thread between the test and the
  // call cannot lead to a null call.
  if (auto source = Units().scaleSource.load()) return source();
  return {Units().stretchX.load(), Units().stretchY.load()};
}

int Units_ApplyScaleAndUnitsToImage(ImageBuffer* image) {
  int status = NXR_SetCalibrationCoefficients(image, Units_GetCurrentScale());
  // Units are set only after the scale was accepted; the caller gets the first status that is not
  // 0.
  if (status != 0) return status;
  return Units_ApplyToStructure(image);
}

void Units_ApplyCalibrationToCurrentImage(plat::Window* owner) {
  ImageBuffer* current = App_CurrentImage();
  if (!current) return;  // nothing to calibrate yet
  if (NXR_SetCalibrationCoefficients(current, Units_GetCurrentScale()) != 0)
    App_MessageBox(owner, "An error occured when setting the calibration coefficients.", "ERROR!", 0);
}

void Units_InitAngleConstants() {
  // Until these stores, dividing an angle by the degree factor divides by 0, in Units_ParseValue
  // as in Units_Switch.
  Units().radToDeg.store(kRadiansToDegrees);
  Units().degToRad.store(kDegreesToRadians);
}

float Units_RadiansToDegrees() { return Units().radToDeg.load(); }
float Units_DegreesToRadians() { return Units().degToRad.load(); }

}  // namespace app
