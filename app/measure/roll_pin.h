// Roll pins seated in V-notches (mode 64) and values taken from an RS-232
// measuring instrument (mode 67).
#pragma once

#include <cstddef>
#include <string>

#include "nxr/measurement.h"
#include "nxr/types.h"

namespace app {

// Mode 64: each pin's centre lies on the bisector of its notch's flanks at
// radius / sin(half angle) from their intersection. Flanks come from clicks,
// eight datums or four saved lines. Writes *value only once both pins are
// located; any failure sets the roll-pin error flag.
void Measure_RollPinDistance(float* value);
// The distance of two stage-referenced points in current units along the
// primary measurement (x, y or straight).
float Measure_RollPinPointDistance(NXR_POINT_2Df a, NXR_POINT_2Df b);
CircleRecord Measure_GetRollPin1Circle();  // stage-referenced centre, radius in pixels
CircleRecord Measure_GetRollPin2Circle();
int Measure_IsRollPin1Located();
int Measure_IsRollPin2Located();

// One pin seated between two flanks: its centre lies on the bisector of the
// flanks at radius / sin(half angle) from their intersection, on the side
// the bisector is chosen by. `fault` names the first step that failed
// (the circle is then empty). Shared by measurement mode and the
// Measurement step's roll-pin tool; all in pixels of `image`.
enum RollPinFault : int {
  kRollPinSeated = 0,
  kRollPinNoLine,          // a line through points or at an angle
  kRollPinNoClosestPoint,  // the foot on the bisector
  kRollPinNoIntersection,  // flanks or bisector and chord do not meet
  kRollPinNoAngle,         // the angle between flank and bisector
  kRollPinDegenerate,      // the flank runs along the bisector
};
struct RollPinSeat {
  CircleRecord circle{};
  int fault = kRollPinSeated;
};
// Flanks given as lines; the bisector is the one whose side `nearCentre`
// (an approximate centre) lies on.
RollPinSeat Measure_SeatPinBetweenLines(ImageBuffer* image, NormalFormLine first, NormalFormLine second,
                                        NXR_POINT_2Df nearCentre, float radius);
// Flanks through points[0]-points[1] and points[2]-points[3]; the bisector
// is the one that crosses the chord from points[0] to points[2].
RollPinSeat Measure_SeatPinBetweenPoints(ImageBuffer* image, const NXR_POINT_2Df* points, float radius);

// Mode 67: asks instrument `rs232DeviceNumber` for a value. An instrument
// that is not set up, or a failed exchange, sets the RS-232 error flag.
void Measure_Rs232DeviceValue(float* value);
// The request of an instrument: the command, or with append-CR the command,
// a blank and CR; cut so that it fits `limit` characters.
std::string Measure_Rs232Request(const std::string& command, int appendCR, size_t limit);
// The leading C-locale number of a reply, 0 when there is none.
float Measure_ParseRs232Reply(const char* reply);

}  // namespace app
