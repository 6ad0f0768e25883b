// Roll pins in V-notches and RS-232 instrument values.
#include "measure/roll_pin.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

#include "calibration/calibration.h"
#include "common/session.h"
#include "datums/datum_table.h"
#include "io/com_port_measurement.h"
#include "io/serial.h"
#include "measure/measure.h"
#include "measure/run_state.h"
#include "settings/units.h"

namespace app {
namespace {

// Computes where a pin of given radius sits in a V-notch, measures between two such pins, and
// reads a number from a serial instrument. The small helpers wrap library calls and throw Failed
// on a nonzero status. The two Measure_SeatPin functions catch it and return a fault code, which
// Seated throws again inside Measure_RollPinDistance, where it ends as the run's error flag.
// Flanks arrive as lines or as points, but both ways finish in Centre. Circles and located flags
// stay in the shared run state, where the getters read them.
constexpr float kQuarterTurn = 1.5707964f;
constexpr size_t kExchangeBytes = 80;

const MeasurementSettings& S() { return Measure_Settings(); }

// A library call's status; any failure ends the computation with its fault.
struct Failed {
  // The default serves the throws that name no fault: a saved line that is not defined, and a
  // second pin without a located first one.
  int fault = kRollPinNoLine;
};
void Ok(int status, int fault) {
  if (status != 0) throw Failed{fault};
}

NXR_POINT_2Df Intersection(NormalFormLine a, NormalFormLine b) {
  int st = 0;
  const NXR_POINT_2Df p = NXR_MeasurementComputePointOfIntersectionOfTwoLines(a, b, &st);
  Ok(st, kRollPinNoIntersection);
  return p;
}

NormalFormLine Through(ImageBuffer* image, NXR_POINT_2Df a, NXR_POINT_2Df b) {
  int st = 0;
  const NormalFormLine l = NXR_MeasurementComputeParamsOfLineThroughTwoPoints(image, a, b, &st);
  Ok(st, kRollPinNoLine);
  return l;
}

NormalFormLine FromAngle(ImageBuffer* image, NXR_POINT_2Df p, float angle) {
  int st = 0;
  const NormalFormLine l = NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo(image, p, angle, &st);
  Ok(st, kRollPinNoLine);
  return l;
}

float PixelDistance(NXR_POINT_2Df a, NXR_POINT_2Df b) {
  int st = 0;
  const float d = NXR_MeasurementPointToPointDistanceInArbitraryUnits(a, b, &st);
  Ok(st, kRollPinNoIntersection);
  return d;
}

// The line's normal angle in [0, pi): the bisector of two flanks lies
// along the mean of their angles only when both are taken the same way.
float NormalAngle(NormalFormLine line) {
  constexpr double kPi = 3.14159265358979323846;
  double a = std::fmod(static_cast<double>(line.angle), kPi);
  // fmod keeps the sign of its first operand, so a negative angle needs one pi added: -0.5 becomes
  // about 2.64.
  if (a < 0) a += kPi;
  return static_cast<float>(a);
}

// A saved line of the list (entry 0-3), in the stage frame.
NormalFormLine SavedLine(int entry) {
  const int number = S().miscLines[entry];
  const LineRecord* r = Measure_DefinedLine(number);
  if (!r) throw Failed{};
  NormalFormLine line{r->distance, r->angle};
  // The lookup takes the list number as stored, the transform one less.
  Measure_LineToStage(&line, number - 1);
  return line;
}

// The pin's centre from its notch: the vertex, the flank L1, the bisector
// R and the point M on R that tells the side of the vertex.
CircleRecord Centre(ImageBuffer* image, NXR_POINT_2Df v, NormalFormLine l1, NormalFormLine r, NXR_POINT_2Df m,
                    float radius) {
  int st = 0;
  const float half = NXR_MeasurementComputeAngleBetweenTwoLines(image, l1, r, &st);
  Ok(st, kRollPinNoAngle);
  const double s = std::sin(static_cast<double>(half));
  // Written as a negation so that NaN fails too. It also keeps the division below finite when
  // flank and bisector coincide.
  if (!(s > 1e-10)) throw Failed{kRollPinDegenerate};
  // Only the direction from v to m counts, not its length. With v at (0, 0), m at (0, 5), radius
  // 10 and a half angle of 30 degrees, d is 20 and the centre (0, 20).
  const double p = std::atan2(m.y - v.y, m.x - v.x);
  const double d = radius / s;
  return CircleRecord{static_cast<float>(v.x + d * std::cos(p)), static_cast<float>(v.y + d * std::sin(p)), radius};
}

CircleRecord PinFromLines(ImageBuffer* image, NormalFormLine l1, NormalFormLine l2, NXR_POINT_2Df click,
                          float radius) {
  const NXR_POINT_2Df v = Intersection(l1, l2);
  const float a1 = NormalAngle(l1), a2 = NormalAngle(l2), au = NormalAngle(Through(image, v, click));
  float b = (a1 + a2) * 0.5f;
  // Two crossing lines have two bisectors, a quarter turn apart; the angle of the line from vertex
  // to click decides between them. Flanks at 0.5 and 1.5 have the mean 1.0: a click line at 1.2
  // lies between them and turns b to about 2.57, one at 2.5 leaves it at 1.0.
  if (au > std::fmin(a1, a2) && au < std::fmax(a1, a2)) b += kQuarterTurn;
  const NormalFormLine r = FromAngle(image, v, b);
  int st = 0;
  // The click is only an approximate centre and need not lie on the bisector, so its closest point
  // there gives Centre the side.
  const NXR_POINT_2Df m = NXR_MeasurementComputePointOfIntersectionForShortestLineToPointDistance(image, r, click, &st);
  Ok(st, kRollPinNoClosestPoint);
  return Centre(image, v, l1, r, m, radius);
}

CircleRecord PinFromPoints(ImageBuffer* image, const NXR_POINT_2Df* p, float radius) {
  const NormalFormLine l1 = Through(image, p[0], p[1]), l2 = Through(image, p[2], p[3]);
  const NXR_POINT_2Df v = Intersection(l1, l2);
  const float b = (NormalAngle(l1) + NormalAngle(l2)) * 0.5f;
  const NormalFormLine k = Through(image, p[0], p[2]);
  NormalFormLine r = FromAngle(image, v, b);
  // M must lie between the flanks' first points; else the other bisector,
  // which is also the one to take when this one never meets K.
  bool other = false;
  NXR_POINT_2Df m{0, 0};
  try {
    m = Intersection(r, k);
    // A point on the chord splits its length exactly, one beyond an end makes the sum longer. For
    // a chord from (0, 0) to (10, 0), m at (4, 0) gives a difference of 0, m at (13, 0) gives |10
    // - 16| = 6. Up to 1 still counts as between.
    other = std::fabs(PixelDistance(p[0], p[2]) - (PixelDistance(p[0], m) + PixelDistance(p[2], m))) > 1.0f;
  } catch (const Failed&) {
    other = true;
  }
  if (other) {
    r = FromAngle(image, v, b + kQuarterTurn);
    // Outside the try: when this bisector misses the chord as well, the failure goes on to the
    // caller.
    m = Intersection(r, k);
  }
  return Centre(image, v, l1, r, m, radius);
}

// The mode's pins: a seat that fails ends the computation.
CircleRecord Seated(const RollPinSeat& seat) {
  if (seat.fault != kRollPinSeated) throw Failed{seat.fault};
  return seat.circle;
}

}  // namespace

RollPinSeat Measure_SeatPinBetweenLines(ImageBuffer* image, NormalFormLine first, NormalFormLine second,
                                        NXR_POINT_2Df nearCentre, float radius) {
  try {
    return {PinFromLines(image, first, second, nearCentre, radius), kRollPinSeated};
  } catch (const Failed& f) {
    return {{}, f.fault};
  }
}

RollPinSeat Measure_SeatPinBetweenPoints(ImageBuffer* image, const NXR_POINT_2Df* points, float radius) {
  try {
    return {PinFromPoints(image, points, radius), kRollPinSeated};
  } catch (const Failed& f) {
    return {{}, f.fault};
  }
}

float Measure_RollPinPointDistance(NXR_POINT_2Df a, NXR_POINT_2Df b) {
  const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
  const double k = Units_GetLinearFactor(Units_GetLinearUnit());
  // Each axis is scaled before the two are combined, since X and Y may have different scales. With
  // scales 2 and 1 and k = 1, an offset of (3, 4) becomes (6, 4), about 7.21 straight.
  const double dx = (static_cast<double>(b.x) - a.x) * scale.X * k;
  const double dy = (static_cast<double>(b.y) - a.y) * scale.Y * k;
  switch (S().primaryMeasurement) {
    case 0: return static_cast<float>(std::fabs(dx));
    case 1: return static_cast<float>(std::fabs(dy));
    default: return static_cast<float>(std::sqrt(dx * dx + dy * dy));
  }
}

void Measure_RollPinDistance(float* value) {
  MeasurementRunState& run = Measure_RunState();
  const MeasurementSettings& s = S();
  const int c = run.clickCount;
  // Each computation decides afresh: while the fourth point still sits on
  // the third, the second flank is no line yet.
  run.rollPinError = 0;
  const bool datums = s.miscDefineUsingDatums == 1, lines = s.miscDefineUsingLines == 1;
  NXR_POINT_2Df p[8]{};
  for (int i = 0; i < 8; ++i) {
    if (datums) {
      const DatumRecord* r = ProgTbx_DefinedDatum(s.miscDatums[i]);
      p[i] = r ? NXR_POINT_2Df{r->referenceX, r->referenceY} : NXR_POINT_2Df{0, 0};
      Measure_DatumToStage(&p[i], s.miscDatums[i] - 1);
    } else if (i <= c) {
      // Entry c is the tentative point under the cursor, so a pin is already computed before its
      // last click. Later entries stay (0, 0).
      p[i] = Measure_Point(i);
    }
  }
  const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
  const double pixel = (static_cast<double>(scale.X) + scale.Y) * 0.5;
  // The pin's radius is divided by the mean pixel size: scales of 0.01 and 0.03 average 0.02, so a
  // radius of 1 becomes 50 pixels. A zero scale gives 0, which the next test rejects.
  const float radius = pixel != 0 ? static_cast<float>(s.rollPinRadius / pixel) : 0.0f;
  if (!(radius >= 1e-10f)) {
    run.rollPinError = 1;
    return;
  }
  try {
    // The first pin is found while its four points come in and kept after.
    if (lines) {
      run.rollPins[0] =
          Seated(Measure_SeatPinBetweenLines(App_CurrentImage(), SavedLine(0), SavedLine(1), p[0], radius));
      run.rollPinLocated[0] = 1;
    } else if (c == 3 || c == 4 || datums) {
      // Cleared first, so a seat that throws leaves the pin marked as not located.
      run.rollPinLocated[0] = 0;
      run.rollPins[0] = Seated(Measure_SeatPinBetweenPoints(App_CurrentImage(), &p[0], radius));
      run.rollPinLocated[0] = 1;
    }
    // With saved lines one click per pin is enough, so the second pin uses p[1]; with points it
    // needs p[4] to p[7], the last of which may be tentative. Until then the function returns with
    // *value untouched and no error.
    if (lines && c >= 1)
      run.rollPins[1] =
          Seated(Measure_SeatPinBetweenLines(App_CurrentImage(), SavedLine(2), SavedLine(3), p[1], radius));
    else if (!lines && (c >= 7 || datums))
      run.rollPins[1] = Seated(Measure_SeatPinBetweenPoints(App_CurrentImage(), &p[4], radius));
    else return;
    // From the fifth click on the first pin is no longer recomputed, so an earlier failure shows
    // only in its flag.
    if (!run.rollPinLocated[0]) throw Failed{};
    run.rollPinLocated[1] = 1;
  } catch (const Failed&) {
    run.rollPinError = 1;
    return;
  }
  const CircleRecord& one = run.rollPins[0];
  const CircleRecord& two = run.rollPins[1];
  const NXR_POINT_2Df c1{one.centerX, one.centerY}, c2{two.centerX, two.centerY};
  ImageBuffer* image = App_CurrentImage();
  // Result 0 measures between the centres, 1 between the outer points and 2 between the facing
  // ones. Two circles of radius 1 with centres 10 apart give 10, 12 and 8 at unit scale.
  switch (s.rollPinReturnResult) {
    case 0: *value = Measure_RollPinPointDistance(c1, c2); return;
    case 1:
      *value = Measure_RollPinPointDistance(NXR_MeasurementFindFurthestPointOnCircle(image, &two, c1),
                                            NXR_MeasurementFindFurthestPointOnCircle(image, &one, c2));
      return;
    case 2:
      *value = Measure_RollPinPointDistance(NXR_MeasurementFindClosestPointOnCircle(image, &two, c1),
                                            NXR_MeasurementFindClosestPointOnCircle(image, &one, c2));
      return;
    default: *value = 0; return;
  }
}

CircleRecord Measure_GetRollPin1Circle() { return Measure_RunState().rollPins[0]; }
CircleRecord Measure_GetRollPin2Circle() { return Measure_RunState().rollPins[1]; }
int Measure_IsRollPin1Located() { return Measure_RunState().rollPinLocated[0]; }
int Measure_IsRollPin2Located() { return Measure_RunState().rollPinLocated[1]; }

std::string Measure_Rs232Request(const std::string& command, int appendCR, size_t limit) {
  // The command is cut, never the blank and CR that end it.
  const size_t tail = appendCR == 1 ? 2 : 0;
  // Without this the unsigned subtraction below would wrap round and the command would not be cut.
  // With limit 79 and append-CR, 77 characters of the command remain.
  if (limit < tail) return {};
  std::string text = command.substr(0, limit - tail);
  if (appendCR == 1) text += " \r";
  return text;
}

float Measure_ParseRs232Reply(const char* reply) {
  if (!reply) return 0;
  // C locale whatever the program's: an instrument writes a decimal point.
  std::istringstream in(reply);
  in.imbue(std::locale::classic());
  in >> std::ws;
  double v = 0;
  // Text after the number is ignored: "12.5 mm" gives 12.5.
  if (!(in >> v)) return 0;
  return static_cast<float>(v);
}

void Measure_Rs232DeviceValue(float* value) {
  MeasurementRunState& run = Measure_RunState();
  COMPortMeasurementDevice* device = COMPortMeasurement_GetDevice(S().rs232DeviceNumber);
  if (!device || device->initialised != 1) {
    run.rs232Error = 1;
    return;
  }
  // One byte less than the exchange size, which leaves room for the terminator.
  const std::string request = Measure_Rs232Request(device->requestCommand, device->appendCR, kExchangeBytes - 1);
  const std::string port = Serial_GetPortName(device->comPort);
  char reply[kExchangeBytes] = {};
  if (Serial_Transaction(App_MainWindow(), &device->port, request.c_str(), reply, sizeof reply, device->replyDelayMs,
                         port.c_str(), 1) != 1) {
    run.rs232Error = 1;
    return;
  }
  // The parser reads up to a terminator, so the last byte is forced to be one even when the reply
  // fills the buffer.
  reply[kExchangeBytes - 1] = '\0';
  *value = Measure_ParseRs232Reply(reply);
}

}  // namespace app
